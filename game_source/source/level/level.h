#pragma once

// The playing window of one island level: built from the scene of the
// level's name, it holds the map grid, the level's script, its settings,
// the timed and periodic events, the buildings waiting for their workers,
// the rescue objects and the level's own variables. The game object builds
// it, attaches it and starts it; "on_level_stop" takes the player back to
// the map.
//
// Each frame runs a fixed sequence of named steps (Update); the steps of
// the hotel highlights, the ambient sounds, the tourist spawn, the
// drowning, the events and the jobs live in files of their own
// (level_tourist_spawn.cpp, ...), so each part of the gameplay grows in its
// own file.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/source/core/delegate.h"
#include "engine/source/core/shared_pointer.h"
#include "engine/source/dsound/resource_sound.h"
#include "engine/source/gui/window/window.h"
#include "engine/source/resource/scene/scene_resource.h"
#include "engine/source/script/resource_script.h"
#include "game_source/source/building/building_links.h"
#include "game_source/source/building/job_list.h"
#include "game_source/source/level/level_drops.h"
#include "game_source/source/level/level_event.h"
#include "game_source/source/level_info/level_info.h"
#include "game_source/source/map_grid/map_grid.h"

class cGamePanel;
class cMessageDialog;
class cScriptCall;
class cTouristWait;

class cLevel : public cWindow, public cLevelLink
{
public:
    // One ambient sound of `set_sound_effect`.
    struct AmbientSound
    {
        SoundResourceHandle sound;
        bool isMusic = false;
        float delay = 0.0f;
    };

    // Built from its scene with its script ("OnLoading" runs here); created
    // without a parent: the caller attaches it.
    cLevel(const std::string& levelName, const LevelInfo& info);
    ~cLevel() override;

    // The window's show: starts the level.
    void Show() override;
    // Music, the window shown, the panel enabled, the periodic events
    // rebuilt, then Initialize. A start while the level is already appearing or working
    // changes nothing, so the game object's second call is harmless.
    void Start();
    // The opening state: the "start" animations, the clock and the panel's
    // first page; counters, grid and events reset, then the script's
    // "Initialize" and the research bonuses.
    void Initialize();
    // The window's hide: the panel disabled, the profile saved, the quest
    // highlights cleared.
    void Hide() override;

    void Update(float dt) override;
    // The placement preview.
    void PreInput() override;
    // The values are the engine's: true keeps the input from the level's
    // children (the island's buildings) and lets it go on to the objects
    // behind.
    bool HandleInput() override;
    bool IsAppearDone(float dt) override;
    bool IsDisappearDone(float dt) override;
    void ChangeState(int32_t newState) override;

    // Reads a level description (the settings, the available types, the
    // buildings, the cells and the timed events).
    void LoadXml(const std::string& resourceName);
    // The setter of "road_load": 0 when that layout is loaded already.
    int LoadRoads(const std::string& layoutName);
    // Plays the sound of the key of the level's sound map; nothing for an
    // unknown key or a missing sound.
    void PlaySound(const std::string& key) override;
    void StopSound(const std::string& key) override;
    // What buildings and walkers reach of the level (FreeCells, cLevelLink's
    // own, works on these two).
    cMapGrid* Grid() override { return &grid; }
    cJobList* Jobs() override { return &jobs; }
    const std::vector<CellRect>& WorkAreas() const override { return workAreas; }
    cScriptInterface* Script() override;
    float BuildTimeFactor() const override { return buildTimeFactor; }
    float RepairTimeFactor() const override { return repairTimeFactor; }
    float UpgradeTimeFactor() const override { return upgradeTimeFactor; }
    // Set by the script's "allow_demolish", as the menus read it.
    bool DemolishForbidden() const override { return allowDemolish; }
    bool IsFinishing() const override;
    bool IsInitialized() const override { return initialized; }
    void ClearInitialized() override { initialized = false; }
    // A tourist falls into the water (the "drown_tourist" event); nothing
    // while a swimmer is in the water or the helicopter is out.
    void OnTouristDrown();
    // The results window's close: the script's "OnLevelComplete", then back
    // to the map.
    int OnLevelCompleteClosed(intptr_t);
    // The current rescue tourist, or null.
    cGameObject* CurrentSwimmer() const;

