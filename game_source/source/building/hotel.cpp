/*
 * Keeps a hotel's guest count, the signs drawn from it and the income it yields. InsertTourist,
 * Buy and OnProgressDone pass their count through UpdateGuestText, which refreshes the free-room
 * sign and the income sign together. Income buildings walk Hotels to count guests, so the
 * constructor and destructor keep that list in step with the living objects. StartHotelFrame has
 * to run before those buildings update, since it darkens the areas they light again.
 */
#include "game_source/source/building/hotel.h"

#include <algorithm>
#include <cstdlib>

#include "engine/source/scene/object_steps.h"
#include "game_source/source/building/building_links.h"
#include "game_source/source/building/building_manager.h"
#include "game_source/source/building/building_popups.h"
#include "game_source/source/building/tourist_wait.h"
#include "game_source/source/building_menu/building_menu.h"
#include "game_source/source/building_menu/cost_popups.h"
#include "game_source/source/profile/saturating.h"

std::vector<cHotel*> Hotels;

namespace
{

using object_steps::ShowNow;

// One check-in sound a frame, however many tourists check in.
bool checkInSoundPlayed = false;

void SetText(cGameObject* panel, const char* child, const std::string& text)
{
    if (cGameObject* object = panel->childList->FindChild(child))
    {
        object->state.SetProperty("text", text);
    }
}

} // namespace

int32_t TypeIndexAfter(const std::string& type, const std::string& prefix)
{
    // Only a name that starts with the prefix yields a number: "hotel_button_2" leaves "2" and
    // gives 12, while a name without it leaves an empty string, which strtol reads as 0, and gives
    // 10.
    const std::string rest = type.rfind(prefix, 0) == 0 ? type.substr(prefix.size()) : std::string();
    return 10 + static_cast<int32_t>(std::strtol(rest.c_str(), nullptr, 10));
}

void HideHotelAreas()
{
    for (cHotel* hotel : Hotels)
    {
        if (hotel->owned)
        {
            ShowNow(hotel->area, false);
        }
    }
}

void StartHotelFrame()
{
    HideHotelAreas();
    checkInSoundPlayed = false;
}

cHotel::cHotel(const std::string& type, cGameObject* owner) : cUpgradableBuilding(type, owner)
{
    maxPeople = ConfigInt(config, "max_people", 1);
    for (int32_t k = 0; k < 4; ++k)
    {
        incomePerGuest[k] = ConfigInt(config, "income_" + std::to_string(k), 1);
    }
    clickSound.Set("hotel_click");
    Hotels.push_back(this);
    popup = new cHotelPopup("hotel_popup", this);
    SetupBuildingPopup(popup, this);
}

cHotel::~cHotel()
{
    Hotels.erase(std::remove(Hotels.begin(), Hotels.end(), this), Hotels.end());
}

void cHotel::OnCreated()
{
    ShowLevel();
    noTourist = childList->FindChild("no_tourist");
    area = childList->FindByPath("parent/area");
    ShowNow(area, false);
    UpdateGuestText(guests);
}

void cHotel::UpdateIncomeSign()
{
    ShowIncome(owned && guests > 0 && !broken);
}

void cHotel::UpdateGuestText(int32_t count)
{
    // Stored before the signs are touched, because UpdateIncomeSign reads guests. With maxPeople 8
    // and count 5 the sign says 3; tourists still on the way are not subtracted.
    guests = count;
    if (noTourist != nullptr)
    {
        if (owned && buildState == kBuildingWorking && count < maxPeople)
        {
            noTourist->state.SetProperty("tourists", std::to_string(maxPeople - count));
            ShowNow(noTourist, true);
        }
        else
        {
            ShowNow(noTourist, false);
        }
    }
    UpdateIncomeSign();
}

void cHotel::InsertTourist()
{
    // Stops at 0, since a negative value would make FreePlaces report more room than there is.
    incoming = std::max(0, incoming - 1);
    UpdateGuestText(guests + 1);
    CallScript("OnInsertTourist");
    if (RunningLevelLink != nullptr && !checkInSoundPlayed)
    {
        checkInSoundPlayed = true;
        RunningLevelLink->PlaySound("insert_tourist");
    }
}

int32_t cHotel::ComputeIncome(int32_t atLevel) const
{
    // The clamp also covers a caller that asks for level + 1: beyond 3 it gets the last level's
    // income.
    const int32_t perGuest = incomePerGuest[std::clamp(atLevel, 0, 3)];
    // The product is formed in 64 bits before the bonus applies: 20 per guest, 3 guests and a
    // bonus of 0.25 give 60 * 1.25 = 75.
    return SaturatedInt(static_cast<float>(static_cast<int64_t>(perGuest) * guests) * (1.0f + incomeBonus));
}

