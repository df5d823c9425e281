#pragma once

// The game's frame, driven by a test: a window over a scripted event source
// and a fake clock, the renderer on the recording device at 1024 x 768 with
// shaders, the input manager, and the object manager whose default camera
// is the GUI camera (0, 0)-(1024, 768), y up. Input is queued for the next
// frame; each frame runs the input manager, the input pass, the update pass
// and the render pass with a fixed step. The user folder is private and the
// log is captured. Everything is torn down with the harness.
//
// Visible mode, to watch a test play: with GAME_TEST_VISIBLE=1 the harness
// draws on the game's own OpenGL device in its window (unless the test gave
// a device), shows the window and holds each frame until its step has passed
// in real time. The scripted input, the fake clock and everything the test
// reads stay as they are; the window's own events are dropped unread. Run the
// test program by hand on a display, e.g.
//
//   GAME_TEST_VISIBLE=1 build/test/tests/gui/gui_control_tests --gtest_filter='Options*'
//
// or under Xvfb: xvfb-run -s "-screen 0 1280x1024x24" env GAME_TEST_VISIBLE=1
// <program> .... A headless video driver named in SDL_VIDEODRIVER (CTest's
// offscreen) is set aside while DISPLAY or WAYLAND_DISPLAY is set; without a
// display the frames are drawn offscreen, paced all the same. A test that
// runs frames of its own is paced where it calls Pace. Tests that read the
// recording device's calls cannot pass in this mode, and the game's sounds
// follow the window's real focus: leave it focused.

#include <chrono>
#include <cstdint>
#include <string>

#include "engine/platform/gfx/device.h"
#include "engine/platform/window/clock.h"
#include "engine/platform/window/events.h"
#include "tests/support/event_recorder.h"
#include "tests/support/log_capture.h"
#include "tests/support/scene_dump.h"
#include "tests/support/temp_user_folder.h"

class cDirectXGraphics;
class cGameObject;
class cInputManager;
class cObjectManager;
class cWin32Application;

class GameHarness
{
public:
    static constexpr float kStep = 1.0f / 60.0f;
    static constexpr int kScreenWidth = 1024;
    static constexpr int kScreenHeight = 768;

    // `instanceName` names the window class: each test program its own.
    // `device`: another device than the recording one (an OpenGL device
    // for pixel checks).
    explicit GameHarness(const std::string& instanceName = "pl_scene_test",
                         const gfx::DeviceDesc* device = nullptr);
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // Input for the next frame. Keys are DirectInput key codes; buttons 0
    // left, 1 right, 2 middle; the cursor in client pixels (y down). Typed
    // text belongs to the key that went down last. As with the mouse reader
    // of the game, a button's release shows one frame after the frame it
    // was queued for (the press was latched at the end of that frame).
    void KeyDown(uint8_t key);
    void KeyUp(uint8_t key);
    void MouseDown(int button = 0);
    void MouseUp(int button = 0);
    void MoveMouse(int x, int y);
    // The cursor at a point of the GUI camera's screen (y up).
    void MoveMouseToScreen(float x, float y);
    void Type(const char* utf8);

    // One frame: the queued input, then the game's passes, then Pace.
    void Frame(float dt = kStep);
    void Frames(int count, float dt = kStep);

    // The queued input to the application, as the game's loop hands it
    // over (a quit event is not).
    void PumpEvents();
    // The end of a frame in visible mode: the window's own events dropped,
    // then a wait until `dt` has passed in real time since the last frame
    // ended. Nothing otherwise. A test that runs its own frame calls it
    // after presenting.
    void Pace(float dt = kStep);

    // GAME_TEST_VISIBLE is "1".
    static bool VisibleRequested();
    bool Visible() const { return visible; }

    // The tree below the object manager's root (or `top`).
    std::string Dump(const SceneDumpExtra& extra = {}) const;

    bool Ready() const { return ready; }
    int FrameCount() const { return frames; }

    TempUserFolder userFolder;
    LogCapture log;
    plat::ScriptedEventSource events;
    plat::FakeClock clock;
    cWin32Application* app = nullptr;
    cDirectXGraphics* graphics = nullptr;
    cInputManager* input = nullptr;
    cObjectManager* manager = nullptr;

private:
    void Send(const plat::Event& event);

    int mouseX = 0;
    int mouseY = 0;
    int frames = 0;
    bool ready = false;
    bool visible = false;
    std::chrono::steady_clock::time_point nextFrame;
};
