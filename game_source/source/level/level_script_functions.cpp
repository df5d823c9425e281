// The nineteen level-bound script functions, registered by every new level
// (so they act on the newest one). Each takes the cScriptCall* as its
// argument. Buildings reach the script as ids of the script object table;
// a function that takes one looks the object up and then makes sure it is
// in the list the function works on, so an id of anything else does nothing.

#include <algorithm>

#include "engine/source/log/log.h"
#include "engine/source/scene/object_steps.h"
#include "engine/source/script/script_server.h"
#include "engine/source/windows/screen_build/screen_build.h"
#include "game_source/source/building/building.h"
#include "game_source/source/building/repairable_building.h"
#include "game_source/source/building/scripted_building.h"
#include "game_source/source/building/upgradable_building.h"
#include "game_source/source/game_panel/game_panel.h"
#include "game_source/source/level/level.h"
#include "game_source/source/level/message_dialog.h"
#include "game_source/source/profile/game_profile.h"
#include "game_source/source/quest/quest_manager.h"
#include "game_source/source/results/results_window.h"
#include "game_source/source/script_api/game_script_api.h"

namespace
{

// Each function receives the script call packed in an intptr_t, as the delegates carry it. This
// turns it back into the pointer, so the argument must come from the script binding and from
// nowhere else.
cScriptCall* Call(intptr_t call)
{
    return reinterpret_cast<cScriptCall*>(call);
}

// The object of the script's handle at that position, or null.
cGameObject* HandleArgument(intptr_t call, int position)
{
    // Both variables start as null, and the null test after the first lookup decides whether the
    // second is tried. A handle that neither lookup resolves comes back as null, which the callers
    // have to expect.
    cGameObject* object = nullptr;
    Call(call)->GetObject(position, object);
    if (object == nullptr)
    {
        // The buildings' own events hand them out as buildings.
        cBuilding* building = nullptr;
        Call(call)->GetObject(position, building);
        object = building;
    }
    return object;
}

// The building of the grid's list that the handle names, or null.
cBuilding* GridBuilding(cMapGrid& grid, const cGameObject* object)
{
    // Without this test a null handle could match a grid entry whose GridObject() is null too.
    if (object == nullptr)
    {
        return nullptr;
    }
    for (cGridBuilding* placed : grid.buildings)
    {
        // The list holds cGridBuilding pointers and the handle gives a cGameObject, so both sides
        // are compared as game objects. The cast on a match can still give null, when the placed
        // object is no cBuilding; callers then treat it like an unknown handle.
        if (placed->GridObject() == object)
        {
            return dynamic_cast<cBuilding*>(placed);
        }
    }
    return nullptr;
}

// Result index of a medal: 4 gold, 3 silver, 2 bronze, 1 passed without one.
int32_t ResultIndexOf(int32_t medal)
{
    // A higher index means a better result, the reverse of the medal numbers, so LevelComplete can
    // compare results with a plain "less than". Silver, medal 2, becomes 3 and beats a stored
    // bronze of 2. The default also takes the 0 that stands in when there is no panel, which keeps
    // the index within 1 to 4 for ratingByResult.
    switch (medal)
    {
    case 1:
        return 4;
    case 2:
        return 3;
    case 3:
        return 2;
    default:
        return 1;
    }
}

// building_count's parameter test; only upgradable buildings can fail it.
bool BuildingMatchesParam(const cBuilding& building, const std::string& parameter, int value)
{
    // A building that is not upgradable passes whatever the parameter is, so the filter narrows
    // the count among upgradable buildings only.
    const auto* upgradable = dynamic_cast<const cUpgradableBuilding*>(&building);
    return upgradable == nullptr || upgradable->MatchesParam(parameter, value);
}

// break_building: the repairable building of the handle breaks.
void BreakRepairable(const cGameObject* object)
{
    for (cRepairableBuilding* building : RepairableBuildings)
    {
        if (building == object)
        {
            // The loop is left right after the break, so it does not go on through the list if
            // Break() changes it.
            building->Break();
            return;
        }
    }
}

} // namespace

