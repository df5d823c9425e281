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

// Between the pushes and the protected call nothing with a destructor
// lives in this frame: a Lua error may leave it.
ScriptAnswer Ask(cScriptInterface* script, const std::string& function, ArgumentKind kind,
                 const std::string& text, int number)
{
    ScriptAnswer answer;
    lua_State* state = script != nullptr ? script->GetState() : nullptr;
    if (state == nullptr || function.empty() || !lua_checkstack(state, 3))
    {
        return answer;
    }
    // Arguments queued for the interface's next call stay for that call.
    lua_settop(state, 0);
    lua_pushlstring(state, function.data(), function.size());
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
    answer.called = true;
    if (lua_pcall(state, 1, 1, 0) != 0)
    {
        const char* message = lua_tostring(state, -1);
        LOGF(2, "%s: %s\n", function.c_str(),
             message != nullptr ? message : "(error object is not a string)");
        answer.failed = true;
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
    return Ask(script, function, ArgumentKind::kText, textArgument, 0);
}

ScriptAnswer AskScriptWithId(cScriptInterface* script, const std::string& function, int objectId)
{
    return Ask(script, function, ArgumentKind::kNumber, std::string(), objectId);
}