    // Handlers: the panel's "on_build" and "on_cancel_build", the options'
    // "on_restart" and "on_map", the goals window's close.
    int OnBuild(intptr_t);
    int OnCancelBuild(intptr_t);
    int OnRestart(intptr_t);
    int OnMap(intptr_t);
    int OnGoalClosed(intptr_t);

    // Calls the script's global function without arguments, or with one
    // number; nothing without a script.
    void CallScript(const char* functionName);
    void CallScript(const char* functionName, float argument);

    // The game's in-level panel, or null.
    static cGamePanel* Panel();

    LevelInfo levelInfo;
    ScriptResourceHandle script;
    // The level's own script variables (get_loc_var, set_loc_var).
    std::map<std::string, std::string> localVars;
    std::vector<SceneResourceHandle> preloadedScenes;
    std::map<std::string, SoundResourceHandle> soundMap;
    std::vector<AmbientSound> ambientSounds;
    AmbientSound* currentAmbient = nullptr;
    float ambientTimer = -1.0f;
    float levelTime = 14.0f;
    float spawnTimer = 0.0f;
    // The level's waiting place "wait", a child far off the map.
    cTouristWait* touristWait = nullptr;
    // Timed events by ascending time, owned; those not fired yet, in the
    // same order.
    std::vector<std::unique_ptr<cLevelEvent>> timedEvents;
    std::vector<cLevelEvent*> pendingEvents;
    std::vector<std::unique_ptr<cLevelEvent>> periodicEvents;
    // A description read while a timed event fires (from a script event it
    // raised) replaces the events: the old ones wait here until the firing
    // is over, and the generation tells the events step its list is new.
    std::vector<std::unique_ptr<cLevelEvent>> retiredEvents;
    uint32_t timedEventsGeneration = 0;
    bool tickingEvents = false;
    // Where walkers enter and leave the roads.
    std::vector<CellRect> workAreas;
    // The description's owned buildings waiting for their drop.
    cBuildingDrops drops;
    cMapGrid grid;
    std::vector<cGameObject*> roadImages;
    // The buildings whose job waits for its workers.
    cJobList jobs;
    cGameObject* roadLayout = nullptr;
    int32_t rescueIndex = 0;
    cGameObject* rescueTourists[4] = {nullptr, nullptr, nullptr, nullptr};
    cGameObject* incomeTourist = nullptr;
    cGameObject* helicopter = nullptr;
    int32_t rescueState = 0;
    CellRect drownRect;
    // The message windows of display_dlg still open (children of the level).
    std::vector<cMessageDialog*> dialogs;
    bool completed = false;
    bool paused = false;
    bool sinking = false;
    bool fallEnabled = false;
    bool started = false;
    bool allowDemolish = false;
    SharedPointer<cDelegate> goalClosedHandler;
    float repairTimeFactor = 1.0f;
    float buildTimeFactor = 1.0f;
    float upgradeTimeFactor = 1.0f;
    int32_t rescueModels = 1;
    bool initialized = false;
    int32_t rescueRewards[4] = {1500, 2000, 2500, 3000};
    int32_t placeCell = 0;
    bool canPlace = false;
    bool allowDrown = true;
    float drownCheck = 10.0f;
    float drownTimer = 0.0f;
    // Percent; 0 keeps the level's own drowning test off.
    float drownProbability = 0.0f;
    float repairCheck = 20.0f;
    float refillCheck = 10.0f;
    float timerCountdown = -1.0f;
    float randomStart = -1.0f;

private:
    // ---- the construction's steps, in their order ----
    // The grid's building maker, and its "OnBuild" call into the script.
    void PrepareGrid();
    // The scene of the level's name and "stuff" built in, loaded, and the
    // level set at its depth between the panel and the map.
    void BuildScene(const std::string& levelName);
    // The waiting place "wait", far off the map.
    void CreateTouristWait();
    // The rescue's helicopter, hidden.
    void CreateHelicopter();
    // The hover popups' scenes kept loaded while the level lives.
    void PreloadPopupScenes();
    // The rescue's floating reward "income", hidden.
    void CreateIncomeTourist();
    // One hidden rescue tourist per rescue scene there is (the first is
    // always tried).
    void CreateRescueTourists();
    // The grid over the scene's "field" (logged when there is none).
    void BuildGridOnField(const std::string& levelName);
    // The panel's workers at 0, its "on_build" and "on_cancel_build" bound.
    void BindBuildHandlers(cGamePanel* panel);
    // This level becomes the active one; a closed one before it goes.
    void ReplaceActiveLevel();
    // The options' "on_restart" and "on_map" bound.
    void BindOptionsHandlers(cGamePanel* panel);

