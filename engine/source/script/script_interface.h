#pragma once

// One Lua 5.1 state prepared for the program's scripts: the base (with
// coroutine), math, string and table libraries, the global `using`, and a
// global for every script function registered with the script server.
//
// The state is sandboxed: `dofile`, `loadfile` and `newproxy` (the only way
// a script could give an object a finaliser, which Lua runs with the hook
// off) are gone, and no chunk of precompiled bytecode is ever loaded (Lua
// 5.1 does not verify bytecode), by RunBuffer, `using`, `load` or
// `loadstring`. `load` gathers at most kMaxLoadedChunk bytes from its
// reader, and the string library's pattern functions look for a stop as
// they match (script_patterns.h), as do string.rep, table.sort and
// collectgarbage (script_library.h). A Lua error is logged and contained;
// it never unwinds C++ frames, and no C++ exception crosses Lua.
//
// Each state may hold at most kMemoryLimit bytes (garbage not yet collected
// included) while its script runs: past that an allocation is refused, the
// script gets Lua's memory error, and the log names the limit.
//
// Scripts have no time limit, but a script still running when the program
// is asked to stop (the stop flag) is ended with an error, so that a script
// looping without end cannot keep the program from quitting.

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/source/script/script_object_table.h"

struct lua_State;
struct lua_Debug;
class cMemoryStream;

// One queued argument of the next cScriptInterface::CallFunction.
class cScriptArgument
{
public:
    virtual ~cScriptArgument() = default;
    virtual void Push(lua_State* state) const = 0;
};

class cScriptIntArgument : public cScriptArgument
{
public:
    explicit cScriptIntArgument(int argumentValue) : value(argumentValue) {}
    void Push(lua_State* state) const override;

private:
    int value;
};

class cScriptFloatArgument : public cScriptArgument
{
public:
    explicit cScriptFloatArgument(float argumentValue) : value(argumentValue) {}
    void Push(lua_State* state) const override;

private:
    float value;
};

class cScriptStringArgument : public cScriptArgument
{
public:
    explicit cScriptStringArgument(const std::string& argumentValue) : value(argumentValue) {}
    void Push(lua_State* state) const override;

private:
    std::string value;
};

class cScriptInterface
{
public:
    // Native functions as Lua calls them.
    using NativeFunction = int (*)(lua_State*);

    cScriptInterface();
    ~cScriptInterface();
    cScriptInterface(const cScriptInterface&) = delete;
    cScriptInterface& operator=(const cScriptInterface&) = delete;

    // False when Lua could not create the state; every operation then does
    // nothing.
    bool IsValid() const { return state != nullptr; }

    lua_State* GetState() const { return state; }

    // Calls the function on the stack (below its `count` arguments) in
    // protected mode, within the memory limit and the stop; answers false
    // on an error, whose message is then the one value left on the stack:
    // logged for `functionName` (null for a chunk) unless `logError` is
    // false, and then read with ErrorMessage.
    bool ProtectedCall(int count, int results, const char* functionName, bool logError = true);
    // The message of the error on the top of the stack, led by the script
    // line it was raised at; right after a failed ProtectedCall.
    std::string ErrorMessage() const;
    // Lifts the memory limit while the engine pushes a call's function and
    // arguments outside a protected call (where a refusal would end the
    // program), until the scope ends; ProtectedCall bounds again.
    class EnginePushes
    {
    public:
        explicit EnginePushes(cScriptInterface& pushedTo);
        ~EnginePushes();
        EnginePushes(const EnginePushes&) = delete;
        EnginePushes& operator=(const EnginePushes&) = delete;

    private:
        bool& bounded;
        bool wasBounded;
    };

    // Queue one argument for the next CallFunction.
    void PushString(const std::string& value);
    void PushFloat(float value);
    // The script receives the object's id in ScriptObjectTable, which script
    // functions turn back with cScriptCall::GetObject of the same type.
    template <class T>
    void PushPointer(T* object)
    {
        PushObjectId(ScriptObjectTable::IdOf(object));
    }
    void PushObjectId(int id);

