/*
 * Keeps the main menu and the transition overlay in step by making the menu's own state checks
 * wait for the overlay. ChangeState shows the overlay as the menu leaves; IsDisappearDone waits
 * until it has appeared, hides it, then starts the main script and the quests. IsAppearDone keeps
 * the menu transparent while the overlay is still appearing.
 */
#include "game_source/source/main_menu_window/main_menu_window.h"

#include "engine/source/core/published_pointer.h"
#include "game_source/source/game_flow/game_flow.h"
#include "game_source/source/quest/quest_manager.h"

namespace
{

cPublishedPointer<cMainMenuWindow> publishedMenu;

void SetAlpha(cGameObject* object, float alpha)
{
    object->transform.SetOwnColor(ObjectColor{1.0f, 1.0f, 1.0f, alpha});
}

} // namespace

cMainMenuWindow::cMainMenuWindow()
{
    publishedMenu = this;
}

cMainMenuWindow::~cMainMenuWindow()
{
    publishedMenu.Withdraw(this);
}

cMainMenuWindow* MainMenuWindow()
{
    return publishedMenu;
}

bool cMainMenuWindow::IsAppearDone(float dt)
{
    // Called before the overlay is looked at, so the base check gets its dt even on calls that
    // answer false.
    const bool done = cGameMainMenu::IsAppearDone(dt);
    const cGameFlow* flow = GameFlow();
    if (flow != nullptr && flow->InMainMenu())
    {
        // Unseen while the overlay still darkens the screen.
        SetAlpha(this, 0.0f);
    }
    if (cWindow* effect = TransitionOverlay())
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
        if (cWindow* effect = TransitionOverlay())
        {
            effect->Show();
        }
    }
}

bool cMainMenuWindow::IsDisappearDone(float dt)
{
    cWindow* effect = TransitionOverlay();
    // The overlay is tested first, so the base check gets no dt until the overlay has finished
    // appearing.
    if ((effect != nullptr && effect->GetState() == kAppearing) || !cGameMainMenu::IsDisappearDone(dt))
    {
        return false;
    }
    if (effect != nullptr)
    {
        effect->Hide();
    }
    if (cGameFlow* flow = GameFlow())
    {
        flow->CallMainScript("main");
    }
    cQuestManager::Instance()->ResetForProfile();
    return true;
}
