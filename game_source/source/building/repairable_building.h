#pragma once

// A building that can break down: broken, it earns nothing until the player
// pays the repair's materials and its workers have done the repair job. A
// small repair figure comes up over a broken building and goes once the
// repair is paid for. Every repairable building is in RepairableBuildings
// while it lives; the breakdown event, the first support building and the
// status panel's shortage warning walk it.

#include <cstdint>
#include <string>
#include <vector>

#include "game_source/source/building/earning_building.h"

class cHintManager;
class cRepairPopup;

class cRepairableBuilding : public cEarningBuilding
{
public:
    // Seconds a breakdown stays off once something holds the countdown.
    static constexpr float kBreakdownHold = 5.0f;

    cRepairableBuilding(const std::string& type, cGameObject* level);
    ~cRepairableBuilding() override;

    // The base's, then the breakdown sign hidden.
    void OnCreated() override;
    // The countdown, the figure, then the base update and the income.
    void Update(float dt) override;
    // The repair's end (after the earning and base completions).
    void OnProgressDone() override;
    // An owned building clicked: the repair when broken and affordable.
    void OnMenuClick() override;
    bool IsBroken() const override { return broken; }

    // Due for a breakdown: the countdown is below 0.
    virtual bool IsBreakdownDue() const { return breakdownCountdown < 0.0f; }
    virtual bool IsHotel() const { return false; }

    // Breaks the building (the breakdown event, the level script).
    void Break();
    // Pays the materials and starts the repair job; the caller has checked
    // that the building is broken and the repair is affordable.
    void StartRepair();
    // Broken, and the level's materials and worker total cover the repair.
    bool CanAffordRepair() const;

    // Hold the countdown at kBreakdownHold (a support building in range).
    float breakdownCountdown = 0.0f;
    bool broken = false;
    // The running job is the repair: only its end mends the building (a
    // cancelled demolition or a sale of a broken building does not).
    bool repairing = false;
    int32_t repairMaterials = 2;
    int32_t repairWorkers = 1;
    float repairTime = 5.0f;

    // The repair figure: 0 hidden, 1 appearing, 2 working, 3 disappearing.
    int32_t figureState = 0;
    cGameObject* figure = nullptr;
    // "parent/repair", the breakdown sign.
    cGameObject* repairSign = nullptr;
    // Shown when the pointer rests on the figure: the repair's needs.
    cRepairPopup* repairPopup = nullptr;

protected:
    void PlayWorkerAppear();
    void PlayWorkerDisappear();
    void UpdateWorkerFigure();
    // The repair layer's completion, which the upgrade layer runs first.
    void OnRepairDone();
    // The repair click (the upgrade layer's click runs it too).
    void OnRepairClicked();
};

// Every repairable building alive, in order of construction.
extern std::vector<cRepairableBuilding*> RepairableBuildings;
