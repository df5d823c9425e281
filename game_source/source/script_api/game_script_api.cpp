/*
 * Gives scripts the game-wide functions that read and change the current profile, the panel and
 * scene objects, and forwards level-bound names to whichever handler holds them now. The
 * constructor registers the game-wide functions, while RegisterLevelFunction puts Dispatch under
 * each level name. A level call therefore reaches Dispatch, is looked up by name under the lock
 * and is invoked outside it. The handler table is shared by registering, unbinding and
 * dispatching. The profile and the panel can each be missing, so the functions test for the one
 * they need before using it.
 */
#include "game_source/source/script_api/game_script_api.h"

#include <algorithm>
#include <map>
#include <string>

#include "engine/source/core/property_table.h"
#include "engine/source/log/log.h"
#include "engine/source/scene/game_object.h"
#include "engine/source/script/script_interface.h"
#include "engine/source/script/script_server.h"
#include "engine/source/text/text_manager.h"
#include "engine/source/windows/message_box/message_boxes.h"
#include "game_source/source/building/hotel.h"
#include "game_source/source/game_flow/game_flow.h"
#include "game_source/source/game_panel/game_panel.h"
#include "game_source/source/profile/game_profile.h"
#include "game_source/source/profile/profile_bounds.h"
#include "game_source/source/profile/script_limits.h"
#include "game_source/source/script_api/panel_script_functions.h"

namespace
{

// The profile's flag of location n.
std::string LocationFlag(int n)
{
    // Location 3 gives "location3"; IsLevelCompleted and SetLevelComplete both build their key
    // here, so they meet on the same entry.
    return "location" + std::to_string(n);
}

} // namespace

cGameScriptApi::cGameScriptApi()
{
    cScriptServer* server = cScriptServer::Instance();
    server->RegisterFunction("add_param", &AddParam);
    server->RegisterFunction("get_param", &GetParam);
    server->RegisterFunction("get_text", &GetText);
    server->RegisterFunction("is_level_completed", &IsLevelCompleted);
    server->RegisterFunction("set_level_complete", &SetLevelComplete);
    server->RegisterFunction("load_level", &LoadLevel);
    server->RegisterFunction("add_people", &AddPeople);
    server->RegisterFunction("set_var", &SetVar);
    server->RegisterFunction("beta_window", &BetaWindow);
    RegisterPanelScriptFunctions();
}

cGameScriptApi::~cGameScriptApi() = default;

cGameScriptApi* cGameScriptApi::Create()
{
    return Instance();
}

void cGameScriptApi::RegisterLevelFunction(const std::string& functionName,
                                           const SharedPointer<cDelegate>& function)
{
    {
        std::lock_guard<std::mutex> lock(levelFunctionsLock);
        // The handler is stored before the server learns the name, so a call that comes at once
        // already finds it. The lock is released before the server is entered, which keeps this
        // lock from being held during the server's own work.
        levelFunctions[functionName] = function;
    }
    cScriptServer::Instance()->RegisterFunction(functionName, &Dispatch);
}

// Compares the address each delegate is bound to and never dereferences the pointer. A name that a
// newer level has taken over is bound to another object and keeps its handler.
void cGameScriptApi::UnbindLevel(const void* goneLevel)
{
    std::lock_guard<std::mutex> lock(levelFunctionsLock);
    for (auto& [functionName, function] : levelFunctions)
    {
        if (function && function->GetObject() == reinterpret_cast<intptr_t>(goneLevel))
        {
            // Emptied, not erased: the server still has Dispatch under this name, and Dispatch
            // treats an empty delegate like a missing one. Assigning in place also leaves the
            // loop's iteration valid.
            function = SharedPointer<cDelegate>();
        }
    }
}

int cGameScriptApi::Dispatch(cScriptCall* call)
{
    // Script states can call in after this object is gone, so its life is checked before Instance
    // is asked for.
    if (!IsAlive() || call == nullptr || call->GetName() == nullptr)
    {
        return 0;
    }
    cGameScriptApi* api = Instance();
    // This copy shares ownership of the delegate, so it outlives the lock and stays valid even if
    // its table entry is replaced or emptied during the call.
    SharedPointer<cDelegate> function;
    {
        std::lock_guard<std::mutex> lock(api->levelFunctionsLock);
        auto found = api->levelFunctions.find(call->GetName());
        if (found != api->levelFunctions.end())
        {
            function = found->second;
        }
    }
    if (!function)
    {
        LOGF(1, "%s: no level answers it now; the call does nothing\n", call->GetName());
        return 0;
    }
    // Called without the lock: the handler may register again.
    return function->Invoke(reinterpret_cast<intptr_t>(call));
}

