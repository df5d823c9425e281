// The three boxes as the game uses them: built on a worker thread and
// attached by the next frame, shown through the helpers, answered by real
// clicks and keys.

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "engine/platform/input/key_codes.h"
#include "engine/source/core/property_table.h"
#include "engine/source/scene_objects/text_object.h"
#include "engine/source/windows/message_box/message_boxes.h"
#include "tests/gui/gui_fixture.h"

namespace
{

using gui_test::GuiTest;

// Checks the OK, Yes/No and name-entry boxes end to end. Set-up builds them through
// CreateMessageBoxes, and one harness frame attaches them to the camera. A test then shows a box
// with handlers that write into an EventRecorder, waits until the box is working, feeds it mouse
// or key input and compares the recorded text. The boxes are reached through global pointers, so
// each fixture's tear-down sets these back to null. A last fixture covers an OK box whose scene
// resource has been removed.
constexpr uint8_t kKeyNumpadEnter = 0x9C;

// Button centres on the GUI screen: the box's panel at (512, 384), its
// buttons 84 below it; the name entry's larger panel at (512, 488), its
// buttons 180 below it; single ones in the middle, pairs 110 to either side.
constexpr float kButtonY = 300.0f;
// 488 - 180 = 308, against 384 - 84 = 300 for the smaller boxes.
constexpr float kEditButtonY = 308.0f;
constexpr float kSingleX = 512.0f;
// 512 - 110 = 402, where Yes and the name entry's OK sit; No and Cancel are at 512 + 110 = 622.
constexpr float kLeftX = 402.0f;
constexpr float kRightX = 622.0f;

class MessageBoxTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        Mount();
        // As the loader does it: off the main thread, under the scene lock.
        std::thread loader(CreateMessageBoxes);
        // The box pointers are set on the worker, so they may be read here only after the join.
        loader.join();
        ASSERT_NE(okMessageBox, nullptr);
        // Building alone leaves the box without a parent; the frame below does the attaching,
        // which the first test checks against the camera.
        EXPECT_EQ(okMessageBox->GetParent(), nullptr);
        harness.Frame();
    }

    void TearDown() override
    {
        GuiTest::TearDown();
        // CreateMessageBoxes keeps a box that already exists, so a pointer left over from this
        // test would stop the next one from getting its own.
        okMessageBox = nullptr;
        yesNoMessageBox = nullptr;
        editMessageBox = nullptr;
    }

    // Gives up silently after 60 frames, so a caller that depends on the box being closed has to
    // check it afterwards.
    void UntilClosed(const cWindow* box)
    {
        for (int i = 0; i < 60 && box->GetState() != cWindow::kClosed && box->GetState() != cWindow::kHidden;
             ++i)
        {
            harness.Frame();
        }
    }

    // Shows the name entry with the given starting text and returns once it takes input. Accept
    // and cancel are recorded as on_accept and on_cancel; the third delegate stays empty.
    void ShowEdit(const std::string& initial)
    {
        ShowEditMessage(nullptr, u"Name", u"Who plays?", initial, answers.Handler("on_accept"),
                        answers.Handler("on_cancel"), SharedPointer<cDelegate>());
        UntilWorking(editMessageBox);
    }

    // The fixture's recorder also notes the clicks; the answers alone here.
    EventRecorder answers;

    cGameObject* EditOk() { return editMessageBox->childList->FindByPath("window_profile_small_q/ok"); }
};

TEST_F(MessageBoxTest, BuiltOnAWorkerAndAttachedUnderTheCameraHidden)
{
    const struct
    {
        cMessageBox* box;
        const char* name;
        const char* firstButton;
    } boxes[] = {
        {okMessageBox, "Message Box ( Ok )", "window_profile_small/ok"},
        {yesNoMessageBox, "Message Box (Yes/No )", "window_profile_small/yes"},
        {editMessageBox, "Edit Box", "window_profile_small_q/ok"},
    };
    for (const auto& entry : boxes)
    {
        // Asserted rather than expected, because the following lines dereference the pointer.
        ASSERT_NE(entry.box, nullptr) << entry.name;
        EXPECT_EQ(entry.box->GetName(), entry.name);
        EXPECT_EQ(entry.box->GetParent(), harness.manager->camera) << entry.name;
        EXPECT_FALSE(entry.box->state.visible) << entry.name;
        EXPECT_FALSE(entry.box->IsShown()) << entry.name;
        EXPECT_EQ(entry.box->sortKey, 100) << entry.name;
        const cGameObject* button = entry.box->childList->FindByPath(entry.firstButton);
        ASSERT_NE(button, nullptr) << entry.name;
        EXPECT_EQ(button->sortKey, 100) << entry.name;
    }
    // A second call builds nothing new.
    cOkMessageBox* first = okMessageBox;
    CreateMessageBoxes();
    EXPECT_EQ(okMessageBox, first);
}

