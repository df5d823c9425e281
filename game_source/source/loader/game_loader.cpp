#include "game_source/source/loader/game_loader.h"

#include "engine/source/core/delegate.h"
#include "engine/source/cursor/cursor_manager.h"
#include "engine/source/dsound/sound_manager.h"
#include "engine/source/settings/settings.h"
#include "engine/sources/win32/application/win32_application.h"
#include "game_source/source/game/game.h"

namespace
{

constexpr const char* kSystemCursorSetting = "system_cursor";

// The fraction of loading done after each step.
constexpr float kStepTargets[] = {0.1f, 0.1f, 0.2f, 0.4f, 0.5f, 0.6f, 0.7f, 1.0f};
constexpr int kStepCount = static_cast<int>(sizeof(kStepTargets) / sizeof(kStepTargets[0]));

} // namespace

cGameLoader::cGameLoader(cGame* owner) : cLoadingScreen(true), game(owner)
{
    SetEventHandler("on_complete", SharedPointer<cDelegate>(NewMethodDelegate(this, &cGameLoader::OnLoaded)));
    // The menu music starts with the logos.
    SetMusic(kMenuMusic);
    CompleteLoading();
    if (cSoundManager::IsAlive())
    {
        cSoundManager::Instance()->PlayMusic(music);
    }
    // Saved with the settings; a value read from the file reaches the flag.
    cSettings::Instance()->DeclareSaved(kSystemCursorSetting, &gSystemCursor);
    if (cCursorManager::IsAlive())
    {
        cCursorManager::Instance()->UseSystemCursor(gSystemCursor);
    }
}

cGameLoader::~cGameLoader()
{
    // The steps run on this object: no step may still be under way.
    Stop();
}

bool cGameLoader::LoadStep()
{
    const int current = step.load(std::memory_order_acquire);
    if (current >= kStepCount)
    {
        SetFinished();
        return false;
    }
    SetTarget(kStepTargets[current]);
    step.store(current + 1, std::memory_order_release);
    return true;
}

void cGameLoader::OnLoadingDone()
{
    if (cWin32Application::IsAlive())
    {
        cWin32Application::Instance()->SetCloseHandler(
            SharedPointer<cDelegate>(NewEventFunctionDelegate(&ConfirmQuit)));
    }
}

int cGameLoader::OnLoaded(intptr_t)
{
    cWindow* menu = GetMainMenu();
    if (menu == nullptr)
    {
        return 0;
    }
    menu->Show();
    menu->motionAnimator->Play("working");
    menu->modelAnimator->Play("working");
    menu->motionAnimator->Play("appear");
    menu->modelAnimator->Play("appear");
    return 0;
}
