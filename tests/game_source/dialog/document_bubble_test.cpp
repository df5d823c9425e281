// The document window opened through show_document and the message bubbles
// filled for the test script as the quests fill them, answered by real
// clicks: inside and outside the document, on and beside the bubbles'
// buttons, with the manual stop, with a message box or the level's options
// window in front.

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "engine/source/scene_objects/text_object.h"
#include "engine/source/script/script_server.h"
#include "game_source/source/dialog/document_window.h"
#include "game_source/source/dialog/message_bubble.h"
#include "game_source/source/player_control/player_control.h"
#include "tests/game_source/dialog/dialog_fixture.h"

namespace
{

using dialog_test::DialogTest;

struct Point
{
    float x;
    float y;
};

// On the GUI screen: the document's panel spans 37..987 by 20..748.
constexpr Point kInsideDocument{512.0f, 500.0f};
constexpr Point kDocumentOk{730.0f, 51.0f};
constexpr Point kOutside{20.0f, 60.0f};
constexpr Point kBubbleB1{652.0f, 496.0f};
constexpr Point kBubbleB2{748.0f, 496.0f};
constexpr Point kBoxOk{512.0f, 300.0f};

struct WindowCase
{
    const char* name;
    // "doc_help", or a bubble's scene.
    const char* scene;
    // Callback names the bubble is filled with.
    std::vector<const char*> callbacks;
    Point click;
    bool manualStop;
    // An OK box shown in front before the click (which then hits its OK).
    bool boxInFront;
    // The level's panel with its options window shown.
    bool optionsShown;
    bool closes;
    // The callback expected to have run once; null for none.
    const char* called;
};

void PrintTo(const WindowCase& test, std::ostream* out)
{
    *out << test.name;
}

const WindowCase kCases[] = {
    {"document_click_inside_back_stays",
     "doc_help",
     {},
     kInsideDocument,
     false,
     false,
     false,
     false,
     nullptr},
    {"document_click_outside_closes", "doc_help", {}, kOutside, false, false, false, true, "doc_done"},
    {"document_ok_closes", "doc_help", {}, kDocumentOk, false, false, false, true, "doc_done"},
    {"bubble_without_buttons_closes_on_a_click",
     "bubble_note",
     {"answer_1"},
     kOutside,
     false,
     false,
     false,
     true,
     "answer_1"},
    {"bubble_ignores_clicks_beside_its_buttons",
     "bubble_a",
     {"answer_1", "answer_2"},
     kOutside,
     false,
     false,
     false,
     false,
     nullptr},
    {"bubble_first_button_runs_the_first_name",
     "bubble_a",
     {"answer_1", "answer_2"},
     kBubbleB1,
     false,
     false,
     false,
     true,
     "answer_1"},
    {"bubble_second_button_runs_the_second_name",
     "bubble_a",
     {"answer_1", "answer_2"},
     kBubbleB2,
     false,
     false,
     false,
     true,
     "answer_2"},
    {"bubble_button_without_a_name_only_hides",
     "bubble_a",
     {"answer_1"},
     kBubbleB2,
     false,
     false,
     false,
     true,
     nullptr},
    {"manual_stop_calls_back_and_stays",
     "bubble_note",
     {"answer_1"},
     kOutside,
     true,
     false,
     false,
     false,
     "answer_1"},
    {"manual_stop_button_calls_back_and_stays",
     "bubble_a",
     {"answer_1", "answer_2"},
     kBubbleB2,
     true,
     false,
     false,
     false,
     "answer_2"},
    {"click_on_a_message_box_in_front_leaves_the_bubble",
     "bubble_note",
     {"answer_1"},
     kBoxOk,
     false,
     true,
     false,
     false,
     nullptr},
    {"click_while_the_level_options_show_leaves_the_bubble",
     "bubble_note",
     {"answer_1"},
     kOutside,
     false,
     false,
     true,
     false,
     nullptr},
};

class DocumentAndBubble : public DialogTest, public ::testing::WithParamInterface<WindowCase>
{
protected:
    cWindow* OpenDocument()
    {
        Call("open_document", "doc_help");
        return Find<cDocumentWindow>("doc_help");
    }

    // As the quest does it: attached under the camera, filled for the
    // script that asked, shown.
    cMessageBubble* OpenBubble(const WindowCase& test)
    {
        cMessageBubble* bubble = new cMessageBubble(test.scene);
        bubble->childList->SetParent(harness.manager->camera, false);
        cScriptCall call(lua->GetState(), "add_dialog_form");
        bubble->ShowText("bubble_text_1", &call);
        for (const char* callback : test.callbacks)
        {
            bubble->callbacks.push_back(callback);
        }
        bubble->Show();
        return bubble;
    }

