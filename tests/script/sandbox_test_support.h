#pragma once

// Shared by the tests of the sandbox's own library functions: a sandbox
// state with show(), and the comparison of what an expression gives there
// with what it gives in Lua's own state.

#include <cstddef>
#include <string>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "engine/source/script/script_interface.h"
#include "engine/source/script/script_server.h"
#include "tests/script/script_test_support.h"

// Every value a call gives (or its error), as one text.
inline constexpr const char* kShow =
    "function show(...)\n"
    "  local parts = {}\n"
    "  for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end\n"
    "  return table.concat(parts, ',')\n"
    "end\n";

inline std::string ShowInLua(lua_State* state, const std::string& expression)
{
    const std::string chunk = "return show(pcall(function() return " + expression + " end))";
    // Named as the sandbox names a chunk without a name, so positions read alike.
    if (luaL_loadbuffer(state, chunk.data(), chunk.size(), "?") != 0 || lua_pcall(state, 0, 1, 0) != 0)
    {
        std::string error = lua_tostring(state, -1);
        lua_pop(state, 1);
        return "chunk failed: " + error;
    }
    size_t length = 0;
    const char* text = lua_tolstring(state, -1, &length);
    std::string shown(text, length);
    lua_pop(state, 1);
    return shown;
}

inline std::string ShowInSandbox(cScriptInterface& sandbox, const std::string& expression)
{
    RunSource(sandbox, "function shown() return show(pcall(function() return " + expression + " end)) end");
    sandbox.CallFunction("shown");
    size_t length = 0;
    const char* text = lua_tolstring(sandbox.GetState(), -1, &length);
    return text != nullptr ? std::string(text, length) : std::string("<nothing>");
}

// A sandbox with show() defined; the stop flag is cleared after each test.
class SandboxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sandbox = cScriptServer::Instance()->CreateInterface();
        ASSERT_NE(sandbox, nullptr);
        RunSource(*sandbox, kShow);
    }

    void TearDown() override
    {
        cScriptInterface::SetStopFlag(nullptr);
        cScriptServer::DestroyInterface(sandbox);
    }

    // Each expression gives in the sandbox what it gives in Lua's own state.
    template <size_t count>
    void ExpectAsInLua(const char* const (&expressions)[count])
    {
        lua_State* reference = luaL_newstate();
        ASSERT_NE(reference, nullptr);
        luaL_openlibs(reference);
        ASSERT_EQ(luaL_dostring(reference, kShow), 0);
        for (const char* expression : expressions)
        {
            EXPECT_EQ(ShowInSandbox(*sandbox, expression), ShowInLua(reference, expression)) << expression;
        }
        lua_close(reference);
    }

    LogCapture log;
    cScriptInterface* sandbox = nullptr;
};
