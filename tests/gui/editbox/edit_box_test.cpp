// The edit box driven through the game harness: keys and typed text reach
// it from the input manager, the fake clock times its repeats, a sound in
// the registry counts its typing sound, and a font bound as id 0 decides
// which characters it keeps.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "engine/platform/input/key_codes.h"
#include "engine/source/core/delegate.h"
#include "engine/source/core/string_utils.h"
#include "engine/source/directx/text/resource_font.h"
#include "engine/source/directx/text/right_to_left.h"
#include "engine/source/directx/text_draw/graphics_text.h"
#include "engine/source/gui/editbox/edit_box.h"
#include "engine/source/scene/camera_object.h"
#include "engine/source/scene/object_manager.h"
#include "engine/source/scene/text_node.h"
#include "engine/source/xml/xml.h"
#include "tests/directx/text/text_test_font.h"
#include "tests/support/game_harness.h"
#include "tests/support/test_sound.h"

namespace
{

// 16 steps make 0.25 s exactly, so the repeat frames are known.
constexpr float kStep = 1.0f / 64.0f;
constexpr uint8_t kKeyB = 0x30;
constexpr uint8_t kKeyC = 0x2E;

// Capitals, '.' and a space glyph: no small letters.
class EditFont
{
public:
    EditFont()
    {
        text_test::InstallFakeTextures();
        cXmlNode element("resource");
        text_test::DeclareTestFont(element);
        text_test::AddSymbol(element, ' ', "0 40 5 60");
        font.ReadXml(&element);
    }

    cResourceFont font{"editbox_test_font", ResourceSource()};
};

// What the edit box raised, with the clock's time of each change.
class Watch
{
public:
    explicit Watch(plat::FakeClock& clockValue) : clock(clockValue) {}

    int OnChange(intptr_t)
    {
        changes.push_back(clock.Now());
        return 0;
    }

    int OnEnter(intptr_t)
    {
        ++enters;
        return 0;
    }

    plat::FakeClock& clock;
    std::vector<double> changes;
    int enters = 0;
};

// The edit box under the GUI camera, with the sound, the font and the
// watch in place. Declared before the harness: they outlive its teardown.
class EditBoxTest : public ::testing::Test
{
protected:
    explicit EditBoxTest(const std::string& instance = "pl_editbox_test") : harness(instance) {}

    void SetUp() override
    {
        ASSERT_TRUE(harness.Ready()) << harness.log.Text();
        cGraphicsText::Instance()->SetFont(0, &editFont.font);
        edit = new cEditBox("edit", harness.manager->camera);
        edit->state.SetProperty("font_id", "0");
        edit->state.SetProperty("sound", "key_type");
    }

    void Watching()
    {
        edit->SetEventHandler("on_change", MakeDelegate(&watch, &Watch::OnChange));
        edit->SetEventHandler("on_enter", MakeDelegate(&watch, &Watch::OnEnter));
    }

    // The node's text without the blinking caret after it.
    std::u16string ShownText() const
    {
        std::u16string node = edit->GetTextNode()->GetText();
        if (edit->caretShown && !node.empty() && node.back() == edit->caret)
        {
            node.pop_back();
        }
        return node;
    }

