#include "game_source/source/game_panel/game_panel.h"

#include "engine/source/windows/screen_build/screen_build.h"
#include "game_source/source/profile/game_profile.h"

cInGameOptions::cInGameOptions(cGameObject* parent) : cWindow("in_game_options", parent, false)
{
    events["on_main_menu"];
    events["on_restart"];
    events["on_map"];
    BuildFromNamedScene(this, "in_game_options");
    BindChildEvent("window_options/restart", "on_click",
                   SharedPointer<cDelegate>(NewMethodDelegate(this, &cInGameOptions::OnRestartClick)));
    BindChildEvent("window_options/map", "on_click",
                   SharedPointer<cDelegate>(NewMethodDelegate(this, &cInGameOptions::OnMapClick)));
    BindChildEvent("window_options/main_menu", "on_click",
                   SharedPointer<cDelegate>(NewMethodDelegate(this, &cInGameOptions::OnMainMenuClick)));
    BindChildEvent("window_options/close", "on_click",
                   SharedPointer<cDelegate>(NewMethodDelegate(this, &cInGameOptions::OnCloseClick)));
}

cInGameOptions::~cInGameOptions() = default;

void cInGameOptions::BindSystemCursor(const SharedPointer<cDelegate>& handler)
{
    BindChildEvent("window_options/systemcursor", "on_click", handler);
}

int cInGameOptions::OnMainMenuClick(intptr_t)
{
    Hide();
    FireEvent("on_main_menu");
    return 0;
}

int cInGameOptions::OnRestartClick(intptr_t)
{
    Hide();
    FireEvent("on_restart");
    return 0;
}

int cInGameOptions::OnMapClick(intptr_t)
{
    Hide();
    FireEvent("on_map");
    return 0;
}

int cInGameOptions::OnCloseClick(intptr_t)
{
    Hide();
    return 0;
}

cGamePanel::cGamePanel() : cWindow("game_panel", nullptr, false)
{
    BuildFromNamedScene(this, "interface");
    inGameOptions = new cInGameOptions(this);
    BindChildEvent("options", "on_click", SharedPointer<cDelegate>(NewMethodDelegate(this, &cGamePanel::OnOptionsClick)));
    QueueAttach(this, nullptr);
}

cGamePanel::~cGamePanel() = default;

int cGamePanel::OnOptionsClick(intptr_t)
{
    inGameOptions->Reorder(false);
    inGameOptions->Show();
    return 0;
}

bool cGamePanel::IsInputBlocked() const
{
    return frozen || dialogPause || (inGameOptions != nullptr && inGameOptions->state.visible);
}

int cStatusPanel::GetMedal() const
{
    const float time = CurrentGameProfile != nullptr ? CurrentGameProfile->levelTime : 0.0f;
    if (time <= goldTime)
    {
        return 1;
    }
    if (time <= silverTime)
    {
        return 2;
    }
    return time <= bronzeTime ? 3 : 0;
}

void cStatusPanel::ChangeMoney(int32_t amount, bool)
{
    if (CurrentGameProfile != nullptr)
    {
        CurrentGameProfile->money += amount;
    }
    refreshPending = true;
}
