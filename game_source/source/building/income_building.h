#pragma once

// An income building ("income_button_0" to "income_button_5"): it earns its
// configured income for every guest of the owned hotels inside its range.
// Each upgrade level has its own range child ("range_0" to "range_3"), so an
// upgrade widens the catchment.

#include <array>
#include <cstdint>
#include <string>

#include "game_source/source/building/upgradable_building.h"

class cIncomePopup;

class cIncomeBuilding : public cUpgradableBuilding
{
public:
    cIncomeBuilding(const std::string& type, cGameObject* owner);
    ~cIncomeBuilding() override;

    // The upgrade layer's, then the ranges hidden.
    void OnCreated() override;
    // The repair layer's update, the guests in range and the indicator.
    void Update(float dt) override;
    // The range shown unless broken, then the upgrade layer's click.
    void OnMenuClick() override;
    void ShowMenu() override;
    void OnDeselected() override { HideRange(); }
    int32_t GetLevelIndex() const override { return GetTypeIndex(); }
    void ShowRange() override;
    void HideRange() override;
    // 0 when broken or not owned, else income x tourists in range.
    int32_t GetCycleIncome() const override;
    int32_t GetIncome() const override;
    // The menu's income panel.
    void FillPopup() override;

    // The guests of the owned hotels in the current level's range; those
    // hotels light their area while this building is selected.
    int32_t CountTouristsInRange();
    // 10 plus the number after "income_button_".
    int32_t GetTypeIndex() const;
    // The current level's range child; null when the scene lacks it.
    cGameObject* CurrentRange() const;

    // The selected building's income panel ("name", "income",
    // "cur_tourists", "upg_txt").
    void FillInfoPanel(cGameObject* panel);

    cIncomePopup* popup = nullptr;
    std::array<cGameObject*, 4> ranges{};
    int32_t touristsInRange = 0;
};