void cLevel::RegisterScriptFunctions()
{
    using Method = int (cLevel::*)(intptr_t);
    // The table holds member pointers without an object, so one static copy serves every level;
    // MakeDelegate ties each entry to this level. A new script function needs a row here, with the
    // exact name the scripts call.
    static const std::pair<const char*, Method> kFunctions[] = {
        {"build_custom", &cLevel::BuildCustom},
        {"custom_command", &cLevel::CustomCommand},
        {"building_count", &cLevel::BuildingCount},
        {"upgrade", &cLevel::Upgrade},
        {"get_loc_var", &cLevel::GetLocVar},
        {"set_loc_var", &cLevel::SetLocVar},
        {"load_xml", &cLevel::LoadXmlFunction},
        {"set_building_param", &cLevel::SetBuildingParam},
        {"level_complete", &cLevel::LevelComplete},
        {"stop_level", &cLevel::StopLevel},
        {"start_animation", &cLevel::StartAnimation},
        {"break_building", &cLevel::BreakBuilding},
        {"set_sound_effect", &cLevel::SetSoundEffect},
        {"display_dlg", &cLevel::DisplayDialog},
        {"start_random_at", &cLevel::StartRandomAt},
        {"set_fall", &cLevel::SetFall},
        {"allow_demolish", &cLevel::AllowDemolish},
        {"allow_drow", &cLevel::AllowDrown},
        {"play_time", &cLevel::PlayTime},
    };
    cGameScriptApi* api = cGameScriptApi::Instance();
    for (const auto& [functionName, method] : kFunctions)
    {
        api->RegisterLevelFunction(functionName, MakeDelegate(this, method));
    }
}

int cLevel::BuildCustom(intptr_t call)
{
    // The cell and type are read before the grid is touched. The creator is then swapped for this
    // single placement, which lets PlaceBuilding do its usual work while the object it creates
    // comes from CreateScriptedBuilding.
    int cell = 0;
    std::string type;
    Call(call)->GetInt(1, cell);
    Call(call)->GetString(2, type);
    // The grid's placement, with a scripted building whatever the type.
    cMapGrid::BuildingCreator usual = grid.creator;
    grid.creator = [](cGameObject* owner, const std::string& typeName) -> cGridBuilding*
    { return CreateScriptedBuilding(owner, typeName); };
    cGridBuilding* placed = grid.PlaceBuilding(cell, type, true);
    // The usual creator has to come back before anything else is placed, or later buildings on
    // this grid would be created as scripted ones too.
    grid.creator = usual;
    // Results reach the script through the Push calls, not through the returned 0. A handle of 0
    // tells the script that nothing was placed.
    Call(call)->PushInt(placed != nullptr ? ScriptHandleOf(placed->GridObject()) : 0);
    return 0;
}

int cLevel::CustomCommand(intptr_t call)
{
    const cGameObject* object = HandleArgument(call, 1);
    std::string command;
    Call(call)->GetString(2, command);
    for (cScriptedBuilding* building : ScriptedBuildings())
    {
        if (building == object)
        {
            // The command gets the whole script call, so it can read further arguments itself. The
            // loop ends straight afterwards, so a command that changes the list of scripted
            // buildings does not disturb it.
            building->RunCommand(command, *Call(call));
            break;
        }
    }
    return 0;
}

int cLevel::BuildingCount(intptr_t call)
{
    std::string type;
    Call(call)->GetString(1, type);
    // Counts the player's own buildings unless told otherwise. With ("hotel", "player_own", false)
    // it counts those the player does not own; with ("hotel", "upgrade", 2) the second argument is
    // a parameter name, and ownership stays at true.
    bool owned = true;
    std::string parameter;
    int value = 0;
    // The second argument has a meaning only together with a third, so a call with just two
    // arguments counts by type alone.
    if (Call(call)->GetArgCount() > 2)
    {
        std::string second;
        Call(call)->GetString(2, second);
        if (second == "player_own")
        {
            Call(call)->GetBool(3, owned);
        }
        else
        {
            parameter = second;
            Call(call)->GetInt(3, value);
        }
    }
    int count = 0;
    for (cGridBuilding* placed : grid.buildings)
    {
        const auto* building = dynamic_cast<const cBuilding*>(placed);
        if (building == nullptr || building->GetName() != type || building->owned != owned)
        {
            continue;
        }
        // Buildings in other states are left out, so a script waiting for a count does not see a
        // building before it reaches one of these two states.
        if (building->buildState != kBuildingWorking && building->buildState != 2)
        {
            continue;
        }
        if (!parameter.empty() && !BuildingMatchesParam(*building, parameter, value))
        {
            continue;
        }
        ++count;
    }
    Call(call)->PushInt(count);
    return 0;
}

