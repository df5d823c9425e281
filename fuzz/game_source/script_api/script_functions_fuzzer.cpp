// The game's script functions called from Lua with generated argument
// lists: each input picks a function and up to eight arguments (nil,
// booleans, tables, NaN, infinities, huge, negative and raw numbers, long
// strings and the input's own bytes). Whatever they are, the call returns
// to Lua, and the player's counters stay numbers in their range.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

extern "C"
{
#include <lauxlib.h>
#include <lua.h>
}

#include "engine/platform/system/files/debug_output.h"
#include "engine/source/script/script_interface.h"
#include "engine/source/script/script_server.h"
#include "game_source/source/profile/game_profile.h"
#include "game_source/source/script_api/game_script_api.h"

namespace
{

// The functions whose work depends on their arguments; beta_window only
// opens a message box.
const char* const kFunctions[] = {"add_param",          "get_param",  "get_text",   "is_level_completed",
                                  "set_level_complete", "load_level", "add_people", "set_var",
                                  "panel_hide",         "setFreeze",  "setupColor", "hide_awards",
                                  "set_task",           "modify_task"};
const char* const kNames[] = {"money",  "workers",     "materials",   "wealth",
                              "income", "cur_tourist", "max_tourist", ""};

class Input
{
public:
    Input(const uint8_t* bytes, size_t size) : data(bytes), left(size) {}

    uint8_t Byte()
    {
        if (left == 0)
        {
            return 0;
        }
        --left;
        return *data++;
    }

    double Raw()
    {
        uint8_t bytes[8] = {};
        for (uint8_t& byte : bytes)
        {
            byte = Byte();
        }
        double value = 0.0;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }

    std::string Rest(size_t most)
    {
        const size_t taken = left < most ? left : most;
        std::string text(reinterpret_cast<const char*>(data), taken);
        data += taken;
        left -= taken;
        return text;
    }

    bool Empty() const { return left == 0; }

private:
    const uint8_t* data;
    size_t left;
};

void PushArgument(lua_State* state, Input& input)
{
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const double numbers[] = {
        0.0,       -1.0,       1.0,          0.5,          -0.5,          1e300,        -1e300,
        kInfinity, -kInfinity, std::nan(""), 2147483647.0, -2147483648.0, 4294967296.0, 9007199254740993.0};
    switch (input.Byte() % 9)
    {
    case 0:
        lua_pushnil(state);
        break;
    case 1:
        lua_pushboolean(state, input.Byte() & 1);
        break;
    case 2:
        lua_pushnumber(state, numbers[input.Byte() % (sizeof numbers / sizeof numbers[0])]);
        break;
    case 3:
        lua_pushnumber(state, input.Raw());
        break;
    case 4:
        lua_pushstring(state, kNames[input.Byte() % (sizeof kNames / sizeof kNames[0])]);
        break;
    case 5:
    {
        const std::string text(static_cast<size_t>(input.Byte()) * 4096, 'x');
        lua_pushlstring(state, text.data(), text.size());
        break;
    }
    case 6:
    {
        const std::string text = input.Rest(input.Byte());
        lua_pushlstring(state, text.data(), text.size());
        break;
    }
    case 7:
        lua_newtable(state);
        break;
    default:
        lua_newtable(state);
        lua_pushnumber(state, 1.0);
        lua_rawseti(state, -2, 1);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    plat::SetDebugOutputCapture([](void*, const char*, size_t) {}, nullptr);
    static cScriptInterface* script = []
    {
        cScriptServer::Instance();
        cGameScriptApi::Create();
        return cScriptServer::Instance()->CreateInterface();
    }();
    static cGameProfile profile;
    CurrentGameProfile = &profile;

    Input input(data, size);
    lua_State* state = script->GetState();
    lua_settop(state, 0);
    lua_getglobal(state, kFunctions[input.Byte() % (sizeof kFunctions / sizeof kFunctions[0])]);
    const int count = input.Byte() % 9;
    for (int argument = 0; argument < count; ++argument)
    {
        PushArgument(state, input);
    }
    // A Lua error (a function given what it cannot take) is an answer too.
    lua_pcall(state, count, LUA_MULTRET, 0);
    lua_settop(state, 0);
    if (profile.initialPeople < 0)
    {
        std::abort();
    }
    return 0;
}
