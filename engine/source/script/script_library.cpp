#include "engine/source/script/script_library.h"

#include <cstddef>

#include <lua.hpp>

#include "engine/source/script/script_interface.h"

// Lua errors leave these frames by a long jump: nothing here has a
// destructor.

namespace
{

// Units of work between two looks for a stop: about a thousand Lua
// instructions' worth, as the hook counts them.
constexpr size_t kWorkPerLook = 4096;
// Bytes copied for one unit of work.
constexpr size_t kBytesPerWork = 16;

struct Work
{
    lua_State* state;
    size_t done;
};

void AddWork(Work& work, size_t units)
{
    work.done += units;
    if (work.done >= kWorkPerLook)
    {
        work.done = 0;
        cScriptInterface::StopPoint(work.state);
    }
}

// string.rep (s, n): n read as an int, as Lua 5.1 reads it.
int Rep(lua_State* state)
{
    size_t length = 0;
    const char* text = luaL_checklstring(state, 1, &length);
    const int count = static_cast<int>(luaL_checkinteger(state, 2));
    if (count <= 0 || length == 0)
    {
        lua_pushliteral(state, "");
        return 1;
    }
    const size_t times = static_cast<size_t>(count);
    if (length > cScriptInterface::kMemoryLimit / times)
    {
        return luaL_error(state, "string.rep: a result of %f bytes is past the script's memory limit",
                          static_cast<lua_Number>(length) * static_cast<lua_Number>(times));
    }
    Work work{state, 0};
    luaL_Buffer buffer;
    luaL_buffinit(state, &buffer);
    for (size_t copy = 0; copy < times; ++copy)
    {
        luaL_addlstring(&buffer, text, length);
        AddWork(work, 1 + length / kBytesPerWork);
    }
    luaL_pushresult(&buffer);
    return 1;
}

// table.sort as Lua 5.1 sorts: the same quicksort, so an order function
// sees the same comparisons, with a look for a stop now and then.
struct Sort
{
    lua_State* state;
    Work work;
};

void SetTwo(lua_State* state, int i, int j)
{
    lua_rawseti(state, 1, i);
    lua_rawseti(state, 1, j);
}

bool Less(Sort& sort, int a, int b)
{
    AddWork(sort.work, 1);
    lua_State* state = sort.state;
    if (lua_isnil(state, 2))
    {
        return lua_lessthan(state, a, b) != 0;
    }
    lua_pushvalue(state, 2);
    // The indices are relative: they move past what is pushed.
    lua_pushvalue(state, a - 1);
    lua_pushvalue(state, b - 2);
    lua_call(state, 2, 1);
    const bool less = lua_toboolean(state, -1) != 0;
    lua_pop(state, 1);
    return less;
}

void SortRange(Sort& sort, int low, int high)
{
    lua_State* state = sort.state;
    while (low < high)
    {
        // a[low], a[middle] and a[high] in order first.
        lua_rawgeti(state, 1, low);
        lua_rawgeti(state, 1, high);
        if (Less(sort, -1, -2))
        {
            SetTwo(state, low, high);
        }
        else
        {
            lua_pop(state, 2);
        }
        if (high - low == 1)
        {
            break;
        }
        int i = (low + high) / 2;
        lua_rawgeti(state, 1, i);
        lua_rawgeti(state, 1, low);
        if (Less(sort, -2, -1))
        {
            SetTwo(state, i, low);
        }
        else
        {
            lua_pop(state, 1);
            lua_rawgeti(state, 1, high);
            if (Less(sort, -1, -2))
            {
                SetTwo(state, i, high);
            }
            else
            {
                lua_pop(state, 2);
            }
        }
        if (high - low == 2)
        {
            break;
        }
        // The pivot goes to high - 1.
        lua_rawgeti(state, 1, i);
        lua_pushvalue(state, -1);
        lua_rawgeti(state, 1, high - 1);
        SetTwo(state, i, high - 1);
        i = low;
        int j = high - 1;
        for (;;)
        {
            // a[low..i] <= pivot <= a[j..high]
            for (lua_rawgeti(state, 1, ++i); Less(sort, -1, -2); lua_rawgeti(state, 1, ++i))
            {
                if (i > high)
                {
                    luaL_error(state, "invalid order function for sorting");
                }
                lua_pop(state, 1);
            }
            for (lua_rawgeti(state, 1, --j); Less(sort, -3, -1); lua_rawgeti(state, 1, --j))
            {
                if (j < low)
                {
                    luaL_error(state, "invalid order function for sorting");
                }
                lua_pop(state, 1);
            }
            if (j < i)
            {
                lua_pop(state, 3);
                break;
            }
            SetTwo(state, i, j);
        }
        lua_rawgeti(state, 1, high - 1);
        lua_rawgeti(state, 1, i);
        SetTwo(state, high - 1, i);
        // The smaller part by recursion, the larger by the loop.
        if (i - low < high - i)
        {
            j = low;
            i = i - 1;
            low = i + 2;
        }
        else
        {
            j = i + 1;
            i = high;
            high = j - 2;
        }
        SortRange(sort, j, i);
    }
}

int SortFunction(lua_State* state)
{
    luaL_checktype(state, 1, LUA_TTABLE);
    const int count = static_cast<int>(lua_objlen(state, 1));
    // The recursion goes at most 40 deep for any table that fits.
    luaL_checkstack(state, 40, "");
    if (!lua_isnoneornil(state, 2))
    {
        luaL_checktype(state, 2, LUA_TFUNCTION);
    }
    lua_settop(state, 2);
    Sort sort{state, {state, 0}};
    SortRange(sort, 1, count);
    return 0;
}

// collectgarbage (opt [, arg]) as Lua 5.1's, with a look for a stop before
// it collects.
int CollectGarbage(lua_State* state)
{
    static const char* const options[] = {"stop", "restart",  "collect",    "count",
                                          "step", "setpause", "setstepmul", nullptr};
    static const int codes[] = {LUA_GCSTOP, LUA_GCRESTART,  LUA_GCCOLLECT,   LUA_GCCOUNT,
                                LUA_GCSTEP, LUA_GCSETPAUSE, LUA_GCSETSTEPMUL};
    const int code = codes[luaL_checkoption(state, 1, "collect", options)];
    const int argument = static_cast<int>(luaL_optinteger(state, 2, 0));
    if (code == LUA_GCCOLLECT || code == LUA_GCSTEP)
    {
        cScriptInterface::StopPoint(state);
    }
    const int result = lua_gc(state, code, argument);
    if (code == LUA_GCCOUNT)
    {
        const int bytes = lua_gc(state, LUA_GCCOUNTB, 0);
        lua_pushnumber(state, static_cast<lua_Number>(result) + static_cast<lua_Number>(bytes) / 1024);
    }
    else if (code == LUA_GCSTEP)
    {
        lua_pushboolean(state, result);
    }
    else
    {
        lua_pushnumber(state, static_cast<lua_Number>(result));
    }
    return 1;
}

} // namespace

void InstallStoppableLibrary(lua_State* state)
{
    lua_getglobal(state, LUA_STRLIBNAME);
    lua_pushcfunction(state, Rep);
    lua_setfield(state, -2, "rep");
    lua_pop(state, 1);
    lua_getglobal(state, LUA_TABLIBNAME);
    lua_pushcfunction(state, SortFunction);
    lua_setfield(state, -2, "sort");
    lua_pop(state, 1);
    lua_pushcfunction(state, CollectGarbage);
    lua_setglobal(state, "collectgarbage");
}
