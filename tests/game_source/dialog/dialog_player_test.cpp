// Dialogs opened by the test script through show_dialog and played with
// real frames and clicks: the 10 s lines, clicks that count only after a
// line's "show", waits for an animation and a click, the clock standing
// still behind a message box, the callback on hide.

#include <gtest/gtest.h>

#include "engine/source/dsound/sound_manager.h"
#include "engine/source/dsound/sound_player.h"
#include "engine/source/scene_objects/text_object.h"
#include "game_source/source/dialog/dialog_player_window.h"
#include "tests/game_source/dialog/dialog_fixture.h"

namespace
{

using dialog_test::DialogTest;

// The message box's OK button on the GUI screen.
constexpr float kBoxOkX = 512.0f;
constexpr float kBoxOkY = 300.0f;

class DialogPlayerTest : public DialogTest
{
protected:
    cDialogPlayerWindow* Open(const char* name)
    {
        Call("open_dialog", name);
        return Find<cDialogPlayerWindow>(name);
    }

    // Frames until the window has run that many steps, at most `seconds`.
    void UntilStep(const cDialogPlayerWindow* window, size_t index, float seconds = 1.0f)
    {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f) && window->GetStepIndex() < index; ++i)
        {
            harness.Frame();
        }
        ASSERT_EQ(window->GetStepIndex(), index);
    }

    // "wave_wait" past its first line and the "wave" it starts: waiting for
    // that animation and a click.
    cDialogPlayerWindow* OpenAtWaitClick()
    {
        cDialogPlayerWindow* window = Open("wave_wait");
        UntilStep(window, 1);
        Seconds(10.1f);
        EXPECT_EQ(window->GetStepIndex(), 3u);
        EXPECT_TRUE(window->IsWaiting());
        EXPECT_TRUE(Playing(window->childList->FindChild("portrait"), "wave"));
        return window;
    }

    std::u16string LineOf(cDialogPlayerWindow* window, const char* speaker)
    {
        const cText* text =
            dynamic_cast<const cText*>(window->childList->FindByPath(std::string(speaker) + "/text"));
        return text != nullptr ? text->GetStoredText() : u"(no text object)";
    }

    static bool Playing(const cGameObject* object, const char* clip)
    {
        return object->motionAnimator->IsPlaying(clip);
    }
};

TEST_F(DialogPlayerTest, ShowDialogOpensTheWindowInFrontAndSetsBusy)
{
    EXPECT_FALSE(dialogs->IsBusy());
    cDialogPlayerWindow* window = Open("wave_wait");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(dialogs->IsBusy());
    EXPECT_EQ(window->GetParent(), harness.manager->camera);
    EXPECT_EQ(harness.manager->GetActiveModal(), window);
    EXPECT_EQ(window->GetState(), cWindow::kAppearing);
    ASSERT_EQ(dialogs->GetOpenWindows().size(), 1u);
    EXPECT_EQ(dialogs->GetOpenWindows().front(), window);
    // Built from the scene of the dialog's name.
    EXPECT_NE(window->childList->FindByPath("speaker_a/text"), nullptr);
    EXPECT_TRUE(Playing(window->childList->FindChild("portrait"), "start"));
}

TEST_F(DialogPlayerTest, ALineHoldsTenSecondsWithoutAClick)
{
    cDialogPlayerWindow* window = Open("wave_wait");
    UntilStep(window, 1);
    EXPECT_EQ(LineOf(window, "speaker_a"), u"Welcome to the island!");
    const cGameObject* speaker = window->childList->FindChild("speaker_a");
    EXPECT_EQ(window->GetTextObject(), speaker);
    EXPECT_TRUE(Playing(speaker, "show"));
    Seconds(9.9f);
    EXPECT_EQ(window->GetStepIndex(), 1u);
    Seconds(0.2f);
    // The animation ran, and the dialog now waits for it and a click.
    EXPECT_EQ(window->GetStepIndex(), 3u);
    EXPECT_TRUE(window->IsWaiting());
    EXPECT_EQ(window->GetTextObject(), nullptr);
    EXPECT_TRUE(Playing(speaker, "hide"));
    EXPECT_TRUE(Playing(window->childList->FindChild("portrait"), "wave"));
}