int32_t cHotel::FullHouseIncome() const
{
    const int32_t perGuest = incomePerGuest[std::clamp(level, 0, 3)];
    return SaturatedInt(static_cast<float>(static_cast<int64_t>(perGuest) * maxPeople) *
                        (1.0f + incomeBonus));
}

int32_t cHotel::GetCycleIncome() const
{
    return broken ? 0 : ComputeIncome(level);
}

int32_t cHotel::GetIncome() const
{
    return ComputeIncome(level);
}

int32_t cHotel::GetTypeIndex() const
{
    return TypeIndexAfter(GetName(), "hotel_button_");
}

int32_t cHotel::GuestsInRange(const cGameObject* range, bool highlight)
{
    if (buildState != kBuildingWorking || !IsInRange(this, range))
    {
        return 0;
    }
    if (highlight)
    {
        ShowNow(area, true);
    }
    return guests;
}

void cHotel::Update(float dt)
{
    cUpgradableBuilding::Update(dt);
    if (buildState == kBuildingUnderConstruction || !owned)
    {
        ShowNow(noTourist, false);
    }
}

void cHotel::GuestsLeave()
{
    if (LevelPanelLink != nullptr)
    {
        // Has to come before guests is zeroed, or the panel's count would not drop.
        LevelPanelLink->AddTourists(-guests);
    }
    guests = 0;
    // Nor does anyone still on the way check in at a hotel the player no
    // longer has: those tourists wait again.
    for (cTouristWait* place : TouristWaits())
    {
        place->RecallSuitcasesTo(this);
    }
}

void cHotel::OnProgressDone()
{
    // buildState is tested on both sides of OnUpgradeDone: a sale sends the guests away before
    // that call, a demolition after it, going by the state the call leaves behind.
    if (buildState == kBuildingBeingSold)
    {
        GuestsLeave();
    }
    OnUpgradeDone();
    if (buildState == kBuildingBeingDemolished)
    {
        GuestsLeave();
    }
    // Only provisional: UpdateGuestText hides the sign again when the hotel is full, not owned or
    // not working.
    ShowNow(noTourist, true);
    UpdateGuestText(guests);
}

void cHotel::ShowMenu()
{
    if (broken)
    {
        return;
    }
    // The upgrade layer's menu, then the hotel's own popup.
    cUpgradableBuilding::ShowMenu();
    popup->Refresh();
}

void cHotel::Buy()
{
    cBuilding::Buy();
    Hotels.erase(std::remove(Hotels.begin(), Hotels.end(), this), Hotels.end());
    Hotels.push_back(this);
    ShowNow(noTourist, true);
    UpdateGuestText(guests);
}

void cHotel::SetOwned(bool flag)
{
    cBuilding::SetOwned(flag);
    UpdateIncomeSign();
}

void cHotel::OnDemolitionStarted()
{
    ShowNow(info, false);
    ShowNow(lux, false);
    ShowNow(noTourist, false);
}

void cHotel::FillPopup()
{
    if (cBuildingMenu* menu = Menu())
    {
        FillInfoPanel(menu->hotelInfo);
    }
}

void cHotel::FillInfoPanel(cGameObject* panel) const
{
    if (panel == nullptr)
    {
        return;
    }
    object_steps::ShowAtFirstUpdate(panel, true);
    if (cGameObject* label = panel->childList->FindChild("name"))
    {
        label->state.SetProperty("text_id", GetName());
    }
    // A full hotel shows one figure, such as 8; otherwise both appear, such as 5/8.
    SetText(panel, "tourists",
            guests == maxPeople ? std::to_string(guests)
                                : std::to_string(guests) + "/" + std::to_string(maxPeople));
    const int32_t full = FullHouseIncome();
    // A broken hotel has a cycle income of 0, so it reads 0/240 where a full house would earn 240.
    const int32_t cycle = GetCycleIncome();
    SetText(panel, "cur_income",
            cycle == full ? std::to_string(cycle) : std::to_string(cycle) + "/" + std::to_string(full));
    if (cGameObject* next = panel->childList->FindChild("upg_income"))
    {
        const bool offered = level < cBuildingManager::Instance()->GetUnlockedLevel(GetName());
        object_steps::ShowAtFirstUpdate(next, offered);
        if (offered)
        {
            // Computed with the guests present now, not with a full house, so it compares with the
            // first figure of "cur_income".
            next->state.SetProperty("text", std::to_string(ComputeIncome(level + 1)));
        }
    }
}