// One way of answering, and what the box's handlers record.
struct AnswerCase
{
    const char* name;
    int box; // 0 OK, 1 Yes/No
    // Chooses the input: true clicks at x on the button row and ignores key, false presses key and
    // ignores x.
    bool click;
    float x;
    uint8_t key;
    // The recorder's whole text, one line per call, so a handler called twice fails the comparison
    // as well.
    const char* expected;
    // False only for Escape on the OK box, which has no negative answer to give.
    bool hides;
};

const AnswerCase kAnswers[] = {
    {"ok_click", 0, true, kSingleX, 0, "null:on_ok\n", true},
    {"ok_enter", 0, false, 0, plat::kKeyEnter, "null:on_ok\n", true},
    {"ok_numpad_enter", 0, false, 0, kKeyNumpadEnter, "null:on_ok\n", true},
    {"ok_escape_does_nothing", 0, false, 0, plat::kKeyEscape, "", false},
    {"yes_click", 1, true, kLeftX, 0, "null:on_yes\n", true},
    {"no_click", 1, true, kRightX, 0, "null:on_no\n", true},
    {"yes_enter", 1, false, 0, plat::kKeyEnter, "null:on_yes\n", true},
    {"no_escape", 1, false, 0, plat::kKeyEscape, "null:on_no\n", true},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// AnswerCase; failures then show the row's name instead of raw bytes.
void PrintTo(const AnswerCase& test, std::ostream* out)
{
    *out << test.name;
}

class MessageBoxAnswers : public MessageBoxTest, public ::testing::WithParamInterface<AnswerCase>
{
};

// Runs once per row of kAnswers. For "no_escape" it shows the Yes/No box, presses Escape, and
// expects exactly "null:on_no\n" and a box that is no longer shown.
TEST_P(MessageBoxAnswers, CallsTheHandlerOnceThenHides)
{
    const AnswerCase& test = GetParam();
    // The cast gives both arms of the conditional the common base type.
    cMessageBox* box = test.box == 0 ? static_cast<cMessageBox*>(okMessageBox) : yesNoMessageBox;
    if (test.box == 0)
    {
        ShowOkMessage(nullptr, u"Note", u"Saved", answers.Handler("on_ok"));
    }
    else
    {
        ShowYesNoMessage(nullptr, u"Quit", u"Really?", answers.Handler("on_yes"), answers.Handler("on_no"));
    }
    UntilWorking(box);
    EXPECT_EQ(harness.manager->GetActiveModal(), box);
    // A shown box is the last of its parent's children, besides being the active modal.
    EXPECT_EQ(box->GetParent()->GetChildren().back(), box);
    if (test.click)
    {
        ClickAt(test.x, kButtonY);
    }
    else
    {
        Press(test.key);
    }
    EXPECT_EQ(answers.Text(), test.expected);
    // IsShown turns false with the answer, while the disappear still has to play; visibility and
    // the modal are therefore checked only after UntilClosed.
    EXPECT_EQ(box->IsShown(), !test.hides);
    if (test.hides)
    {
        UntilClosed(box);
        EXPECT_FALSE(box->state.visible);
        EXPECT_EQ(harness.manager->GetActiveModal(), nullptr);
    }
}

// The row names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(MessageBox, MessageBoxAnswers, ::testing::ValuesIn(kAnswers),
                         [](const ::testing::TestParamInfo<AnswerCase>& param)
                         { return std::string(param.param.name); });

TEST_F(MessageBoxTest, TitleAndTextAreFilledInAndASecondShowIsIgnored)
{
    ShowYesNoMessage(nullptr, u"Quit", u"Really?", answers.Handler("first_yes"), answers.Handler("first_no"));
    UntilWorking(yesNoMessageBox);
    // The box is already shown, so this call must change neither the texts nor the handlers; the
    // Enter below still reaches first_yes.
    ShowYesNoMessage(nullptr, u"Other", u"Other?", answers.Handler("second_yes"),
                     answers.Handler("second_no"));
    auto* title = yesNoMessageBox->childList->FindByPath("window_profile_small/text_title");
    ASSERT_NE(title, nullptr);
    auto* text = yesNoMessageBox->childList->FindByPath("window_profile_small/text_window");
    ASSERT_NE(text, nullptr);
    ASSERT_NE(dynamic_cast<cText*>(title), nullptr);
    ASSERT_NE(dynamic_cast<cText*>(text), nullptr);
    EXPECT_EQ(dynamic_cast<cText*>(title)->GetStoredText(), u"Quit");
    EXPECT_EQ(dynamic_cast<cText*>(text)->GetStoredText(), u"Really?");
    Press(plat::kKeyEnter);
    EXPECT_EQ(answers.Text(), "null:first_yes\n");
}

