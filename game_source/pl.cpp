// The game's main: brings the services up one after another, runs the main
// loop and saves on the way out. Each service exists before the first one
// that uses it, and the resource groups are mounted only once every
// resource type is registered. The game object comes last: its
// constructor starts the loader thread, which from then on uses every
// service beside the main thread.

#include <cstdlib>
#include <string>

#include "engine/library/debug/include/crash.h"
#include "engine/source/core/shutdown.h"
#include "engine/source/cursor/cursor_manager.h"
#include "engine/source/directx/bindings/renderer_bindings.h"
#include "engine/source/directx/device/directx_graphics.h"
#include "engine/source/directx/resource_types/graphics_resource_types.h"
#include "engine/source/directx/text_draw/graphics_text.h"
#include "engine/source/dsound/sound_manager.h"
#include "engine/source/input/input_manager.h"
#include "engine/source/log/log.h"
#include "engine/source/math/matrix4.h"
#include "engine/source/math/random.h"
#include "engine/source/object_types/engine_object_types.h"
#include "engine/source/profile/profile_manager.h"
#include "engine/source/resource/resource_manager.h"
#include "engine/source/scene/camera_object.h"
#include "engine/source/scene/object_manager.h"
#include "engine/source/script/script_interface.h"
#include "engine/source/script/script_server.h"
#include "engine/source/settings/settings.h"
#include "engine/source/text/text_manager.h"
#include "engine/sources/win32/application/win32_application.h"
#include "engine/sources/win32/application/win_main.h"
#include "game_source/source/building/building_manager.h"
#include "game_source/source/dialog/dialog_manager.h"
#include "game_source/source/game/game.h"
#include "game_source/source/level/level_event.h"
#include "game_source/source/object_types/object_types.h"
#include "game_source/source/profile/game_profile.h"
#include "game_source/source/quest/quest_manager.h"
#include "game_source/source/script_api/game_script_api.h"

const char* BuildDateTime();

// Before main: a crash during start-up is reported too. The reference also
// keeps the crash reporter linked in.
static const bool crashHandlerInstalled = InstallCrashHandler();

namespace
{

// The layout version of the profile files.
constexpr uint32_t kProfileVersion = 8;

// A script that runs on for long on the main thread keeps the loop from
// seeing a close of the window; the scripts ask here.
void CheckStopWhileScriptBusy() noexcept
{
    if (cWin32Application::IsAlive())
    {
        cWin32Application::Instance()->CheckStopWhileBusy();
    }
}

// The scripts look at the application's quit flag while the game runs.
struct ScriptStopWiring
{
    ScriptStopWiring()
    {
        cScriptInterface::SetStopFlag(&cWin32Application::Instance()->quit);
        cScriptInterface::SetBusyCheck(&CheckStopWhileScriptBusy);
    }
    ~ScriptStopWiring()
    {
        cScriptInterface::SetBusyCheck(nullptr);
        cScriptInterface::SetStopFlag(nullptr);
    }
    ScriptStopWiring(const ScriptStopWiring&) = delete;
    ScriptStopWiring& operator=(const ScriptStopWiring&) = delete;
};

} // namespace

// The build date and time as the compiler writes them ("Dec  5 2026 09:03:01").
std::string GetVersionString()
{
    return BuildDateTime();
}

