// The window life cycle under fixed-step frames: with and without clips, a
// one-shot and a looping "working", stay-working, Hide only while shown,
// input swallowed outside the working state, modality and deletion.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/source/gui/controls/button/button.h"
#include "engine/source/gui/window/window.h"
#include "engine/source/scene/model_node.h"
#include "tests/gui/gui_fixture.h"

namespace gui_test
{
namespace
{

// Reports closings through a counter outside the window, so a test can still read the count after
// the window itself has been deleted.
class ProbeWindow : public cModalWindow
{
public:
    ProbeWindow(const std::string& objectName, int* closedCount)
        : cModalWindow(objectName, nullptr, true), closed(closedCount)
    {
    }
    void OnClosed() override { ++*closed; }

    // Not owned. It points at the fixture's counter, which must outlive the window.
    int* closed;
};

// Scenes of one panel with the window fade's motion and the clips given.
const char* const kClipScenes = R"(<scenes>
	<resource name="plain" type="scene_resource">
		<geometry name="panel" model="btn_240x48" local="1 0 0 0 1 0 0 0 1 512 384 10" />
	</resource>
	<resource name="once" type="scene_resource">
		<geometry name="panel" model="btn_240x48" local="1 0 0 0 1 0 0 0 1 512 384 10" motion="window_fade">
			<add_motion name="appear" first="0" last="0.25" length="0.25" loop="0" />
			<add_motion name="working" first="0" last="0.25" length="0.5" loop="0" />
			<add_motion name="disappear" first="0.25" last="0.5" length="0.25" loop="0" />
		</geometry>
	</resource>
	<resource name="looping" type="scene_resource">
		<geometry name="panel" model="btn_240x48" local="1 0 0 0 1 0 0 0 1 512 384 10" motion="window_fade">
			<add_motion name="working" first="0" last="0.25" length="0.5" loop="1" />
		</geometry>
	</resource>
</scenes>
)";

class WindowTest : public GuiTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the path below is built from its data folder. The
        // unnamed stream is destroyed at the end of its statement, so the scene file is flushed
        // and closed before Mount() runs.
        GuiTest::SetUp();
        std::ofstream(data + "/scenes/window_test.resource") << kClipScenes;
        Mount();
    }

    // Names the window after its scene, which is why recorded paths read like root/camera/once.
    // The window comes back built but not shown. A missing scene is reported as a failure and
    // still gives a window, never null, so callers go on without a check.
    ProbeWindow* Build(const std::string& sceneName)
    {
        auto* window = new ProbeWindow(sceneName, &closed);
        const SceneNode* description = Scene(sceneName);
        EXPECT_NE(description, nullptr) << sceneName;
        if (description != nullptr)
        {
            window->BuildFromScene(*description);
        }
        return window;
    }

    // The states seen after each of `frames` frames, as digits.
    std::string States(const cWindow* window, int frames)
    {
        // Each digit is read after its frame has run, so the state directly after Show() or Hide()
        // is not in the string. The window has to survive all the frames, as its pointer is used
        // after each one.
        std::string seen;
        for (int i = 0; i < frames; ++i)
        {
            harness.Frame();
            seen += std::to_string(window->GetState());
        }
        return seen;
    }

    // Shared by all the windows a test builds, so a test with several of them resets it or reads
    // it as a sum.
    int closed = 0;
};

TEST_F(WindowTest, WithoutClipsItWorksFromTheNextUpdateAndClosesOneUpdateAfterHide)
{
    ProbeWindow* window = Build("plain");
    EXPECT_FALSE(window->state.visible);
    window->Show();
    EXPECT_EQ(window->GetState(), cWindow::kAppearing);
    // Appearing is seen only before the first frame here: with no clip to wait for, the first
    // update already moves on to working, digit 2.
    EXPECT_EQ(States(window, 3), "222");
    window->Hide();
    EXPECT_EQ(States(window, 3), "444");
    // Three frames were run in the closed state, and OnClosed() still came just once.
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(window->state.visible);
}

TEST_F(WindowTest, TheClipsOfTheOptionsSceneCarryItThroughEveryState)
{
    ProbeWindow* window = Build("options");
    window->Show();
    // Appear lasts 0.25 s: 15 frames at 60 a second.
    const std::string appearing = States(window, 20);
    // The first digit that is not 1 has to be a 2, so no other state slips in between. Were the
    // window stuck in appearing, both searches would give npos and agree, and the upper bound
    // below would catch it.
    EXPECT_EQ(appearing.find('2'), appearing.find_first_not_of('1'));
    // The index of the first 2 equals the number of frames spent appearing. 0.25 * 60 = 15, with
    // one frame of tolerance on either side for rounding.
    EXPECT_GE(appearing.find('2'), 14u);
    EXPECT_LE(appearing.find('2'), 16u);
    // No working clip: it stays.
    EXPECT_EQ(States(window, 60), std::string(60, '2'));
    window->Hide();
    const std::string leaving = States(window, 20);
    // Only the first ten frames and the last are pinned, so the exact frame of closing may move
    // without breaking the test.
    EXPECT_EQ(leaving.substr(0, 10), std::string(10, '3'));
    EXPECT_EQ(leaving.back(), '4');
    EXPECT_EQ(closed, 1);
}

