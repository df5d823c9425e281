/*
 * Builds, starts, restarts and takes down one island level. The constructor assembles the scene,
 * the helper objects, the grid and the bindings, and loads the script last. Start then shows the
 * window and runs Initialize, which resets everything a run changes; OnRestart goes through the
 * same Initialize with a fresh script. The level works on state it shares with other levels: the
 * game panel, the current profile, gActiveLevel and RunningLevelLink. A newer level may have taken
 * these over by the time an older one is destroyed, so the destructor checks that a link or
 * handler is still its own before clearing it.
 */
#include "game_source/source/level/level.h"

#include <algorithm>

#include "game_source/source/level/message_dialog.h"

#include "engine/source/dsound/sound_manager.h"
#include "engine/source/dsound/sound_player.h"
#include "engine/source/log/log.h"
#include "engine/source/resource/resource.h"
#include "engine/source/scene/object_manager.h"
#include "engine/source/scene/object_steps.h"
#include "engine/source/script/script_interface.h"
#include "engine/source/windows/screen_build/screen_build.h"
#include "game_source/source/building/building.h"
#include "game_source/source/building/building_factory.h"
#include "game_source/source/building/building_manager.h"
#include "game_source/source/building/tourist_wait.h"
#include "game_source/source/game_flow/game_flow.h"
#include "game_source/source/game_panel/game_panel.h"
#include "game_source/source/object_steps/object_steps.h"
#include "game_source/source/profile/game_profile.h"
#include "game_source/source/quest/quest_manager.h"
#include "game_source/source/results/results_window.h"
#include "game_source/source/script_api/game_script_api.h"

// Neither pointer owns its level. ReplaceActiveLevel and OnMap set them, and the destructor clears
// them only while they still name the level being destroyed.
cLevel* gActiveLevel = nullptr;
cLevel* gFinishingLevel = nullptr;

namespace
{

using object_steps::PlayOnBoth;

// GUI depth of the level's origin: behind the in-level panel (z 140 to
// 150), in front of the world map (z 180 and more).
constexpr float kLevelDepth = 170.0f;

// The rescue tourists' scenes, one per rescue model.
const char* const kRescueScenes[4] = {"tourist", "tourist_1", "tourist_2", "tourist_3"};

// Kept loaded while the level lives: the buildings' hover popups.
const char* const kPreloadedScenes[] = {"hotel_popup", "rating_popup", "income_popup", "help_popup",
                                        "hq_popup"};

// A handler bound by `level` to an object it does not own is dropped when
// the level goes (a newer level has replaced it otherwise).
void DropHandlerOf(cGameObject* object, const char* eventName, const cLevel* level)
{
    // The destructor passes the panel's options window without testing it, so null has to be
    // accepted here.
    if (object == nullptr)
    {
        return;
    }
    // The bound object's address tells whose handler it is. An entry with an empty delegate, or
    // one bound by another level, stays as it is.
    auto found = object->events.find(eventName);
    if (found != object->events.end() && found->second &&
        found->second->GetObject() == reinterpret_cast<intptr_t>(level))
    {
        object->SetEventHandler(eventName, SharedPointer<cDelegate>());
    }
}

} // namespace

cGamePanel* cLevel::Panel()
{
    return GamePanel();
}

cLevel::cLevel(const std::string& levelName, const LevelInfo& info)
    : cWindow(levelName, nullptr, false), levelInfo(info)
{
    // operator[] is used for its side effect: it enters the event name with an empty handler, so
    // the name is in the map before anyone binds to it.
    events["on_level_stop"];
    // Set ahead of the construction steps, so whatever they create can already reach this level
    // through the link.
    RunningLevelLink = this;
    PrepareGrid();
    BuildScene(levelName);
    cGamePanel* panel = Panel();
    if (panel != nullptr)
    {
        panel->status.levelObject = this;
    }
    CreateTouristWait();
    CreateHelicopter();
    PreloadPopupScenes();
    CreateIncomeTourist();
    CreateRescueTourists();
    BuildGridOnField(levelName);
    BindBuildHandlers(panel);
    BindSettings();
    RegisterScriptFunctions();
    // Kept as a member because the same delegate is handed to the goals window at each opening,
    // and the destructor recognises it there by its pointer.
    goalClosedHandler = MakeDelegate(this, &cLevel::OnGoalClosed);
    ReplaceActiveLevel();
    FillSoundMap();
    BindOptionsHandlers(panel);

    // The script's state sees the functions registered above.
    script.Assign(levelName);
    // Runs last, when the scene, grid, sounds and handlers are in place. It is called once per
    // level object; a restart calls only the script's "Initialize".
    CallScript("OnLoading");
}