TEST_F(MessageBoxTest, AShowDuringTheDisappearShowsTheBoxAgain)
{
    // A flow that comes back to the same box while it still plays its
    // disappear, as a quick "no" that returns to the name entry does.
    struct Again
    {
        EventRecorder* recorder;
        int OnNo(intptr_t)
        {
            recorder->Record("no");
            return 0;
        }
    } again{&answers};
    ShowYesNoMessage(nullptr, u"Quit", u"Really?", answers.Handler("on_yes"),
                     MakeDelegate(&again, &Again::OnNo));
    UntilWorking(yesNoMessageBox);
    Press(plat::kKeyEscape);
    // Makes sure the next show really falls within the disappear. Unlike a show on an open box,
    // that one must take effect, with its new handlers.
    ASSERT_EQ(yesNoMessageBox->GetState(), cWindow::kDisappearing);
    ShowYesNoMessage(nullptr, u"Again", u"Sure?", answers.Handler("again_yes"), answers.Handler("again_no"));
    EXPECT_TRUE(yesNoMessageBox->IsShown());
    UntilWorking(yesNoMessageBox);
    EXPECT_EQ(harness.manager->GetActiveModal(), yesNoMessageBox);
    Press(plat::kKeyEnter);
    EXPECT_EQ(answers.Text(), "no\nnull:again_yes\n");
}

TEST_F(MessageBoxTest, NoAfterCancellingTheNameEntryReopensIt)
{
    // Cancel asks whether to quit; "no" asks for the name again.
    struct Flow
    {
        EventRecorder* answers;
        int OnCancel(intptr_t)
        {
            answers->Record("cancel");
            // Opens the question from inside the name entry's own cancel handler. The yes delegate
            // is empty because this test never answers yes.
            ShowYesNoMessage(nullptr, u"Quit", u"Quit the game?", SharedPointer<cDelegate>(),
                             MakeDelegate(this, &Flow::OnNo));
            return 0;
        }
        int OnNo(intptr_t)
        {
            answers->Record("no");
            // Reopens the name entry from inside the question's handler, closing the circle:
            // Escape records "cancel", a second Escape records "no", and the entry is shown and
            // modal again.
            ShowEditMessage(nullptr, u"Name", u"Who plays?", "", SharedPointer<cDelegate>(),
                            SharedPointer<cDelegate>(), SharedPointer<cDelegate>());
            return 0;
        }
    } flow{&answers};
    ShowEditMessage(nullptr, u"Name", u"Who plays?", "", SharedPointer<cDelegate>(),
                    MakeDelegate(&flow, &Flow::OnCancel), SharedPointer<cDelegate>());
    UntilWorking(editMessageBox);
    Press(plat::kKeyEscape);
    ASSERT_EQ(editMessageBox->GetState(), cWindow::kDisappearing);
    UntilWorking(yesNoMessageBox);
    Press(plat::kKeyEscape);
    EXPECT_EQ(answers.Text(), "cancel\nno\n");
    EXPECT_TRUE(editMessageBox->IsShown());
    UntilWorking(editMessageBox);
    EXPECT_EQ(harness.manager->GetActiveModal(), editMessageBox);
}

// Follows the text from "" to two blanks to "  A". OK stays disabled for the first two, and
// neither Enter nor a click may get past it; the letter enables it, and the accepted name reads
// back as "A" without the blanks.
TEST_F(MessageBoxTest, EditBoxKeepsOkDisabledUntilTheTextHasMoreThanBlanks)
{
    ShowEdit("");
    ASSERT_NE(EditOk(), nullptr);
    EXPECT_FALSE(EditOk()->state.enabled);
    Press(plat::kKeyEnter);
    EXPECT_TRUE(editMessageBox->IsShown());
    Press(plat::kKeySpace, " ");
    Press(plat::kKeySpace, " ");
    EXPECT_FALSE(EditOk()->state.enabled);
    EXPECT_FALSE(editMessageBox->textNotEmpty);
    ClickAt(kLeftX, kEditButtonY);
    Press(plat::kKeyEnter);
    EXPECT_EQ(answers.Text(), "");
    EXPECT_TRUE(editMessageBox->IsShown());
    Press(plat::kKeyA, "A");
    EXPECT_TRUE(EditOk()->state.enabled);
    Press(plat::kKeyEnter);
    EXPECT_EQ(answers.Text(), "null:on_accept\n");
    std::string name;
    // The text can still be read after the accept, when the box is no longer shown.
    editMessageBox->GetEditText(name);
    EXPECT_EQ(name, "A");
    EXPECT_FALSE(editMessageBox->IsShown());
}

