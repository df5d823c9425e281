/*
 * Drives a sandboxed Lua state through its C++ interface and checks what each call leaves on the
 * Lua stack and in the log. A test loads source with RunSource, queues arguments with the Push
 * methods, runs a global function by name, then pops its results or reads them from the state.
 * Registered functions are bound when an interface is created, so tests that need one register it
 * first and then create a second interface. The log, the stop flag and the object table outlast a
 * single call, so tests reset them between steps.
 */
#include <atomic>
#include <string>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "engine/source/script/script_interface.h"
#include "engine/source/script/script_object_table.h"
#include "engine/source/script/script_server.h"
#include "tests/script/script_test_support.h"

namespace
{

class ScriptInterfaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scriptInterface = cScriptServer::Instance()->CreateInterface();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use the
        // pointer without checking it.
        ASSERT_NE(scriptInterface, nullptr);
    }

    void TearDown() override { cScriptServer::DestroyInterface(scriptInterface); }

    bool PopBool()
    {
        // Starting from false, a pop that finds nothing and a pop of a false value look the same.
        // Where the difference matters, a test also checks GetResultCount.
        bool value = false;
        scriptInterface->PopBoolResult(value);
        return value;
    }

    LogCapture log;
    cScriptInterface* scriptInterface = nullptr;
};

TEST_F(ScriptInterfaceTest, ResultsStayOnTheStackUntilTheNextCall)
{
    RunSource(*scriptInterface, "function pair() return true, 5 end\n"
                                "function none() end\n"
                                "function falsy() return nil, false end");
    scriptInterface->CallFunction("pair");
    // Each pop takes one result off: 2, then 1, then 0. Both values are true in Lua, 5 included,
    // so the order of the two pops does not show here.
    EXPECT_EQ(scriptInterface->GetResultCount(), 2);
    EXPECT_TRUE(PopBool());
    EXPECT_EQ(scriptInterface->GetResultCount(), 1);
    EXPECT_TRUE(PopBool());
    EXPECT_EQ(scriptInterface->GetResultCount(), 0);
    EXPECT_FALSE(PopBool());

    scriptInterface->CallFunction("falsy");
    EXPECT_FALSE(PopBool());
    EXPECT_FALSE(PopBool());

    scriptInterface->CallFunction("pair");
    // The two results of pair are deliberately left unpopped. If this call kept them, the count
    // below would be 2 and not 0.
    scriptInterface->CallFunction("none");
    EXPECT_EQ(scriptInterface->GetResultCount(), 0);
    EXPECT_FALSE(PopBool());
}

TEST_F(ScriptInterfaceTest, AMissingFunctionDiscardsItsArguments)
{
    RunSource(*scriptInterface, "function count(...) return select('#', ...) == 1 end\n"
                                "not_a_function = 3");
    log.Clear();
    scriptInterface->PushString("a");
    scriptInterface->PushFloat(1.0f);
    scriptInterface->CallFunction("missing");
    // A missing global reads as nil. That nil stays behind as the single result and pops as false.
    EXPECT_EQ(scriptInterface->GetResultCount(), 1);
    EXPECT_FALSE(PopBool());
    scriptInterface->PushString("b");
    scriptInterface->CallFunction("not_a_function");
    // The fetched value is the one result.
    EXPECT_TRUE(PopBool());
    // Calling a name that holds no function is not an error, so neither call may write to the log.
    EXPECT_EQ(log.Text(), "");

    // count is true only for exactly one argument. If "a", 1.0 and "b" had survived the two calls
    // above, it would see four.
    scriptInterface->PushString("only");
    scriptInterface->CallFunction("count");
    EXPECT_TRUE(PopBool());
}

TEST_F(ScriptInterfaceTest, QueuedArgumentsArriveInOrderWithTheirTypes)
{
    RunSource(*scriptInterface,
              "function args(s, f, n, ...)\n"
              "  return s == 'x\\0y' and f == 0.5 and type(n) == 'number' and select('#', ...) == 0\n"
              "end\n"
              "function many(...) return select('#', ...) == 40 and select(40, ...) == 39 end");
    int object = 0;
    // The length is given because the constructor that takes only a literal would stop at the zero
    // byte and pass just "x".
    scriptInterface->PushString(std::string("x\0y", 3));
    scriptInterface->PushFloat(0.5f);
    // A pointer reaches Lua as a number, the object's id, which is why args checks for type
    // 'number'.
    scriptInterface->PushPointer(&object);
    scriptInterface->CallFunction("args");
    EXPECT_TRUE(PopBool());
    // The push entered the address of a local variable in the object table, which is not tied to
    // this interface. It is taken out before the variable goes.
    ScriptObjectTable::Remove(&object);

    // More than Lua's guaranteed 20 free slots.
    for (int index = 0; index < 40; ++index)
    {
        scriptInterface->PushFloat(static_cast<float>(index));
    }
    // The values run from 0 to 39, so the 40th argument must be 39. The count of 40 shows that
    // none was lost or added.
    scriptInterface->CallFunction("many");
    EXPECT_TRUE(PopBool());
}