void cLevel::PrepareGrid()
{
    grid.Init();
    grid.creator = GridBuildingCreator();
    // The cast is unchecked. It holds as long as the creator set above makes nothing but cBuilding
    // objects for this grid.
    grid.onBuild = [](cGridBuilding* building)
    { CallBuildingEvent("OnBuild", static_cast<cBuilding*>(building)); };
}

void cLevel::BuildScene(const std::string& levelName)
{
    // "stuff" is added only on top of a level scene that was really built; if the level's own
    // scene fails, the second one is not tried.
    if (BuildFromNamedScene(this, levelName) && SceneExists("stuff"))
    {
        BuildFromNamedScene(this, "stuff");
    }
    CompleteLoading();
    // The island lies behind the in-level panel and in front of the map
    // (the scene's root sets the level's own matrix); the grid lays its
    // road tiles just in front of the level's origin.
    Matrix4 local = transform.local;
    local.SetTranslation(Vector3(0.0f, 0.0f, kLevelDepth));
    transform.SetLocalMatrix(local);
    UpdateWorld(true, true);
}

void cLevel::CreateTouristWait()
{
    touristWait = new cTouristWait("wait", this);
    Matrix4 away;
    // Given as a world matrix, so the level's own depth is not added to it.
    away.SetTranslation(Vector3(-1000.0f, -1000.0f, 1000.0f));
    touristWait->transform.SetWorldMatrix(away);
}

void cLevel::CreateHelicopter()
{
    helicopter = new cGameObject("helicopter", this);
    BuildFromNamedScene(helicopter, "helicopter");
    object_steps::ShowNow(helicopter, false);
}

void cLevel::PreloadPopupScenes()
{
    for (const char* scene : kPreloadedScenes)
    {
        SceneResourceHandle handle;
        handle.Assign(scene);
        // A scene that gives no handle is skipped. For the others the copy in the list is what
        // keeps the scene loaded once the local handle goes out of scope.
        if (handle)
        {
            preloadedScenes.push_back(handle);
        }
    }
}

void cLevel::CreateIncomeTourist()
{
    incomeTourist = new cGameObject("income", this);
    BuildFromNamedScene(incomeTourist, "income_tourist");
    object_steps::ShowNow(incomeTourist, false);
}

// The slot index is the rescue model's number, so a missing scene leaves a null in its own slot
// and does not shift the later ones. With "tourist_1" absent and "tourist_2" present, slot 1 is
// null and slot 2 is filled. Users of the array must therefore test each entry.
void cLevel::CreateRescueTourists()
{
    for (int k = 0; k < 4; ++k)
    {
        // Only the first is required; more rescue models come with research.
        if (k > 0 && !SceneExists(kRescueScenes[k]))
        {
            continue;
        }
        auto* holder = new cGameObject("tourist", this);
        BuildFromNamedScene(holder, kRescueScenes[k]);
        // The slot points at the scene's first child, not at the holder; a scene that built no
        // child leaves it null.
        rescueTourists[k] = holder->GetChildren().empty() ? nullptr : holder->GetChildren().front();
        if (rescueTourists[k] != nullptr)
        {
            object_steps::ShowNow(rescueTourists[k], false);
        }
    }
}

