/*
 * Exercises the path between C++ functions and Lua: a function registered by name with
 * cScriptServer becomes a global in interfaces created afterwards, and a script calling it passes
 * a cScriptCall from which arguments are read and to which results are pushed. The registered
 * functions cannot hand anything straight back to the test, so they leave what they saw in
 * file-level variables that are checked once the script has run. A test needing a further function
 * registers it first, then creates a fresh interface, runs Lua in it and destroys it. Names belong
 * to the server, not to the fixture, and TearDown removes none of them.
 */
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/source/script/script_interface.h"
#include "engine/source/script/script_server.h"
#include "tests/script/script_test_support.h"

namespace
{

// What the probe function saw of its arguments.
struct Seen
{
    // The start values differ from what the readers give for a missing argument (0, false and an
    // empty string), so a reader that left its output untouched would be noticed.
    int count = -1;
    int integer = -1;
    float number = -1.0f;
    bool flag = true;
    std::string text = "unset";
};

Seen seen;

int Probe(cScriptCall* call)
{
    // All four readers look at the same argument, so one call shows how a single Lua value
    // converts to every type.
    seen.count = call->GetArgCount();
    call->GetInt(1, seen.integer);
    call->GetFloat(1, seen.number);
    call->GetBool(1, seen.flag);
    call->GetString(1, seen.text);
    return 0;
}

Seen ProbeWith(cScriptInterface& scriptInterface, const std::string& arguments)
{
    // Without the reset, a chunk that failed before reaching probe would pass off the previous
    // call's values. After it, such a chunk yields -1 for the integer, which no case expects.
    seen = Seen();
    RunSource(scriptInterface, "probe(" + arguments + ")");
    return seen;
}

class ScriptServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server = cScriptServer::Instance();
        // Must come before CreateInterface, since an interface only knows the names registered by
        // the time it is created.
        server->RegisterFunction("probe", &Probe);
        scriptInterface = server->CreateInterface();
        ASSERT_NE(scriptInterface, nullptr);
    }

    void TearDown() override { cScriptServer::DestroyInterface(scriptInterface); }

    LogCapture log;
    cScriptServer* server = nullptr;
    cScriptInterface* scriptInterface = nullptr;
};

// What the reader function saw.
struct Read
{
    int count = 0;
    int second = 0;
    std::string first;
    bool third = true;
    std::string missing = "x";
    int beforeFirst = 7;
    int countAfterPush = 0;
};

Read read;

int Reader(cScriptCall* call)
{
    // The arguments are read out of order and beyond both ends (0 and 4) to show that positions
    // count from 1 and that reading one does not shift the others.
    read.count = call->GetArgCount();
    call->GetInt(2, read.second);
    call->GetString(1, read.first);
    call->GetBool(3, read.third);
    call->GetString(4, read.missing);
    call->GetInt(0, read.beforeFirst);
    // Results pushed are not arguments.
    call->PushInt(1);
    read.countAfterPush = call->GetArgCount();
    return 0;
}

TEST_F(ScriptServerTest, MixedArgumentsReadByPosition)
{
    server->RegisterFunction("read", &Reader);
    cScriptInterface* fresh = server->CreateInterface();
    // The trailing nil still counts, giving three arguments. Number and string convert both ways:
    // '2' is read as the integer 2, and 1 as the text "1".
    RunSource(*fresh, "read(1, '2', nil)");
    cScriptServer::DestroyInterface(fresh);
    EXPECT_EQ(read.count, 3);
    EXPECT_EQ(read.second, 2);
    EXPECT_EQ(read.first, "1");
    EXPECT_FALSE(read.third);
    EXPECT_EQ(read.missing, "");
    EXPECT_EQ(read.beforeFirst, 0);
    EXPECT_EQ(read.countAfterPush, 3);
}