TEST_F(ScriptInterfaceTest, ARuntimeErrorIsLoggedAndLeavesItsMessage)
{
    // The counter goes up before the error is raised, so it later shows how often the body really
    // ran.
    RunSource(*scriptInterface,
              "function OnTimer(t) counter = (counter or 0) + 1; error('broken ' .. t) end");
    log.Clear();
    scriptInterface->PushFloat(2.0f);
    scriptInterface->CallFunction("OnTimer");
    // The script has no name and appears as "?". Lua's error() puts the position in front of the
    // message, and 2.0 joins the text as "2" because Lua writes whole numbers without a fraction.
    EXPECT_TRUE(log.Contains("Error: In OnTimer of script ?: [string \"?\"]:1: broken 2\n"));
    ASSERT_EQ(scriptInterface->GetResultCount(), 1);
    EXPECT_STREQ(lua_tostring(scriptInterface->GetState(), -1), "[string \"?\"]:1: broken 2");
    // The message is a string, and any string is true in Lua, so a failed call pops as true here.
    EXPECT_TRUE(PopBool());
    // The state keeps working and keeps its globals.
    scriptInterface->PushFloat(3.0f);
    scriptInterface->CallFunction("OnTimer");
    EXPECT_TRUE(Evaluate(*scriptInterface, "counter == 2"));

    // An error object that is not a string.
    RunSource(*scriptInterface, "function table_error() error({}) end");
    log.Clear();
    scriptInterface->CallFunction("table_error");
    EXPECT_TRUE(log.Contains("(error object is not a string)"));
}

TEST_F(ScriptInterfaceTest, RunBufferErrors)
{
    log.Clear();
    // The syntax error on the second line stops the whole chunk from compiling, so the valid first
    // line does not run either.
    RunSource(*scriptInterface, "before = 1\nthis is not lua");
    EXPECT_TRUE(log.Contains("Error: "));
    EXPECT_TRUE(Evaluate(*scriptInterface, "before == nil"));

    log.Clear();
    // This chunk compiles, so it runs up to the error: what was set before stays, what follows is
    // not reached.
    RunSource(*scriptInterface, "defined = 1\nerror('late')\nafter = 1");
    EXPECT_TRUE(log.Contains("late"));
    EXPECT_TRUE(Evaluate(*scriptInterface, "defined == 1 and after == nil"));

    log.Clear();
    RunSource(*scriptInterface, "");
    EXPECT_EQ(log.Text(), "");
}

TEST_F(ScriptInterfaceTest, TheLibrariesAndTheSandbox)
{
    struct Case
    {
        const char* expression;
        bool expected;
    };
    const Case cases[] = {
        {"type(coroutine.create) == 'function'", true},
        {"math.floor(2.5) == 2 and string.rep('a', 2) == 'aa' and table.concat({1, 2}) == '12'", true},
        {"type(using) == 'function' and type(log) == 'function'", true},
        {"dofile == nil and loadfile == nil", true},
        // A finaliser would run with the stop hook off.
        {"newproxy == nil", true},
        {"io == nil and os == nil and package == nil and debug == nil and require == nil", true},
        {"loadstring('return 1 + 1')() == 2", true},
        {"select(2, loadstring('x x', 'named')):find('named') ~= nil", true},
        {"loadstring(string.dump(function() end)) == nil", true},
        {"select(2, loadstring(string.dump(function() end))):find('precompiled') ~= nil", true},
        {"loadstring('\\27Lua anything') == nil", true},
        {"load(function() local s = part; part = nil; return s end) == nil", true},
        {"pcall(load, function() return {} end) == false", true},
    };
    // The load case in the table takes this bytecode and sets part to nil, so its reader gives one
    // piece and then nil, which ends the chunk.
    RunSource(*scriptInterface, "part = string.dump(function() end)");
    for (const Case& testCase : cases)
    {
        EXPECT_EQ(Evaluate(*scriptInterface, testCase.expression), testCase.expected) << testCase.expression;
    }
    // The fourth read gives nil and ends the chunk, so the pieces join to "return 4 * 2", which
    // gives 8.
    RunSource(*scriptInterface, "local pieces = {'return ', '4', ' * 2'}\n"
                                "local i = 0\n"
                                "loaded = load(function() i = i + 1; return pieces[i] end)");
    EXPECT_TRUE(Evaluate(*scriptInterface, "loaded() == 8"));
}

