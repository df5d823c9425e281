// Hints driven by cursor moves and the fake clock: the hover delay, a
// factory popup that lives for one showing, a control deleted while its
// hint shows, and pinning.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/source/core/delegate.h"
#include "engine/source/gui/popup/hint_manager.h"
#include "engine/source/scene/model_node.h"
#include "tests/gui/popup/popup_support.h"

namespace gui_test
{
namespace
{

// Rests a mouse on a control for known frame lengths and checks when the hint manager shows,
// closes and forgets popups. The fixture parks the mouse at (800, 600), tests attach a fixed popup
// or a factory to a control, and Rest and Leave then move the mouse on and off it while frames
// pass. Counters tell how often the factory ran, how often a CountedPopup was destroyed and
// whether an earlier delete handler was called.
class CountedPopup : public cPopupWindow
{
public:
    // The counter is borrowed and written in the destructor, so it has to outlive the popup.
    CountedPopup(const std::string& objectName, cGameObject* parent, bool attachToCamera, int* deletedCount)
        : cPopupWindow(objectName, parent, attachToCamera), deleted(deletedCount)
    {
    }
    ~CountedPopup() override { ++*deleted; }

    int* deleted;
};

class HintTest : public GuiTest
{
public:
    void SetUp() override
    {
        GuiTest::SetUp();
        Mount();
        hints = new cHintManager("hints", harness.manager->camera);
        control = Make<cGeometryObject>("control", "btn_48x48", 200.0f, 200.0f);
        harness.MoveMouseToScreen(800.0f, 600.0f);
        harness.Frame();
        ASSERT_NE(control->graphicNode, nullptr);
    }

    // The manager first: it may still point at a fixed popup it does not own.
    void TearDown() override
    {
        delete hints;
        hints = nullptr;
        GuiTest::TearDown();
    }

    // Over the control for the given frame lengths, in order.
    void Rest(std::initializer_list<float> steps)
    {
        // Hover time is the sum of the steps: {0.5, 0.4} makes 0.9 s, short of the 1 s delay, and
        // {0.5, 0.5} reaches it.
        harness.MoveMouseToScreen(200.0f, 200.0f);
        for (float dt : steps)
        {
            harness.Frame(dt);
        }
    }

    // The default of 30 frames lets a closing popup finish; a caller that only needs the mouse off
    // the control passes fewer.
    void Leave(int frames = 30)
    {
        harness.MoveMouseToScreen(800.0f, 600.0f);
        harness.Frames(frames);
    }

    // The integer carries the address of the caller's popup pointer, and the new popup is handed
    // back by writing through it, not by the return value.
    int MakePopupFor(intptr_t out)
    {
        ++made;
        *reinterpret_cast<cPopupWindow**>(out) = MakePopup<CountedPopup>("made", &deleted);
        return 0;
    }

    int OldDelete(intptr_t)
    {
        ++oldDeleteCalls;
        return 0;
    }

    SharedPointer<cDelegate> Factory()
    {
        return SharedPointer<cDelegate>(new cMethodDelegate<HintTest>(this, &HintTest::MakePopupFor));
    }