TEST_F(ScriptServerTest, GetIntRoundsHalfToEvenAndClamps)
{
    struct Case
    {
        const char* argument;
        int expected;
    };
    // Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Finite values out of range
    // clamp: 2147483647.5 would round to 2147483648, one above INT_MAX. NaN and the infinities
    // give 0 instead of clamping, as do values that are not numbers and a missing argument.
    const Case cases[] = {
        {"2.5", 2},
        {"3.5", 4},
        {"-2.5", -2},
        {"-3.5", -4},
        {"2.4999", 2},
        {"2.5001", 3},
        {"-0.5", 0},
        {"7", 7},
        {"'42'", 42},
        {"' 0x10 '", 16},
        {"1e20", INT_MAX},
        {"-1e20", INT_MIN},
        {"2147483647.5", INT_MAX},
        {"0/0", 0},
        {"1/0", 0},
        {"-1/0", 0},
        {"'x'", 0},
        {"true", 0},
        {"{}", 0},
        {"", 0},
    };
    for (const Case& testCase : cases)
    {
        EXPECT_EQ(ProbeWith(*scriptInterface, testCase.argument).integer, testCase.expected)
            << "argument " << testCase.argument;
    }
}

TEST_F(ScriptServerTest, FloatBoolAndStringReaders)
{
    EXPECT_FLOAT_EQ(ProbeWith(*scriptInterface, "0.25").number, 0.25f);
    EXPECT_FLOAT_EQ(ProbeWith(*scriptInterface, "'1.5'").number, 1.5f);
    EXPECT_FLOAT_EQ(ProbeWith(*scriptInterface, "'x'").number, 0.0f);
    // 1e300 is finite as a Lua number but beyond the range of float, and the reader lets it become
    // infinity instead of clamping as GetInt does.
    EXPECT_TRUE(std::isinf(ProbeWith(*scriptInterface, "1e300").number));

    struct BoolCase
    {
        const char* argument;
        bool expected;
    };
    // This is Lua's own truth rule: nil and false are false, while 0, the empty string and a table
    // are true. A missing argument counts as nil.
    const BoolCase bools[] = {{"nil", false}, {"false", false}, {"", false}, {"true", true},
                              {"0", true},    {"''", true},     {"{}", true}};
    for (const BoolCase& testCase : bools)
    {
        EXPECT_EQ(ProbeWith(*scriptInterface, testCase.argument).flag, testCase.expected)
            << "argument " << testCase.argument;
    }

    struct StringCase
    {
        const char* argument;
        std::string expected;
    };
    // Numbers turn into text, but booleans and tables do not. The last case needs an explicit
    // length of 3, because a std::string built from the bare literal would stop at the zero byte.
    const StringCase strings[] = {
        {"'abc'", "abc"}, {"1", "1"},  {"1.5", "1.5"}, {"-3", "-3"},
        {"true", ""},     {"nil", ""}, {"{}", ""},     {"'a\\0b'", std::string("a\0b", 3)}};
    for (const StringCase& testCase : strings)
    {
        EXPECT_EQ(ProbeWith(*scriptInterface, testCase.argument).text, testCase.expected)
            << "argument " << testCase.argument;
    }
}

int PushBoolAndString(cScriptCall* call)
{
    // Two results are pushed while the return value is 0, so a script that receives both shows
    // that pushes decide the count.
    call->PushBool(true);
    call->PushString("second");
    return 0;
}

TEST_F(ScriptServerTest, ResultsReachTheScriptInPushOrder)
{
    server->RegisterFunction("pair", &PushBoolAndString);
    // The reverse of pair: 5 is returned but nothing is pushed, and the script must get no
    // results.
    server->RegisterFunction("nothing",
                             SharedPointer<cDelegate>(NewFunctionDelegate([](cScriptCall*) { return 5; })));
    cScriptInterface* fresh = server->CreateInterface();
    // select('#', ...) counts the values actually returned, which a comparison with nil could not
    // tell from a missing result.
    EXPECT_TRUE(Evaluate(
        *fresh, "select('#', pair()) == 2 and select(1, pair()) == true and select(2, pair()) == 'second'"));
    EXPECT_TRUE(Evaluate(*fresh, "select('#', nothing()) == 0"));
    cScriptServer::DestroyInterface(fresh);
}

