#pragma once

// The game-wide script functions, and the switchboard of the level-bound
// ones: every level registers its functions here by name, and the one
// dispatcher under each name calls the newest level's handler, so a new
// level replaces the old one's without the old one having to unregister.
//
// Objects reach scripts as ids of the script object table, always as
// cGameObject (so that `set_var` finds whatever a script was handed);
// functions that want a building turn the object back and cast it.

#include <map>
#include <mutex>
#include <string>

#include "engine/source/core/delegate.h"
#include "engine/source/core/shared_pointer.h"
#include "engine/source/core/singleton.h"

class cGameObject;
class cScriptCall;
class cScriptInterface;

class cGameScriptApi : public cSingletonOf<cGameScriptApi>
{
public:
    ~cGameScriptApi() override;

    // Creates the object, which registers the functions.
    static cGameScriptApi* Create();

    // The delegate (taking the cScriptCall* as its argument) answers the
    // name from now on; the dispatcher is registered under the name, so
    // script states created afterwards see it. An empty delegate leaves the
    // name answering nothing.
    void RegisterLevelFunction(const std::string& functionName, const SharedPointer<cDelegate>& function);
    // A level that goes takes its handlers with it: a name still bound to
    // it answers nothing from now on (a script state may outlive the level,
    // and a level built inside another's start may go first).
    void UnbindLevel(const void* goneLevel);
    // The handler registered under the call's name, or nothing (logged).
    static int Dispatch(cScriptCall* call);

private:
    friend class cSingletonOf<cGameScriptApi>;
    cGameScriptApi();

    std::mutex levelFunctionsLock;
    std::map<std::string, SharedPointer<cDelegate>> levelFunctions;
};

// The object as scripts know it: its id in the script object table.
int ScriptHandleOf(cGameObject* object);
// Queues the object as the next argument of the interface's call.
void PushGameObject(cScriptInterface* script, cGameObject* object);

// The game-wide functions, as the script server calls them.
// "add_param" (name, amount): "money", "workers", "materials", "wealth".
int AddParam(cScriptCall* call);
// "get_param" (name) -> integer; 0 for an unknown name.
int GetParam(cScriptCall* call);
// "get_text" (text id) -> the localised text in UTF-8.
int GetText(cScriptCall* call);
// "is_level_completed" ([n]) -> whether every goal is complete, or whether
// the profile's flag "location<n>" is set (the flag is made, unset, when
// missing).
int IsLevelCompleted(cScriptCall* call);
// "set_level_complete" (n): sets the flag "location<n>".
int SetLevelComplete(cScriptCall* call);
// "load_level" (level name): the level starts once it is attached.
int LoadLevel(cScriptCall* call);
// "add_people" (n): the level's initial tourists and the tourists still to
// come, neither below 0.
int AddPeople(cScriptCall* call);
// "set_var" (object, property, value [, path]).
int SetVar(cScriptCall* call);
// "beta_window" (): an OK box whose OK quits the game.
int BetaWindow(cScriptCall* call);