TEST_F(WindowTest, AOneShotWorkingClosesTheWindowByItselfUnlessItStaysWorking)
{
    ProbeWindow* once = Build("once");
    once->Show();
    // 120 frames are 2 s at 60 a second, twice the 0.25 + 0.5 + 0.25 s that the three clips take
    // together.
    harness.Frames(120);
    EXPECT_EQ(once->GetState(), cWindow::kClosed);
    EXPECT_EQ(closed, 1);

    // Cleared after the first window's closing, so the last check speaks for the staying and the
    // looping window alone.
    closed = 0;
    ProbeWindow* staying = Build("once");
    staying->stayWorking = true;
    staying->Show();
    harness.Frames(120);
    EXPECT_EQ(staying->GetState(), cWindow::kWorking);

    ProbeWindow* looping = Build("looping");
    looping->Show();
    harness.Frames(120);
    EXPECT_EQ(looping->GetState(), cWindow::kWorking);
    EXPECT_EQ(closed, 0);
}

TEST_F(WindowTest, HideActsOnlyOnAShownWindow)
{
    ProbeWindow* window = Build("once");
    // Before Show() there is nothing to hide: the window must stay hidden and not start its
    // disappear clip.
    window->Hide();
    EXPECT_EQ(window->GetState(), cWindow::kHidden);
    EXPECT_FALSE(window->state.visible);
    window->Show();
    // No frame has run since Show(), so this interrupts the appearing. The window stays visible
    // because the disappear clip has yet to play.
    window->Hide();
    EXPECT_EQ(window->GetState(), cWindow::kDisappearing);
    EXPECT_TRUE(window->state.visible);
}

TEST_F(WindowTest, InputReachesTheChildrenOnlyWhileWorking)
{
    // This scene is used for its appear clip, which keeps the window out of the working state when
    // the first click arrives.
    ProbeWindow* window = Build("once");
    auto* button = Make<cButton>("b", "btn_48x48", 100.0f, 100.0f, window);
    recorder.Listen(button, "on_click");
    recorder.Listen(window, "on_input");
    window->Show();
    harness.Frame();
    ClickAt(100.0f, 100.0f);
    EXPECT_EQ(recorder.Text(), "");
    harness.Frames(10);
    // Working lasts just 0.5 s in this scene. The assertion stops the test if the click below
    // would fall outside it and fail for the wrong reason.
    ASSERT_EQ(window->GetState(), cWindow::kWorking);
    recorder.Clear();
    ClickAt(100.0f, 100.0f);
    // Searched for rather than compared whole, so neither the order of the two records nor others
    // beside them matter.
    EXPECT_NE(recorder.Text().find("root/camera/once/b:on_click\n"), std::string::npos) << recorder.Text();
    EXPECT_NE(recorder.Text().find("root/camera/once:on_input\n"), std::string::npos);
}

TEST_F(WindowTest, HidingAnOlderModalWindowLeavesTheNewerOneActive)
{
    ProbeWindow* first = Build("plain");
    ProbeWindow* second = Build("plain");
    first->Show();
    second->Show();
    EXPECT_EQ(harness.manager->GetActiveModal(), second);
    first->Hide();
    EXPECT_EQ(harness.manager->GetActiveModal(), second);
    second->Hide();
    // No frame has run in this test, so the active window changes inside Show() and Hide()
    // themselves, not at a later update.
    EXPECT_EQ(harness.manager->GetActiveModal(), nullptr);
}

TEST_F(WindowTest, AWindowDeletedWhenClosedGoesWithItsParentsNextUpdate)
{
    ProbeWindow* window = Build("plain");
    window->deleteWhenClosed = true;
    recorder.Listen(window, "on_delete");
    window->Show();
    harness.Frame();
    window->Hide();
    // Enough frames for the closing and for the parent's update after it. The window pointer is
    // dangling from here on, so the checks use the counter, the recorder and the camera's
    // children.
    harness.Frames(3);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(recorder.Text(), "root/camera/plain:on_delete\n");
    EXPECT_TRUE(harness.manager->camera->GetChildren().empty());
}

TEST_F(WindowTest, TheMusicIsSetByNameAndAShowWithItStillAppears)
{
    ProbeWindow* window = Build("plain");
    window->SetMusic("button_click");
    ASSERT_TRUE(window->music);
    window->Show();
    // A second Show() during appearing must not hold the window back: the next frame still finds
    // it working.
    window->Show();
    EXPECT_EQ(States(window, 2), "22");
    // An unknown name leaves no music.
    window->SetMusic("no_such_sound");
    EXPECT_FALSE(window->music);
}

TEST_F(WindowTest, ChildEventsAreBoundByPathAndByName)
{
    ProbeWindow* window = Build("options");
    window->BindChildEvent("window_options/close", "on_click", recorder.Handler("on_click"));
    // A path starts at the window's own children, so the bare name of a deeper control binds
    // nothing. Had it bound, "wrong" would turn up in the recorded text.
    window->BindChildEvent("close", "on_click", recorder.Handler("wrong"));
    // Two controls are called "plus", and the search by name binds the first one it meets, under
    // sound. The event fired on the one under music therefore leaves no record.
    window->BindDescendantEvent("plus", "on_click", recorder.Handler("on_click"));
    window->childList->FindByPath("window_options/close")->FireEvent("on_click");
    window->childList->FindByPath("window_options/sound/plus")->FireEvent("on_click");
    window->childList->FindByPath("window_options/music/plus")->FireEvent("on_click");
    EXPECT_EQ(recorder.Text(), "root/camera/options/window_options/close:on_click\n"
                               "root/camera/options/window_options/sound/plus:on_click\n");
}

} // namespace
} // namespace gui_test