int ScriptHandleOf(cGameObject* object)
{
    return ScriptObjectTable::IdOf(object);
}

void PushGameObject(cScriptInterface* script, cGameObject* object)
{
    // Only a missing interface is ignored; a null object is still handed on to PushPointer.
    if (script != nullptr)
    {
        script->PushPointer(object);
    }
}

int AddParam(cScriptCall* call)
{
    std::string name;
    int amount = 0;
    call->GetString(1, name);
    call->GetInt(2, amount);
    cGameProfile* profile = CurrentGameProfile;
    cGamePanel* panel = GamePanel();
    if (profile == nullptr)
    {
        return 0;
    }
    // With a panel, a money change is left to the status panel. Workers and materials work the
    // other way round: they are written to the profile first and the panel is then given the new
    // totals.
    if (name == "money")
    {
        if (panel != nullptr)
        {
            panel->status.ChangeMoney(amount, false);
        }
        else
        {
            AddSaturated(profile->money, amount);
        }
    }
    else if (name == "workers")
    {
        AddSaturated(profile->workers, amount);
        if (panel != nullptr)
        {
            panel->status.SetWorkers(profile->workers, profile->busyWorkers);
            panel->status.refreshPending = true;
        }
    }
    else if (name == "materials")
    {
        AddSaturated(profile->materials, amount);
        if (panel != nullptr)
        {
            panel->status.SetMaterials(profile->materials);
            panel->status.refreshPending = true;
        }
    }
    else if (name == "wealth")
    {
        // The wealth is never spent below nothing, and stays in the range
        // a profile file holds.
        AddSaturated(profile->wealth, amount);
        // A wealth of 30 with an amount of -50 comes to -20, which is logged and then stored as 0.
        if (profile->wealth < 0)
        {
            LOGF(1, "add_param: wealth %d stops at 0", profile->wealth);
            profile->wealth = 0;
        }
        else if (profile->wealth > profile_bounds::kMostCounted)
        {
            LOGF(1, "add_param: wealth %d stops at %d", profile->wealth, profile_bounds::kMostCounted);
            profile->wealth = profile_bounds::kMostCounted;
        }
    }
    return 0;
}

int GetParam(cScriptCall* call)
{
    std::string name;
    call->GetString(1, name);
    const cGameProfile* profile = CurrentGameProfile;
    const cGamePanel* panel = GamePanel();
    // A known name also gives 0 while the profile or panel it is read from is missing, so a script
    // can't tell that from a real zero.
    int value = 0;
    if (profile != nullptr && name == "money")
    {
        value = profile->money;
    }
    else if (profile != nullptr && name == "workers")
    {
        value = profile->workers;
    }
    else if (profile != nullptr && name == "materials")
    {
        value = profile->materials;
    }
    else if (profile != nullptr && name == "wealth")
    {
        value = profile->wealth;
    }
    else if (panel != nullptr && name == "income")
    {
        value = panel->status.incomePerCycle;
    }
    else if (panel != nullptr && name == "cur_tourist")
    {
        value = panel->status.tourists;
    }
    else if (name == "max_tourist")
    {
        // The rooms of the hotels that stand and work (state 1 or 2).
        for (const cHotel* hotel : Hotels)
        {
            // Two hotels in these states with room for 4 and 6 give 10; a hotel in any other state
            // adds nothing.
            if (hotel->buildState == kBuildingWorking || hotel->buildState == 2)
            {
                value += hotel->maxPeople;
            }
        }
    }
    // The result travels through the call object; the handler itself returns 0, as the functions
    // without a result do.
    call->PushInt(value);
    return 0;
}

int GetText(cScriptCall* call)
{
    std::string id;
    call->GetString(1, id);
    call->PushString(WideToUtf8(cTextManager::Instance()->GetText(id)));
    return 0;
}

