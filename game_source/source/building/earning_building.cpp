/*
 * Adds income to a building: a base amount from its config record, raised by the cell types it has
 * been given. Each distinct cell type adds its fraction to incomeBonus once and shows the child
 * sign of the same name. Update reports the resulting income to the panel every frame, while the
 * job callbacks hide the signs during construction and bring them back at its end.
 */
#include "game_source/source/building/earning_building.h"

#include <algorithm>

#include "engine/source/scene/object_steps.h"
#include "game_source/source/building/building_links.h"
#include "game_source/source/building/building_manager.h"
#include "game_source/source/profile/saturating.h"

cEarningBuilding::cEarningBuilding(const std::string& type, cGameObject* level) : cBuilding(type, level) {}

cEarningBuilding::~cEarningBuilding() = default;

int32_t cEarningBuilding::BaseIncome() const
{
    return config != nullptr ? config->income : 0;
}

int32_t cEarningBuilding::GetCycleIncome() const
{
    const int32_t income = BaseIncome();
    int32_t total = income;
    // The bonus is a share of the base: an income of 100 with a bonus of 0.25 adds 25 and gives
    // 125. The separate cell bonuses are summed first, not compounded.
    AddSaturated(total, SaturatedInt(static_cast<float>(income) * incomeBonus));
    return total;
}

int32_t cEarningBuilding::GetIncome() const
{
    return GetCycleIncome();
}

void cEarningBuilding::ContributeIncome()
{
    if (RunningLevelLink != nullptr && RunningLevelLink->IsFinishing())
    {
        return;
    }
    if (owned && buildState == kBuildingWorking && LevelPanelLink != nullptr)
    {
        LevelPanelLink->AddCycleIncome(GetCycleIncome());
    }
}

void cEarningBuilding::Update(float dt)
{
    // The base update goes first, so the income is judged by the state it leaves behind.
    cBuilding::Update(dt);
    ContributeIncome();
}

void cEarningBuilding::ShowCellSigns(bool shown)
{
    for (const std::string& cellName : cellTypes)
    {
        if (cGameObject* sign = childList->FindChild(cellName))
        {
            object_steps::ShowNow(sign, shown);
        }
    }
}

void cEarningBuilding::AddCellBonus(const std::string& cellType)
{
    // A cell type counts once, however many times it is reported; without this check repeated
    // calls would keep raising the bonus.
    if (std::find(cellTypes.begin(), cellTypes.end(), cellType) != cellTypes.end())
    {
        return;
    }
    cellTypes.push_back(cellType);
    if (cGameObject* sign = childList->FindChild(cellType))
    {
        object_steps::ShowNow(sign, true);
    }
    // A cell type without a value still stays in the list and shows its sign, but leaves the bonus
    // unchanged.
    float value = 0.0f;
    if (cBuildingManager::Instance()->FindCellTypeValue(cellType, value))
    {
        incomeBonus += value;
    }
}

void cEarningBuilding::OnJobStarted()
{
    if (buildState == kBuildingUnderConstruction)
    {
        ShowCellSigns(false);
    }
}

void cEarningBuilding::OnProgressDone()
{
    // Tested before the base handler runs, since that handler may move the building on to another
    // state and the signs would then stay hidden.
    if (buildState == kBuildingUnderConstruction)
    {
        ShowCellSigns(true);
    }
    cBuilding::OnProgressDone();
}
