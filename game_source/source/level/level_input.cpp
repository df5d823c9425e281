// The level's input: the placement preview and the clicks on the island.
// HandleInput's values are the engine's: true keeps the input from the
// level's children (so nothing on the island reacts before the opening
// sequence has ended) and false lets them have it.

#include "engine/platform/input/key_codes.h"
#include "engine/source/input/input_manager.h"
#include "engine/source/profile/profile_manager.h"
#include "game_source/source/dialog/dialog_manager.h"
#include "game_source/source/game_panel/game_panel.h"
#include "game_source/source/level/level.h"

void cLevel::PreInput()
{
    canPlace = false;
    placeCell = 0;
    // The preview under the mouse comes with the construction controller.
}

bool cLevel::HandleInput()
{
    const bool dialogBusy = cDialogManager::IsAlive() && cDialogManager::Instance()->IsBusy();
    if (dialogBusy || !started)
    {
        return true;
    }
    const cInputManager* input = cInputManager::Instance();
    if (cProfileManager::Instance()->cheat && input->keyboard.WentDown(plat::kKeyF8))
    {
        if (cGamePanel* panel = Panel())
        {
            panel->goals.forceComplete = true;
        }
        return false;
    }
    if (input->mouseButtons.WentDown(0))
    {
        if (ClickRescue())
        {
            return false;
        }
        ClickIsland();
    }
    if (GetState() == kWorking)
    {
        FireEvent("on_input");
        return false;
    }
    return true;
}

void cLevel::ClickIsland()
{
    // Demolishing and placing come with the construction controller.
}
