/*
 * Writes a folder of small Lua files, mounts it as a resource group and loads scripts from it
 * through a resource handle. Loading a script runs its file in an interface, which the tests then
 * call and question. They cover how using() runs one file inside another's state, what is logged
 * or handed back when a file fails, and what holds across threads. The files must exist before the
 * group is added, and a native function must be registered before the script that calls it is
 * loaded.
 */
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "engine/source/resource/resource_manager.h"
#include "engine/source/script/resource_script.h"
#include "engine/source/script/script_interface.h"
#include "engine/source/script/script_server.h"
#include "tests/script/script_test_support.h"
#include "tests/support/temp_folder.h"

namespace
{

// A data folder of Lua files, mounted as a resource group for one test.
class ScriptResourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The server registers the "script" type before the group is scanned.
        cScriptServer::Instance();
        ASSERT_FALSE(temp.path.empty());
        folder = temp.path;
        // Twice depends on double from lib.lua, so it works only if using() ran that file in this
        // script's own state.
        Write("main.lua", "using('lib')\n"
                          "function OnTimer(t) ticks = (ticks or 0) + t end\n"
                          "function Ticks() return ticks end\n"
                          "function HasTicks() return ticks ~= nil end\n"
                          "function Twice() return double(21) == 42 end");
        // runs counts how often this file has run in one state, which tells a repeated run from a
        // remembered one.
        Write("lib.lua", "runs = (runs or 0) + 1\n"
                         "function double(x) return x * 2 end");
        Write("values.lua", "return 1, 'two'");
        // The two globals mark how far the file got: partial is set before the error, not_reached
        // would be set after it.
        Write("raises.lua", "partial = true\nerror('library failed')\nnot_reached = true");
        Write("broken.lua", "function (");
        // The probe is called while the file itself runs, and its answer is kept for WasFree to
        // return later.
        Write("lock_probe.lua", "chunk_was_free = resource_lock_free()\n"
                                "function WasFree() return chunk_was_free end");
        Write("events.lua", "function OnTimer(t)\n"
                            "  error('broken ' .. t)\n"
                            "end\n"
                            "function Bare()\n"
                            "  local x = 1\n"
                            "  error('no position', 0)\n"
                            "end\n"
                            "function Indexes() local t = nil; return t.field end\n"
                            "function Deep() using('lib_raises'); lib_fail() end");
        Write("lib_raises.lua", "function lib_fail()\n  error('in the library')\nend");
        Write("late.lua", "early = 1\nerror('at load')");
        Write("uses.lua", "function Run(expression) return loadstring('return ' .. expression)() end");
        MakeBytecodeFile("bytecode.lua");
        cResourceManager::Instance()->AddGroup(folder.string());
    }

    void TearDown() override
    {
        // The script is let go before the group it came from is removed.
        handle.Release();
        cResourceManager::Instance()->RemoveGroup(folder.string());
    }

    void Write(const std::string& fileName, const std::string& text)
    {
        // Binary mode writes the bytes as they are. Text mode on Windows would turn each newline
        // byte into two and damage the bytecode.
        std::ofstream file(folder / fileName, std::ios::binary);
        file << text;
    }

    // A chunk of precompiled bytecode, as string.dump makes it.
    void MakeBytecodeFile(const std::string& fileName)
    {
        cScriptInterface maker;
        RunSource(maker, "function dump() return string.dump(function() bytecode_ran = true end) end");
        maker.CallFunction("dump");
        size_t length = 0;
        const char* bytes = lua_tolstring(maker.GetState(), -1, &length);
        // The bytes belong to maker's Lua state, so they are copied into a string while maker
        // still exists.
        Write(fileName, std::string(bytes, length));
    }

    cScriptInterface* Load(const char* name)
    {
        // The handle holds one script at a time. Use the returned interface only while the handle
        // still holds the script it came from.
        handle.Set(name);
        return handle ? handle->GetInterface() : nullptr;
    }

    bool Ask(cScriptInterface* scriptInterface, const std::string& expression)
    {
        // Run is defined in uses.lua, so this works only on the interface that Load("uses") gave.
        // It puts "return " before the expression and compiles the result.
        scriptInterface->PushString(expression);
        scriptInterface->CallFunction("Run");
        bool result = false;
        scriptInterface->PopBoolResult(result);
        return result;
    }

    LogCapture log;
    TempFolder temp{"script_resource_test"};
    std::filesystem::path folder;
    ScriptResourceHandle handle;
};

