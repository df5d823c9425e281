// The sandbox's string.rep, table.sort and collectgarbage give what Lua's
// give, a stop ends their long work, and every state is held to its memory
// limit with the limit named in the log while the program goes on.

#include <string>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "engine/source/script/script_interface.h"
#include "engine/source/script/script_server.h"
#include "tests/script/sandbox_test_support.h"

namespace
{

class ScriptLibraryTest : public SandboxTest
{
protected:
    // The text of the one value the call left.
    std::string Result() const
    {
        const char* text = lua_tostring(sandbox->GetState(), -1);
        return text != nullptr ? text : "<not a text>";
    }
};

TEST_F(ScriptLibraryTest, GiveWhatLuasOwnGive)
{
    const char* const expressions[] = {
        "string.rep('ab', 3)",
        "string.rep('', 5)",
        "string.rep('x', 0)",
        "string.rep('x', -1)",
        "string.rep('x', 2.9)",
        // The count is read as an int.
        "string.rep('x', 4294967298)",
        "string.rep('x', -4294967295)",
        "string.rep('x')",
        "string.rep(nil, 2)",
        "('ab'):rep(2)",
        // Sorting: plain, by a function, one that orders badly, mixed values.
        "(function() local t = {5, 2, 8, 1, 9, 3, 7} table.sort(t) return table.concat(t, ' ') end)()",
        "(function() local t = {'b', 'c', 'a'} table.sort(t, function(a, b) return a > b end) "
        "return table.concat(t, ' ') end)()",
        "(function() local t = {} for i = 1, 40 do t[i] = (i * 17) % 23 end "
        "table.sort(t, function(a, b) return a % 5 < b % 5 end) return table.concat(t, ' ') end)()",
        "(function() local t = {} local n = 0 for i = 1, 30 do t[i] = 31 - i end "
        "table.sort(t, function(a, b) n = n + 1 return a < b end) return n end)()",
        "table.sort({5, 4, 3, 2, 1, 0}, function(a, b) return true end)",
        "table.sort({3, 'a', 1})",
        "table.sort({3, 1}, 'not a function')",
        "table.sort('not a table')",
        "(function() local t = {2, 1} table.sort(t, nil) return t[1] end)()",
        "(function() local t = {} table.sort(t) return #t end)()",
        // The collector's options.
        "type(collectgarbage('count'))",
        "collectgarbage()",
        "collectgarbage('collect')",
        "type(collectgarbage('step'))",
        "collectgarbage('setpause', 150)",
        "collectgarbage('setpause', 200)",
        "collectgarbage('setstepmul', 200)",
        "collectgarbage('restart')",
        "collectgarbage('no such option')",
        "collectgarbage({})",
    };
    ExpectAsInLua(expressions);
}

// Each runs inside native calls the instruction hook never reaches, for
// longer than anyone waits with a stop due.
TEST_F(ScriptLibraryTest, AStopEndsTheirLongWork)
{
    cScriptServer::Instance()->RegisterFunction("request_stop", &RequestScriptStop);
    // Made after the function is registered, so it is bound there.
    cScriptServer::DestroyInterface(sandbox);
    sandbox = cScriptServer::Instance()->CreateInterface();
    RunSource(*sandbox,
              "numbers = {} for i = 1, 2^19 do numbers[i] = (i * 7919) % 1000003 end\n"
              "tables = {} for i = 1, 2^16 do tables[i] = {} end\n"
              "text = string.rep('a', 2^22)\n"
              "function Sort() request_stop(); table.sort(numbers) end\n"
              "function Collect() request_stop(); for i = 1, 5 do collectgarbage() end end\n"
              "function Step() request_stop(); for i = 1, 5 do collectgarbage('step', 2^20) end end\n"
              "function Rep() request_stop(); return string.rep('ab', 2^22) end\n"
              // Only allocation: each join is one instruction.
              "function Join() request_stop(); for i = 1, 20 do local t = text .. i end end\n");
    cScriptInterface::SetStopFlag(&scriptStopRequest);
    for (const char* function : {"Sort", "Collect", "Step", "Rep", "Join"})
    {
        SCOPED_TRACE(function);
        scriptStopRequest = false;
        log.Clear();
        sandbox->CallFunction(function);
        EXPECT_EQ(sandbox->GetResultCount(), 1);
        EXPECT_EQ(Result(), cScriptInterface::kStopped);
        EXPECT_TRUE(log.Contains(cScriptInterface::kStopped)) << log.Text();
    }
    // A call that begins with the stop due still does such work.
    EXPECT_TRUE(Evaluate(*sandbox, "#string.rep('ab', 2^20) == 2^21"));
}

TEST_F(ScriptLibraryTest, AStateIsHeldToItsMemoryLimitAndGoesOn)
{
    RunSource(*sandbox,
              // The collector stopped: without a limit this grows without end.
              "function Hoard() collectgarbage('stop') local t = {} for i = 1, 2^23 do t[i] = {} end end\n"
              "function Caught() local ok, message = pcall(function() local t = {} "
              "for i = 1, 2^23 do t[i] = {i} end end) return message end\n"
              "function Huge() return string.rep('x', 1e10) end\n"
              "function Empty() return #string.rep('', 2^31 - 1) end\n"
              "function Count() return collectgarbage('count') * 1024 end\n");
    struct Case
    {
        const char* function;
        // What the call leaves.
        const char* result;
    };
    const Case cases[] = {
        {"Hoard", cScriptInterface::kMemoryLimitReached},
        // Lua's own memory error, the script going on; the log names it.
        {"Caught", "not enough memory"},
        {"Huge", "past the script's memory limit"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.function);
        log.Clear();
        sandbox->CallFunction(test.function);
        EXPECT_EQ(sandbox->GetResultCount(), 1);
        EXPECT_NE(Result().find(test.result), std::string::npos) << Result();
        EXPECT_TRUE(log.Contains("memory limit")) << log.Text();
        // The state works on, its garbage collected again.
        sandbox->CallFunction("Count");
        EXPECT_LT(lua_tonumber(sandbox->GetState(), -1),
                  static_cast<double>(cScriptInterface::kMemoryLimit / 4));
        EXPECT_TRUE(Evaluate(*sandbox, "#string.rep('ab', 2^20) == 2^21"));
    }
    sandbox->CallFunction("Empty");
    EXPECT_EQ(lua_tonumber(sandbox->GetState(), -1), 0.0);
    // Another state has a limit of its own.
    cScriptInterface* other = cScriptServer::Instance()->CreateInterface();
    EXPECT_TRUE(Evaluate(*other, "#string.rep('ab', 2^24) == 2^25"));
    cScriptServer::DestroyInterface(other);
}

} // namespace