    // Calls the script's global function of that name with the queued
    // arguments; its results stay on the stack until the next call. A name
    // that is not a function runs nothing and leaves that value as the one
    // result; an error is logged and its message is the one result.
    void CallFunction(const std::string& functionName);
    // Number of values on the stack.
    int GetResultCount() const;
    // The top value as a boolean (false for nil and false), removed. False
    // on an empty stack.
    void PopBoolResult(bool& value);
    // Loads the bytes as a chunk and runs it with no arguments and no
    // results; errors are logged and their message stays on the stack.
    // The chunk is named `scriptName` (the script resource's name), so that
    // error messages read "name:line:"; the interface keeps the name for its
    // error records.
    void RunBuffer(cMemoryStream& stream, const std::string& scriptName = std::string());
    // The global of that name becomes a closure of the function carrying the
    // name as its first upvalue.
    void BindFunction(const std::string& functionName, NativeFunction function);
    void ClearArguments();

    // The interface a state (or a coroutine of it) belongs to, as stored in
    // its registry; null for a state that is not an interface's. The script
    // server checks it is still listed.
    static cScriptInterface* FromState(lua_State* anyState);

    // The name given to RunBuffer; empty before.
    const std::string& GetName() const { return name; }

    // The flag that asks every running script to end (the application's quit
    // flag); null for none. Scripts look at it every few thousand
    // instructions: one still running when it is set ends with the error
    // kStopped. A call that begins once the flag is set gets a grace of some
    // millions of instructions, so that work on the way out still runs.
    static void SetStopFlag(const std::atomic<bool>* flag);
    // Called now and then, on the thread that runs it, by a call that has run
    // on for a long stretch (a few million instructions): there the
    // application looks for a close request that its busy main thread
    // cannot handle, and sets the stop flag for it. Null for none.
    using BusyCheck = void (*)() noexcept;
    static void SetBusyCheck(BusyCheck check);

    // A look for a stop from native code that runs on for long without a
    // Lua instruction (the count hook cannot reach it): raises kStopped in
    // the state when a stop is due, as the hook would. Each call counts as
    // one look of the hook.
    static void StopPoint(lua_State* anyState);

    // The most bytes `load` gathers from its reader function.
    static constexpr size_t kMaxLoadedChunk = 4u * 1024u * 1024u;
    // The most bytes a state holds while its script runs.
    static constexpr size_t kMemoryLimit = 64u * 1024u * 1024u;

    // The message Lua gives for a refused chunk of precompiled bytecode.
    static const char* const kBinaryChunkRefused;
    // The error a script ended by the stop flag raises.
    static const char* const kStopped;
    // The error of a call that reached the memory limit.
    static const char* const kMemoryLimitReached;

private:
    // What a state holds, for its allocator. The limit holds while
    // `bounded`: during a protected call, not while the engine pushes a
    // call's function and arguments outside one.
    struct MemoryAccount
    {
        cScriptInterface* owner = nullptr;
        size_t used = 0;
        // Bytes taken since the last look for a stop.
        size_t sinceLook = 0;
        bool bounded = false;
        // An allocation was refused for the limit in the running call.
        bool refused = false;
    };

    void LogError(const char* functionName) const;
    // One look for a stop: counts it, runs the busy check now and then, and
    // answers whether the running call is to end.
    bool Look();
    static void StopHook(lua_State* anyState, lua_Debug* debug);
    static void* Allocate(void* account, void* block, size_t oldSize, size_t newSize);

    MemoryAccount memory;
    lua_State* state = nullptr;
    std::vector<std::unique_ptr<cScriptArgument>> arguments;
    std::string name;
    // Whether the running call began with the stop flag set, and how often
    // the hook has seen it set since.
    bool stopSeenAtStart = false;
    int ticksWhileStopping = 0;
    // Looks at the stop flag since the running call began.
    int ticksInCall = 0;
};

// Loads source text as a chunk with Lua's own loader, refusing precompiled
// bytecode. Answers 0 or a Lua error code (LUA_ERRSYNTAX for refused
// bytecode); either way one value is pushed: the chunk or the message.
int LoadScriptChunk(lua_State* state, const char* bytes, size_t size, const char* chunkName);
