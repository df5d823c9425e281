/*
 * Takes a building through its levels, each step paid in materials and needing workers. A click
 * binds the upgrade action, ShowMenu offers it with its costs, ConfirmUpgrade pays and starts the
 * job, and OnUpgradeDone raises the level through SetLevel. The cost tables are indexed by the
 * current level, so entry 0 is the step from 0 to 1, and at the top level there is no entry to
 * read. Repairs end through the same completion, so the upgrading flag tells whose job it was.
 */
#include "game_source/source/building/upgradable_building.h"

#include <algorithm>

#include "game_source/source/building/building_links.h"
#include "game_source/source/building/building_manager.h"
#include "game_source/source/building_menu/building_menu.h"
#include "game_source/source/building_menu/cost_popups.h"
#include "game_source/source/object_steps/object_steps.h"
#include "game_source/source/profile/game_profile.h"

namespace
{

using object_steps::PlayOnBoth;

// The sign of level k is at index k - 1; level 0 has none.
const char* const kLevelSigns[] = {"level_1", "level_2", "level_3"};

} // namespace

cUpgradableBuilding::cUpgradableBuilding(const std::string& type, cGameObject* owner)
    : cRepairableBuilding(type, owner)
{
    for (int32_t k = 0; k < kMaxLevel; ++k)
    {
        // The keys count from 1 and the tables from 0: "materials_1" goes to entry 0. The default
        // equals the key's number, so a step without a setting costs 1, 2 or 3.
        materialsPerLevel[k] = ConfigInt(config, "materials_" + std::to_string(k + 1), k + 1);
        workersPerLevel[k] = ConfigInt(config, "worker_" + std::to_string(k + 1), k + 1);
    }
    upgradeAction = MakeDelegate(this, &cUpgradableBuilding::OnUpgradeAction);
    state.properties.BindIntDelegates("upgrade", SharedPointer<cDelegate>(),
                                      MakeDelegate(this, &cUpgradableBuilding::SetLevelProperty));
}

cUpgradableBuilding::~cUpgradableBuilding()
{
    // The bound delegate points at this building and must not be reachable once its destruction
    // has begun.
    state.properties.Unbind("upgrade");
}

// Hides all the level signs; they come back when SetLevel is called.
void cUpgradableBuilding::ShowLevel()
{
    cRepairableBuilding::OnCreated();
    if (info != nullptr)
    {
        object_steps::ShowNow(info, true);
        for (const char* signName : kLevelSigns)
        {
            if (cGameObject* sign = info->childList->FindChild(signName))
            {
                object_steps::ShowNow(sign, false);
            }
        }
    }
    PlayOnBoth(this, "show");
}

void cUpgradableBuilding::OnCreated()
{
    ShowLevel();
}

void cUpgradableBuilding::SetLevel(int32_t value)
{
    HideRange();
    // A description or script may give anything; the tables have levels 0..3.
    level = std::clamp(value, 0, kMaxLevel);
    if (info != nullptr)
    {
        for (int32_t k = 1; k <= kMaxLevel; ++k)
        {
            cGameObject* sign = info->childList->FindChild(kLevelSigns[k - 1]);
            if (sign == nullptr)
            {
                continue;
            }
            // Tested before ShowNow changes the visibility, so only a sign that is new plays.
            // Going from 1 to 2, the first sign is already visible, the second appears and the
            // third stays hidden.
            if (animateNewLevels && !sign->state.visible && k <= level)
            {
                PlayOnBoth(sign, "appear");
            }
            // Drawn in the frame the upgrade ends, in the building's update after its children's.
            object_steps::ShowNow(sign, level >= k);
        }
    }
    // ConfirmUpgrade sets the flag for one change of level; a level set later through the property
    // shows its signs without the animation.
    animateNewLevels = false;
}

int32_t cUpgradableBuilding::NextLevelMaterials() const
{
    return level < kMaxLevel ? materialsPerLevel[level] : 0;
}

int32_t cUpgradableBuilding::NextLevelWorkers() const
{
    return level < kMaxLevel ? workersPerLevel[level] : 0;
}

// The level is tested first because the tables have no entry for the top level. Without a profile
// nothing is affordable.
bool cUpgradableBuilding::UpgradeAffordable() const
{
    return level < kMaxLevel && CurrentGameProfile != nullptr &&
           CurrentGameProfile->materials >= materialsPerLevel[level] &&
           CurrentGameProfile->workers >= workersPerLevel[level];
}

// Separate from the price: an upgrade can be offered and still be disabled. With level 2 unlocked,
// a building at level 1 is offered one and a building at level 2 is not.
bool cUpgradableBuilding::UpgradeOffered() const
{
    return !broken && level < cBuildingManager::Instance()->GetUnlockedLevel(GetName());
}