    void BindSettings();
    void FillSoundMap();
    void RegisterScriptFunctions();
    void RebuildPeriodicEvents();
    // The description's check periods given to the periodic events built
    // already ("drown_check", "refill_check", "repair_check").
    void ApplyCheckPeriods();
    // What a level set on the shared panel and the rescue, undone as it
    // starts or goes: the dialog pause, the construction mode.
    void ReleasePanel();
    // The control this level's script took from the player is given back.
    void ReturnControl();
    void ApplyResearchBonuses();
    void QueueFalls();

    // The description's elements.
    void PlaceBuildingFromXml(const cXmlNode* element);
    void SetCellFromXml(const cXmlNode* element);
    void ReadEvents(const cXmlNode* element);

    // ---- the frame's steps, in their order ----
    void UpdateHotelHighlights();
    void UpdateAmbientSounds(float dt);
    float EffectiveStep(float dt) const;
    void SpawnTourists(float dt);
    void UpdateOpening(float dt);
    void ClearSafeCells();
    void UpdateTimedEvents();
    bool IsRandomGateOpen() const;
    void UpdatePeriodicEvents(float step);
    void TestDrowning();
    void UpdateRescue(float step);
    void FlyHelicopterIn(float step);
    // A swimmer or the helicopter is out.
    bool IsDrowningRunning() const;
    // The rescue tourist of that index struggling on a random water cell;
    // false when there is no such tourist or no water cell for it.
    bool PutSwimmerInWater(int32_t index);
    cGameObject* SwimmerFocus() const;
    void UpdateIncomeTourist();
    void UpdateScriptTimer(float step);
    void UpdateJobs();

    // ---- the click's steps ----
    bool ClickRescue();
    void ClickIsland();

    // ---- the level script functions (the argument is the cScriptCall*) ----
    int BuildCustom(intptr_t call);
    int CustomCommand(intptr_t call);
    int BuildingCount(intptr_t call);
    int Upgrade(intptr_t call);
    int GetLocVar(intptr_t call);
    int SetLocVar(intptr_t call);
    int LoadXmlFunction(intptr_t call);
    int SetBuildingParam(intptr_t call);
    int LevelComplete(intptr_t call);
    int StopLevel(intptr_t call);
    int StartAnimation(intptr_t call);
    int BreakBuilding(intptr_t call);
    int SetSoundEffect(intptr_t call);
    int DisplayDialog(intptr_t call);
    int StartRandomAt(intptr_t call);
    int SetFall(intptr_t call);
    int AllowDemolish(intptr_t call);
    int AllowDrown(intptr_t call);
    int PlayTime(intptr_t call);
};

// The active level (the newest one built) and the one being left; see the
// level's constructor and destructor. Buildings and walkers reach the
// running level through RunningLevelLink.
extern cLevel* gActiveLevel;
extern cLevel* gFinishingLevel;