void cLevel::BuildGridOnField(const std::string& levelName)
{
    if (cGameObject* field = childList->FindChild("field"))
    {
        grid.BuildFromGround(this, field);
    }
    else
    {
        LOGF(2, "%s: the scene has no \"field\"; the level has no cells", levelName.c_str());
    }
    // The grid gets the address of the list, not a copy, so the images LoadRoads fills in later
    // are seen without telling the grid again.
    grid.roadImages = &roadImages;
}

void cLevel::BindBuildHandlers(cGamePanel* panel)
{
    if (panel != nullptr)
    {
        panel->status.SetWorkers(0, 0);
        panel->SetEventHandler("on_build", MakeDelegate(this, &cLevel::OnBuild));
        panel->SetEventHandler("on_cancel_build", MakeDelegate(this, &cLevel::OnCancelBuild));
    }
}

void cLevel::ReplaceActiveLevel()
{
    // An older level in any other state is left alone here; its own ChangeState marks it for
    // deletion once it closes.
    if (gActiveLevel != nullptr && gActiveLevel != this && gActiveLevel->GetState() == kClosed)
    {
        gActiveLevel->MarkForDelete();
    }
    gActiveLevel = this;
}

void cLevel::BindOptionsHandlers(cGamePanel* panel)
{
    if (panel != nullptr && panel->inGameOptions != nullptr)
    {
        panel->inGameOptions->SetEventHandler("on_restart", MakeDelegate(this, &cLevel::OnRestart));
        panel->inGameOptions->SetEventHandler("on_map", MakeDelegate(this, &cLevel::OnMap));
    }
}

cLevel::~cLevel()
{
    // A level replaced by a newer one leaves the newer one's panel state
    // alone; the last level (or one going at exit) undoes its own.
    const bool lastLevel = gActiveLevel == this || gActiveLevel == nullptr;
    // The script's state, a message window's callback or a results window
    // may still call in: nothing of this level answers any more.
    if (cGameScriptApi::IsAlive())
    {
        cGameScriptApi::Instance()->UnbindLevel(this);
    }
    if (cResultsWindow* results = gResultsWindow.load(std::memory_order_acquire))
    {
        DropHandlerOf(results, "on_close", this);
    }
    if (RunningLevelLink == this)
    {
        RunningLevelLink = nullptr;
    }
    // Before the window base deletes the children: each leaves `dialogs`.
    while (!dialogs.empty())
    {
        // The loop removes nothing itself: it relies on each dialog taking itself out of the list
        // as it is destroyed. Otherwise the same pointer would be deleted again.
        delete dialogs.back();
    }
    cGamePanel* panel = Panel();
    if (panel != nullptr)
    {
        if (panel->status.levelObject == this)
        {
            panel->status.levelObject = nullptr;
        }
        DropHandlerOf(panel, "on_build", this);
        DropHandlerOf(panel, "on_cancel_build", this);
        // With a newer level active, cancelling the construction mode or the income pause would
        // disturb that level's play.
        if (lastLevel)
        {
            ReleasePanel();
        }
        DropHandlerOf(panel->inGameOptions, "on_restart", this);
        DropHandlerOf(panel->inGameOptions, "on_map", this);
        // Compared by pointer, so a callback that a newer level gave the goals window survives.
        if (panel->goals.closeCallback.Get() == goalClosedHandler.Get())
        {
            panel->goals.closeCallback = SharedPointer<cDelegate>();
        }
    }
    if (gActiveLevel == this)
    {
        gActiveLevel = nullptr;
    }
    if (gFinishingLevel == this)
    {
        gFinishingLevel = nullptr;
    }
    // pendingEvents holds plain pointers to events owned by timedEvents, so it is emptied before
    // its owners.
    pendingEvents.clear();
    timedEvents.clear();
    retiredEvents.clear();
    periodicEvents.clear();
    goalClosedHandler = SharedPointer<cDelegate>();
    jobs.Clear();
    drops.queue.clear();
    // Needs the script's interface to tell whose control to return, so it must come before the
    // script is released.
    ReturnControl();
    // The script goes before the objects its state may still name.
    script.Release();
}

