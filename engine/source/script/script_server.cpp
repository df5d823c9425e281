/*
 * Carries calls from Lua scripts to native functions kept in a map by name, and creates, lists and
 * deletes the Lua states that make them. A bound global enters ScriptFunctionThunk, which takes
 * the function's name from its upvalue; RunScriptFunction then builds the cScriptCall, and
 * CallFunction finds the delegate and invokes it with the call's address. The delegate reads
 * arguments from the bottom of the Lua stack and pushes results above them, and their count goes
 * back to Lua as the thunk's return value. One lock guards both the map and the interface list,
 * and is released before a delegate runs.
 */
#include "engine/source/script/script_server.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>
#include <new>

#include <lua.hpp>

#include "engine/source/log/log.h"
#include "engine/source/script/resource_script.h"
#include "engine/source/script/script_interface.h"

namespace
{

// Nearest integer, ties to even, whatever the floating-point rounding mode
// is; NaN and infinities give 0, the rest is clamped to the int range.
int RoundToInt(lua_Number number)
{
    if (!std::isfinite(number))
    {
        return 0;
    }
    // Taking the floor first keeps the fraction in 0 to 1 for negative numbers too. 2.5 has the
    // even floor 2 and stays 2, 3.5 has the odd floor 3 and becomes 4, and -2.5 has the odd floor
    // -3 and becomes -2.
    lua_Number rounded = std::floor(number);
    const lua_Number fraction = number - rounded;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(rounded, 2.0) != 0.0))
    {
        rounded += 1.0;
    }
    // Compared while still a double, because casting a value outside the int range is undefined.
    if (rounded <= static_cast<lua_Number>(INT_MIN))
    {
        return INT_MIN;
    }
    if (rounded >= static_cast<lua_Number>(INT_MAX))
    {
        return INT_MAX;
    }
    return static_cast<int>(rounded);
}

// Narrowing a double beyond the float range is undefined in C++; give the
// infinity the hardware would.
float NarrowToFloat(lua_Number number)
{
    // NaN fails both comparisons below and reaches the cast, so it stays NaN rather than becoming
    // 0 as in RoundToInt.
    constexpr lua_Number largest = std::numeric_limits<float>::max();
    if (number > largest)
    {
        return std::numeric_limits<float>::infinity();
    }
    if (number < -largest)
    {
        return -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(number);
}

// The built-in `log`: the text of every argument, no separator, as one
// plain record (a percent sign is just a character).
int LogFunction(cScriptCall* call)
{
    std::string text;
    std::string piece;
    const int count = call->GetArgCount();
    for (int position = 1; position <= count; ++position)
    {
        call->GetString(position, piece);
        text += piece;
    }
    cLog* log = cLog::Instance();
    log->SetSource(0, __FILE__, __LINE__);
    log->Write(text.c_str());
    return 0;
}

constexpr size_t kFailureTextSize = 200;

// Runs the named function with everything that has a destructor inside this
// frame, so that a Lua error raised afterwards unwinds nothing of C++.
// Answers the result count, or -1 with the exception's text in `failure`.
int RunScriptFunction(lua_State* state, const char* name, char (&failure)[kFailureTextSize]) noexcept
{
    try
    {
        cScriptCall call(state, name);
        // An interface can outlive the server, so a script may still call in after the server is
        // gone; it then gets no results.
        if (cScriptServer::IsAlive())
        {
            cScriptServer::Instance()->CallFunction(name, &call);
        }
        // The delegate's own return value is dropped. What the script receives is counted by the
        // pushes, so a function cannot announce more results than it pushed.
        return call.GetResultCount();
    }
    catch (const std::exception& error)
    {
        std::snprintf(failure, kFailureTextSize, "%s", error.what());
    }
    catch (...)
    {
        std::snprintf(failure, kFailureTextSize, "unknown exception");
    }
    return -1;
}

} // namespace

// The name pointer is kept, not copied, so the text must outlive the call; the thunk passes the
// string held by the closure's upvalue.
cScriptCall::cScriptCall(lua_State* callState, const char* callName)
    : state(callState), name(callName != nullptr ? callName : ""), argumentCount(lua_gettop(callState))
{
}

int cScriptCall::GetArgCount() const
{
    return argumentCount;
}

bool cScriptCall::IsArgument(int position) const
{
    // Lua would count a negative position from the top of the stack, and a position above the
    // count could land on a result already pushed. Both are treated as missing arguments.
    return position >= 1 && position <= argumentCount;
}

void cScriptCall::GetInt(int position, int& value) const
{
    value = IsArgument(position) ? RoundToInt(lua_tonumber(state, position)) : 0;
}

void cScriptCall::GetFloat(int position, float& value) const
{
    value = IsArgument(position) ? NarrowToFloat(lua_tonumber(state, position)) : 0.0f;
}

void cScriptCall::GetBool(int position, bool& value) const
{
    value = IsArgument(position) && lua_toboolean(state, position) != 0;
}

void cScriptCall::GetString(int position, std::string& value) const
{
    value.clear();
    if (!IsArgument(position))
    {
        return;
    }
    const int type = lua_type(state, position);
    if (type == LUA_TSTRING)
    {
        size_t length = 0;
        // The explicit length keeps zero bytes inside a Lua string.
        const char* text = lua_tolstring(state, position, &length);
        value.assign(text, length);
    }
    else if (type == LUA_TNUMBER && lua_checkstack(state, 1))
    {
        // Converted on a copy: lua_tolstring turns the argument itself into a
        // string otherwise.
        lua_pushvalue(state, position);
        size_t length = 0;
        const char* text = lua_tolstring(state, -1, &length);
        value.assign(text, length);
        lua_pop(state, 1);
    }
}