TEST_F(ScriptServerTest, OnlyLaterInterfacesSeeARegistration)
{
    server->RegisterFunction("late", &PushBoolAndString);
    cScriptInterface* later = server->CreateInterface();
    // This interface dates from SetUp, before the name was registered.
    EXPECT_TRUE(Evaluate(*scriptInterface, "late == nil"));
    EXPECT_TRUE(Evaluate(*later, "type(late) == 'function'"));
    cScriptServer::DestroyInterface(later);
    server->RegisterFunction("late", SharedPointer<cDelegate>());
}

// An older interface keeps its global function, but the delegate behind the name is looked up when
// the call is made, so removal takes effect there too.
TEST_F(ScriptServerTest, AnEmptyDelegateRemovesTheName)
{
    server->RegisterFunction("gone", &PushBoolAndString);
    cScriptInterface* older = server->CreateInterface();
    EXPECT_TRUE(Evaluate(*older, "select('#', gone()) == 2"));
    server->RegisterFunction("gone", SharedPointer<cDelegate>());
    // Still bound in the older state, it now reaches nothing and raises no
    // error; a newer state does not have it at all.
    log.Clear();
    EXPECT_TRUE(Evaluate(*older, "type(gone) == 'function' and select('#', gone()) == 0"));
    EXPECT_EQ(log.Text(), "");
    cScriptInterface* newer = server->CreateInterface();
    EXPECT_TRUE(Evaluate(*newer, "gone == nil"));
    cScriptServer::DestroyInterface(older);
    cScriptServer::DestroyInterface(newer);
    // Removing a name that is not there is harmless.
    server->RegisterFunction("never_registered", SharedPointer<cDelegate>());
}

TEST_F(ScriptServerTest, LogConcatenatesTheTextOfItsArguments)
{
    struct Case
    {
        const char* arguments;
        const char* line;
    };
    // Values are joined without separators and a newline is added. Booleans and nil add no text,
    // so 'a', 1, true gives "a1". Percent signs must come out unchanged, which fails if the text
    // is used as a format string.
    const Case cases[] = {
        {"'a', 1, true", "a1\n"}, {"'100%s %d'", "100%s %d\n"}, {"1.5, nil, '-'", "1.5-\n"}, {"", "\n"}};
    for (const Case& testCase : cases)
    {
        log.Clear();
        EXPECT_TRUE(
            Evaluate(*scriptInterface, std::string("select('#', log(") + testCase.arguments + ")) == 0"));
        EXPECT_EQ(log.Text(), testCase.line) << "arguments " << testCase.arguments;
    }
}

cScriptInterface* foundByWhoAmI = nullptr;

int WhoAmI(cScriptCall* call)
{
    foundByWhoAmI = cScriptServer::Instance()->FindInterface(call);
    return 0;
}

// A coroutine runs on a Lua state of its own, distinct from the main one, so comparing the calling
// state directly with that of the interface would find nothing.
TEST_F(ScriptServerTest, FindInterfaceWorksFromACoroutine)
{
    server->RegisterFunction("whoami", &WhoAmI);
    cScriptInterface* fresh = server->CreateInterface();
    // Cleared before each script, so that a pointer left by the previous one cannot satisfy the
    // check.
    foundByWhoAmI = nullptr;
    RunSource(*fresh, "whoami()");
    EXPECT_EQ(foundByWhoAmI, fresh);
    foundByWhoAmI = nullptr;
    RunSource(*fresh, "local co = coroutine.create(function() whoami() coroutine.yield() end)\n"
                      "coroutine.resume(co)");
    EXPECT_EQ(foundByWhoAmI, fresh);
    foundByWhoAmI = nullptr;
    // Two levels deep, the caller's parent is itself a coroutine, so looking one step up would not
    // be enough.
    RunSource(*fresh, "coroutine.wrap(function() coroutine.wrap(function() whoami() end)() end)()");
    EXPECT_EQ(foundByWhoAmI, fresh);

    // A state the server did not create is not found.
    cScriptInterface unlisted;
    unlisted.BindFunction("whoami", &cScriptServer::ScriptFunctionThunk);
    // Set to a non-null value first: the null expected below then proves both that whoami ran and
    // that the lookup failed.
    foundByWhoAmI = fresh;
    RunSource(unlisted, "whoami()");
    EXPECT_EQ(foundByWhoAmI, nullptr);
    cScriptServer::DestroyInterface(fresh);
}

