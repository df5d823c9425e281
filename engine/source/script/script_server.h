#pragma once

// The registry of script functions: native functions registered under a
// name, which every Lua state created afterwards sees as a global of that
// name. One call from a script into the program is a cScriptCall, which
// reads the script's arguments by position and pushes the values the script
// gets back.
//
// The server also creates and destroys the script interfaces (one Lua state
// each) and tells which interface a call came from, coroutines included.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/source/core/critical_section.h"
#include "engine/source/core/delegate.h"
#include "engine/source/core/shared_pointer.h"
#include "engine/source/core/singleton.h"
#include "engine/source/script/script_object_table.h"

struct lua_State;
class cScriptInterface;

// One call from Lua into the program. Lives on the stack of the thunk and
// holds nothing that needs a destructor: a Lua error may leave its frame.
class cScriptCall
{
public:
    cScriptCall(lua_State* callState, const char* callName);

    lua_State* GetState() const { return state; }

    // The name under which the function was called.
    const char* GetName() const { return name; }

    // Number of values pushed so far: what the script receives.
    int GetResultCount() const { return resultCount; }

    // Argument positions are 1-based. A position past the count reads as
    // a missing argument: 0, false or "".
    int GetArgCount() const;
    // The number rounded to the nearest integer, ties to even, clamped to
    // the int range; 0 for NaN, infinities and anything that is not a number
    // or a numeric string.
    void GetInt(int position, int& value) const;
    void GetFloat(int position, float& value) const;
    // False for nil, false and a missing argument; true for anything else.
    void GetBool(int position, bool& value) const;
    // Strings as they are, numbers as Lua's tostring gives them, "" for any
    // other type.
    void GetString(int position, std::string& value) const;

    // The object a script handed back as an id (ScriptObjectTable); null for
    // an id that is unknown, stale or of another type.
    template <class T>
    void GetObject(int position, T*& object) const
    {
        int id = 0;
        GetInt(position, id);
        object = ScriptObjectTable::Find<T>(id);
    }

    // Each push adds one result; a push that finds no room on the Lua stack
    // is logged and adds nothing.
    void PushBool(bool value);
    void PushInt(int value);
    void PushString(const std::string& value);
    void PushString(const char* value);

private:
    bool MakeRoom();
    bool IsArgument(int position) const;

    lua_State* state;
    const char* name;
    // Counted when the call starts: the results pushed later are no
    // arguments.
    int argumentCount;
    int resultCount = 0;
};

// A plain function taking the call, as a delegate.
class cFunctionDelegate : public cDelegate
{
public:
    using Function = int (*)(cScriptCall*);

    explicit cFunctionDelegate(Function functionValue) : function(functionValue) {}

    intptr_t GetObject() const override { return reinterpret_cast<intptr_t>(function); }

    intptr_t GetMethod() const override { return 0; }

    int Invoke(intptr_t argument) override { return function(reinterpret_cast<cScriptCall*>(argument)); }

private:
    Function function;
};

// Null when allocation fails; wrap it at once in a SharedPointer<cDelegate>.
cDelegate* NewFunctionDelegate(int (*function)(cScriptCall*));

class cScriptServer : public cSingletonOf<cScriptServer>
{
public:
    ~cScriptServer() override;

    // An empty delegate removes the name; any other replaces what the name
    // had. Only interfaces created afterwards see the change.
    void RegisterFunction(const std::string& functionName, const SharedPointer<cDelegate>& function);
    void RegisterFunction(const std::string& functionName, int (*function)(cScriptCall*));

    // Runs the delegate of the name with the call's address; 0 when the name
    // is unknown. The lock is not held while the delegate runs, and the
    // delegate is kept alive until it returns even when the name is
    // registered again meanwhile.
    int CallFunction(const char* functionName, cScriptCall* call);

    // A new Lua state with every registered function bound; null when Lua
    // could not create it.
    cScriptInterface* CreateInterface();
    // Unlists (while the server exists) and deletes the interface; null is
    // ignored. Usable after the server is gone.
    static void DestroyInterface(cScriptInterface* scriptInterface);
    // The interface the call came from (also from a coroutine of it), or
    // null.
    cScriptInterface* FindInterface(cScriptCall* call);

    // The native function behind every registered name.
    static int ScriptFunctionThunk(lua_State* state);

private:
    friend class cSingletonOf<cScriptServer>;
    cScriptServer();

    void Unlist(cScriptInterface* scriptInterface);

    std::map<std::string, SharedPointer<cDelegate>> functions;
    std::vector<cScriptInterface*> interfaces;
    cCriticalSection lock;
};
