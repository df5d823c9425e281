/*
 * Lets a building break down, wait for a repair and return to work. Break sets broken and brings
 * up the worker figure; a click leads through OnRepairClicked to StartRepair, which pays the
 * materials and starts a job; the end of that job arrives in OnRepairDone, which clears broken. In
 * between, repairing marks the running job as the repair. The figure has its own small state
 * machine in figureState, advanced once per Update whatever the building does.
 */
#include "game_source/source/building/repairable_building.h"

#include <algorithm>

#include "engine/source/gui/popup/hint_manager.h"
#include "engine/source/log/log.h"
#include "engine/source/windows/screen_build/screen_build.h"
#include "game_source/source/building/building_links.h"
#include "game_source/source/building/building_manager.h"
#include "game_source/source/building_menu/cost_popups.h"
#include "game_source/source/object_steps/object_steps.h"
#include "game_source/source/profile/game_profile.h"

std::vector<cRepairableBuilding*> RepairableBuildings;

namespace
{

using object_steps::PlayOnBoth;
using object_steps::PlaysOnEither;

// The figure stands this far in front of the building.
constexpr float kFigureLift = -100.0f;

} // namespace

cRepairableBuilding::cRepairableBuilding(const std::string& type, cGameObject* level)
    : cEarningBuilding(type, level)
{
    repairMaterials = ConfigInt(config, "repair_mat", 2);
    repairWorkers = ConfigInt(config, "repair_wor", 1);
    repairTime = ConfigFloat(config, "repair_time", 5.0f);
    RepairableBuildings.push_back(this);

    figure = new cGameObject("repair", this);
    if (SceneExists("repair"))
    {
        SceneResourceHandle scene;
        scene.Set("repair");
        if (scene && scene->GetRoot() != nullptr)
        {
            figure->BuildFromScene(*scene->GetRoot());
        }
    }
    else
    {
        LOGF(1, "%s: no scene \"repair\"; the repair figure stays empty", type.c_str());
    }
    object_steps::ShowNow(figure, false);
    Matrix4 at;
    at._43 = kFigureLift;
    figure->transform.SetLocalMatrix(at);

    repairPopup = new cRepairPopup("repair", this);
    repairPopup->anchor = cPopupWindow::kAnchorBelow;
    repairPopup->flip = false;
    // Looked up only after the scene has been built into the figure; an empty figure has no such
    // child, and the popup then gets no hint control.
    if (cGameObject* area = figure->childList->FindChild("repair"))
    {
        supportHints->AttachHint(area, repairPopup, SharedPointer<cDelegate>());
    }
}

cRepairableBuilding::~cRepairableBuilding()
{
    // RepairableBuildings holds plain pointers, so the entry has to go before the object does.
    RepairableBuildings.erase(std::remove(RepairableBuildings.begin(), RepairableBuildings.end(), this),
                              RepairableBuildings.end());
    // As the building's own hints: let go of the repair popup while it exists.
    if (supportHints != nullptr)
    {
        supportHints->RemoveAll();
    }
}

void cRepairableBuilding::OnCreated()
{
    cEarningBuilding::OnCreated();
    repairSign = childList->FindByPath("parent/repair");
    if (repairSign != nullptr)
    {
        object_steps::ShowNow(repairSign, false);
    }
}

void cRepairableBuilding::PlayWorkerAppear()
{
    object_steps::ShowNow(figure, true);
    PlayOnBoth(figure, "appear");
    figureState = 1;
}

void cRepairableBuilding::PlayWorkerDisappear()
{
    PlayOnBoth(figure, "disappear");
    figureState = 3;
}

void cRepairableBuilding::UpdateWorkerFigure()
{
    // figureState is 0 hidden, 1 appearing, 2 working, 3 disappearing. Each state waits for its
    // animation to end and then moves on, so a full pass goes 1, 2, 3, 0. PlayWorkerDisappear may
    // jump straight to 3, and the figure is still hidden at the end.
    switch (figureState)
    {
    case 1:
        if (!PlaysOnEither(figure, "appear"))
        {
            PlayOnBoth(figure, "working");
            figureState = 2;
        }
        break;
    case 2:
        if (!PlaysOnEither(figure, "working"))
        {
            PlayOnBoth(figure, "disappear");
            figureState = 3;
        }
        break;
    case 3:
        if (!PlaysOnEither(figure, "disappear"))
        {
            object_steps::ShowNow(figure, false);
            figureState = 0;
        }
        break;
    default:
        break;
    }
}