TEST_F(ScriptInterfaceTest, RunBufferRefusesBytecode)
{
    RunSource(*scriptInterface, "function dump() return string.dump(function() marker = 1 end) end");
    scriptInterface->CallFunction("dump");
    size_t length = 0;
    // The length has to come from Lua, as bytecode can contain zero bytes.
    const char* bytes = lua_tolstring(scriptInterface->GetState(), -1, &length);
    ASSERT_NE(bytes, nullptr);
    ASSERT_GT(length, 4u);
    EXPECT_EQ(bytes[0], '\x1b');
    // Copied, because the bytes belong to a Lua string that may be collected once it leaves the
    // stack.
    std::string chunk(bytes, length);

    // A second state has globals of its own, so marker can be set there only if the bytecode runs.
    cScriptInterface* other = cScriptServer::Instance()->CreateInterface();
    log.Clear();
    RunSource(*other, chunk);
    EXPECT_TRUE(log.Contains("precompiled chunks are not loaded"));
    EXPECT_TRUE(Evaluate(*other, "marker == nil"));
    cScriptServer::DestroyInterface(other);
}

TEST_F(ScriptInterfaceTest, AGlobalsMetatableThatRaisesIsContained)
{
    // With this metatable, reading an undefined global runs Lua code that raises, so the lookup of
    // a function name can fail before there is anything to call.
    RunSource(*scriptInterface, "function present() return true end\n"
                                "setmetatable(_G, {__index = function(t, k) error('strict: ' .. k) end})");
    log.Clear();
    scriptInterface->CallFunction("absent");
    EXPECT_TRUE(log.Contains("strict: absent"));
    EXPECT_EQ(scriptInterface->GetResultCount(), 1);
    // present is a real entry in _G, so __index is not consulted and the call works as usual.
    scriptInterface->CallFunction("present");
    EXPECT_TRUE(PopBool());
}

TEST_F(ScriptInterfaceTest, TheStopFlagEndsAScriptThatLoopsWithoutEnd)
{
    cScriptServer::Instance()->RegisterFunction("request_stop", &RequestScriptStop);
    cScriptInterface* spinning = cScriptServer::Instance()->CreateInterface();
    RunSource(
        *spinning,
        "function Spin() local n = 0; while true do n = n + 1; if n == 100 then request_stop() end end end\n"
        "function SpinInCoroutine() coroutine.resume(coroutine.create(Spin)); return 'resumed' end\n"
        "function Short() local s = 0; for i = 1, 100000 do s = s + i end; return s == 5000050000 end\n"
        "function Endless() while true do end end\n"
        "function Caught() while true do pcall(Spin); xpcall(Spin, function(e) return e end) end end\n"
        "function Guarded() return pcall(error, 'plain') == false and select(2, xpcall(error, function(e) "
        "return 'handled' end)) == 'handled' end");
    scriptStopRequest = false;
    // The flag is set for the class and not for one interface, so it has to be set back to null
    // before the test ends.
    cScriptInterface::SetStopFlag(&scriptStopRequest);

    // Set while the call runs: the loop ends at the next look.
    log.Clear();
    spinning->CallFunction("Spin");
    EXPECT_TRUE(
        log.Contains(std::string("In Spin of script ?: [string \"?\"]:1: ") + cScriptInterface::kStopped))
        << log.Text();
    // The log record carries a position, while the value left on the stack is the bare stop text.
    ASSERT_EQ(spinning->GetResultCount(), 1);
    EXPECT_STREQ(lua_tostring(spinning->GetState(), -1), cScriptInterface::kStopped);

    // The script's own pcall and xpcall hand the stop on, so a loop around
    // them ends too; other errors they catch as ever.
    scriptStopRequest = false;
    log.Clear();
    spinning->CallFunction("Caught");
    EXPECT_TRUE(log.Contains(cScriptInterface::kStopped)) << log.Text();
    // The flag is still set from Caught, yet this short call finishes: pcall returns false for the
    // plain error and xpcall returns what its handler gave.
    spinning->CallFunction("Guarded");
    bool guarded = false;
    spinning->PopBoolResult(guarded);
    EXPECT_TRUE(guarded);

    // A coroutine is stopped too; the error ends the coroutine, and the
    // caller goes on.
    scriptStopRequest = false;
    spinning->CallFunction("SpinInCoroutine");
    ASSERT_EQ(spinning->GetResultCount(), 1);
    EXPECT_STREQ(lua_tostring(spinning->GetState(), -1), "resumed");

    // A call that begins with the flag set still does its work, and one that
    // never ends is still stopped.
    spinning->CallFunction("Short");
    bool finished = false;
    spinning->PopBoolResult(finished);
    EXPECT_TRUE(finished);
    log.Clear();
    // Endless never asks for a stop itself. The request still standing from the coroutine call is
    // what ends it.
    spinning->CallFunction("Endless");
    EXPECT_TRUE(log.Contains(cScriptInterface::kStopped)) << log.Text();

    // Without a flag nothing is stopped.
    cScriptInterface::SetStopFlag(nullptr);
    spinning->CallFunction("Short");
    spinning->PopBoolResult(finished);
    EXPECT_TRUE(finished);
    cScriptServer::DestroyInterface(spinning);
}