void cLevel::Show()
{
    Start();
}

void cLevel::Start()
{
    // Without this guard a second call would run Initialize again and wipe a level already in
    // play.
    if (GetState() == kAppearing || GetState() == kWorking)
    {
        return;
    }
    auto levelMusic = soundMap.find("music");
    if (levelMusic != soundMap.end() && levelMusic->second)
    {
        cSoundManager::Instance()->PlayMusic(levelMusic->second);
    }
    // The qualified call matters: this class's own Show leads straight back to Start.
    cWindow::Show();
    drownTimer = 0.0f;
    timerCountdown = -1.0f;
    if (cGamePanel* panel = Panel())
    {
        panel->status.RefreshCounters();
        panel->state.SetEnabled(true);
    }
    // The periodic events exist before the script's "Initialize" runs, so ApplyCheckPeriods has
    // events to update from then on.
    RebuildPeriodicEvents();
    Initialize();
}

// Makes one drowning, one refill and one breakdown event for the whole level, plus one sale event
// for each building type with a positive buying period. With three types configured, two of them
// selling, that is 3 + 2 = 5 events, and the refill and breakdown events each list all three types
// as targets.
void cLevel::RebuildPeriodicEvents()
{
    periodicEvents.clear();
    const cEventActionFactory& factory = cEventActionFactory::Instance();
    auto make = [&](const char* type, float period, float duration) -> cLevelEvent*
    {
        cLevelEvent* event = factory.Create(type, this);
        if (event == nullptr)
        {
            return nullptr;
        }
        event->periodic = true;
        event->time = period;
        event->duration = duration;
        // The list takes ownership. The plain pointer returned stays valid while the list grows,
        // because only the owning pointers move, not the events.
        periodicEvents.emplace_back(event);
        return event;
    };
    if (cLevelEvent* drown = make("drown_tourist", drownCheck, 0.0f))
    {
        drown->targets.push_back("1");
    }
    cLevelEvent* refill = make("run_out_of_stock", refillCheck, 0.0f);
    cLevelEvent* breakdown = make("breakdown", repairCheck, 0.0f);
    for (const auto& [type, config] : cBuildingManager::Instance()->configs)
    {
        if (config.periodicityBuyTime > 0.0f)
        {
            if (cLevelEvent* sale = make("sale_by_type", config.periodicityBuyTime, 20.0f))
            {
                sale->targets.push_back(type);
            }
        }
        for (cLevelEvent* event : {refill, breakdown})
        {
            if (event != nullptr)
            {
                event->targets.push_back(type);
            }
        }
    }
}

// Events are matched by type name and only their period changes; targets stay. The "sale_by_type"
// events are not touched, since their period comes from the building type's configuration.
void cLevel::ApplyCheckPeriods()
{
    for (const auto& event : periodicEvents)
    {
        if (event->typeName == "drown_tourist")
        {
            event->time = drownCheck;
        }
        else if (event->typeName == "run_out_of_stock")
        {
            event->time = refillCheck;
        }
        else if (event->typeName == "breakdown")
        {
            event->time = repairCheck;
        }
    }
}

