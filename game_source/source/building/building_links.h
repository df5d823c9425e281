#pragma once

// What buildings and walkers need of the running level and of the in-level
// panel, and nothing more: the level and the panel implement these and
// publish themselves in the two pointers below for as long as they live.
// Every caller checks the pointer, so a building made outside a level (a
// construction ghost, a test) simply does without.
//
// The level's side: it implements cLevelLink and sets RunningLevelLink in
// its constructor (clearing it first thing in its destructor); it owns a
// cJobList (job_list.h), calls its Update as the last step of its frame
// and Clear when it is hidden; it gives its grid GridBuildingCreator()
// (building_factory.h) and, as the grid's onBuild, CallBuildingEvent("OnBuild",
// ...); it places the player's buildings with PlacePlayerBuilding and the
// description's with PlaceBuildingAt (building.h); its "road_speed" setting
// writes WorkerRoadSpeed (worker.h); its opening sequence runs a
// cBuildingDrops (level_drops.h).
//
// The panel's side: the in-level panel implements cPanelLink and sets
// LevelPanelLink; the status panel holds a cWorkerCrew (worker_crew.h),
// gives it the panel as parent and its two worker texts when it binds, and
// forwards SetWorkers, DispatchWorkers and ReleaseWorkers to it.

#include <cstdint>
#include <string>
#include <vector>

#include "game_source/source/building_menu/building_menu.h"

class cBuilding;
class cJobList;
class cMapGrid;
class cScriptInterface;
struct CellRect;

class cLevelLink
{
public:
    virtual ~cLevelLink() = default;

    // Null before the level has a grid.
    virtual cMapGrid* Grid() = 0;
    // The buildings whose job waits for its workers.
    virtual cJobList* Jobs() = 0;
    // Takes a building off the grid and out of the job list: a finished
    // demolition, a bought ground plot.
    void FreeCells(cBuilding* building);
    // The cells where walkers enter and leave the road network.
    virtual const std::vector<CellRect>& WorkAreas() const = 0;
    // The level's script; null without one.
    virtual cScriptInterface* Script() = 0;
    // A key of the level's sound map, played once; nothing for an unknown key.
    virtual void PlaySound(const std::string& key) = 0;
    // Every instance of the key's sound.
    virtual void StopSound(const std::string& key) = 0;
    // The construction time's factor (research "str_3").
    virtual float BuildTimeFactor() const { return 1.0f; }
    // The level is being left for the map: buildings stop reacting.
    virtual bool IsFinishing() const { return false; }
    // The repair and upgrade times' factors (research "str_1", "str_2").
    virtual float RepairTimeFactor() const { return 1.0f; }
    virtual float UpgradeTimeFactor() const { return 1.0f; }
    // The script's "allow_demolish" flag: set, the menus hide "sell" and
    // "remove".
    virtual bool DemolishForbidden() const { return false; }
    // Set by the level's initialisation; the tourist waiting place reads
    // and clears it.
    virtual bool IsInitialized() const { return false; }
    virtual void ClearInitialized() {}
};

// The pages' two calls come from the building menu's cMenuPages.
class cPanelLink : public cMenuPages
{
public:
    virtual ~cPanelLink() = default;

    // The status panel's: the level money changes by the amount, shown as
    // floating text unless silent.
    virtual void ChangeMoney(int32_t amount, bool silent) = 0;
    // The status panel's: shows the profile's materials.
    virtual void SetMaterials(int32_t value) = 0;
    // The panel refreshes its current page at its next update.
    virtual void RequestRefresh() = 0;
    // The player acted: the level clock may run.
    virtual void ClearFrozen() = 0;
    // Script freeze, dialog pause, options, goals window or effect layer.
    virtual bool IsInputBlocked() const = 0;
    virtual void UpdateShortageWarning() {}
    // The status panel's income per cycle: the earning buildings add their
    // share every frame after the level has set it to 0.
    virtual void AddCycleIncome(int32_t amount) { (void)amount; }
    // The status panel's tourists (never below 0).
    virtual void AddTourists(int32_t amount) { (void)amount; }
    // The status panel's worker dispatch (cWorkerCrew does the work).
    virtual bool DispatchWorkers(int32_t count, cBuilding* building) = 0;
    virtual void ReleaseWorkers(cBuilding* building) = 0;
    // The status panel's: workers hired from the worker page.
    virtual void AddWorkers(int32_t) {}
    // The construction controller's mode: 0 none, 1 build, 3 demolish.
    virtual int32_t ControllerMode() const { return 0; }
    // The construction controller leaves its mode.
    virtual void CancelController() {}

    // The rating (how many tourists the island attracts), the tourists in
    // hotels or on their way, and the bags of the rest.
    virtual int32_t Rating() const { return 0; }
    virtual int32_t Tourists() const { return 0; }
    virtual void AddRating(int32_t amount) { (void)amount; }
    virtual void SetBags(int32_t count) { (void)count; }
    // Check-ins that play no "tourist_in".
    virtual void ClearPendingArrivals() {}
    // Held until the player's first action.
    virtual bool IsFrozen() const { return false; }
    // The selected building's menu on page 6; null without one.
    virtual cBuildingMenu* Menu() { return nullptr; }
    // The lowest screen y the buildings' popups may reach: the top of the
    // panel, tabs included; negative for no limit.
    virtual float PopupFloor() const { return -1.0f; }
};

// Set by the running level while it lives (cleared first thing in its
// destructor), and by the in-level panel.
extern cLevelLink* RunningLevelLink;
extern cPanelLink* LevelPanelLink;
