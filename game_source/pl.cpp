// The game's main: brings the services up one after another, runs the main
// loop and saves on the way out. Services not written yet join at their step.

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/source/core/shutdown.h"
#include "engine/source/log/log.h"
#include "engine/source/math/random.h"
#include "engine/source/settings/settings.h"
#include "engine/sources/win32/application/win32_application.h"
#include "engine/sources/win32/application/win_main.h"

const char* BuildDateTime();

namespace
{

// Stands in for the game object until it exists: nothing to advance or draw,
// so it paces the loop as a frame's presentation would and runs until the
// window is closed.
class cStartupHandler : public cApplicationHandler
{
public:
    bool IsDeviceReady() override { return true; }

    bool Update(float dt) override
    {
        (void)dt;
        return true;
    }

    void Render() override { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }
};

} // namespace

// The build date and time as the compiler writes them ("Dec  5 2026 09:03:01").
std::string GetVersionString()
{
    return BuildDateTime();
}

int GameMain(AppStartInfo& startInfo)
{
    cSettings::Instance()->Set("short_name", "pl");
    cSettings::Instance()->Load();

    cLog::Instance()->Open();
    LOGF(0, "Version: %s\n", GetVersionString().c_str());

    SeedRandom();

    if (cWin32Application::Instance()->CreateAppWindow(startInfo, "pl", "Loading..."))
    {
        cStartupHandler handler;
        cWin32Application::Instance()->Run(&handler);
    }

    cSettings::Instance()->Save();
    return 0;
}

int main(int argc, char** argv)
{
    // An exit from anywhere (the abort level of the log) shuts down the same way.
    std::atexit(EngineShutdown);
    const int result = WinMain(argc, argv, GameMain);
    EngineShutdown();
    return result;
}