void cUpgradableBuilding::ShowMenu()
{
    cBuildingMenu* menu = Menu();
    if (broken || menu == nullptr)
    {
        return;
    }
    // The popup belongs to the menu, which other buildings use too, so only the selected building
    // writes its costs there.
    if (Selected() == this && level < kMaxLevel && menu->upgradePopup != nullptr)
    {
        menu->upgradePopup->SetMaterials(NextLevelMaterials());
        menu->upgradePopup->SetWorkers(NextLevelWorkers());
    }
    const bool affordable = UpgradeAffordable();
    if (!menu->HideAll(this))
    {
        return;
    }
    ShowOwnedActions(menu, UpgradeOffered(), affordable);
    if (menu->upgradePopup != nullptr)
    {
        menu->upgradePopup->fixedPosition = Vector3(transform.world._41, -1.0f, -1.0f);
    }
}

void cUpgradableBuilding::OnUpgradeClicked()
{
    if (cBuildingMenu* menu = Menu())
    {
        // Bound again at each click, so that the shared menu's action leads to the building
        // clicked last.
        menu->BindAction("upgrade", upgradeAction);
    }
    OnRepairClicked();
}

void cUpgradableBuilding::OnMenuClick()
{
    OnUpgradeClicked();
}

void cUpgradableBuilding::ConfirmUpgrade()
{
    // Reached through the enabled action only; checked anyway, so that a
    // stale press cannot index past the last level or spend what is not there.
    if (level >= kMaxLevel || upgrading || broken)
    {
        return;
    }
    CloseBuildingMenu();
    jobSound = "upgrade_process";
    PlayOnBoth(this, "upgrade_prepare");
    if (CurrentGameProfile != nullptr)
    {
        // Materials are spent at the start. Workers are not taken off the profile here but handed
        // to StartJob.
        CurrentGameProfile->materials -= materialsPerLevel[level];
    }
    if (LevelPanelLink != nullptr && CurrentGameProfile != nullptr)
    {
        LevelPanelLink->SetMaterials(CurrentGameProfile->materials);
        LevelPanelLink->RequestRefresh();
    }
    const float seconds = config != nullptr ? config->buildingTime : kDefaultJobSeconds;
    const float factor = RunningLevelLink != nullptr ? RunningLevelLink->UpgradeTimeFactor() : 1.0f;
    // The factor scales the configured time: 10 seconds with a factor of 0.5 make a job of 5
    // seconds.
    StartJob(cBuildingManager::Instance()->upgradingBars, workersPerLevel[level], seconds * factor);
    upgrading = true;
    animateNewLevels = true;
    if (LevelPanelLink != nullptr)
    {
        LevelPanelLink->ClearFrozen();
    }
}

void cUpgradableBuilding::OnUpgradeDone()
{
    OnRepairDone();
    // The end of a repair or another job finds upgrading false and leaves the level alone.
    if (upgrading && !broken)
    {
        PlayOnBoth(this, "done");
        upgrading = false;
        SetLevel(level + 1);
        // Called after SetLevel, so the script finds the new level in place.
        CallScript("OnUpgradeComplete");
        if (RunningLevelLink != nullptr)
        {
            RunningLevelLink->PlaySound("process_done");
        }
    }
}

void cUpgradableBuilding::OnProgressDone()
{
    OnUpgradeDone();
}

// The materials put in so far: the building's own plus each step taken. With 3 for the building
// and the default steps, level 2 gives 3 + 1 + 2 = 6.
int32_t cUpgradableBuilding::GetMaterials() const
{
    int32_t materials = config != nullptr ? config->materials : 0;
    for (int32_t k = 0; k < level; ++k)
    {
        materials += materialsPerLevel[k];
    }
    return materials;
}

int32_t cUpgradableBuilding::GetValue() const
{
    // Indexed by the level itself, so the table needs an entry for level 0 and for the top level
    // too.
    return config != nullptr ? config->upgradeCost[level] : 0;
}

void cUpgradableBuilding::OnDemolitionStarted()
{
    if (info != nullptr)
    {
        object_steps::ShowNow(info, false);
    }
}

// A condition other than "upgrade" always matches. For "upgrade" the value is a minimum: level 2
// meets 1 and 2 but not 3.
bool cUpgradableBuilding::MatchesParam(const std::string& condition, int32_t value) const
{
    return condition != "upgrade" || level >= value;
}

int cUpgradableBuilding::SetLevelProperty(intptr_t value)
{
    // The argument carries the address of an int, not the number itself. SetLevel limits whatever
    // comes in.
    SetLevel(*reinterpret_cast<const int*>(value));
    return 0;
}

int cUpgradableBuilding::OnUpgradeAction(intptr_t)
{
    ConfirmUpgrade();
    return 0;
}