// Puts the level at its opening state, for the first start and for each restart. The order
// matters: first the old run is cleared, then the script's "Initialize" sets the level up, and
// only then are the values read that the script may have changed. Research bonuses come after
// that, on top of the final starting values.
void cLevel::Initialize()
{
    for (cGameObject* tourist : rescueTourists)
    {
        if (tourist != nullptr)
        {
            object_steps::ShowNow(tourist, false);
        }
    }
    object_steps::ShowNow(helicopter, false);
    // A rescue cut short by a restart starts again from nothing: the
    // helicopter is back, nobody is in the water.
    rescueState = 0;
    sinking = false;
    if (incomeTourist != nullptr)
    {
        object_steps::ShowNow(incomeTourist, false);
    }
    // A pause of the run before (stop_level) ends with it.
    paused = false;
    cGamePanel* panel = Panel();
    if (panel != nullptr)
    {
        panel->frozen = true;
    }
    PlayOnBoth(this, "start");
    if (panel != nullptr)
    {
        panel->SelectPage(0, true);
    }
    levelTime = 14.0f;
    // currentAmbient may point at an entry of this list, so it is reset together with it.
    ambientSounds.clear();
    currentAmbient = nullptr;
    // The building menu closes with the buildings.
    jobs.Clear();
    if (CurrentGameProfile != nullptr)
    {
        CurrentGameProfile->ResetLevelState();
    }
    // Lays the grid again over the ground it already has; a level whose scene had no "field" has
    // none and skips this.
    if (grid.ground != nullptr)
    {
        grid.BuildFromGround(this, grid.ground);
    }
    if (panel != nullptr)
    {
        panel->status.Reset();
        panel->StartLevel();
    }
    CallScript("Initialize");
    if (touristWait != nullptr)
    {
        touristWait->ClearSuitcases();
    }
    if (panel != nullptr)
    {
        // Read after the script's "Initialize", so a number of people set there counts. The bags
        // are the part of the rating not yet taken by tourists: a rating of 10 with 4 tourists
        // gives 6.
        panel->status.rating = CurrentGameProfile != nullptr ? CurrentGameProfile->initialPeople : 0;
        panel->status.SetBags(panel->status.rating - panel->status.tourists);
    }
    // Every timed event is pending again, in the owners' order. This follows the script call
    // because the script may have loaded a new set of events, and pointers taken earlier would
    // then be stale.
    pendingEvents.clear();
    for (const auto& event : timedEvents)
    {
        pendingEvents.push_back(event.get());
    }
    ApplyResearchBonuses();
    // Stays off until the player closes the goals window; OnGoalClosed turns it on.
    fallEnabled = false;
    started = false;
    QueueFalls();
    initialized = true;
}

// The factors and the number of rescue models are assigned, but money, rating and medal times are
// added to. Call it once after each reset, or those bonuses pile up.
void cLevel::ApplyResearchBonuses()
{
    repairTimeFactor = IsResearched("str_1") ? 0.75f : 1.0f;
    upgradeTimeFactor = IsResearched("str_2") ? 0.75f : 1.0f;
    buildTimeFactor = IsResearched("str_3") ? 0.75f : 1.0f;
    // The highest step is tested first and decides alone: "tour_2" without "tour_3" gives 3,
    // whether or not "tour_1" is researched.
    rescueModels = IsResearched("tour_3") ? 4 : IsResearched("tour_2") ? 3 : IsResearched("tour_1") ? 2 : 1;
    cGamePanel* panel = Panel();
    cGameProfile* profile = CurrentGameProfile;
    if (IsResearched("dop_1") && profile != nullptr)
    {
        profile->money += 5000;
        if (panel != nullptr)
        {
            panel->status.SetMoney(profile->money);
            panel->status.refreshPending = true;
        }
    }
    if (IsResearched("dop_2") && panel != nullptr)
    {
        // Never below zero: a rating of -5 becomes 0, not -3, while 10 becomes 12.
        panel->status.rating = std::max(0, panel->status.rating + 2);
    }
    if (IsResearched("dop_3") && panel != nullptr)
    {
        // All three limits move by the same amount, so the gaps between them stay: 120 and 180
        // become 150 and 210.
        panel->status.goldTime += 30.0f;
        panel->status.silverTime += 30.0f;
        panel->status.bronzeTime += 30.0f;
    }
}

void cLevel::QueueFalls()
{
    drops.Prepare(grid);
}

void cLevel::ReleasePanel()
{
    cGamePanel* panel = Panel();
    if (panel == nullptr)
    {
        return;
    }
    // No ghost and no demolish cursor on the next island.
    panel->construction.Cancel();
    panel->SetIncomePaused(false);
}

