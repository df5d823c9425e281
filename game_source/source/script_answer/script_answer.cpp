/*
 * Calls a named global Lua function with one argument and turns its first result into a boolean,
 * keeping an error apart from a plain false. Both public functions go through Ask, which clears
 * the Lua stack around the call and reports through the ScriptAnswer it returns.
 */
#include "game_source/source/script_answer/script_answer.h"

#include <lua.hpp>

#include "engine/source/log/log.h"
#include "engine/source/script/script_interface.h"

namespace
{

enum class ArgumentKind
{
    kText,
    kNumber,
};

// No Lua error leaves this frame: the pushes are outside the memory limit
// and the call is protected.
ScriptAnswer Ask(cScriptInterface* script, const std::string& function, ArgumentKind kind,
                 const std::string& text, int number)
{
    ScriptAnswer answer;
    lua_State* state = script != nullptr ? script->GetState() : nullptr;
    // These cases give the default answer: not called, not failed, value false.
    if (state == nullptr || function.empty() || !lua_checkstack(state, 3))
    {
        return answer;
    }
    {
        // This scope closes before ProtectedCall, so only the engine's pushes are exempt from the
        // limit, not the script's own work.
        const cScriptInterface::EnginePushes pushes(*script);
        // Arguments queued for the interface's next call stay for that call.
        lua_settop(state, 0);
        lua_pushlstring(state, function.data(), function.size());
        // A raw read skips metamethods on the globals table, which could raise an error outside
        // the protected call.
        lua_rawget(state, LUA_GLOBALSINDEX);
        if (!lua_isfunction(state, -1))
        {
            lua_settop(state, 0);
            return answer;
        }
        if (kind == ArgumentKind::kText)
        {
            lua_pushlstring(state, text.data(), text.size());
        }
        else
        {
            lua_pushnumber(state, static_cast<lua_Number>(number));
        }
    }
    // Set before the call, so a function that raises an error reports both `called` and `failed`.
    answer.called = true;
    if (!script->ProtectedCall(1, 1, function.c_str(), false))
    {
        answer.failed = true;
        answer.error = script->ErrorMessage();
    }
    else
    {
        answer.value = lua_toboolean(state, -1) != 0;
    }
    lua_settop(state, 0);
    return answer;
}

} // namespace

ScriptAnswer AskScript(cScriptInterface* script, const std::string& function, const std::string& textArgument)
{
    ScriptAnswer answer = Ask(script, function, ArgumentKind::kText, textArgument, 0);
    if (answer.failed)
    {
        LOGF(2, "%s: %s\n", function.c_str(), answer.error.c_str());
    }
    return answer;
}

ScriptAnswer AskScriptWithId(cScriptInterface* script, const std::string& function, int objectId)
{
    return Ask(script, function, ArgumentKind::kNumber, std::string(), objectId);
}