TEST_F(ScriptResourceTest, LoadingRunsTheFileAndUnloadingForgetsItsGlobals)
{
    cScriptInterface* first = Load("main");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(handle->GetTypeName(), "script");
    first->CallFunction("Twice");
    bool twice = false;
    first->PopBoolResult(twice);
    EXPECT_TRUE(twice);
    // ticks starts as nil, so OnTimer makes it 0 + 0.5, and HasTicks then finds a value.
    first->PushFloat(0.5f);
    first->CallFunction("OnTimer");
    first->CallFunction("HasTicks");
    bool hasTicks = false;
    first->PopBoolResult(hasTicks);
    EXPECT_TRUE(hasTicks);

    // This handle held the script, so the next Load runs main.lua afresh and ticks is nil again.
    handle.Release();
    cScriptInterface* second = Load("main");
    ASSERT_NE(second, nullptr);
    second->CallFunction("HasTicks");
    second->PopBoolResult(hasTicks);
    EXPECT_FALSE(hasTicks);
}

TEST_F(ScriptResourceTest, UsingRunsTheOtherFileEveryTime)
{
    cScriptInterface* scriptInterface = Load("uses");
    ASSERT_NE(scriptInterface, nullptr);
    log.Clear();
    struct Case
    {
        const char* expression;
        bool expected;
    };
    // The order matters, since all cases share one state. The two uses of lib bring runs to 1 and
    // then 2, and the later 'LIB' case relies on it still being 2.
    const Case cases[] = {
        {"select('#', using('lib')) == 0 and runs == 1 and double(2) == 4", true},
        {"select('#', using('lib')) == 0 and runs == 2", true},
        {"select('#', using('values')) == 2 and select(2, using('values')) == 'two'", true},
        {"select('#', using('nothing_of_that_name')) == 0", true},
        // Exactly that name: names are not case-folded at lookup.
        {"select('#', using('LIB')) == 0 and runs == 2", true},
        {"select('#', using('broken')) == 0", true},
        {"select(1, using('raises')):find('library failed') ~= nil and partial == true and not_reached == "
         "nil",
         true},
        {"select('#', using('bytecode')) == 0 and bytecode_ran == nil", true},
        {"not pcall(using, {}) and not pcall(using)", true},
    };
    for (const Case& testCase : cases)
    {
        // In each expression using() stands to the left of the checks on globals, so the file has
        // run before they are read.
        EXPECT_EQ(Ask(scriptInterface, testCase.expression), testCase.expected) << testCase.expression;
    }
    const std::string text = log.Text();
    EXPECT_NE(text.find("Compile error: broken:1:"), std::string::npos) << text;
    EXPECT_NE(text.find("Compile error: bytecode: precompiled chunks are not loaded"), std::string::npos)
        << text;
    // A runtime error in a used file is handed back, not logged.
    EXPECT_EQ(text.find("library failed"), std::string::npos) << text;

    // The used script itself was neither loaded nor referenced.
    cResource* library = cResourceScript::Registry().Find("lib");
    // Adding the group entered the script in the registry under its name, so it can be found
    // although no handle ever asked for it.
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->GetReferenceCount(), 0);
    EXPECT_FALSE(library->IsLoaded());
}

TEST_F(ScriptResourceTest, BrokenFilesStillGiveAnInterface)
{
    log.Clear();
    cScriptInterface* broken = Load("broken");
    ASSERT_NE(broken, nullptr);
    // The whole file fails to compile, yet the load still gives an interface. The message uses the
    // resource's name where a chunk without a name would show "?".
    EXPECT_TRUE(log.Contains("Error: In script broken: broken:1:"));

    // The handle moves on to this script here, so broken is not used after this point.
    cScriptInterface* raises = Load("raises");
    ASSERT_NE(raises, nullptr);
    // What ran before the error is kept, so a script that fails halfway still offers the globals
    // it had set.
    EXPECT_TRUE(Evaluate(*raises, "partial == true and not_reached == nil"));

    log.Clear();
    cScriptInterface* bytecode = Load("bytecode");
    ASSERT_NE(bytecode, nullptr);
    EXPECT_TRUE(log.Contains("precompiled chunks are not loaded"));
    EXPECT_TRUE(Evaluate(*bytecode, "bytecode_ran == nil"));
}

