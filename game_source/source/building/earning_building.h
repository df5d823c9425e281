#pragma once

// A building that earns: while the player owns it and it works, it adds its
// income per cycle to the status panel's sum every frame (the status panel
// pays that sum once a cycle). Its income grows by the values of the cell
// types it stands on, each type counted once.

#include <cstdint>
#include <string>
#include <vector>

#include "game_source/source/building/building.h"

class cEarningBuilding : public cBuilding
{
public:
    cEarningBuilding(const std::string& type, cGameObject* level);
    ~cEarningBuilding() override;

    // The base update, then the income contribution.
    void Update(float dt) override;
    // A finished construction shows the cell-type signs again.
    void OnProgressDone() override;
    // A construction hides them while the scaffold stands.
    void OnJobStarted() override;
    // Once per footprint cell that carries a cell-type name.
    void AddCellBonus(const std::string& cellType) override;

    // What the building adds per income cycle now: the configured income
    // plus that income times the bonus, truncated.
    virtual int32_t GetCycleIncome() const;
    // What it would earn.
    virtual int32_t GetIncome() const;

    // The cell types already counted, in order of first sight.
    std::vector<std::string> cellTypes;
    // The sum of their values (already divided by 100).
    float incomeBonus = 0.0f;

protected:
    // The frame's share: owned, working and no level finishing.
    void ContributeIncome();
    // The configured "income", 0 without a configuration.
    int32_t BaseIncome() const;
    void ShowCellSigns(bool shown);
};
