/*
 * Shows an area around the building while it is selected and, for two of the three kinds, lets
 * that area act in every update. OnCreated looks the area up once, and the other methods use the
 * stored pointer, which is null when the building has no such child. The acting kinds run the base
 * update, ask Acts and then renew their effect. Nothing is switched off afterwards: the effect
 * runs out by itself once it is no longer renewed.
 */
#include "game_source/source/building/support_building.h"

#include "engine/source/scene/object_steps.h"
#include "game_source/source/building/building_links.h"
#include "game_source/source/building/repairable_building.h"
#include "game_source/source/building_menu/building_menu.h"
#include "game_source/source/map_grid/map_grid.h"

namespace
{

// The range is drawn at this depth, above the island's buildings.
constexpr float kRangeDepth = -100.0f;

} // namespace

cSupportBuilding::cSupportBuilding(const std::string& type, cGameObject* level) : cBuilding(type, level) {}

cSupportBuilding::~cSupportBuilding() = default;

void cSupportBuilding::OnCreated()
{
    cBuilding::OnCreated();
    range = childList->FindChild("range");
    HideRange();
}

void cSupportBuilding::OnMenuClick()
{
    ShowRange();
    ShowMenu();
}

void cSupportBuilding::ShowMenu()
{
    cBuildingMenu* menu = Menu();
    if (menu != nullptr && menu->HideAll(this))
    {
        // Its group stays shown for the information panel, but none of its
        // actions: a support building is neither upgraded, sold nor removed.
        for (const char* action : {"upgrade", "sell", "remove"})
        {
            menu->ShowAction(action, false, false);
        }
        menu->UpdatePage();
    }
}

void cSupportBuilding::FillPopup()
{
    cBuildingMenu* menu = Menu();
    if (menu == nullptr || menu->supportInfo == nullptr)
    {
        return;
    }
    // The panel is shared through the menu, so both texts are written again for this building. For
    // the name "help_button_0" the text ids are "help_button_0" and "help_button_0_info".
    object_steps::ShowAtFirstUpdate(menu->supportInfo, true);
    if (cGameObject* title = menu->supportInfo->childList->FindChild("name"))
    {
        title->state.SetProperty("text_id", GetName());
    }
    if (cGameObject* description = menu->supportInfo->childList->FindChild("desc"))
    {
        description->state.SetProperty("text_id", GetName() + "_info");
    }
}

void cSupportBuilding::OnDeselected()
{
    HideRange();
}

void cSupportBuilding::ShowRange()
{
    if (range == nullptr)
    {
        return;
    }
    // Only the depth of the world matrix is replaced; the position across the map and the scale
    // stay. It is set before the range is shown, so the range does not appear at its old depth.
    Matrix4 world = range->transform.world;
    world._43 = kRangeDepth;
    range->transform.SetWorldMatrix(world);
    object_steps::ShowNow(range, true);
}

void cSupportBuilding::HideRange()
{
    if (range != nullptr)
    {
        object_steps::ShowNow(range, false);
    }
}

// Without a running level the building counts as acting, so a caller that needs the level has to
// test the link itself, as cSupportBuilding2 does.
bool cSupportBuilding::Acts() const
{
    return owned && !pendingDelete && (RunningLevelLink == nullptr || !RunningLevelLink->IsFinishing());
}

void cSupportBuilding0::Update(float dt)
{
    cBuilding::Update(dt);
    if (!Acts())
    {
        return;
    }
    for (cRepairableBuilding* building : RepairableBuildings)
    {
        if (building->buildState == kBuildingWorking && IsInRange(building, range))
        {
            // Written anew each frame. A breakdown is due below 0, so a building that is no longer
            // held still has the full 5 seconds of countdown left.
            building->breakdownCountdown = cRepairableBuilding::kBreakdownHold;
        }
    }
}

void cSupportBuilding2::Update(float dt)
{
    cBuilding::Update(dt);
    if (Acts() && range != nullptr && RunningLevelLink != nullptr && RunningLevelLink->Grid() != nullptr)
    {
        // A hidden range's boxes are not brought up to date by drawing.
        for (cGameObject* area : range->GetChildren())
        {
            if (area->transform.boundsDirty)
            {
                area->transform.UpdateBounds();
            }
        }
        // Called after the bounds are brought up to date, since the cells would otherwise be
        // chosen from the areas' old places.
        RunningLevelLink->Grid()->MarkSafeCells(range);
    }
}
