// The level's input: the placement preview and the clicks on the island.
// HandleInput's values are the engine's: true keeps the input from the
// level's children (so nothing on the island reacts before the opening
// sequence has ended) and false lets them have it.

#include "engine/platform/input/key_codes.h"
#include "engine/source/input/input_manager.h"
#include "engine/source/profile/profile_manager.h"
#include "engine/source/scene/object_manager.h"
#include "game_source/source/building/building.h"
#include "game_source/source/building/building_manager.h"
#include "game_source/source/dialog/dialog_manager.h"
#include "game_source/source/game_panel/game_panel.h"
#include "game_source/source/level/level.h"
#include "game_source/source/quest/quest_manager.h"

namespace
{

// The mouse ray in world space.
CameraRay MouseRay()
{
    const cObjectManager* objects = cObjectManager::Instance();
    return CameraRay{objects->mouseRayOrigin, objects->mouseRayDirection};
}

} // namespace

void cLevel::PreInput()
{
    canPlace = false;
    placeCell = 0;
    cGamePanel* panel = Panel();
    if (panel == nullptr || panel->construction.mode != cConstructionController::kModeBuild)
    {
        return;
    }
    cConstructionController& construction = panel->construction;
    int32_t column = 0;
    int32_t row = 0;
    if (!grid.RayToCell(MouseRay(), column, row))
    {
        construction.ParkGhost();
        return;
    }
    const BuildingConfig* config = construction.config;
    if (config == nullptr)
    {
        // A type without a record has no footprint to test.
        return;
    }
    grid.selectedConfig = config;
    grid.SetOverlayMode(true);
    // The type's size, so that the preview covers the cells the building
    // will stand on.
    const int32_t columns = config->width;
    const int32_t rows = config->height;
    CellRect place;
    place.firstColumn = column - columns / 2;
    place.firstRow = row - rows / 2;
    place.endColumn = place.firstColumn + columns;
    place.endRow = place.firstRow + rows;
    canPlace = grid.CanPlace(place, *config);
    placeCell = place.firstColumn + static_cast<int32_t>(grid.width) * place.firstRow;
    construction.MoveGhost(grid.CellRectToBox(place).GetCenter());
}

bool cLevel::HandleInput()
{
    const bool dialogBusy = cDialogManager::IsAlive() && cDialogManager::Instance()->IsBusy();
    // A quest that holds the control (or waits for its click) keeps the
    // island's clicks: no selection, placement or demolition.
    const bool questHolds = cQuestManager::IsAlive() && cQuestManager::Instance()->IsControlBlocked();
    if (questHolds || dialogBusy || !started)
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
    cGamePanel* panel = Panel();
    // A click on the panel is the panel's: its buttons lie over the island's
    // lower rows.
    if (panel == nullptr || panel->HitsMouse())
    {
        return;
    }
    cConstructionController& construction = panel->construction;
    if (construction.mode == cConstructionController::kModeDemolish)
    {
        int32_t column = 0;
        int32_t row = 0;
        if (grid.RayToCell(MouseRay(), column, row))
        {
            grid.DemolishAt(grid.CellIndex(column, row));
        }
        return;
    }
    cBuilding::CloseBuildingMenu();
    if (!canPlace || construction.config == nullptr)
    {
        return;
    }
    PlaySound("place_building");
    PlacePlayerBuilding(grid, placeCell, construction.config->name);
    construction.Cancel();
    panel->frozen = false;
}
