#include "game_source/source/game_panel/game_panel.h"

#include "engine/source/windows/screen_build/screen_build.h"

cInGameOptions::cInGameOptions(cGameObject* parent) : cWindow("in_game_options", parent, false)
{
    events["on_main_menu"];
    BuildFromNamedScene(this, "in_game_options");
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