struct Building
{
    int value = 0;
};

struct Other
{
};

// A registered function is a plain function pointer and cannot capture anything, so it reports
// what it found through these globals.
Building* handedBack = nullptr;
Other* otherHandedBack = nullptr;

int TakeBuilding(cScriptCall* call)
{
    // The same argument is read as both types. GetObject has to write null when it finds nothing,
    // or the value from an earlier call would remain.
    call->GetObject(1, handedBack);
    call->GetObject(1, otherHandedBack);
    return 0;
}

TEST_F(ScriptInterfaceTest, ObjectsCrossAsIdsAndStaleOrForgedIdsFindNothing)
{
    cScriptServer::Instance()->RegisterFunction("take", &TakeBuilding);
    cScriptInterface* fresh = cScriptServer::Instance()->CreateInterface();
    RunSource(*fresh, "function OnClick(b) kept = b; take(b) end\n"
                      "function again() take(kept) end\n"
                      "function forged(n) take(n) end");
    Building building;
    fresh->PushPointer(&building);
    fresh->CallFunction("OnClick");
    EXPECT_EQ(handedBack, &building);
    // Read back as another type, the id finds nothing.
    EXPECT_EQ(otherHandedBack, nullptr);

    // The same object keeps its id.
    fresh->PushPointer(&building);
    // again ignores the argument and takes the id kept by OnClick, so this passes only if the
    // second push left that id valid.
    fresh->CallFunction("again");
    EXPECT_EQ(handedBack, &building);

    struct Forged
    {
        float number;
    };
    // Zero is also the id of a null pointer, and 1e30 is far beyond what an int can hold, so the
    // number cannot simply be converted.
    const Forged forgedIds[] = {{0.0f}, {-1.0f}, {123456.0f}, {1e30f}};
    for (const Forged& forged : forgedIds)
    {
        // Set to a real object first, so that null afterwards shows the call itself cleared it.
        handedBack = &building;
        fresh->PushFloat(forged.number);
        fresh->CallFunction("forged");
        EXPECT_EQ(handedBack, nullptr) << forged.number;
    }

    // The object goes: the id the script kept is stale.
    ScriptObjectTable::Remove(&building);
    handedBack = &building;
    fresh->CallFunction("again");
    EXPECT_EQ(handedBack, nullptr);

    // A new object at the same address gets a new id.
    Building* pointer = &building;
    // IdOf enters an object that is not in the table, so asking again after Remove gives the
    // address a new id.
    const int firstId = ScriptObjectTable::IdOf(pointer);
    ScriptObjectTable::Remove(pointer);
    EXPECT_NE(ScriptObjectTable::IdOf(pointer), firstId);
    ScriptObjectTable::Remove(pointer);
    EXPECT_EQ(ScriptObjectTable::IdOf(static_cast<Building*>(nullptr)), 0);
    cScriptServer::DestroyInterface(fresh);
}

} // namespace