// The starting text counts like typed text: "  Ann  " enables OK with no key pressed, and
// GetEditText gives "Ann".
TEST_F(MessageBoxTest, EditBoxRenameEnablesOkAtOnceAndReturnsTheTrimmedText)
{
    ShowEdit("  Ann  ");
    EXPECT_TRUE(EditOk()->state.enabled);
    ClickAt(kLeftX, kEditButtonY);
    EXPECT_EQ(answers.Text(), "null:on_accept\n");
    std::string name;
    editMessageBox->GetEditText(name);
    EXPECT_EQ(name, "Ann");
}

TEST_F(MessageBoxTest, EditBoxCancelsByEscapeOrButton)
{
    ShowEdit("Bob");
    Press(plat::kKeyEscape);
    EXPECT_EQ(answers.Text(), "null:on_cancel\n");
    // Lets the first cancel finish, so the second show starts from a closed box and not in the
    // middle of a disappear.
    UntilClosed(editMessageBox);
    ShowEdit("Bob");
    ClickAt(kRightX, kEditButtonY);
    // The recorder is not cleared in between, so the second cancel adds a second line.
    EXPECT_EQ(answers.Text(), "null:on_cancel\nnull:on_cancel\n");
}

TEST_F(MessageBoxTest, AMissingTextChildIsANoOpNotAnAnswer)
{
    cGameObject* text = yesNoMessageBox->childList->FindByPath("window_profile_small/text_window");
    ASSERT_NE(text, nullptr);
    // Takes away the object that would receive the message text, before the box is shown.
    delete text;
    ShowYesNoMessage(nullptr, u"Quit", u"Really?", answers.Handler("on_yes"), answers.Handler("on_no"));
    // Showing with the child missing must not call a handler by itself; the box still opens, and
    // Escape still answers no.
    EXPECT_EQ(answers.Text(), "");
    UntilWorking(yesNoMessageBox);
    Press(plat::kKeyEscape);
    EXPECT_EQ(answers.Text(), "null:on_no\n");
}

// Blanks inside the text stay, as in "A b", and so does a character above the ASCII range. The
// literal with the control code is split in two because a hex escape takes every hex digit after
// it: \x01 directly followed by A would be read as \x01A.
TEST(TrimWide, RemovesBlanksAndControlCodesAtBothEnds)
{
    const struct
    {
        std::u16string in;
        std::u16string out;
    } cases[] = {
        {u"", u""},
        {u"   ", u""},
        {u"  Ann  ", u"Ann"},
        {u"\t\x01"
         u"A b\n",
         u"A b"},
        {u"\x00e9", u"\x00e9"},
    };
    for (const auto& entry : cases)
    {
        // TrimWide changes its argument in place, so it gets a copy and the failure message can
        // still show the input.
        std::u16string text = entry.in;
        TrimWide(text);
        EXPECT_EQ(text, entry.out) << WideToUtf8(entry.in);
    }
}

} // namespace

namespace
{

// Derives from GuiTest directly because MessageBoxTest mounts the data and builds the boxes in its
// set-up, too early for a test that must remove a scene first.
class MissingSceneTest : public GuiTest
{
protected:
    void TearDown() override
    {
        GuiTest::TearDown();
        okMessageBox = nullptr;
        yesNoMessageBox = nullptr;
        editMessageBox = nullptr;
    }
};

TEST_F(MissingSceneTest, ABoxWithoutItsSceneStillShowsAndHides)
{
    // Must come before Mount and CreateMessageBoxes, so that the box is built with the scene
    // already gone.
    std::filesystem::remove(std::filesystem::path(data) / "scenes" / "mb_ok.resource");
    Mount();
    CreateMessageBoxes();
    harness.Frame();
    ASSERT_NE(okMessageBox, nullptr);
    // With no children there is no button to click, which leaves the keyboard as the way to
    // answer.
    EXPECT_TRUE(okMessageBox->GetChildren().empty());
    EventRecorder answers;
    ShowOkMessage(nullptr, u"Note", u"Saved", answers.Handler("on_ok"));
    EXPECT_TRUE(okMessageBox->IsShown());
    for (int i = 0; i < 60 && okMessageBox->GetState() != cWindow::kWorking; ++i)
    {
        harness.Frame();
    }
    harness.KeyDown(plat::kKeyEnter);
    harness.Frame();
    harness.KeyUp(plat::kKeyEnter);
    harness.Frames(2);
    // Enter reaches the handler and hides the box without an OK button being there.
    EXPECT_EQ(answers.Text(), "null:on_ok\n");
    EXPECT_FALSE(okMessageBox->IsShown());
}

} // namespace