int GameMain(AppStartInfo& startInfo)
{
    (void)crashHandlerInstalled;

    // A second start only brings the first one forward, before it opens a
    // log (which would rotate the running one's) or could save anything.
    if (!cWin32Application::Instance()->AcquireInstance(startInfo, "pl"))
    {
        return 0;
    }

    cSettings::Instance()->Set("short_name", "pl");
    cSettings::Instance()->Load();

    cLog::Instance()->Open();
    LOGF(0, "Version: %s\n", GetVersionString().c_str());
    cSettings::Instance()->ReportLoadProblems();

    SeedRandom();

    if (!cWin32Application::Instance()->CreateAppWindow(startInfo, "pl", "Loading..."))
    {
        cSettings::Instance()->Save();
        return 0;
    }
    // A stop signal or a close ends a script that loops without end, and the
    // way out below still saves.
    const ScriptStopWiring scriptStop;

    // The renderer creates the resource manager first, so that the manager
    // outlives every service that holds resources.
    cDirectXGraphics* graphics = cDirectXGraphics::Instance();
    RegisterGraphicsResourceTypes();
    InstallRendererBindings();
    graphics->SetScreenRect(0, 0, 1024, 768);
    graphics->Create(VideoSettings(graphics->requestedSettings));
    const WindowRect& client = cWin32Application::Instance()->clientRect;
    if (client.right == 1024 && client.bottom == 768)
    {
        graphics->defaultFilter = gfx::kFilterNone;
        graphics->SetTextureFilter(graphics->defaultFilter);
    }
    graphics->InitShaders(0x200, 0x200);
    if (gDeviceBlock.ShadersEnabled)
        RegisterShaderEffectResourceType();

    cInputManager::Instance()->Init();
    cScriptServer::Instance();
    // Their constructors register the quest and the game-wide script
    // functions.
    cQuestManager::CreateInstance();
    cGameScriptApi::Create();
    cProfileManager::Instance()->Init(CreateGameProfile, kProfileVersion);
    // The object manager's factory is the type table that XML scenes are read
    // against while the groups mount, so it comes first.
    RegisterEngineObjectTypes(cObjectManager::Instance()->factory);
    RegisterGameObjectTypes(cObjectManager::Instance()->factory);
    cTextManager::Instance();
    // Starts the sound thread.
    cSoundManager::Instance();

    cResourceManager* resources = cResourceManager::Instance();
    resources->AddGroup("data");
    resources->AddGroup("localization");
    resources->AddGroup("splash");

    // Packing writes the mounted data and ends: nothing of the game is
    // built and nothing is saved.
    if (startInfo.commandLine.find("-pack") != std::string::npos)
    {
        PackResources(startInfo.commandLine.find("-compress") != std::string::npos);
        return 0;
    }

    cDialogManager::CreateInstance();
    RegisterLevelEventTypes(cEventActionFactory::Instance());
    cBuildingManager::Instance();

    // The screen is set up before the game object: it presents its first
    // logo while it builds the rest.
    cGraphicsText::Instance()->SetTextRect(TextRect{0, 0, 1024, 768});

    // The GUI layer: 1024 x 768 seen from z -1800 along +z.
    cViewCamera& guiCamera = cObjectManager::Instance()->camera->viewCamera;
    guiCamera.SetOrtho(0.0f, 0.0f, 1024.0f, 768.0f, 1.0f, 2000.0f);
    Matrix4 placement;
    placement.SetTranslation(Vector3(0.0f, 0.0f, -1800.0f));
    placement.OrientToward(Vector3(0.0f, 0.0f, 0.0f));
    guiCamera.SetWorldMatrix(placement);

    {
        cGame game;

        cCursorManager* cursor = cCursorManager::Instance();
        cursor->Select("cursor");
        cursor->Show(true);
        cursor->ResetCamera();

        cWin32Application::Instance()->Run(&game);

        if (CurrentGameProfile != nullptr)
        {
            CurrentGameProfile->Save();
        }
    }

    cSettings::Instance()->Save();
    return 0;
}

namespace
{

// An exit from elsewhere: a library ending the program, as the X library
// does from inside a frame when its server goes away. The exiting thread
// may hold a lock a worker waits for, and the window system may no longer
// answer, so the normal shut-down would wait forever: the program ends the
// way the log's abort ends it.
void EndInsideAForeignExit()
{
    if (!EngineShutdownStarted())
    {
        LOGF(3,
             "The program was ended from inside a library (its window system gone, say); nothing is saved");
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::atexit(EndInsideAForeignExit);
    const int result = WinMain(argc, argv, GameMain);
    EngineShutdown();
    return result;
}
