// The harness's visible mode, on the headless driver: the game's own GL
// device instead of the recording one, the same outcome of a script as
// without the mode, and nothing of the real window's event queue reaching
// the game.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/platform/gfx/device.h"
#include "engine/platform/input/key_codes.h"
#include "engine/platform/window/events.h"
#include "engine/platform/window/sdl_test_events.h"
#include "engine/source/directx/device/device_block.h"
#include "engine/source/input/input_manager.h"
#include "engine/source/scene/camera_object.h"
#include "engine/source/scene/object_manager.h"
#include "engine/sources/win32/application/win32_application.h"
#include "tests/platform/gfx/support/gl_test_context.h"
#include "tests/scene/scene_probes.h"
#include "tests/support/game_harness.h"

namespace
{

// One environment variable set (or removed) for a scope.
class ScopedEnv
{
public:
    ScopedEnv(const char* variable, const char* value) : name(variable)
    {
        if (const char* old = std::getenv(variable))
        {
            previous = old;
        }
        if (value != nullptr)
        {
            setenv(variable, value, 1);
        }
        else
        {
            unsetenv(variable);
        }
    }
    ~ScopedEnv()
    {
        if (previous)
        {
            setenv(name, previous->c_str(), 1);
        }
        else
        {
            unsetenv(name);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name;
    std::optional<std::string> previous;
};

struct Outcome
{
    gfx::BackendKind backend = gfx::BackendKind::Recording;
    std::string record;
    std::string dump;
    int frames = 0;
    double clock = 0.0;
    bool quit = false;
    bool active = false;
    bool keyA = false;
    bool sdlQueueEmpty = false;
};

// A probe under the cursor that notes its hits and the left button's press,
// a click on it, and meanwhile keys, a click, focus loss, a close request and
// a quit in the window system's own queue.
Outcome Play(GameHarness& harness)
{
    Outcome outcome;
    EventRecorder recorder;
    ProbeObject* target = new ProbeObject("target", harness.manager->camera, &recorder);
    target->recording = false;
    ProbeNode* node = target->AddNode();
    node->recorder = nullptr;
    node->hit = true;
    cInputManager* input = harness.input;
    target->onHandleInput = [&]
    {
        if (input->mouseButtons.WentDown(0) && target->HitTestMouse())
        {
            recorder.RecordObject(target, "click");
        }
    };
    outcome.backend = gDeviceBlock.Device->GetBackendKind();

    plat::FlushSdlEvents();
    plat::PushSdlKey(plat::kKeyA, true);
    plat::PushSdlMouseButton(0, true);
    plat::PushSdlWindowEvent(plat::EventKind::FocusLost, harness.app->GetWindow()->Id());
    plat::PushSdlWindowEvent(plat::EventKind::CloseRequested, harness.app->GetWindow()->Id());
    plat::PushSdlQuit();

    harness.MoveMouseToScreen(300.0f, 200.0f);
    harness.Frame();
    harness.MouseDown();
    harness.Frame();
    harness.MouseUp();
    harness.Frames(3);

    outcome.record = recorder.Text();
    outcome.dump = harness.Dump();
    outcome.frames = harness.FrameCount();
    outcome.clock = harness.clock.Now();
    outcome.quit = harness.app->IsQuitSet();
    outcome.active = harness.app->IsActive();
    outcome.keyA = input->keyboard.IsDown(plat::kKeyA);
    plat::Event event;
    outcome.sdlQueueEmpty = !plat::SdlEvents().Poll(event);
    plat::FlushSdlEvents();
    delete target;
    return outcome;
}

TEST(GameHarnessVisible, DrawsOnTheGameDeviceAndPlaysTheScriptAsWithout)
{
    // Headless even on a desktop: nothing opens while the tests run.
    ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
    ScopedEnv x11("DISPLAY", nullptr);
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    // The pixel tests' context, kept for the program's life, keeps the GL
    // driver loaded: what it leaks at exit stays known to the leak checker.
    if (gfx::test::SharedGlContext() == nullptr)
    {
        if (gfx::test::AllowNoGl())
        {
            GTEST_SKIP() << "no GL context";
        }
        FAIL() << gfx::test::GlContextError();
    }

    Outcome plain;
    {
        ScopedEnv mode("GAME_TEST_VISIBLE", nullptr);
        GameHarness harness("pl_harness_visible_test");
        ASSERT_FALSE(harness.Visible());
        ASSERT_TRUE(harness.Ready()) << harness.log.Text();
        plain = Play(harness);
    }
    Outcome watched;
    {
        ScopedEnv mode("GAME_TEST_VISIBLE", "1");
        GameHarness harness("pl_harness_visible_test");
        ASSERT_TRUE(harness.Visible());
        ASSERT_TRUE(harness.Ready()) << harness.log.Text();
        watched = Play(harness);
    }

    EXPECT_EQ(plain.backend, gfx::BackendKind::Recording);
    EXPECT_EQ(watched.backend, gfx::BackendKind::OpenGL);
    EXPECT_EQ(plain.record, "root/camera/target:click\n");
    EXPECT_EQ(watched.record, plain.record);
    EXPECT_EQ(watched.dump, plain.dump);
    EXPECT_EQ(watched.frames, plain.frames);
    EXPECT_EQ(watched.clock, plain.clock);
    // The window's own queue was read and dropped, and none of it counted.
    EXPECT_TRUE(watched.sdlQueueEmpty);
    EXPECT_FALSE(watched.quit);
    EXPECT_TRUE(watched.active);
    EXPECT_FALSE(watched.keyA);
    EXPECT_FALSE(plain.sdlQueueEmpty) << "without the mode the queue is left alone";
}

} // namespace