// Counts its own destruction, and re-registers its name while it runs.
class ReplacingDelegate : public cDelegate
{
public:
    // The flag lives outside the object, so the test can still read it once the delegate is gone.
    explicit ReplacingDelegate(bool* destroyedFlag) : destroyed(destroyedFlag) {}
    ~ReplacingDelegate() override { *destroyed = true; }
    intptr_t GetObject() const override { return reinterpret_cast<intptr_t>(this); }
    intptr_t GetMethod() const override { return 0; }
    int Invoke(intptr_t argument) override
    {
        cScriptCall* call = reinterpret_cast<cScriptCall*>(argument);
        // The map's reference goes; the call must still hold one.
        cScriptServer::Instance()->RegisterFunction("replaced", &PushBoolAndString);
        call->PushBool(!*destroyed);
        return 0;
    }

private:
    bool* destroyed;
};

TEST_F(ScriptServerTest, ADelegateReplacedWhileItRunsStaysAliveUntilItReturns)
{
    bool destroyed = false;
    server->RegisterFunction("replaced", SharedPointer<cDelegate>(new ReplacingDelegate(&destroyed)));
    cScriptInterface* fresh = server->CreateInterface();
    // The running delegate pushes true if it has survived its own replacement.
    EXPECT_TRUE(Evaluate(*fresh, "replaced() == true"));
    // The call held the last reference, so the delegate goes as soon as the call is over, not when
    // the interface is destroyed.
    EXPECT_TRUE(destroyed);
    // The name now reaches the replacement.
    EXPECT_TRUE(Evaluate(*fresh, "select('#', replaced()) == 2"));
    cScriptServer::DestroyInterface(fresh);
}

int RegisterFromAnotherThread(cScriptCall* call)
{
    // Deadlocks if the server held its lock while a function runs.
    std::thread other([] { cScriptServer::Instance()->RegisterFunction("from_thread", &PushBoolAndString); });
    // Waiting here makes the running function depend on the other thread getting the lock.
    // Registering from this same thread would prove less, as a recursive mutex would allow it.
    other.join();
    call->PushBool(true);
    return 0;
}

TEST_F(ScriptServerTest, TheLockIsNotHeldWhileAFunctionRuns)
{
    server->RegisterFunction("register_other", &RegisterFromAnotherThread);
    cScriptInterface* fresh = server->CreateInterface();
    EXPECT_TRUE(Evaluate(*fresh, "register_other() == true"));
    cScriptInterface* newer = server->CreateInterface();
    EXPECT_TRUE(Evaluate(*newer, "type(from_thread) == 'function'"));
    cScriptServer::DestroyInterface(fresh);
    cScriptServer::DestroyInterface(newer);
}

int Throwing(cScriptCall*)
{
    throw std::runtime_error("boom");
}

TEST_F(ScriptServerTest, AnExceptionInAFunctionBecomesALuaError)
{
    server->RegisterFunction("throwing", &Throwing);
    // Null is accepted. TearDown relies on this when SetUp stops at its assertion, because
    // GoogleTest still runs TearDown then.
    cScriptServer::DestroyInterface(nullptr);
    cScriptInterface* fresh = server->CreateInterface();
    // pcall turns the error into false plus a message, and the exception's text must be part of
    // that message.
    EXPECT_TRUE(Evaluate(*fresh, "not pcall(throwing) and select(2, pcall(throwing)):find('boom') ~= nil"));
    // Unprotected, inside an event: logged, and the state goes on working.
    RunSource(*fresh, "function OnTimer() throwing() end");
    log.Clear();
    fresh->CallFunction("OnTimer");
    EXPECT_TRUE(log.Contains("Error: "));
    EXPECT_TRUE(log.Contains("script function throwing failed: boom"));
    // The failed call still leaves one result to be counted.
    EXPECT_EQ(fresh->GetResultCount(), 1);
    EXPECT_TRUE(Evaluate(*fresh, "1 + 1 == 2"));
    cScriptServer::DestroyInterface(fresh);
}

} // namespace