int cLevel::Upgrade(intptr_t call)
{
    if (cBuilding* building = GridBuilding(grid, HandleArgument(call, 1)))
    {
        std::string upgradeLevel;
        Call(call)->GetString(2, upgradeLevel);
        // The level goes on as text through the property table, the same way the description's
        // "upgrade" attribute does, so both take one path into the building.
        building->state.SetProperty("upgrade", upgradeLevel);
    }
    return 0;
}

int cLevel::GetLocVar(intptr_t call)
{
    std::string variable;
    Call(call)->GetString(1, variable);
    // Values are kept as text, and SetLocVar writes the same table; a script that stores a number
    // gets its text back.
    Call(call)->PushString(localVars[variable]);
    return 0;
}

int cLevel::SetLocVar(intptr_t call)
{
    std::string variable;
    std::string value;
    Call(call)->GetString(1, variable);
    Call(call)->GetString(2, value);
    localVars[variable] = value;
    return 0;
}

int cLevel::LoadXmlFunction(intptr_t call)
{
    std::string variable;
    Call(call)->GetString(1, variable);
    // This replaces the pending events, the work areas and the types on offer instead of adding to
    // them. An event's own action may get here, and LoadXml keeps the running event alive for that
    // case.
    LoadXml(variable);
    return 0;
}

int cLevel::SetBuildingParam(intptr_t call)
{
    if (cBuilding* building = GridBuilding(grid, HandleArgument(call, 1)))
    {
        std::string property;
        std::string value;
        Call(call)->GetString(2, property);
        Call(call)->GetString(3, value);
        building->state.SetProperty(property, value);
    }
    return 0;
}

int cLevel::LevelComplete(intptr_t)
{
    // The sound plays on every call, while the block below runs once per level because of the
    // completed flag.
    PlaySound("level_complete");
    if (!completed)
    {
        cGamePanel* panel = Panel();
        const int32_t medal = panel != nullptr ? panel->status.GetMedal() : 0;
        const int32_t result = ResultIndexOf(medal);
        if (cGameProfile* profile = CurrentGameProfile)
        {
            LevelResult& stored = profile->levelResults[GetName()];
            // Only a better result overwrites the record, and the tourist count goes with it, so
            // the two belong to the same run. With a stored 2, a silver run gives 3 and replaces
            // both; a bronze run gives 2 and leaves them.
            if (stored.medal < result)
            {
                stored.medal = result;
                stored.tourists = panel != nullptr ? panel->status.tourists : 0;
            }
            // A worse replay stores nothing but still earns its points.
            AddSaturated(profile->researchPoints, levelInfo.ratingByResult[static_cast<size_t>(result)]);
        }
        if (panel != nullptr)
        {
            panel->frozen = true;
        }
        completed = true;
        if (cResultsWindow* results = gResultsWindow.load(std::memory_order_acquire))
        {
            results->SetEventHandler("on_close", MakeDelegate(this, &cLevel::OnLevelCompleteClosed));
            results->levelInfo = levelInfo;
            // The window gets the raw medal number, 1 for gold, and not the result index that the
            // profile stores.
            results->medal = medal;
            results->Show();
        }
        else
        {
            LOGF(1, "%s: no results window; the level is completed without one", GetName().c_str());
        }
    }
    gFinishingLevel = this;
    return 0;
}

int cLevel::OnLevelCompleteClosed(intptr_t)
{
    // The script runs first, because it may start another level; the gActiveLevel test below
    // depends on that having happened.
    CallScript("OnLevelComplete");
    if (cResultsWindow* results = gResultsWindow.load(std::memory_order_acquire))
    {
        // The results window is reached through a global and the handler points at this level, so
        // it is taken off once it has served.
        results->SetEventHandler("on_close", SharedPointer<cDelegate>());
    }
    // A script that started the next island itself keeps the player there:
    // the way back to the map would close that one.
    if (gActiveLevel == this)
    {
        FireEvent("on_level_stop");
    }
    return 0;
}