TEST_F(DialogPlayerTest, AClickCountsOnlyOnceTheLineHasShown)
{
    cDialogPlayerWindow* window = Open("wave_wait");
    UntilStep(window, 1);
    const cGameObject* speaker = window->childList->FindChild("speaker_a");
    ASSERT_TRUE(Playing(speaker, "show"));
    Click();
    EXPECT_EQ(window->GetStepIndex(), 1u);
    EXPECT_GT(window->GetTimer(), 9.0f);
    while (Playing(speaker, "show"))
    {
        harness.Frame();
    }
    // The press is seen in the frame it is queued for, and the dialog moves
    // on in that frame's update.
    harness.MouseDown();
    harness.Frame();
    EXPECT_EQ(window->GetStepIndex(), 3u);
    harness.MouseUp();
    harness.Frames(2);
}

TEST_F(DialogPlayerTest, WaitClickHoldsWithoutAClickAfterTheAnimationEnds)
{
    cDialogPlayerWindow* window = OpenAtWaitClick();
    const cGameObject* portrait = window->childList->FindChild("portrait");
    while (Playing(portrait, "wave"))
    {
        harness.Frame();
    }
    Seconds(15.0f);
    EXPECT_EQ(window->GetStepIndex(), 3u);
    Click();
    EXPECT_EQ(window->GetStepIndex(), 4u);
    EXPECT_EQ(LineOf(window, "speaker_b"), u"Let us build the first hotel.");
}

TEST_F(DialogPlayerTest, WaitClickKeepsAClickMadeWhileTheAnimationPlays)
{
    cDialogPlayerWindow* window = OpenAtWaitClick();
    const cGameObject* portrait = window->childList->FindChild("portrait");
    Click();
    ASSERT_TRUE(Playing(portrait, "wave"));
    EXPECT_EQ(window->GetStepIndex(), 3u);
    while (Playing(portrait, "wave"))
    {
        EXPECT_EQ(window->GetStepIndex(), 3u);
        harness.Frame();
    }
    harness.Frame();
    EXPECT_EQ(window->GetStepIndex(), 4u);
    // The second speaker takes over from the first.
    EXPECT_TRUE(Playing(window->childList->FindChild("speaker_b"), "show"));
}

TEST_F(DialogPlayerTest, AMessageBoxInFrontStopsTheDialogClock)
{
    cDialogPlayerWindow* window = Open("wave_wait");
    UntilStep(window, 1);
    Seconds(2.0f);
    ShowOkMessage(nullptr, u"Note", u"Saved", SharedPointer<cDelegate>());
    UntilWorking(okMessageBox);
    const float held = window->GetTimer();
    Seconds(20.0f);
    EXPECT_EQ(window->GetStepIndex(), 1u);
    EXPECT_FLOAT_EQ(window->GetTimer(), held);
    Click(kBoxOkX, kBoxOkY);
    EXPECT_FALSE(okMessageBox->IsShown());
    EXPECT_EQ(window->GetStepIndex(), 1u);
    Seconds(held - 0.5f);
    EXPECT_EQ(window->GetStepIndex(), 1u);
    Seconds(1.0f);
    EXPECT_EQ(window->GetStepIndex(), 3u);
}

TEST_F(DialogPlayerTest, TheCallbackRunsOnceOnHideAndTheWindowGoes)
{
    cDialogPlayerWindow* window = Open("last_text");
    UntilStep(window, 1);
    const cGameObject* speaker = window->childList->FindChild("speaker_a");
    while (Playing(speaker, "show"))
    {
        harness.Frame();
    }
    EXPECT_EQ(Calls("cb"), 0);
    harness.MouseDown();
    harness.Frame();
    // The same speaker only gets the new line, and the last line starts
    // the hide in the update that shows it.
    EXPECT_EQ(window->GetStepIndex(), 2u);
    EXPECT_EQ(LineOf(window, "speaker_a"), u"It always is.");
    EXPECT_FALSE(Playing(speaker, "show"));
    EXPECT_FALSE(Playing(speaker, "hide"));
    EXPECT_EQ(window->GetState(), cWindow::kDisappearing);
    EXPECT_FALSE(dialogs->IsBusy());
    EXPECT_EQ(Calls("cb"), 1);
    harness.MouseUp();
    Seconds(1.0f);
    // Closed windows are not kept: every call opens a new one.
    EXPECT_EQ(Find<cDialogPlayerWindow>("last_text"), nullptr);
    EXPECT_TRUE(dialogs->GetOpenWindows().empty());
    EXPECT_EQ(Calls("cb"), 1);
}