void cLevel::ReturnControl()
{
    // The destructor can also run at exit, when the quest manager may already be gone.
    if (cQuestManager::IsAlive())
    {
        cQuestManager::Instance()->ReturnControlOf(Script());
    }
}

void cLevel::Hide()
{
    cGamePanel* panel = Panel();
    if (panel != nullptr)
    {
        panel->state.SetEnabled(false);
    }
    ReleasePanel();
    ReturnControl();
    Matrix4 local = transform.local;
    local.SetTranslation(Vector3(0.0f, 0.0f, -300.0f));
    transform.SetLocalMatrix(local);
    cWindow::Hide();
    jobs.Clear();
    // rescueIndex is used unchecked and must stay within 0 to 3; the slot itself may be null.
    if (rescueTourists[rescueIndex] != nullptr)
    {
        object_steps::ShowNow(rescueTourists[rescueIndex], false);
    }
    if (CurrentGameProfile != nullptr)
    {
        CurrentGameProfile->Save();
    }
    cQuestManager::Instance()->ClearHighlights();
}

void cLevel::ChangeState(int32_t newState)
{
    cWindow::ChangeState(newState);
    switch (newState)
    {
    case kAppearing:
        // The level shows no appear animation of its own.
        object_steps::HoldOnBoth(this, "appear");
        break;
    case kDisappearing:
        // The overlay starts covering the screen as the level begins to leave; IsDisappearDone
        // waits until it has finished appearing.
        if (cWindow* effect = TransitionOverlay())
        {
            effect->Show();
        }
        break;
    case kClosed:
        // The state is read back instead of trusting newState: if the base call ended in another
        // state, the level is not deleted.
        if (GetState() == kClosed)
        {
            MarkForDelete();
        }
        break;
    default:
        break;
    }
}

// Asked again until it returns true. It waits while the transition overlay is moving, tells a
// fully shown overlay to hide and waits again, and only with the overlay out of the way lets the
// window's own test decide. The goals window then opens on a visible level.
bool cLevel::IsAppearDone(float dt)
{
    if (cWindow* effect = TransitionOverlay())
    {
        if (effect->GetState() == kAppearing || effect->GetState() == kDisappearing)
        {
            return false;
        }
        if (effect->GetState() == kWorking)
        {
            effect->Hide();
            return false;
        }
    }
    if (!cWindow::IsAppearDone(dt))
    {
        return false;
    }
    if (cGamePanel* panel = Panel())
    {
        panel->goals.Open();
        // OnGoalClosed is what enables the falls and tells the script, so the level's play depends
        // on this callback being set at every opening.
        panel->goals.closeCallback = goalClosedHandler;
        panel->goals.closePending = true;
    }
    return true;
}

// The panel is hidden only once the overlay has finished appearing and the window itself is done,
// so the change happens behind it. The overlay is then told to hide.
bool cLevel::IsDisappearDone(float dt)
{
    cWindow* effect = TransitionOverlay();
    if (effect != nullptr && effect->GetState() == kAppearing)
    {
        return false;
    }
    if (!cWindow::IsDisappearDone(dt))
    {
        return false;
    }
    if (cGamePanel* panel = Panel())
    {
        panel->Hide();
    }
    if (effect != nullptr)
    {
        effect->Hide();
    }
    return true;
}

int cLevel::OnGoalClosed(intptr_t)
{
    fallEnabled = true;
    CallScript("on_goal_closed");
    return 0;
}

int cLevel::OnRestart(intptr_t)
{
    cBuildingManager::Instance()->LoadConfig();
    // Done while the old script is still held, since its interface identifies the control to
    // return.
    ReturnControl();
    // A fresh script state, its level variables too: the resource unloads
    // with its last reference.
    localVars.clear();
    // The plain pointer is used after the release to see whether the resource unloaded. This
    // counts on the resource object itself outliving its last reference.
    cResourceScript* old = script.Get();
    script.Release();
    if (old != nullptr && old->IsLoaded())
    {
        LOGF(1, "%s: the script is held elsewhere; the restart keeps its state", GetName().c_str());
    }
    script.Assign(GetName());
    Initialize();
    // A restart does not pass through IsAppearDone, so the goals window is opened and bound here
    // in the same way.
    if (cGamePanel* panel = Panel())
    {
        panel->goals.Open();
        panel->goals.closeCallback = goalClosedHandler;
        panel->goals.closePending = true;
    }
    PlayOnBoth(this, "working");
    return 0;
}

