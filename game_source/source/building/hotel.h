#pragma once

// A hotel ("hotel_button_0" to "hotel_button_3"): tourists check in while it
// has room, and every guest earns the hotel's income of its upgrade level
// per income cycle (none while it is broken). Its free-room sign
// "no_tourist" shows the free places as figures; its "parent/area" lights
// while a selected income building has it in range. Every hotel is in
// Hotels while it lives; buying one moves it to the end.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game_source/source/building/upgradable_building.h"

class cHotelPopup;

class cHotel : public cUpgradableBuilding
{
public:
    cHotel(const std::string& type, cGameObject* owner);
    ~cHotel() override;

    // The upgrade layer's, then the free-room sign and the area.
    void OnCreated() override;
    // The repair layer's update; no free-room sign while under
    // construction or not owned.
    void Update(float dt) override;
    // Guests leave with a sale or a demolition.
    void OnProgressDone() override;
    void ShowMenu() override;
    void Buy() override;
    int32_t GetLevelIndex() const override { return GetTypeIndex(); }
    void SetOwned(bool flag) override;
    void OnDemolitionStarted() override;
    // 0 while broken, else ComputeIncome of the level.
    int32_t GetCycleIncome() const override;
    // The same, broken or not.
    int32_t GetIncome() const override;
    bool IsHotel() const override { return true; }

    // The guests when the hotel works and the range covers it, else 0; with
    // `highlight` its area lights up.
    virtual int32_t GuestsInRange(const cGameObject* range, bool highlight);

    // A tourist checks in (an arriving suitcase, the waiting place's
    // start-of-level distribution); no room test: the waiting place only
    // sends tourists to hotels with room.
    void InsertTourist();
    // The guest count, the free-room sign and the income indicator.
    void UpdateGuestText(int32_t count);
    // income_<level> x guests x (1 + bonus), truncated.
    int32_t ComputeIncome(int32_t atLevel) const;
    // What a full house would earn at the current level.
    int32_t FullHouseIncome() const;
    // 10 plus the number after "hotel_button_".
    int32_t GetTypeIndex() const;
    // Max people minus guests and those on their way.
    int32_t FreePlaces() const { return maxPeople - guests - incoming; }

    // The selected building's hotel panel ("name", "tourists",
    // "cur_income", "upg_income").
    void FillInfoPanel(cGameObject* panel) const;

    cHotelPopup* popup = nullptr;
    cGameObject* noTourist = nullptr;
    cGameObject* area = nullptr;
    int32_t maxPeople = 1;
    int32_t guests = 0;
    // Suitcases on their way here.
    int32_t incoming = 0;
    std::array<int32_t, 4> incomePerGuest{1, 1, 1, 1};

private:
    // The guests leave: the panel's tourists drop by them.
    void GuestsLeave();
    void UpdateIncomeSign();
};

// Every hotel alive; a bought one is moved to the end.
extern std::vector<cHotel*> Hotels;

// Every owned hotel's area switched off; the level does it at the start of
// each frame, before a selected income building lights those in range.
void HideHotelAreas();

// 10 plus the number that follows the prefix in the type name (none: 10).
int32_t TypeIndexAfter(const std::string& type, const std::string& prefix);