void cRepairableBuilding::Update(float dt)
{
    // Falls in every update, also while broken or under a job; OnRepairDone sets it back to 0.
    breakdownCountdown -= dt;
    UpdateWorkerFigure();
    const bool finishing = RunningLevelLink != nullptr && RunningLevelLink->IsFinishing();
    if (!finishing && owned && broken && buildState == kBuildingWorking)
    {
        // The level's materials may have changed: the warning colour follows.
        repairPopup->SetMaterials(repairMaterials);
    }
    cEarningBuilding::Update(dt);
}

void cRepairableBuilding::Break()
{
    if (Selected() == this)
    {
        CloseBuildingMenu();
    }
    ShowIncome(false);
    if (RunningLevelLink != nullptr)
    {
        RunningLevelLink->PlaySound("break");
    }
    if (repairSign != nullptr)
    {
        // Drawn in the frame of the breakdown, which comes after the island's update.
        object_steps::ShowNow(repairSign, true);
    }
    repairPopup->SetMaterials(repairMaterials);
    if (repairPopup->workers != nullptr)
    {
        repairPopup->workers->state.SetProperty("text", std::to_string(repairWorkers));
    }
    // The popup is placed against the figure's "repair", its hint control.
    broken = true;
    PlayWorkerAppear();
    if (LevelPanelLink != nullptr)
    {
        LevelPanelLink->UpdateShortageWarning();
    }
}

bool cRepairableBuilding::CanAffordRepair() const
{
    // An intact building or an absent profile gives false. Workers are only compared here:
    // StartRepair deducts materials alone and passes the worker count to StartJob.
    return broken && CurrentGameProfile != nullptr && CurrentGameProfile->materials >= repairMaterials &&
           CurrentGameProfile->workers >= repairWorkers;
}

void cRepairableBuilding::OnRepairClicked()
{
    if (CanAffordRepair())
    {
        StartRepair();
        CloseBuildingMenu();
    }
}

void cRepairableBuilding::OnMenuClick()
{
    // On an intact building CanAffordRepair is false, so the click does nothing at this layer.
    OnRepairClicked();
}

void cRepairableBuilding::StartRepair()
{
    // Makes no cost test of its own: OnRepairClicked checks first, and a direct caller has to do
    // the same or the materials may fall below zero.
    CloseBuildingMenu();
    jobSound = "upgrade_process";
    if (CurrentGameProfile != nullptr)
    {
        CurrentGameProfile->materials -= repairMaterials;
    }
    if (LevelPanelLink != nullptr && CurrentGameProfile != nullptr)
    {
        LevelPanelLink->SetMaterials(CurrentGameProfile->materials);
        LevelPanelLink->RequestRefresh();
    }
    PlayWorkerDisappear();
    repairing = true;
    const float factor = RunningLevelLink != nullptr ? RunningLevelLink->RepairTimeFactor() : 1.0f;
    // A repair_time of 5 with a factor of 0.5 gives a job time of 2.5; without a running level the
    // time is used unchanged.
    StartJob(cBuildingManager::Instance()->repairingBars, repairWorkers, repairTime * factor);
    if (LevelPanelLink != nullptr)
    {
        LevelPanelLink->ClearFrozen();
    }
}

void cRepairableBuilding::OnRepairDone()
{
    cEarningBuilding::OnProgressDone();
    // Jobs other than a repair can end here too. The flag is read and cleared before the test, so
    // only a job begun by StartRepair goes on to mend the building.
    const bool repaired = repairing;
    repairing = false;
    if (!broken || !repaired)
    {
        return;
    }
    ShowIncome(owned);
    broken = false;
    breakdownCountdown = 0.0f;
    // The script runs with broken already false, so it meets a repaired building.
    CallScript("OnRepairComplete");
    if (repairSign != nullptr)
    {
        object_steps::ShowNow(repairSign, false);
    }
    PlayOnBoth(this, "repair_end");
    if (LevelPanelLink != nullptr)
    {
        LevelPanelLink->UpdateShortageWarning();
    }
}

void cRepairableBuilding::OnProgressDone()
{
    OnRepairDone();
}