int cLevel::OnMap(intptr_t)
{
    // Set before the event fires, so that anything its handlers call already gets true from
    // IsFinishing.
    gFinishingLevel = this;
    FireEvent("on_level_stop");
    return 0;
}

int cLevel::OnBuild(intptr_t)
{
    grid.SetOverlayMode(true);
    return 0;
}

int cLevel::OnCancelBuild(intptr_t)
{
    grid.SetOverlayMode(false);
    return 0;
}

void cLevel::StopSound(const std::string& key)
{
    auto found = soundMap.find(key);
    if (found != soundMap.end() && found->second)
    {
        cSoundPlayer::Instance()->Stop(found->second);
    }
}

cScriptInterface* cLevel::Script()
{
    return script ? script->GetInterface() : nullptr;
}

bool cLevel::IsFinishing() const
{
    return gFinishingLevel == this;
}

void cLevel::PlaySound(const std::string& key)
{
    auto found = soundMap.find(key);
    if (found != soundMap.end() && found->second)
    {
        cSoundPlayer::Instance()->Play(found->second, false, false);
    }
}

// Returns 1 when a new layout was loaded. The old layout is deleted with its images, so
// roadImages, which points at those children, is emptied before the new scene is built.
int cLevel::LoadRoads(const std::string& layoutName)
{
    if (roadLayout != nullptr && roadLayout->GetName() == layoutName)
    {
        return 0;
    }
    delete roadLayout;
    roadImages.clear();
    roadLayout = new cGameObject(layoutName, this);
    object_steps::ShowNow(roadLayout, false);
    BuildFromNamedScene(roadLayout, layoutName);
    // Images are numbered from "road_0" and the search stops at the first gap, which keeps the
    // list index equal to the number. With "road_0", "road_1" and "road_3" the list holds two
    // images.
    for (int n = 0;; ++n)
    {
        cGameObject* image = roadLayout->childList->FindChild("road_" + std::to_string(n));
        if (image == nullptr)
        {
            break;
        }
        roadImages.push_back(image);
    }
    roadLayout->CompleteLoading();
    return 1;
}

void cLevel::CallScript(const char* functionName)
{
    if (script && script->GetInterface() != nullptr)
    {
        script->GetInterface()->CallFunction(functionName);
    }
}

void cLevel::CallScript(const char* functionName, float argument)
{
    if (script && script->GetInterface() != nullptr)
    {
        // The argument has to be pushed before the call that uses it.
        script->GetInterface()->PushFloat(argument);
        script->GetInterface()->CallFunction(functionName);
    }
}

void cLevel::FillSoundMap()
{
    // Pairs of the key passed to PlaySound and StopSound and the name of the sound resource. The
    // two often differ: "break" plays "breakdown".
    static const char* const kSounds[][2] = {
        {"place_building", "place_building"},
        {"building_process", "building_process"},
        {"demolish_process", "demolish_process"},
        {"upgrade_process", "upgrade_process"},
        {"money", "financial_operation"},
        {"drown", "drown_tourist"},
        {"break", "breakdown"},
        {"goal_complete", "goal_complete"},
        {"level_complete", "level_complete"},
        {"process_done", "process_done"},
        {"insert_tourist", "moving_tourist"},
        {"save_tourist", "save_tourist"},
        {"helicopter", "helicopter"},
        {"music", "track02game"},
    };
    for (const auto& [key, sound] : kSounds)
    {
        // A sound that could not be assigned still leaves its key with an empty handle, which is
        // why Start, PlaySound and StopSound test the handle as well as the key.
        soundMap[key].Assign(sound);
    }
}
