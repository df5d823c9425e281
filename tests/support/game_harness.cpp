#include "tests/support/game_harness.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/platform/gfx/adapter.h"
#include "engine/platform/window/sdl_test_events.h"
#include "engine/platform/window/window.h"
#include "engine/source/core/singleton.h"
#include "engine/source/core/thread.h"
#include "engine/source/directx/device/directx_graphics.h"
#include "engine/source/input/input_manager.h"
#include "engine/source/object_types/engine_object_types.h"
#include "engine/source/scene/camera_object.h"
#include "engine/source/scene/object_manager.h"
#include "engine/sources/win32/application/win32_application.h"

namespace
{

bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

// CTest names the offscreen driver for every test; someone watching on a
// display wants the window system's own. Once per program, before the
// first window.
void SetAsideHeadlessDriver()
{
    static bool done = false;
    if (done)
    {
        return;
    }
    done = true;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver == nullptr || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0))
    {
        return;
    }
    if (IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY"))
    {
        unsetenv("SDL_VIDEODRIVER");
    }
}

} // namespace

bool GameHarness::VisibleRequested()
{
    const char* value = std::getenv("GAME_TEST_VISIBLE");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

GameHarness::GameHarness(const std::string& instanceName, const gfx::DeviceDesc* device)
{
    visible = VisibleRequested();
    if (visible)
    {
        SetAsideHeadlessDriver();
    }
    app = cWin32Application::Instance();
    app->SetEventSource(&events);
    app->SetClock(&clock);
    AppStartInfo info;
    info.singleInstance = false;
    if (!app->CreateAppWindow(info, instanceName, "scene test"))
    {
        if (visible)
        {
            std::fprintf(stderr, "GAME_TEST_VISIBLE: no window: %s\n", plat::LastError());
        }
        return;
    }

    graphics = cDirectXGraphics::Instance();
    const std::vector<gfx::DisplayMode> modes = {{800, 600, 60, gfx::Format::X8R8G8B8},
                                                 {1024, 768, 60, gfx::Format::X8R8G8B8}};
    graphics->SetAdapter(gfx::CreateFakeAdapter(modes, {1280, 1024, 60, gfx::Format::X8R8G8B8}, gfx::Caps{}));
    if (device != nullptr)
    {
        graphics->SetDeviceDescription(*device);
    }
    else if (!visible)
    {
        // Draws are kept, the call log is not: the tests read the draws,
        // and a log of thousands of frames made each game test copy and
        // fault in hundreds of megabytes. A test that reads the log gives a
        // device that keeps it.
        gfx::DeviceDesc description;
        description.backend = gfx::BackendKind::Recording;
        description.recordCallLog = false;
        graphics->SetDeviceDescription(description);
    }
    // Without a description the renderer makes the game's own device, on
    // the window's GL context.
    graphics->SetScreenRect(0, 0, kScreenWidth, kScreenHeight);
    VideoSettings video;
    video.width = kScreenWidth;
    video.height = kScreenHeight;
    video.window = true;
    if (!graphics->Create(video))
    {
        return;
    }
    graphics->InitShaders(0x200, 0x200);

    input = cInputManager::Instance();
    if (!input->Init())
    {
        return;
    }
    // Only the frames' own reads: what a test queues is what a frame sees.
    input->reader->paused = true;
    app->active = true;
    app->looping = true;
    Send(plat::MakeEvent(plat::EventKind::MouseEnter));
    input->Update(0.0f);

    manager = cObjectManager::Instance();
    RegisterEngineObjectTypes(manager->factory);
    // As the game's main sets it.
    manager->camera->viewCamera.SetOrtho(0.0f, 0.0f, static_cast<float>(kScreenWidth),
                                         static_cast<float>(kScreenHeight), 1.0f, 2000.0f);
    if (visible)
    {
        // Not in the captured log: a test may read that.
        if (plat::IsHeadlessDriver())
        {
            std::fprintf(stderr, "GAME_TEST_VISIBLE: the video driver is \"%s\", nothing is shown\n",
                         plat::VideoDriverName().c_str());
        }
        else if (device != nullptr)
        {
            std::fprintf(stderr,
                         "GAME_TEST_VISIBLE: the test draws on a device of its own, not in the window\n");
        }
        app->GetWindow()->Raise();
        nextFrame = std::chrono::steady_clock::now();
    }
    ready = true;
}

GameHarness::~GameHarness()
{
    cThread::StopAll();
    cSingleton::DestroyAll();
}

void GameHarness::Send(const plat::Event& event)
{
    app->WindowProc(event);
}

void GameHarness::KeyDown(uint8_t key)
{
    events.Push(plat::MakeKeyEvent(key, true));
}

void GameHarness::KeyUp(uint8_t key)
{
    events.Push(plat::MakeKeyEvent(key, false));
}

void GameHarness::MouseDown(int button)
{
    events.Push(plat::MakeMouseButton(button, true));
}

void GameHarness::MouseUp(int button)
{
    events.Push(plat::MakeMouseButton(button, false));
}

void GameHarness::MoveMouse(int x, int y)
{
    events.Push(plat::MakeMouseMove(x, y, x - mouseX, y - mouseY));
    mouseX = x;
    mouseY = y;
}

void GameHarness::MoveMouseToScreen(float x, float y)
{
    MoveMouse(static_cast<int>(x), kScreenHeight - static_cast<int>(y));
}

void GameHarness::Type(const char* utf8)
{
    events.Push(plat::MakeTextEvent(utf8));
}

void GameHarness::Frame(float dt)
{
    if (!ready)
    {
        return;
    }
    clock.Advance(dt);
    PumpEvents();
    input->Update(dt);
    manager->ProcessInput();
    manager->Update(dt);
    graphics->BeginFrame();
    manager->Render();
    graphics->EndFrame();
    ++frames;
    Pace(dt);
}

void GameHarness::PumpEvents()
{
    plat::Event event;
    while (events.Poll(event))
    {
        if (event.kind != plat::EventKind::Quit)
        {
            Send(event);
        }
    }
}

void GameHarness::Pace(float dt)
{
    if (!visible || !ready)
    {
        return;
    }
    // The person's clicks and keys never reach the game: only the script
    // drives it. Pumping also keeps the window drawn and answering.
    plat::FlushSdlEvents();
    const auto now = std::chrono::steady_clock::now();
    nextFrame +=
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<float>(dt));
    if (nextFrame > now)
    {
        std::this_thread::sleep_until(nextFrame);
    }
    else
    {
        // A slow frame is not caught up with a burst of fast ones.
        nextFrame = now;
    }
}

void GameHarness::Frames(int count, float dt)
{
    for (int i = 0; i < count; ++i)
    {
        Frame(dt);
    }
}

std::string GameHarness::Dump(const SceneDumpExtra& extra) const
{
    return manager != nullptr ? DumpSceneTree(manager->root, extra) : std::string();
}