    // The level's panel as far as the bubble looks at it.
    void ShowLevelOptions()
    {
        cGameObject* panel = new cGameObject("game_panel", harness.manager->camera);
        cGameObject* options = new cGameObject("in_game_options", new cGameObject("windows", panel));
        options->state.visible = true;
    }
};

TEST_P(DocumentAndBubble, AClickClosesOrKeepsTheWindowAndCallsBack)
{
    const WindowCase& test = GetParam();
    const bool document = std::string(test.scene) == "doc_help";
    CurrentPlayerControl().manualStop = test.manualStop;
    if (test.optionsShown)
    {
        ShowLevelOptions();
    }
    cWindow* window = document ? OpenDocument() : OpenBubble(test);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(dialogs->IsBusy(), document);
    UntilWorking(window);
    if (test.boxInFront)
    {
        ShowOkMessage(nullptr, u"Note", u"Saved", SharedPointer<cDelegate>());
        UntilWorking(okMessageBox);
    }
    ClickAt(test.click.x, test.click.y);
    if (test.boxInFront)
    {
        EXPECT_FALSE(okMessageBox->IsShown());
    }
    EXPECT_EQ(window->GetState() == cWindow::kDisappearing, test.closes) << "state " << window->GetState();
    for (const char* callback : {"doc_done", "answer_1", "answer_2"})
    {
        const bool expected = test.called != nullptr && std::string(test.called) == callback;
        EXPECT_EQ(Calls(callback), expected ? 1 : 0) << callback;
    }
    if (document)
    {
        EXPECT_EQ(dialogs->IsBusy(), !test.closes);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DocumentAndBubble, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<WindowCase>& entry) { return entry.param.name; });

class MessageBubbleTest : public DialogTest
{
};

TEST_F(MessageBubbleTest, ShowsItsTextIdWithItsSoundAndIgnoresTheClickOfItsFirstFrame)
{
    cMessageBubble* bubble = new cMessageBubble("bubble_note");
    bubble->childList->SetParent(harness.manager->camera, false);
    ASSERT_NE(bubble->message, nullptr);
    EXPECT_TRUE(bubble->buttons.empty());
    cScriptCall call(lua->GetState(), "add_dialog_form");
    bubble->ShowText("bubble_text_2", &call);
    bubble->callbacks.push_back("answer_1");
    // Held down before the bubble shows: the first frames it takes part in
    // do not close it.
    harness.MouseDown();
    bubble->Show();
    harness.Frames(2);
    EXPECT_TRUE(bubble->state.visible);
    EXPECT_EQ(Calls("answer_1"), 0);
    const cText* message = dynamic_cast<const cText*>(bubble->message);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->GetStoredText(), u"The first guests are here!");
    SoundResourceHandle sound;
    sound.Assign("show_bubble");
    EXPECT_TRUE(cSoundPlayer::Instance()->IsPlaying(sound));
    sound.Release();
    harness.MouseUp();
    harness.Frames(2);
    // Shown, filled and hidden many times over.
    Click();
    EXPECT_EQ(bubble->GetState(), cWindow::kDisappearing);
    Seconds(1.0f);
    bubble->ShowText("bubble_text_1", &call);
    bubble->callbacks.push_back("answer_2");
    bubble->Show();
    UntilWorking(bubble);
    Click();
    EXPECT_EQ(Calls("answer_1"), 1);
    EXPECT_EQ(Calls("answer_2"), 1);
}

TEST_F(MessageBubbleTest, ACallbackIntoAScriptThatIsGoneIsSkipped)
{
    cMessageBubble* bubble = new cMessageBubble("bubble_note");
    bubble->childList->SetParent(harness.manager->camera, false);
    cScriptCall call(lua->GetState(), "add_dialog_form");
    bubble->ShowText("bubble_text_2", &call);
    bubble->callbacks.push_back("answer_1");
    bubble->Show();
    UntilWorking(bubble);
    // The level ends and its script goes before the player answers.
    script.Release();
    lua = nullptr;
    Click();
    EXPECT_EQ(bubble->GetState(), cWindow::kDisappearing);
    EXPECT_EQ(Calls("answer_1"), 0);
}

} // namespace
