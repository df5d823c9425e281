#pragma once

// The game's main menu: the front end's menu tied to the transition
// overlay. It hides behind the overlay while the overlay fades in, and
// once it has gone towards the map it runs the main script's "main" and
// sets the quests up for the current player.

#include "engine/source/windows/main_menu/game_main_menu.h"

class cMainMenuWindow : public cGameMainMenu
{
public:
    cMainMenuWindow();
    ~cMainMenuWindow() override;

    bool IsAppearDone(float dt) override;
    bool IsDisappearDone(float dt) override;
    void ChangeState(int32_t newState) override;
};

// The menu once it is built, from any thread; null before and after.
cMainMenuWindow* MainMenuWindow();