int IsLevelCompleted(cScriptCall* call)
{
    bool completed = false;
    // The argument count picks the question: none asks about the goals of the level being played,
    // one asks about a flag kept in the profile. Without a panel or a profile the answer stays
    // false.
    if (call->GetArgCount() == 0)
    {
        const cGamePanel* panel = GamePanel();
        completed = panel != nullptr && panel->goals.AllGoalsComplete();
    }
    else if (CurrentGameProfile != nullptr)
    {
        int n = 0;
        call->GetInt(1, n);
        // A flag asked for is made, unset, as the world map's records are,
        // while the flags have room.
        std::map<std::string, bool>& flags = CurrentGameProfile->research;
        const std::string flag = LocationFlag(n);
        const auto found = flags.find(flag);
        if (found != flags.end())
        {
            completed = found->second;
        }
        else if (script_limits::HasRoom("is_level_completed", flags.size(), script_limits::kMaxFlags))
        {
            // With no room left nothing is stored, and the answer is false either way.
            flags[flag] = false;
        }
    }
    call->PushBool(completed);
    return 0;
}

int SetLevelComplete(cScriptCall* call)
{
    int n = 0;
    call->GetInt(1, n);
    if (CurrentGameProfile != nullptr)
    {
        std::map<std::string, bool>& flags = CurrentGameProfile->research;
        const std::string flag = LocationFlag(n);
        // A flag that already exists can be set even when the map is full, because it adds no
        // entry. The limit counts everything in `research`, not just the location flags.
        if (flags.count(flag) != 0 ||
            script_limits::HasRoom("set_level_complete", flags.size(), script_limits::kMaxFlags))
        {
            flags[flag] = true;
        }
    }
    return 0;
}

int LoadLevel(cScriptCall* call)
{
    std::string levelName;
    call->GetString(1, levelName);
    cGameFlow* flow = GameFlow();
    // A missing flow and a level that will not start end in the same log line; the script gets no
    // result to test.
    if (flow == nullptr || !flow->RunLevel(levelName))
    {
        LOGF(2, "load_level: no level \"%s\" to start", levelName.c_str());
    }
    return 0;
}

int AddPeople(cScriptCall* call)
{
    int n = 0;
    call->GetInt(1, n);
    cGameProfile* profile = CurrentGameProfile;
    if (profile != nullptr)
    {
        AddSaturated(profile->initialPeople, n);
        profile->initialPeople = std::max(0, profile->initialPeople);
    }
    // The tourists still to come are the rating less those in hotels.
    if (cGamePanel* panel = GamePanel())
    {
        cStatusPanel& status = panel->status;
        AddSaturated(status.rating, n);
        // The rating is held at or above the tourists already in hotels, so the bags can't go
        // negative. With a rating of 10 and 7 tourists, adding -5 gives 5, raised to 7, and 0
        // bags; adding 5 gives 15 and 8 bags.
        status.rating = std::max(status.tourists, status.rating);
        status.SetBags(status.rating - status.tourists);
    }
    return 0;
}

int SetVar(cScriptCall* call)
{
    cGameObject* object = nullptr;
    std::string property;
    std::string value;
    call->GetObject(1, object);
    call->GetString(2, property);
    call->GetString(3, value);
    // The optional fourth argument leads from the object to one below it. A path that finds
    // nothing leaves null, which ends in the same warning as a missing object.
    if (object != nullptr && call->GetArgCount() > 3)
    {
        std::string path;
        call->GetString(4, path);
        object = object->childList->FindByPath(path);
    }
    if (object == nullptr)
    {
        LOGF(1, "set_var: no object for \"%s\"", property.c_str());
        return 0;
    }
    object->state.SetProperty(property, value);
    return 0;
}

int BetaWindow(cScriptCall*)
{
    // Nothing is read from the call, hence the unnamed parameter; the title and message are looked
    // up by text id each time the box is asked for.
    const cTextManager* texts = cTextManager::Instance();
    ShowOkMessage(nullptr, texts->GetText("exit_title"), texts->GetText("beta_test"),
                  MakeDelegate(&QuitGame));
    return 0;
}
