// The game harness itself: what a test queues reaches the input manager in
// the next frame, and the clock advances by the fixed step.

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/input/key_codes.h"
#include "engine/source/input/input_manager.h"
#include "engine/source/scene/camera_object.h"
#include "engine/source/scene/object_manager.h"
#include "tests/scene/scene_probes.h"
#include "tests/support/game_harness.h"

namespace
{

TEST(GameHarness, QueuedInputArrivesInTheNextFrame)
{
    GameHarness harness("pl_harness_test");
    ASSERT_TRUE(harness.Ready()) << harness.log.Text();
    cInputManager* input = harness.input;

    harness.KeyDown(plat::kKeyA);
    harness.Type("a");
    harness.MouseDown(0);
    // The harness call counts y up from the bottom of the 768-high screen while mousePosition
    // counts it down, so 200 comes back as 768 - 200 = 568.
    harness.MoveMouseToScreen(100, 200);
    EXPECT_FALSE(input->keyboard.IsDown(plat::kKeyA)) << "nothing before the frame";
    harness.Frame();
    EXPECT_TRUE(input->keyboard.WentDown(plat::kKeyA));
    EXPECT_TRUE(input->mouseButtons.WentDown(0));
    EXPECT_EQ(input->mousePosition.x, 100.0f);
    EXPECT_EQ(input->mousePosition.y, 568.0f) << "client pixels count down from the top";
    std::u16string typed;
    EXPECT_TRUE(input->GetTypedText(typed));
    EXPECT_EQ(typed, u"a");

    // Both releases are queued together but show a frame apart: the key reads as up in frame two,
    // while the button still reads as down there and goes up in frame three.
    harness.KeyUp(plat::kKeyA);
    harness.MouseUp(0);
    harness.Frame();
    EXPECT_TRUE(input->keyboard.WentUp(plat::kKeyA));
    EXPECT_TRUE(input->mouseButtons.IsDown(0)) << "the reader latched the press at the end of the last frame";
    harness.Frame();
    EXPECT_TRUE(input->mouseButtons.WentUp(0));
    EXPECT_EQ(harness.FrameCount(), 3);
    EXPECT_NEAR(harness.clock.Now(), 3.0 * GameHarness::kStep, 1e-9);
}

TEST(GameHarness, HitTestAsksTheNodeThenVisibleEnabledChildren)
{
    GameHarness harness("pl_harness_hit_test");
    ASSERT_TRUE(harness.Ready()) << harness.log.Text();
    EventRecorder recorder;
    // The panel gets no node of its own, so a hit it reports below can only come from target's
    // node.
    cGameObject* panel = new cGameObject("panel", harness.manager->camera);
    ProbeObject* target = new ProbeObject("target", panel, &recorder);
    ProbeNode* node = target->AddNode();
    // The hit test runs inside the frame and records a line only when it succeeds, so node->hit
    // alone makes the two frames differ.
    target->onHandleInput = [&]
    {
        if (target->HitTestMouse())
        {
            recorder.RecordObject(target, "hit");
        }
    };
    harness.Frame();
    EXPECT_EQ(recorder.Text().find(":hit"), std::string::npos);
    node->hit = true;
    recorder.Clear();
    harness.Frame();
    EXPECT_NE(recorder.Text().find("root/camera/panel/target:hit"), std::string::npos);
    // A disabled child does not hit on its parent's behalf.
    target->onHandleInput = nullptr;
    EXPECT_TRUE(panel->HitTestMouse());
    // node->hit is still true here, so the panel loses its hit only because the disabled child is
    // passed over.
    target->state.SetEnabled(false);
    EXPECT_FALSE(panel->HitTestMouse());
}

} // namespace