// The game's intro as a new player meets it: each click after a line has
// shown brings the next line, never an empty panel that waits for one more
// click, and the click on the last line ends the dialog.
TEST_F(DialogPlayerTest, TheIntroShowsALineUntilEachClickAndEndsOnTheLastOne)
{
    cDialogPlayerWindow* window = Open("intro");
    ASSERT_NE(window, nullptr);
    UntilStep(window, 2);
    EXPECT_TRUE(Playing(window->childList->FindChild("portrait"), "wave"));
    for (const char* speaker : {"speaker_a", "speaker_b"})
    {
        SCOPED_TRACE(speaker);
        const cGameObject* line = window->childList->FindChild(speaker);
        ASSERT_EQ(window->GetTextObject(), line);
        EXPECT_FALSE(LineOf(window, speaker).empty());
        EXPECT_FALSE(window->IsWaiting());
        while (Playing(line, "show"))
        {
            harness.Frame();
        }
        Seconds(3.0f);
        EXPECT_EQ(window->GetTextObject(), line) << "the line went without a click";
        EXPECT_EQ(Calls("cb"), 0);
        Click();
    }
    EXPECT_EQ(window->GetState(), cWindow::kDisappearing);
    EXPECT_EQ(Calls("cb"), 1);
    EXPECT_FALSE(dialogs->IsBusy());
}

TEST_F(DialogPlayerTest, ADialogOfCommandsRunsThemAllInItsFirstFrame)
{
    cDialogPlayerWindow* window = Open("only_commands");
    ASSERT_NE(window, nullptr);
    harness.Frame();
    EXPECT_EQ(window->GetStepIndex(), 3u);
    EXPECT_TRUE(Playing(window->childList->FindChild("portrait"), "wave"));
    SoundResourceHandle bubble;
    bubble.Assign("show_bubble");
    EXPECT_TRUE(cSoundPlayer::Instance()->IsPlaying(bubble));
    EXPECT_FALSE(cSoundManager::Instance()->GetMusicChannels().empty());
    bubble.Release();
    // It hides once it works; the panel's appear takes a quarter second.
    EXPECT_EQ(window->GetState(), cWindow::kAppearing);
    Seconds(0.3f);
    EXPECT_EQ(window->GetState(), cWindow::kDisappearing);
    EXPECT_EQ(Calls("cb"), 1);
    EXPECT_FALSE(dialogs->IsBusy());
}

TEST_F(DialogPlayerTest, AnUnknownDialogOpensNothingAndCallsNothing)
{
    const size_t before = harness.manager->camera->GetChildren().size();
    Call("open_dialog", "no_such_dialog");
    EXPECT_EQ(harness.manager->camera->GetChildren().size(), before);
    EXPECT_FALSE(dialogs->IsBusy());
    EXPECT_TRUE(dialogs->GetOpenWindows().empty());
    EXPECT_TRUE(harness.log.Contains("no_such_dialog"));
    Seconds(1.0f);
    EXPECT_EQ(Calls("cb"), 0);
}

TEST_F(DialogPlayerTest, AnUnknownCommandIsLoggedAndSkipped)
{
    cDialogPlayerWindow* window = Open("bad_cmd");
    ASSERT_NE(window, nullptr);
    harness.Frame();
    EXPECT_TRUE(harness.log.Contains("unknown command \"dance\""));
    EXPECT_EQ(window->GetStepIndex(), 2u);
    Seconds(3.0f);
    EXPECT_EQ(Find<cDialogPlayerWindow>("bad_cmd"), nullptr);
    EXPECT_EQ(Calls("cb"), 1);
    EXPECT_FALSE(dialogs->IsBusy());
}

TEST_F(DialogPlayerTest, CloseAllDeletesTheOpenWindowsWithoutCallingBack)
{
    Open("wave_wait");
    Open("last_text");
    ASSERT_EQ(dialogs->GetOpenWindows().size(), 2u);
    dialogs->CloseAll();
    EXPECT_TRUE(dialogs->GetOpenWindows().empty());
    EXPECT_FALSE(dialogs->IsBusy());
    harness.Frame();
    EXPECT_EQ(Find<cDialogPlayerWindow>("wave_wait"), nullptr);
    EXPECT_EQ(Find<cDialogPlayerWindow>("last_text"), nullptr);
    EXPECT_EQ(harness.manager->GetActiveModal(), nullptr);
    EXPECT_EQ(Calls("cb"), 0);
}

} // namespace
