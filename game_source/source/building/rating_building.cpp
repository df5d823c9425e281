/*
 * Keeps one building's share of the status panel's rating balanced. Update adds the people and
 * clears ratingPending; OnProgressDone subtracts them and sets it again. The flag therefore tells
 * whether the share is still to be added, and both sides test it so that nothing is added or taken
 * back twice.
 */
#include "game_source/source/building/rating_building.h"

#include "engine/source/scene/object_steps.h"
#include "game_source/source/building/building_links.h"
#include "game_source/source/building/building_manager.h"
#include "game_source/source/building/hotel.h"
#include "game_source/source/building/repairable_building.h"
#include "game_source/source/building_menu/building_menu.h"

namespace
{

// The hotels and income buildings count from 10, the rating buildings from 20.
constexpr int32_t kAfterTheHotels = 10;
// Spelled as the type names spell it; with another spelling TypeIndexAfter would find no prefix
// and every type would get 20.
const char* const kTypePrefix = "raiting_button_";

} // namespace

cRatingBuilding::cRatingBuilding(const std::string& type, cGameObject* level) : cBuilding(type, level)
{
    people = ConfigInt(config, "people", people);
}

cRatingBuilding::~cRatingBuilding() = default;

void cRatingBuilding::OnCreated()
{
    cBuilding::OnCreated();
    clickSound.Set("rating_click");
}

void cRatingBuilding::Update(float dt)
{
    cBuilding::Update(dt);
    // Without a panel the flag stays set, and a later frame adds the people.
    if (ratingPending && owned && buildState == kBuildingWorking && LevelPanelLink != nullptr)
    {
        ratingPending = false;
        LevelPanelLink->AddRating(people);
    }
}

void cRatingBuilding::OnProgressDone()
{
    // Only people that were counted go; a sold building counts again once
    // it is bought back and working.
    const bool leaving = buildState == kBuildingBeingSold || buildState == kBuildingBeingDemolished;
    // Tested before the base handler runs, so it goes by the state in which the job ended.
    if (leaving && !ratingPending && LevelPanelLink != nullptr)
    {
        LevelPanelLink->AddRating(-people);
        ratingPending = true;
    }
    cBuilding::OnProgressDone();
}

int32_t cRatingBuilding::GetLevelIndex() const
{
    // "raiting_button_3" gives 13 from TypeIndexAfter and 23 in the end.
    return TypeIndexAfter(GetName(), kTypePrefix) + kAfterTheHotels;
}

void cRatingBuilding::ShowMenu()
{
    cBuildingMenu* menu = Menu();
    if (menu == nullptr || !menu->HideAll(this))
    {
        return;
    }
    ShowOwnedActions(menu, false, false);
}

void cRatingBuilding::FillPopup()
{
    cBuildingMenu* menu = Menu();
    if (menu == nullptr || menu->ratingInfo == nullptr)
    {
        return;
    }
    object_steps::ShowAtFirstUpdate(menu->ratingInfo, true);
    if (cGameObject* title = menu->ratingInfo->childList->FindChild("name"))
    {
        title->state.SetProperty("text_id", GetName());
    }
    if (cGameObject* bag = menu->ratingInfo->childList->FindChild("bag"))
    {
        bag->state.SetProperty("text", std::to_string(people));
    }
}