bool cScriptCall::MakeRoom()
{
    if (lua_checkstack(state, 1))
    {
        return true;
    }
    LOGF(2, "No room on the script stack for the results of %s\n", name);
    return false;
}

void cScriptCall::PushBool(bool value)
{
    if (MakeRoom())
    {
        lua_pushboolean(state, value ? 1 : 0);
        ++resultCount;
    }
}

void cScriptCall::PushInt(int value)
{
    if (MakeRoom())
    {
        lua_pushnumber(state, static_cast<lua_Number>(value));
        ++resultCount;
    }
}

void cScriptCall::PushString(const std::string& value)
{
    if (MakeRoom())
    {
        // Pushed with its size, so embedded zero bytes survive; the const char* form ends at the
        // first one.
        lua_pushlstring(state, value.data(), value.size());
        ++resultCount;
    }
}

void cScriptCall::PushString(const char* value)
{
    if (MakeRoom())
    {
        // Lua pushes nil for a null pointer; the substitute makes sure the script gets a string.
        lua_pushstring(state, value != nullptr ? value : "");
        ++resultCount;
    }
}

cDelegate* NewFunctionDelegate(int (*function)(cScriptCall*))
{
    return new (std::nothrow) cFunctionDelegate(function);
}

cScriptServer::cScriptServer()
{
    RegisterScriptResourceType();
    RegisterFunction("log", &LogFunction);
}

cScriptServer::~cScriptServer() = default;

void cScriptServer::RegisterFunction(const std::string& functionName,
                                     const SharedPointer<cDelegate>& function)
{
    cScopedLock guard(lock);
    if (!function)
    {
        functions.erase(functionName);
        return;
    }
    functions[functionName] = function;
}

void cScriptServer::RegisterFunction(const std::string& functionName, int (*function)(cScriptCall*))
{
    RegisterFunction(functionName, SharedPointer<cDelegate>(NewFunctionDelegate(function)));
}

int cScriptServer::CallFunction(const char* functionName, cScriptCall* call)
{
    SharedPointer<cDelegate> function;
    {
        cScopedLock guard(lock);
        auto position = functions.find(functionName != nullptr ? functionName : "");
        if (position == functions.end())
        {
            return 0;
        }
        // Our own reference: a registration on another thread may replace
        // the map's while the function runs.
        function = position->second;
    }
    // A delegate takes a single integer, so the call's address travels as one and
    // cFunctionDelegate casts it back. Any other delegate registered here must read its argument
    // the same way.
    return function->Invoke(reinterpret_cast<intptr_t>(call));
}

cScriptInterface* cScriptServer::CreateInterface()
{
    cScriptInterface* scriptInterface = new (std::nothrow) cScriptInterface;
    if (scriptInterface == nullptr || !scriptInterface->IsValid())
    {
        LOGF(2, "Could not create a script state\n");
        delete scriptInterface;
        return nullptr;
    }
    // Listing and binding share one hold of the lock, so a registration on another thread falls
    // wholly before or after them.
    cScopedLock guard(lock);
    interfaces.push_back(scriptInterface);
    for (const auto& function : functions)
    {
        // Only the name is bound, and CallFunction looks up the delegate at each call. Replacing
        // or removing a function therefore also reaches existing states, while a new name appears
        // only in states created later.
        scriptInterface->BindFunction(function.first, &cScriptServer::ScriptFunctionThunk);
    }
    return scriptInterface;
}

void cScriptServer::Unlist(cScriptInterface* scriptInterface)
{
    cScopedLock guard(lock);
    ErasePointer(interfaces, scriptInterface);
}

void cScriptServer::DestroyInterface(cScriptInterface* scriptInterface)
{
    if (scriptInterface == nullptr)
    {
        return;
    }
    if (IsAlive())
    {
        // Taken off the list before the delete, so FindInterface cannot match the address of a
        // deleted interface.
        Instance()->Unlist(scriptInterface);
    }
    delete scriptInterface;
}

cScriptInterface* cScriptServer::FindInterface(cScriptCall* call)
{
    if (call == nullptr || call->GetState() == nullptr)
    {
        return nullptr;
    }
    cScriptInterface* candidate = cScriptInterface::FromState(call->GetState());
    cScopedLock guard(lock);
    // The candidate is only compared by address here, so one that is no longer listed is turned
    // down without being touched.
    if (std::find(interfaces.begin(), interfaces.end(), candidate) == interfaces.end())
    {
        return nullptr;
    }
    return candidate;
}

int cScriptServer::ScriptFunctionThunk(lua_State* state)
{
    const char* name = lua_tostring(state, lua_upvalueindex(1));
    if (name == nullptr)
    {
        return 0;
    }
    char failure[kFailureTextSize] = {};
    const int results = RunScriptFunction(state, name, failure);
    if (results < 0)
    {
        // luaL_error leaves by a jump and does not return, which is why this frame holds only
        // plain pointers, a number and a char array.
        return luaL_error(state, "script function %s failed: %s", name, failure);
    }
    // A function that ran another call on this very state may have taken
    // values off the stack; never answer more than there are.
    return std::min(results, lua_gettop(state));
}
