#include "game_source/source/dialog/script_link.h"

#include <new>

#include <lua.hpp>

#include "engine/source/log/log.h"
#include "engine/source/script/script_interface.h"
#include "engine/source/script/script_server.h"

namespace
{

using OpenFlag = std::shared_ptr<std::atomic<bool>>;

// One per Lua state, in its registry under this key's address.
char anchorKey;

struct Anchor
{
    OpenFlag flag;
};

int CloseAnchor(lua_State* state)
{
    Anchor* anchor = static_cast<Anchor*>(lua_touserdata(state, 1));
    if (anchor != nullptr)
    {
        if (anchor->flag)
        {
            anchor->flag->store(false);
        }
        anchor->~Anchor();
    }
    return 0;
}

// Runs protected: an allocation failure inside Lua must not unwind C++.
int FindOrMakeAnchor(lua_State* state)
{
    OpenFlag* out = static_cast<OpenFlag*>(lua_touserdata(state, 1));
    lua_pushlightuserdata(state, &anchorKey);
    lua_rawget(state, LUA_REGISTRYINDEX);
    if (Anchor* existing = static_cast<Anchor*>(lua_touserdata(state, -1)))
    {
        *out = existing->flag;
        return 0;
    }
    lua_pop(state, 1);
    lua_pushlightuserdata(state, &anchorKey);
    void* memory = lua_newuserdata(state, sizeof(Anchor));
    Anchor* anchor = new (memory) Anchor;
    // The finaliser goes on before the flag is handed out, so a flag never
    // outlives its state unnoticed.
    lua_newtable(state);
    lua_pushcfunction(state, CloseAnchor);
    lua_setfield(state, -2, "__gc");
    lua_setmetatable(state, -2);
    anchor->flag = std::make_shared<std::atomic<bool>>(true);
    lua_rawset(state, LUA_REGISTRYINDEX);
    *out = anchor->flag;
    return 0;
}

} // namespace

cScriptLink::cScriptLink(cScriptInterface* linkedInterface, lua_State* running)
    : scriptInterface(linkedInterface)
{
    if (scriptInterface == nullptr)
    {
        return;
    }
    lua_State* state = running != nullptr ? running : scriptInterface->GetState();
    if (state == nullptr)
    {
        scriptInterface = nullptr;
        return;
    }
    OpenFlag flag;
    if (lua_cpcall(state, FindOrMakeAnchor, &flag) != 0)
    {
        LOGF(2, "script link: the script state has no room for its close watch\n");
        lua_pop(state, 1);
    }
    if (!flag)
    {
        // Without a watch the state's end could not be seen: never call it.
        scriptInterface = nullptr;
        return;
    }
    open = flag;
}

bool cScriptLink::IsLive() const
{
    if (scriptInterface == nullptr || !open || !open->load() || !cScriptServer::IsAlive())
    {
        return false;
    }
    // The state is open, so asking it which interface it belongs to is safe.
    cScriptCall probe(scriptInterface->GetState(), "");
    return cScriptServer::Instance()->FindInterface(&probe) == scriptInterface;
}

bool cScriptLink::Call(const std::string& functionName) const
{
    if (functionName.empty() || !IsLive())
    {
        return false;
    }
    scriptInterface->CallFunction(functionName);
    return true;
}

bool cScriptLink::Call(const std::string& functionName, const std::string& argument) const
{
    if (functionName.empty() || !IsLive())
    {
        return false;
    }
    scriptInterface->PushString(argument);
    scriptInterface->CallFunction(functionName);
    return true;
}
