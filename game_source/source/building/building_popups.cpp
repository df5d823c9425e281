/*
 * Builds the hover popups of hotels and income buildings and hooks them to their building. Each
 * constructor builds from its named scene, hides the popup and caches the children that Refresh
 * will fill; a scene without "back" leaves those pointers null. Placing a popup runs the base
 * placement and then Refresh, so the figures are those of the moment it is placed.
 * SetupBuildingPopup does the attaching, through a hint manager kept as a child of the building.
 */
#include "game_source/source/building/building_popups.h"

#include "engine/source/gui/popup/hint_manager.h"
#include "engine/source/windows/screen_build/screen_build.h"
#include "game_source/source/building/building_links.h"
#include "game_source/source/building/hotel.h"
#include "game_source/source/building/income_building.h"
#include "game_source/source/object_steps/object_steps.h"

namespace
{

using game_objects::SetText;

// In front of the island and its buildings.
constexpr float kPopupDepth = -1200.0f;
constexpr float kHintDelay = 1.0f;

void SetTypeName(cGameObject* object, const std::string& type)
{
    if (object != nullptr)
    {
        object->state.SetProperty("text_id", type);
    }
}

// "upgrade_3" from level 1, "upgrade_2" from 2, "upgrade_1" from 3.
void ShowStars(cGameObject* const (&stars)[3], int32_t level)
{
    // Level 2 shows the first two entries and hides the third; level 0 hides them all. Stars are
    // hidden as well as shown here, so a lowered level is displayed correctly too.
    for (int32_t k = 0; k < 3; ++k)
    {
        if (stars[k] != nullptr)
        {
            object_steps::ShowNow(stars[k], level >= k + 1);
        }
    }
}

void FindStars(const cGameObject* back, cGameObject* (&stars)[3])
{
    // The order is what ShowStars relies on: entry k lights up from level k + 1, so the names run
    // from 3 down to 1.
    const char* const names[] = {"upgrade_3", "upgrade_2", "upgrade_1"};
    for (int k = 0; k < 3; ++k)
    {
        stars[k] = back->childList->FindChild(names[k]);
    }
}

} // namespace

std::string IncomeText(int32_t income, int32_t full)
{
    // A negative income is also printed as it is; only exactly 0 falls through to the full figure,
    // where IncomeText(0, 50) gives "0/50".
    if (income != 0)
    {
        return std::to_string(income);
    }
    return full != 0 ? "0/" + std::to_string(full) : std::string("0");
}

void SetupBuildingPopup(cPopupWindow* popup, cBuilding* building)
{
    Matrix4 at;
    at._43 = kPopupDepth;
    popup->transform.SetLocalMatrix(at);
    popup->anchor = cPopupWindow::kAnchorAbove;
    // Above the panel: never over its pages or tabs.
    if (LevelPanelLink != nullptr)
    {
        // The floor is read once, when the popup is set up, so a limit that changes later does not
        // reach this popup. Without a panel no limits are set here.
        popup->SetScreenLimits(-1.0f, LevelPanelLink->PopupFloor(), -1.0f, -1.0f);
    }
    // The cast yields null both when there is no "hints" child and when that child is of another
    // class; either way a new manager is made. An existing one is reused with the delay it already
    // has.
    auto* hints = dynamic_cast<cHintManager*>(building->childList->FindChild("hints"));
    if (hints == nullptr)
    {
        hints = new cHintManager("hints", building);
        hints->hoverDelay = kHintDelay;
    }
    hints->AttachHint(building, popup, SharedPointer<cDelegate>());
}

cHotelPopup::cHotelPopup(const std::string& objectName, cHotel* owner)
    : cPopupWindow(objectName, owner, false), hotel(owner)
{
    BuildFromNamedScene(this, "hotel_popup");
    object_steps::ShowNow(this, false);
    if (const cGameObject* back = childList->FindChild("back"))
    {
        name = back->childList->FindChild("name");
        FindStars(back, stars);
        income = back->childList->FindChild("cur_income");
        price = back->childList->FindChild("cur_price");
        tourist = back->childList->FindChild("tourist");
    }
}

void cHotelPopup::PlaceAt(cGameObject* target)
{
    cPopupWindow::PlaceAt(target);
    Refresh();
}

void cHotelPopup::Refresh()
{
    SetTypeName(name, hotel->GetName());
    ShowStars(stars, hotel->level);
    // The second figure is shown only while the first is 0, so an empty hotel can still show what
    // a full house would bring.
    SetText(income, IncomeText(hotel->GetCycleIncome(), hotel->FullHouseIncome()));
    SetText(tourist, std::to_string(hotel->guests) + " / " + std::to_string(hotel->maxPeople));
}

cIncomePopup::cIncomePopup(const std::string& objectName, cIncomeBuilding* owner)
    : cPopupWindow(objectName, owner, false), building(owner)
{
    BuildFromNamedScene(this, "income_popup");
    object_steps::ShowNow(this, false);
    if (const cGameObject* back = childList->FindChild("back"))
    {
        name = back->childList->FindChild("name");
        money = back->childList->FindChild("m");
        FindStars(back, stars);
    }
}

void cIncomePopup::PlaceAt(cGameObject* target)
{
    cPopupWindow::PlaceAt(target);
    Refresh();
}

void cIncomePopup::Refresh()
{
    SetTypeName(name, building->GetName());
    ShowStars(stars, building->level);
    SetText(money, IncomeText(building->GetCycleIncome(), building->GetIncome()));
}