    cHintManager* hints = nullptr;
    cGameObject* control = nullptr;
    int made = 0;
    int deleted = 0;
    int oldDeleteCalls = 0;
};

TEST_F(HintTest, ShowsAfterTheMouseRestsForTheDelay)
{
    cPopupWindow* popup = MakePopup("tip");
    hints->AttachHint(control, popup, SharedPointer<cDelegate>());

    Rest({0.5f, 0.4f});
    EXPECT_FALSE(popup->state.visible) << "0.9 s";
    Leave();
    // Had the first 0.9 s been kept, the first step here would already pass 1 s and show the
    // popup.
    Rest({0.5f, 0.4f});
    EXPECT_FALSE(popup->state.visible) << "the time restarts after leaving";
    harness.Frame(0.1f);
    EXPECT_TRUE(popup->state.visible) << "1.0 s";
    EXPECT_EQ(hints->shownPopup, popup);

    harness.MoveMouseToScreen(800.0f, 600.0f);
    harness.Frame();
    EXPECT_TRUE(popup->GetState() == cWindow::kDisappearing || popup->GetState() == cWindow::kClosed);
    harness.Frames(30);
    EXPECT_FALSE(popup->state.visible);
    EXPECT_EQ(hints->shownPopup, nullptr);
}

TEST_F(HintTest, DisabledHintAndAnEntryWithoutPopupShowNothing)
{
    cPopupWindow* popup = MakePopup("tip");
    hints->AttachHint(control, popup, SharedPointer<cDelegate>());
    hints->EnableHint(control, false);
    Rest({0.5f, 0.5f, 0.5f});
    EXPECT_FALSE(popup->state.visible);

    // Now the reverse: the entry is enabled but has neither popup nor factory, so the delay runs
    // out with nothing to show.
    hints->SetHintPopup(control, nullptr, SharedPointer<cDelegate>());
    hints->EnableHint(control, true);
    Rest({0.5f, 0.5f, 0.5f});
    EXPECT_EQ(hints->shownPopup, nullptr);
}

TEST_F(HintTest, FactoryPopupIsDeletedAfterItClosesAndMadeAgain)
{
    // With no fixed popup the manager has to ask the factory for each showing, so made reaches 2
    // only on the second hover, after the first popup was deleted.
    hints->AttachHint(control, nullptr, Factory());
    Rest({0.5f, 0.5f});
    ASSERT_EQ(made, 1);
    ASSERT_NE(hints->shownPopup, nullptr);
    EXPECT_TRUE(hints->shownPopup->state.visible);
    EXPECT_TRUE(hints->shownPopup->deleteWhenClosed);

    Leave();
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(hints->shownPopup, nullptr);

    Rest({0.5f, 0.5f});
    EXPECT_EQ(made, 2);
    Leave();
    EXPECT_EQ(deleted, 2);
}

// A factory popup the manager lets go of while it still disappears may be
// deleted after the manager: it must not call back into it.
TEST_F(HintTest, AFactoryPopupTheManagerForgotOutlivesTheManagerHarmlessly)
{
    cGameObject* other = Make<cGeometryObject>("other", "btn_48x48", 600.0f, 200.0f);
    cPopupWindow* fixed = MakePopup("tip");
    // The control under an object of its own, so that it can stop being
    // effectively visible while its own flag stays on.
    auto* holder = new cGameObject("holder", harness.manager->camera);
    delete control;
    control = nullptr;
    struct Case
    {
        const char* name;
        std::function<void()> forget;
    };
    // The lambdas capture by reference, so each acts on the manager and control of its own round,
    // which the loop may have recreated.
    const Case cases[] = {
        {"hidden by the manager", [&] { hints->HideHint(); }},
        {"its control deleted",
         [&]
         {
             delete control;
             control = nullptr;
         }},
        {"its control's parent hidden", [&] { holder->state.visible = false; }},
        {"another hint pinned", [&] { hints->ShowHint(other, true); }},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        // A round ends by deleting the manager, so the next one needs a new one. The control is
        // rebuilt in the first round and after the case that deletes it.
        if (hints == nullptr)
        {
            hints = new cHintManager("hints", harness.manager->camera);
        }
        if (control == nullptr)
        {
            control = Make<cGeometryObject>("control", "btn_48x48", 200.0f, 200.0f, holder);
        }
        holder->state.visible = true;
        Leave(2);
        hints->AttachHint(control, nullptr, Factory());
        hints->AttachHint(other, fixed, SharedPointer<cDelegate>());
        deleted = 0;
        Rest({0.5f, 0.5f});
        cPopupWindow* popup = hints->shownPopup;
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(popup->deleteWhenClosed);

        entry.forget();
        // Hiding the parent only sets a flag that a later frame has to notice, so allow a few
        // frames, but not so many that the popup finishes closing.
        for (int i = 0; i < 5 && hints->shownPopup == popup; ++i)
        {
            harness.Frame();
        }
        ASSERT_NE(hints->shownPopup, popup);
        ASSERT_EQ(deleted, 0) << "the popup is still closing";
        EXPECT_FALSE(popup->onDeleteHandler)
            << "the forgotten popup still reports its deletion to the manager";

        // From here the popup outlives its manager. It finishes closing and is deleted within the
        // 30 frames, which is when a leftover callback would reach the freed manager.
        delete hints;
        hints = nullptr;
        harness.Frames(30);
        EXPECT_EQ(deleted, 1);
    }
}

TEST_F(HintTest, DeletedControlHidesItsHintAndItsOldHandlerIsNotCalled)
{
    // Set before AttachHint, which takes over the control's delete notification; a count of 0
    // afterwards shows that this handler was replaced and not chained.
    control->SetEventHandler(
        "on_delete", SharedPointer<cDelegate>(new cMethodDelegate<HintTest>(this, &HintTest::OldDelete)));
    cPopupWindow* popup = MakePopup("tip");
    hints->AttachHint(control, popup, SharedPointer<cDelegate>());
    Rest({0.5f, 0.5f});
    ASSERT_TRUE(popup->state.visible);

    delete control;
    control = nullptr;
    // No frame runs before these checks, so the entry, the shown popup and the index have to be
    // cleared during the deletion itself.
    EXPECT_EQ(oldDeleteCalls, 0);
    EXPECT_TRUE(hints->entries.empty());
    EXPECT_EQ(hints->shownPopup, nullptr);
    EXPECT_EQ(hints->currentEntry, -1);
    EXPECT_TRUE(popup->GetState() == cWindow::kDisappearing || popup->GetState() == cWindow::kClosed);
    harness.Frames(30);
    EXPECT_FALSE(popup->state.visible);
}

TEST_F(HintTest, ControlDeletedWhileHoveredLeavesNoCurrentEntry)
{
    auto* other = Make<cGeometryObject>("other", "btn_48x48", 600.0f, 200.0f);
    cPopupWindow* popup = MakePopup("tip");
    // The order of attaching fixes the indices: other is entry 0 and control entry 1, so a stale
    // index of 1 would point past the end once control is gone.
    hints->AttachHint(other, popup, SharedPointer<cDelegate>());
    hints->AttachHint(control, popup, SharedPointer<cDelegate>());
    Rest({0.5f});
    ASSERT_EQ(hints->currentEntry, 1);
    delete control;
    control = nullptr;
    EXPECT_EQ(hints->currentEntry, -1);
    ASSERT_EQ(hints->entries.size(), 1u);
    EXPECT_EQ(hints->entries.front().control, other);
    // The mouse still rests where the control was, for longer than the delay, so a leftover hover
    // would show the popup here.
    harness.Frames(90);
    EXPECT_FALSE(popup->state.visible);

    harness.MoveMouseToScreen(600.0f, 200.0f);
    harness.Frames(70);
    EXPECT_TRUE(popup->state.visible) << "the remaining entry still works";
}

TEST_F(HintTest, PinShowsAtOnceAndHoldsUntilUnpinned)
{
    cPopupWindow* popup = MakePopup("tip");
    hints->AttachHint(control, popup, SharedPointer<cDelegate>());
    // The mouse is far from the control and no frame runs, so neither hovering nor the delay plays
    // a part.
    hints->ShowHint(control, true);
    EXPECT_TRUE(popup->state.visible);
    Leave();
    EXPECT_TRUE(popup->state.visible) << "pinned";

    hints->ShowHint(control, false);
    Leave();
    EXPECT_FALSE(popup->state.visible);
}

// A modal window opened over the hovered control (a mini-game opened by the
// click that rested there) takes the hint with it, and hovering under it
// shows none; once it goes, the hint works again.
TEST_F(HintTest, AModalWindowInFrontTakesTheHintAwayAndShowsNoneUnderIt)
{
    cPopupWindow* popup = MakePopup("tip");
    hints->AttachHint(control, popup, SharedPointer<cDelegate>());
    Rest({0.5f, 0.6f});
    ASSERT_TRUE(popup->state.visible);

    // The modal object stands clear of the control at (200, 200), so its modal state, not its
    // covering the control, has to take the hint away.
    cGameObject* modal = Make<cGeometryObject>("modal", "btn_48x48", 600.0f, 400.0f);
    modal->SetModal(true);
    harness.Frames(30);
    EXPECT_FALSE(popup->state.visible) << "the mouse has not moved";
    Leave();
    Rest({0.5f, 0.6f, 0.5f});
    EXPECT_FALSE(popup->state.visible) << "hovered under the modal window";

    modal->SetModal(false);
    Rest({0.5f, 0.6f, 0.5f});
    EXPECT_TRUE(popup->state.visible);
}

TEST_F(HintTest, DestroyingTheManagerReleasesTheControls)
{
    cPopupWindow* popup = MakePopup("tip");
    hints->AttachHint(control, popup, SharedPointer<cDelegate>());
    // The control lives on, and a handler left on it would call into the freed manager when the
    // control is deleted.
    delete hints;
    hints = nullptr;
    EXPECT_FALSE(control->onDeleteHandler);
}

} // namespace
} // namespace gui_test