int cLevel::StopLevel(intptr_t call)
{
    bool stop = false;
    Call(call)->GetBool(1, stop);
    // The flag makes EffectiveStep return 0, which halts the level's clocks. The panel's income
    // and the swimmer's animators do not read it here, so they are stopped and resumed separately.
    paused = stop;
    if (cGamePanel* panel = Panel())
    {
        panel->SetIncomePaused(stop);
    }
    cGameObject* swimmer = CurrentSwimmer();
    if (swimmer != nullptr && swimmer->state.visible)
    {
        if (stop)
        {
            object_steps::HoldOnBoth(swimmer, "build");
        }
        else
        {
            // Resumes only if "build" is still the current clip, so an animation that took over in
            // the meantime is left alone.
            swimmer->modelAnimator->ResumeIfCurrent("build");
            swimmer->motionAnimator->ResumeIfCurrent("build");
        }
    }
    return 0;
}

int cLevel::StartAnimation(intptr_t call)
{
    std::string clip;
    Call(call)->GetString(1, clip);
    object_steps::PlayOnBoth(this, clip);
    return 0;
}

int cLevel::BreakBuilding(intptr_t call)
{
    BreakRepairable(HandleArgument(call, 1));
    return 0;
}

int cLevel::SetSoundEffect(intptr_t call)
{
    std::string soundName;
    bool isMusic = false;
    float delay = 0.0f;
    Call(call)->GetString(1, soundName);
    Call(call)->GetBool(2, isMusic);
    Call(call)->GetFloat(3, delay);
    SoundResourceHandle sound;
    sound.Assign(soundName);
    // A sound that cannot be resolved adds nothing to either list, so the ambient step gets no
    // empty entry from here.
    if (!sound)
    {
        return 0;
    }
    if (!isMusic)
    {
        // Chosen again only once it has finished.
        delay = 10000000.0f;
    }
    cQuestManager::Instance()->sounds[soundName] = sound;
    // The entry chosen last keeps its place when the list grows.
    const ptrdiff_t current = currentAmbient != nullptr ? currentAmbient - ambientSounds.data() : -1;
    ambientSounds.push_back(AmbientSound{sound, isMusic, delay});
    if (current >= 0)
    {
        // The index was taken before push_back, since growing the vector can move its elements and
        // leave the old pointer dangling. A pointer to the third entry gives 2, and is set again
        // from the new storage.
        currentAmbient = &ambientSounds[static_cast<size_t>(current)];
    }
    return 0;
}

int cLevel::DisplayDialog(intptr_t call)
{
    std::string sceneName;
    std::string callback;
    Call(call)->GetString(1, sceneName);
    Call(call)->GetString(2, callback);
    // Without its scene the window could never be closed: nothing opens
    // and the level goes on.
    if (sceneName.empty() || !SceneExists(sceneName))
    {
        LOGF(1, "%s: display_dlg: no scene \"%s\"; no message window", GetName().c_str(), sceneName.c_str());
        return 0;
    }
    auto* dialog = new cMessageDialog(sceneName, callback, this);
    // The dialog joins the list before it opens: if the options are in front it only waits, and
    // OpenWaitingDialogs finds it through this list. The level is paused in both cases, until
    // OnClose lets it go on.
    dialogs.push_back(dialog);
    dialog->Open();
    paused = true;
    if (cGamePanel* panel = Panel())
    {
        panel->SetIncomePaused(true);
    }
    return 0;
}

int cLevel::StartRandomAt(intptr_t call)
{
    Call(call)->GetFloat(1, randomStart);
    return 0;
}

int cLevel::SetFall(intptr_t call)
{
    // While this is false UpdateOpening returns at once, so the drops stand still and
    // "on_game_started" is not called.
    Call(call)->GetBool(1, fallEnabled);
    return 0;
}

int cLevel::AllowDemolish(intptr_t call)
{
    Call(call)->GetBool(1, allowDemolish);
    return 0;
}

int cLevel::AllowDrown(intptr_t call)
{
    Call(call)->GetBool(1, allowDrown);
    return 0;
}

int cLevel::PlayTime(intptr_t call)
{
    // Sets the clock that Update advances. The end of the opening puts it back to 0 unless the
    // panel is frozen, so a value set before then is lost.
    Call(call)->GetFloat(1, levelTime);
    return 0;
}