    TestSound sound{"key_type"};
    EditFont editFont;
    GameHarness harness;
    Watch watch{harness.clock};
    cEditBox* edit = nullptr;
};

// One line of a script: a key goes down (typing its text) or up, or
// nothing changes; then the frames run.
struct Step
{
    enum Kind
    {
        kDown,
        kUp,
        kWait
    };
    Kind kind;
    uint8_t key;
    const char* typed;
    int frames;
};

Step Down(uint8_t key, const char* typed = nullptr, int frames = 1)
{
    return {Step::kDown, key, typed, frames};
}

Step Up(uint8_t key, int frames = 1)
{
    return {Step::kUp, key, nullptr, frames};
}

Step Wait(int frames)
{
    return {Step::kWait, 0, nullptr, frames};
}

struct EditCase
{
    const char* name;
    // Written as "text" before the events are watched.
    const char* initial;
    int maxLength;
    std::vector<Step> steps;
    const char* expected;
    size_t sounds;
    int changes;
    int enters;
    // Seconds from the first change to each change; empty: not checked.
    std::vector<double> changeTimes;
};

// Test names and failure messages show the case by its name.
void PrintTo(const EditCase& test, std::ostream* out)
{
    *out << test.name;
}

class EditBoxCases : public EditBoxTest, public ::testing::WithParamInterface<EditCase>
{
protected:
    EditBoxCases() : EditBoxTest(std::string("pl_editbox_") + GetParam().name) {}
};

const EditCase kEditCases[] = {
    {"cut_to_max_length_without_sound", "AB", 3, {Down(kKeyC, "CD"), Up(kKeyC)}, "ABC", 0, 1, 0, {}},
    {"filling_the_last_place_is_silent", "AB", 3, {Down(kKeyC, "C"), Up(kKeyC)}, "ABC", 0, 1, 0, {}},
    {"below_max_length_plays_the_sound", "A", 3, {Down(kKeyC, "C"), Up(kKeyC)}, "AC", 1, 1, 0, {}},
    {"a_full_box_keeps_its_text", "ABC", 3, {Down(kKeyC, "C"), Up(kKeyC)}, "ABC", 0, 1, 0, {}},
    {"one_sound_per_accepted_character",
     "",
     22,
     {Down(plat::kKeyA, "A"), Up(plat::kKeyA), Down(kKeyB, "B"), Up(kKeyB), Down(kKeyC, "C"), Up(kKeyC)},
     "ABC",
     3,
     3,
     0,
     {}},
    {"a_new_key_is_taken_at_once_after_a_release",
     "",
     22,
     {Down(plat::kKeyA, "A", 3), Up(plat::kKeyA), Down(kKeyB, "B")},
     "AB",
     2,
     2,
     0,
     {0.0, 4.0 * kStep}},
    {"a_held_key_repeats_every_quarter_second",
     "",
     22,
     {Down(plat::kKeyA, "A", 38)},
     "AAA",
     3,
     3,
     0,
     {0.0, 0.25, 0.5}},
    // The repeat comes in the first frame that finds the timer run out.
    {"held_backspace_repeats_once_the_timer_ran_out",
     "ABCD",
     22,
     {Down(plat::kKeyBackspace, nullptr, 40)},
     "A",
     0,
     3,
     0,
     {0.0, 17.0 * kStep, 34.0 * kStep}},
    {"backspace_on_an_empty_box_raises_nothing",
     "AB",
     22,
     {Down(plat::kKeyBackspace, nullptr, 80), Up(plat::kKeyBackspace), Down(plat::kKeyBackspace),
      Up(plat::kKeyBackspace)},
     "",
     0,
     2,
     0,
     {0.0, 17.0 * kStep}},
    {"typing_waits_while_backspace_is_held",
     "AB",
     22,
     {Down(plat::kKeyBackspace), Down(kKeyC, "C", 10), Up(plat::kKeyBackspace), Wait(1)},
     "AC",
     1,
     2,
     0,
     {0.0, 12.0 * kStep}},
    {"enter_raises_once_per_press_and_blocks_typing",
     "",
     22,
     {Down(plat::kKeyEnter, nullptr, 5), Down(plat::kKeyA, "A", 3), Up(plat::kKeyEnter), Up(plat::kKeyA),
      Down(plat::kKeyPadEnter), Up(plat::kKeyPadEnter)},
     "A",
     1,
     1,
     2,
     {}},
    {"characters_the_font_lacks_are_dropped_silently",
     "A",
     22,
     {Down(kKeyB, "b"), Up(kKeyB), Down(kKeyC, "\xC3\xA9"), Up(kKeyC)},
     "A",
     0,
     0,
     0,
     {}},
    {"only_the_missing_characters_are_dropped", "A", 22, {Down(kKeyB, "bB."), Up(kKeyB)}, "AB.", 1, 1, 0, {}},
    {"a_space_with_a_glyph_is_typed",
     "A",
     22,
     {Down(plat::kKeySpace, " "), Up(plat::kKeySpace)},
     "A ",
     1,
     1,
     0,
     {}},
};

TEST_P(EditBoxCases, TypingThroughTheInputManager)
{
    const EditCase& test = GetParam();
    edit->state.SetProperty("max_length", std::to_string(test.maxLength));
    edit->state.SetProperty("text", test.initial);
    harness.Frame(kStep);
    Watching();
    for (const Step& step : test.steps)
    {
        if (step.kind == Step::kDown)
        {
            harness.KeyDown(step.key);
            if (step.typed != nullptr)
            {
                harness.Type(step.typed);
            }
        }
        else if (step.kind == Step::kUp)
        {
            harness.KeyUp(step.key);
        }
        harness.Frames(step.frames, kStep);
    }
    EXPECT_EQ(WideToUtf8(edit->GetText()), test.expected);
    EXPECT_EQ(edit->state.GetProperty("text"), test.expected);
    EXPECT_EQ(sound.Plays(), test.sounds);
    EXPECT_EQ(static_cast<int>(watch.changes.size()), test.changes);
    EXPECT_EQ(watch.enters, test.enters);
    if (!test.changeTimes.empty() && watch.changes.size() == test.changeTimes.size())
    {
        for (size_t index = 0; index < test.changeTimes.size(); ++index)
        {
            EXPECT_NEAR(watch.changes[index] - watch.changes[0], test.changeTimes[index], 1e-9)
                << "change " << index;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EditBox, EditBoxCases, ::testing::ValuesIn(kEditCases),
                         [](const ::testing::TestParamInfo<EditCase>& param)
                         { return std::string(param.param.name); });

TEST_F(EditBoxTest, BeforeAnyLayoutEveryCharacterIsTaken)
{
    // The text has always been empty, so the node has never laid out.
    harness.KeyDown(kKeyB);
    harness.Type("b");
    harness.Frame(kStep);
    harness.KeyUp(kKeyB);
    harness.Frame(kStep);
    EXPECT_EQ(WideToUtf8(edit->GetText()), "b");
    // Now laid out with the font: the next small letter is dropped.
    harness.KeyDown(kKeyC);
    harness.Type("c");
    harness.Frame(kStep);
    EXPECT_EQ(WideToUtf8(edit->GetText()), "b");
}

TEST_F(EditBoxTest, TheNodeShowsTheTextInDisplayOrder)
{
    Watching();
    // "ab", alef, bet, a blank, "c": written, so no glyph check applies.
    edit->state.SetProperty("text", "ab\xD7\x90\xD7\x91 c");
    EXPECT_EQ(ShownText(), u"ab \u05D1\u05D0c");
    EXPECT_EQ(edit->GetText(), u"ab\u05D0\u05D1 c") << "the edited text keeps its logical order";
    EXPECT_EQ(watch.changes.size(), 1u);
    // The blink puts the edited text back over what "text_id" or a direct
    // write left on the node.
    edit->GetTextNode()->SetText(u"other");
    harness.Frames(40, kStep);
    EXPECT_EQ(ShownText(), u"ab \u05D1\u05D0c");
}

TEST_F(EditBoxTest, TheCaretBlinksAfterTheTextEveryHalfSecond)
{
    edit->state.SetProperty("text", "Ann");
    std::vector<bool> shown;
    for (int blink = 0; blink < 4; ++blink)
    {
        // Midway between blinks, which come every 31 frames of a 60th.
        harness.Frames(blink == 0 ? 16 : 31, kStep);
        const std::u16string& node = edit->GetTextNode()->GetText();
        EXPECT_EQ(node.substr(0, 3), u"Ann");
        EXPECT_EQ(node.size() == 4 && node[3] == u'_', edit->caretShown) << WideToUtf8(node);
        EXPECT_LE(node.size(), 4u);
        shown.push_back(edit->caretShown);
    }
    // On, off, on, off, whichever comes first.
    for (size_t i = 1; i < shown.size(); ++i)
    {
        EXPECT_NE(shown[i], shown[i - 1]) << i;
    }
    EXPECT_EQ(edit->GetText(), u"Ann") << "the caret is shown, never edited";
}

TEST_F(EditBoxTest, PropertiesReadAndWriteAsTheirKindsDo)
{
    EXPECT_EQ(edit->state.GetProperty("max_length"), "22");
    edit->state.SetProperty("max_length", "16abc");
    EXPECT_EQ(edit->maxLength, 16);
    EXPECT_EQ(edit->state.GetProperty("max_length"), "16");
    // Write-only: they read as empty text.
    for (const char* name : {"sound", "font_id", "alignment", "text_id"})
    {
        EXPECT_EQ(edit->state.GetProperty(name), "") << name;
    }
    EXPECT_EQ(edit->GetTextNode()->GetFont(), 0);
    edit->state.SetProperty("alignment", "rt");
    EXPECT_EQ(edit->GetTextNode()->GetAlignmentFlags(), kTextAlignRight | kTextAlignTop);
    EXPECT_TRUE(edit->typingSound);
    edit->state.SetProperty("sound", "no_such_sound");
    EXPECT_FALSE(edit->typingSound);
    EXPECT_STREQ(edit->GetTypeName(), "editbox");
}

TEST_F(EditBoxTest, ANegativeMaxLengthKeepsAnEmptyText)
{
    edit->state.SetProperty("max_length", "-1");
    harness.KeyDown(kKeyB);
    harness.Type("B");
    harness.Frame(kStep);
    EXPECT_EQ(edit->GetText(), u"");
}

TEST_F(EditBoxTest, AHiddenOrDisabledBoxTakesNoKeys)
{
    cEditBox* other = new cEditBox("other", harness.manager->camera);
    other->state.SetProperty("font_id", "0");
    edit->state.SetProperty("visible", "false");
    harness.KeyDown(kKeyB);
    harness.Type("B");
    harness.Frame(kStep);
    EXPECT_EQ(edit->GetText(), u"");
    EXPECT_EQ(other->GetText(), u"B") << "every box the input pass reaches takes the keys";
    other->state.SetEnabled(false);
    harness.KeyUp(kKeyB);
    harness.Frame(kStep);
    harness.KeyDown(kKeyC);
    harness.Type("C");
    harness.Frame(kStep);
    EXPECT_EQ(other->GetText(), u"B");
}

} // namespace
