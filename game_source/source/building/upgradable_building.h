#pragma once

// A building with upgrade levels 0 to 3: each upgrade is a job that costs
// materials and workers and raises the level, which raises a hotel's income
// and an income building's range and changes what the building is worth.
// The level signs "info/level_1" to "info/level_3" show the level.

#include <array>
#include <cstdint>
#include <string>

#include "engine/source/core/delegate.h"
#include "engine/source/core/shared_pointer.h"
#include "game_source/source/building/repairable_building.h"

class cUpgradableBuilding : public cRepairableBuilding
{
public:
    static constexpr int32_t kMaxLevel = 3;

    cUpgradableBuilding(const std::string& type, cGameObject* owner);
    ~cUpgradableBuilding() override;

    // The repair layer's, then the level signs hidden and "show" played.
    void OnCreated() override;
    // The upgrade's end (after the repair, earning and base completions).
    void OnProgressDone() override;
    // Binds the menu's upgrade action, then the repair click.
    void OnMenuClick() override;
    // The base materials and those of every upgrade done.
    int32_t GetMaterials() const override;
    // The upgrade cost of the current level.
    int32_t GetValue() const override;
    void OnDemolitionStarted() override;

    // False only for "upgrade" with a level below the value.
    virtual bool MatchesParam(const std::string& condition, int32_t value) const;

    // The menu's contents for this building: nothing while broken; else
    // what the upgrade action shows (UpgradeOffered, UpgradeAffordable).
    virtual void ShowMenu();
    // The next level exists, is researched and the building is not broken.
    bool UpgradeOffered() const;
    // The level's materials and worker total cover the next level.
    bool UpgradeAffordable() const;
    // What the next level needs; 0 at the last level.
    int32_t NextLevelMaterials() const;
    int32_t NextLevelWorkers() const;

    // The menu's upgrade action: pays and starts the upgrade job.
    void ConfirmUpgrade();
    // The "upgrade" property and an upgrade's end; clamped to 0..3.
    void SetLevel(int32_t value);

    std::array<int32_t, kMaxLevel> materialsPerLevel{1, 2, 3};
    std::array<int32_t, kMaxLevel> workersPerLevel{1, 2, 3};
    int32_t level = 0;
    bool upgrading = false;
    bool animateNewLevels = false;
    // Bound to the menu's "upgrade" button.
    SharedPointer<cDelegate> upgradeAction;

protected:
    // The upgrade layer's completion, which hotels run inside their own.
    void OnUpgradeDone();
    void OnUpgradeClicked();
    // The upgrade layer's OnCreated.
    void ShowLevel();

private:
    int SetLevelProperty(intptr_t value);
    int OnUpgradeAction(intptr_t);
};
