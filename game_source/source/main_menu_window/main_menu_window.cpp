#include "game_source/source/main_menu_window/main_menu_window.h"

#include "game_source/source/game/game.h"
#include "game_source/source/quest/quest_manager.h"

namespace
{

cWindow* Effect()
{
    cGame* game = CurrentGame();
    return game != nullptr ? game->effect : nullptr;
}

void SetAlpha(cGameObject* object, float alpha)
{
    object->transform.SetOwnColor(ObjectColor{1.0f, 1.0f, 1.0f, alpha});
}

} // namespace

cMainMenuWindow::cMainMenuWindow() = default;

cMainMenuWindow::~cMainMenuWindow() = default;

bool cMainMenuWindow::IsAppearDone(float dt)
{
    const bool done = cGameMainMenu::IsAppearDone(dt);
    cGame* game = CurrentGame();
    if (game != nullptr && game->inMainMenu)
    {
        // Unseen while the overlay still darkens the screen.
        SetAlpha(this, 0.0f);
    }
    if (cWindow* effect = Effect())
    {
        if (effect->GetState() == kAppearing)
        {
            return false;
        }
        if (effect->GetState() == kWorking)
        {
            effect->Hide();
        }
    }
    SetAlpha(this, 1.0f);
    return done;
}

void cMainMenuWindow::ChangeState(int32_t newState)
{
    cGameMainMenu::ChangeState(newState);
    if (newState == kDisappearing)
    {
        if (cWindow* effect = Effect())
        {
            effect->Show();
        }
    }
}

bool cMainMenuWindow::IsDisappearDone(float dt)
{
    cWindow* effect = Effect();
    if ((effect != nullptr && effect->GetState() == kAppearing) || !cGameMainMenu::IsDisappearDone(dt))
    {
        return false;
    }
    if (effect != nullptr)
    {
        effect->Hide();
    }
    if (cGame* game = CurrentGame())
    {
        game->CallMainScript("main");
    }
    cQuestManager::Instance()->ResetForProfile();
    return true;
}