TEST_F(ScriptResourceTest, ErrorRecordsNameTheScriptTheLineAndTheFunction)
{
    cScriptInterface* events = Load("events");
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(events->GetName(), "events");
    struct Case
    {
        const char* function;
        const char* record;
    };
    // OnTimer and Indexes get their position from Lua. Bare raises with level 0, which tells Lua
    // to add none, so the record's "events:6:" has to come from elsewhere.
    const Case cases[] = {
        {"OnTimer", "Error: In OnTimer of script events: events:2: broken 2\n"},
        // An error without a position gets the line it was raised at.
        {"Bare", "Error: In Bare of script events: events:6: no position\n"},
        {"Indexes",
         "Error: In Indexes of script events: events:8: attempt to index local 't' (a nil value)\n"},
        // The line is the used file's, where the error was raised.
        {"Deep", "Error: In Deep of script events: lib_raises:2: in the library\n"},
    };
    for (const Case& testCase : cases)
    {
        log.Clear();
        // Every function gets the same argument. Only OnTimer reads it, and 2.0 appears in its
        // message as "2".
        events->PushFloat(2.0f);
        events->CallFunction(testCase.function);
        EXPECT_TRUE(log.Contains(testCase.record)) << testCase.function << "\n" << log.Text();
    }

    log.Clear();
    handle.Release();
    ASSERT_NE(Load("late"), nullptr);
    // The error is raised while the file loads, outside any called function, so the record names
    // the script alone.
    EXPECT_TRUE(log.Contains("Error: In script late: late:2: at load\n")) << log.Text();
}

TEST_F(ScriptResourceTest, AnUnreadableSourceFailsTheLoad)
{
    // Built directly, without the registry or a handle, so that the result of Load can be checked.
    cResourceScript missing("missing", ResourceSource::FromPath((folder / "no_such_file.lua").string()));
    // A source that cannot be read fails the load and leaves no interface, unlike a file that is
    // read but has errors in its Lua.
    EXPECT_FALSE(missing.Load());
    EXPECT_EQ(missing.GetInterface(), nullptr);
    cResourceScript empty("empty", ResourceSource());
    EXPECT_FALSE(empty.Load());
    EXPECT_EQ(empty.GetInterface(), nullptr);
}

// Whether another thread can take the resource lock within a second. The
// thread is not waited for: while this one holds the lock it cannot end.
int ResourceLockFree(cScriptCall* call)
{
    // Shared with the thread, because a thread still waiting for the lock outlives this function
    // and sets the promise later.
    auto taken = std::make_shared<std::promise<void>>();
    std::future<void> done = taken->get_future();
    // A plain detached thread is used because the future from std::async would wait in its
    // destructor, for a thread that cannot finish while the caller holds the lock.
    std::thread(
        [taken]
        {
            cScopedLock lock(ResourceLock());
            taken->set_value();
        })
        .detach();
    // If the lock is held, the wait runs out after one second and the script gets false.
    call->PushBool(done.wait_for(std::chrono::seconds(1)) == std::future_status::ready);
    return 1;
}

TEST_F(ScriptResourceTest, TheFileRunsAfterTheResourceLockIsLetGo)
{
    // A chunk that calls into code taking other locks must not hold this
    // one meanwhile, or a thread that takes them the other way round waits
    // for ever.
    cScriptServer::Instance()->RegisterFunction("resource_lock_free", &ResourceLockFree);
    cScriptInterface* probe = Load("lock_probe");
    ASSERT_NE(probe, nullptr);
    // This returns the answer stored during the load. Asking for the lock only now would say
    // nothing about the time when the file ran.
    probe->CallFunction("WasFree");
    bool wasFree = false;
    probe->PopBoolResult(wasFree);
    EXPECT_TRUE(wasFree);
}

TEST_F(ScriptResourceTest, AScriptLoadedOnAnotherThreadHasRunWhenThisOneAsksForIt)
{
    ScriptResourceHandle other;
    std::thread loader([&other] { other.Set("main"); });
    // Joining first means the load is complete and its results are visible here, and that other is
    // no longer touched by the thread.
    loader.join();
    // other still holds the script, so this handle joins one that is already loaded.
    handle.Set("main");
    ASSERT_TRUE(handle);
    cScriptInterface* scriptInterface = handle->GetInterface();
    ASSERT_NE(scriptInterface, nullptr);
    // Twice needs both main.lua and lib.lua to have run, so true shows that the other thread
    // completed the load.
    scriptInterface->CallFunction("Twice");
    bool twice = false;
    scriptInterface->PopBoolResult(twice);
    EXPECT_TRUE(twice);
    other.Release();
}

} // namespace
