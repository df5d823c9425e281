// The object steps on real scene objects through the scene's own passes:
// showing at once against showing at the first update, hiding, and a
// missing object.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/source/scene/object_manager.h"
#include "engine/source/scene/object_steps.h"
#include "tests/scene/scene_probes.h"
#include "tests/support/game_harness.h"

namespace
{

class ObjectSteps : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(harness.Ready()) << harness.log.Text();
        stage = new cGameObject("stage", harness.manager->camera);
    }

    // A drawn probe, hidden for a whole frame so the scene knows it is off
    // screen.
    ProbeObject* HiddenProbe(const std::string& name)
    {
        ProbeObject* probe = new ProbeObject(name, stage, &recorder);
        probe->AddNode();
        probe->state.visible = false;
        harness.Frame();
        return probe;
    }

    // What the input and draw passes do before any update.
    std::string InputAndDrawOnly()
    {
        recorder.Clear();
        harness.manager->ProcessInput();
        harness.manager->Render();
        return recorder.Text();
    }

    // Gone at the next update, so the next case starts on an empty stage.
    void Drop(ProbeObject* probe)
    {
        probe->state.visible = false;
        probe->MarkForDelete();
        harness.Frame();
    }

    std::string FrameLines()
    {
        recorder.Clear();
        harness.Frame();
        return recorder.Text();
    }

    GameHarness harness{"pl_object_steps_test"};
    EventRecorder recorder;
    cGameObject* stage = nullptr;
};

using Step = void (*)(cGameObject*, bool);

struct ShowCase
{
    const char* what;
    Step step;
    bool shownBefore;
    bool waitingBefore;
    bool shown;
    // Before the next update: does it take input and get drawn?
    bool actsBeforeUpdate;
    bool waitingAfter;
};

constexpr const char* kActs = "root/camera/stage/probe:PreInput\nroot/camera/stage/probe:HandleInput\n"
                              "root/camera/stage/probe:Draw\n";

TEST_F(ObjectSteps, ShowingAtOnceAndAtTheFirstUpdate)
{
    const std::vector<ShowCase> cases = {
        {"at once, off screen", &object_steps::ShowNow, false, false, true, true, false},
        {"at once ends a wait", &object_steps::ShowNow, true, true, true, true, false},
        {"at first update, off screen", &object_steps::ShowAtFirstUpdate, false, false, true, false, true},
        {"at first update, already shown", &object_steps::ShowAtFirstUpdate, true, false, true, true, false},
        {"at first update keeps a wait", &object_steps::ShowAtFirstUpdate, true, true, true, false, true},
        {"hidden at once", &object_steps::ShowNow, true, true, false, false, false},
        {"hidden by the other", &object_steps::ShowAtFirstUpdate, true, true, false, false, false},
    };
    for (const ShowCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        ProbeObject* probe = HiddenProbe("probe");
        if (c.shownBefore)
        {
            probe->state.visible = true;
            harness.Frame();
        }
        probe->state.waitingForFirstUpdate = c.waitingBefore;

        c.step(probe, c.shown);
        EXPECT_EQ(probe->state.visible, c.shown);
        EXPECT_EQ(probe->state.waitingForFirstUpdate, c.waitingAfter);
        EXPECT_EQ(InputAndDrawOnly(), c.actsBeforeUpdate ? kActs : "");

        // The scene's update ends any wait: from the next frame on a shown
        // object is drawn, a hidden one is not.
        harness.manager->Update(GameHarness::kStep);
        EXPECT_FALSE(probe->state.waitingForFirstUpdate);
        const std::string next = FrameLines();
        EXPECT_EQ(next.find("probe:Draw") != std::string::npos, c.shown) << next;
        Drop(probe);
    }
}

// Shown by a later sibling's update, after the walk has passed it: shown at
// once it is drawn in this frame without having been updated; shown at its
// first update it is neither drawn nor clicked before the next frame's
// update.
TEST_F(ObjectSteps, ShownDuringTheUpdateWalk)
{
    for (const Step step : {&object_steps::ShowNow, &object_steps::ShowAtFirstUpdate})
    {
        const bool now = step == &object_steps::ShowNow;
        SCOPED_TRACE(now ? "at once" : "at first update");
        ProbeObject* target = HiddenProbe("probe");
        ProbeObject* shower = new ProbeObject("shower", stage, &recorder);
        shower->recording = false;
        bool shown = false;
        shower->onUpdate = [&]
        {
            if (!shown)
            {
                step(target, true);
                shown = true;
            }
        };

        const std::string frame = FrameLines();
        EXPECT_EQ(frame.find("probe:Update"), std::string::npos) << frame;
        EXPECT_EQ(frame.find("probe:Draw") != std::string::npos, now) << frame;
        // The next frame's input pass comes before its update: a waiting
        // object takes no input until then.
        const std::string input =
            now ? "root/camera/stage/probe:PreInput\nroot/camera/stage/probe:HandleInput\n" : "";
        EXPECT_EQ(FrameLines(), input + "root/camera/stage/probe:Update\nroot/camera/stage/probe:Draw\n");
        Drop(target);
        Drop(shower);
    }
}

TEST_F(ObjectSteps, MissingObjectIsLeftAlone)
{
    object_steps::ShowNow(nullptr, true);
    object_steps::ShowAtFirstUpdate(nullptr, true);
    object_steps::ShowAtFirstUpdate(nullptr, false);
    object_steps::PlayOnBoth(nullptr, "appear");
    object_steps::HoldOnBoth(nullptr, "appear");
    object_steps::HoldFirstFrameOnBoth(nullptr, "appear");
    EXPECT_FALSE(object_steps::PlaysOnEither(nullptr, "appear"));
}

} // namespace
