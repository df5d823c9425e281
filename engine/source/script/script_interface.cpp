#include "engine/source/script/script_interface.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <utility>

#include <lua.hpp>

#include "engine/source/log/log.h"
#include "engine/source/script/resource_script.h"
#include "engine/source/script/script_library.h"
#include "engine/source/script/script_patterns.h"
#include "engine/sources/win32/streams/stream.h"

// Everything in this file that Lua calls, or that runs between a Lua push
// and a protected call, keeps C++ objects with destructors out of the frames
// a Lua error can leave.

const char* const cScriptInterface::kBinaryChunkRefused = "precompiled chunks are not loaded";
const char* const cScriptInterface::kStopped = "script stopped: the program is quitting";
const char* const cScriptInterface::kMemoryLimitReached =
    "not enough memory: the script reached its memory limit of 64 MiB";

namespace
{

// The registry keys under which a state keeps its interface and its error
// handler.
char interfaceKey;
char errorHandlerKey;

// Instructions between two looks at the stop flag: cheap, and a loop is
// seen within well under a millisecond.
constexpr int kStopCheckInstructions = 1000;
// The grace of a call that began once the flag was set, in looks: some
// millions of instructions, still well within a second.
constexpr int kStopGraceTicks = 3000;

// A call that has run this many looks is busy: from then on, every
// kBusyCheckTicks looks, the busy check runs.
constexpr int kBusyTicks = 2000;
constexpr int kBusyCheckTicks = 100;

// Bytes a running script takes between two looks for a stop made by its
// allocator: work that only allocates (long concatenations, say) runs no
// instructions the hook could count.
constexpr size_t kBytesPerLook = 256u * 1024u;

std::atomic<const std::atomic<bool>*> stopFlag{nullptr};
std::atomic<cScriptInterface::BusyCheck> busyCheck{nullptr};

bool StopRequested()
{
    const std::atomic<bool>* flag = stopFlag.load(std::memory_order_acquire);
    return flag != nullptr && flag->load(std::memory_order_relaxed);
}

// The chunk name Lua shows as it stands ("@name" reads "name:line:").
std::string ChunkName(const std::string& scriptName)
{
    return "@" + scriptName;
}

const char* ErrorText(lua_State* state)
{
    const char* message = lua_tostring(state, -1);
    return message != nullptr ? message : "(error object is not a string)";
}

void LogLuaError(lua_State* state)
{
    LOGF(2, "%s\n", ErrorText(state));
}

// Pushes the error handler; answers its stack index.
int PushErrorHandler(lua_State* state)
{
    lua_pushlightuserdata(state, &errorHandlerKey);
    lua_rawget(state, LUA_REGISTRYINDEX);
    return lua_gettop(state);
}

// Lua's panic: an error outside any protected call. Lua ends the process
// after it; the log says why.
int Panic(lua_State* state)
{
    LOGF(3, "Unprotected script error: %s\n", ErrorText(state));
    return 0;
}

// The sandbox's loadstring (s [, chunkname]): Lua's, refusing bytecode.
int SandboxLoadString(lua_State* state)
{
    size_t length = 0;
    const char* text = luaL_checklstring(state, 1, &length);
    const char* chunkName = luaL_optstring(state, 2, text);
    if (LoadScriptChunk(state, text, length, chunkName) == 0)
    {
        return 1;
    }
    lua_pushnil(state);
    lua_insert(state, -2);
    return 2;
}

// The sandbox's load (func [, chunkname]): gathers the reader's pieces, up
// to nil or an empty piece, then loads them as loadstring does. A native
// reader runs no instruction the hook could count: each piece is a look for
// a stop, and the pieces are bounded.
int SandboxLoad(lua_State* state)
{
    luaL_checktype(state, 1, LUA_TFUNCTION);
    const char* chunkName = luaL_optstring(state, 2, "=(load)");
    lua_settop(state, 2);
    luaL_Buffer buffer;
    luaL_buffinit(state, &buffer);
    size_t total = 0;
    for (;;)
    {
        cScriptInterface::StopPoint(state);
        lua_pushvalue(state, 1);
        lua_call(state, 0, 1);
        if (lua_isnil(state, -1))
        {
            lua_pop(state, 1);
            break;
        }
        if (!lua_isstring(state, -1))
        {
            return luaL_error(state, "reader function must return a string");
        }
        size_t length = 0;
        lua_tolstring(state, -1, &length);
        if (length == 0)
        {
            lua_pop(state, 1);
            break;
        }
        total += length;
        if (total > cScriptInterface::kMaxLoadedChunk)
        {
            return luaL_error(state, "load: the chunk is longer than %d bytes",
                              static_cast<int>(cScriptInterface::kMaxLoadedChunk));
        }
        luaL_addvalue(&buffer);
    }
    luaL_pushresult(&buffer);
    size_t length = 0;
    const char* text = lua_tolstring(state, -1, &length);
    if (LoadScriptChunk(state, text, length, chunkName) == 0)
    {
        return 1;
    }
    lua_pushnil(state);
    lua_insert(state, -2);
    return 2;
}

// The C++ part of `using`: finds and reads the script, loads it as a chunk
// named after it. Answers -1 when there is nothing to run (unknown name,
// unreadable source, compile error: nothing pushed), else 0 with the chunk
// pushed.
int LoadUsedScript(lua_State* state, const char* name, size_t nameLength) noexcept
{
    try
    {
        std::vector<char> source;
        if (!ReadScriptSourceByName(std::string(name, nameLength), source))
        {
            return -1;
        }
        const std::string chunkName = ChunkName(std::string(name, nameLength));
        if (LoadScriptChunk(state, source.data(), source.size(), chunkName.c_str()) != 0)
        {
            LOGF(2, "Compile error: %s\n", ErrorText(state));
            lua_pop(state, 1);
            return -1;
        }
        return 0;
    }
    catch (const std::exception& error)
    {
        LOGF(2, "using %s failed: %s\n", name, error.what());
    }
    return -1;
}

// using (name): runs another script's source in the calling state, every
// time, and answers what the chunk returned (or its error message).
int UsingFunction(lua_State* state)
{
    size_t nameLength = 0;
    const char* name = luaL_checklstring(state, 1, &nameLength);
    lua_settop(state, 1);
    if (!lua_checkstack(state, LUA_MINSTACK) || LoadUsedScript(state, name, nameLength) != 0)
    {
        return 0;
    }
    lua_pcall(state, 0, LUA_MULTRET, 0);
    return lua_gettop(state) - 1;
}

// Where the last error on this thread was raised ("name:line"), noted by
// ErrorHandler while the failed function's frames still exist and read
// right after its protected call.
thread_local char errorWhere[160];

// A stop error was raised on this thread since its running call began: a
// script's own pcall hands it on instead of catching it, so that a loop
// around a pcall ends too.
thread_local bool stopRaised = false;

// The sandbox's pcall (f, ...): Lua's, handing a stop error on.
int SandboxPcall(lua_State* state)
{
    luaL_checkany(state, 1);
    const int status = lua_pcall(state, lua_gettop(state) - 1, LUA_MULTRET, 0);
    if (status != 0 && stopRaised)
    {
        return lua_error(state);
    }
    lua_pushboolean(state, status == 0);
    lua_insert(state, 1);
    return lua_gettop(state);
}

// The sandbox's xpcall (f, handler): Lua's, handing a stop error on.
int SandboxXpcall(lua_State* state)
{
    luaL_checkany(state, 2);
    lua_settop(state, 2);
    lua_insert(state, 1);
    const int status = lua_pcall(state, 0, LUA_MULTRET, 1);
    if (status != 0 && stopRaised)
    {
        return lua_error(state);
    }
    lua_pushboolean(state, status == 0);
    lua_replace(state, 1);
    return lua_gettop(state);
}

// The message handler of every protected call: notes the innermost script
// line and hands the error object back as it is.
int ErrorHandler(lua_State* state)
{
    errorWhere[0] = 0;
    lua_Debug frame;
    for (int level = 0; lua_getstack(state, level, &frame) != 0; ++level)
    {
        if (lua_getinfo(state, "Sl", &frame) != 0 && frame.currentline > 0)
        {
            std::snprintf(errorWhere, sizeof(errorWhere), "%s:%d", frame.short_src, frame.currentline);
            break;
        }
    }
    return 1;
}

// The error message, led by the line it was raised at unless Lua already
// put a position of that script there.
std::string LocatedMessage(const char* message)
{
    const std::string where = errorWhere;
    const size_t colon = where.rfind(':');
    if (where.empty() || colon == std::string::npos || std::strncmp(message, where.c_str(), colon + 1) == 0)
    {
        return message;
    }
    return where + ": " + message;
}

// Fetches a global in protected mode: a script may have given the globals
// a metatable that raises errors.
int GetGlobal(lua_State* state)
{
    lua_pushvalue(state, 1);
    lua_gettable(state, LUA_GLOBALSINDEX);
    return 1;
}

void OpenLibrary(lua_State* state, lua_CFunction open, const char* name)
{
    lua_pushcfunction(state, open);
    lua_pushstring(state, name);
    lua_call(state, 1, 0);
}

// Runs in protected mode on the new state, with the interface as light
// userdata.
int SetUpState(lua_State* state)
{
    void* self = lua_touserdata(state, 1);
    // Base opens coroutine too; io, os, package and debug stay closed.
    OpenLibrary(state, luaopen_base, "");
    OpenLibrary(state, luaopen_math, LUA_MATHLIBNAME);
    OpenLibrary(state, luaopen_string, LUA_STRLIBNAME);
    OpenLibrary(state, luaopen_table, LUA_TABLIBNAME);
    // Files are reached through `using` and the resources only.
    lua_pushnil(state);
    lua_setglobal(state, "dofile");
    lua_pushnil(state);
    lua_setglobal(state, "loadfile");
    lua_pushnil(state);
    lua_setglobal(state, "newproxy");
    InstallStoppablePatterns(state);
    InstallStoppableLibrary(state);
    lua_pushcfunction(state, SandboxLoad);
    lua_setglobal(state, "load");
    lua_pushcfunction(state, SandboxLoadString);
    lua_setglobal(state, "loadstring");
    lua_pushcfunction(state, SandboxPcall);
    lua_setglobal(state, "pcall");
    lua_pushcfunction(state, SandboxXpcall);
    lua_setglobal(state, "xpcall");
    lua_pushcfunction(state, UsingFunction);
    lua_setglobal(state, "using");
    lua_pushlightuserdata(state, &interfaceKey);
    lua_pushlightuserdata(state, self);
    lua_rawset(state, LUA_REGISTRYINDEX);
    lua_pushlightuserdata(state, &errorHandlerKey);
    lua_pushcfunction(state, ErrorHandler);
    lua_rawset(state, LUA_REGISTRYINDEX);
    return 0;
}

struct Binding
{
    const std::string* name;
    lua_CFunction function;
};

int BindInState(lua_State* state)
{
    const Binding* binding = static_cast<const Binding*>(lua_touserdata(state, 1));
    lua_pushlstring(state, binding->name->data(), binding->name->size());
    lua_pushvalue(state, -1);
    lua_pushcclosure(state, binding->function, 1);
    lua_settable(state, LUA_GLOBALSINDEX);
    return 0;
}

} // namespace

cScriptInterface::EnginePushes::EnginePushes(cScriptInterface& pushedTo)
    : bounded(pushedTo.memory.bounded), wasBounded(std::exchange(pushedTo.memory.bounded, false))
{
}

cScriptInterface::EnginePushes::~EnginePushes()
{
    bounded = wasBounded;
}

int LoadScriptChunk(lua_State* state, const char* bytes, size_t size, const char* chunkName)
{
    // Lua takes any chunk starting with this byte for bytecode, and has no
    // verifier for it.
    if (size > 0 && bytes[0] == LUA_SIGNATURE[0])
    {
        const char* shown = chunkName != nullptr ? chunkName : "?";
        if (*shown == '@' || *shown == '=')
        {
            ++shown;
        }
        lua_pushfstring(state, "%s: %s", shown, cScriptInterface::kBinaryChunkRefused);
        return LUA_ERRSYNTAX;
    }
    return luaL_loadbuffer(state, size > 0 ? bytes : "", size, chunkName);
}

void cScriptIntArgument::Push(lua_State* state) const
{
    lua_pushnumber(state, static_cast<lua_Number>(value));
}

void cScriptFloatArgument::Push(lua_State* state) const
{
    lua_pushnumber(state, static_cast<lua_Number>(value));
}

void cScriptStringArgument::Push(lua_State* state) const
{
    lua_pushlstring(state, value.data(), value.size());
}

cScriptInterface::cScriptInterface()
{
    memory.owner = this;
    state = lua_newstate(Allocate, &memory);
    if (state == nullptr)
    {
        return;
    }
    lua_atpanic(state, Panic);
    if (lua_cpcall(state, SetUpState, this) != 0)
    {
        LogLuaError(state);
        lua_close(state);
        state = nullptr;
        return;
    }
    // Coroutines the script creates inherit the hook.
    lua_sethook(state, StopHook, LUA_MASKCOUNT, kStopCheckInstructions);
}

void cScriptInterface::SetStopFlag(const std::atomic<bool>* flag)
{
    stopFlag.store(flag, std::memory_order_release);
}

void cScriptInterface::SetBusyCheck(BusyCheck check)
{
    busyCheck.store(check, std::memory_order_release);
}

void cScriptInterface::StopHook(lua_State* anyState, lua_Debug*)
{
    StopPoint(anyState);
}

bool cScriptInterface::Look()
{
    if (++ticksInCall >= kBusyTicks && ticksInCall % kBusyCheckTicks == 0)
    {
        const BusyCheck check = busyCheck.load(std::memory_order_acquire);
        if (check != nullptr)
        {
            check();
        }
    }
    if (!StopRequested())
    {
        return false;
    }
    return !stopSeenAtStart || ++ticksWhileStopping > kStopGraceTicks;
}

void cScriptInterface::StopPoint(lua_State* anyState)
{
    cScriptInterface* owner = FromState(anyState);
    if (owner != nullptr ? !owner->Look() : !StopRequested())
    {
        return;
    }
    stopRaised = true;
    lua_pushstring(anyState, kStopped);
    lua_error(anyState);
}

void* cScriptInterface::Allocate(void* account, void* block, size_t oldSize, size_t newSize)
{
    MemoryAccount& memory = *static_cast<MemoryAccount*>(account);
    if (newSize == 0)
    {
        std::free(block);
        memory.used -= oldSize;
        return nullptr;
    }
    // Lua takes a refusal as its memory error, wherever it allocates; a
    // block that shrinks is never refused.
    if (memory.bounded && newSize > oldSize)
    {
        const size_t growth = newSize - oldSize;
        if (memory.used + growth > kMemoryLimit)
        {
            memory.refused = true;
            return nullptr;
        }
        memory.sinceLook += growth;
        if (memory.sinceLook >= kBytesPerLook)
        {
            memory.sinceLook = 0;
            if (memory.owner->Look())
            {
                stopRaised = true;
                return nullptr;
            }
        }
    }
    void* moved = std::realloc(block, newSize);
    if (moved != nullptr)
    {
        memory.used = memory.used - oldSize + newSize;
    }
    return moved;
}

bool cScriptInterface::ProtectedCall(int count, int results, const char* functionName, bool logError)
{
    stopSeenAtStart = StopRequested();
    ticksWhileStopping = 0;
    ticksInCall = 0;
    stopRaised = false;
    memory.refused = false;
    // The handler goes below the function and its arguments.
    const int functionIndex = lua_gettop(state) - count;
    PushErrorHandler(state);
    lua_insert(state, functionIndex);
    errorWhere[0] = 0;
    const bool wasBounded = std::exchange(memory.bounded, true);
    const int status = lua_pcall(state, count, results, functionIndex);
    memory.bounded = wasBounded;
    lua_remove(state, functionIndex);
    const bool refused = std::exchange(memory.refused, false);
    if (refused)
    {
        // A script that stopped the collector could not free its garbage
        // again; what it still holds stays.
        lua_gc(state, LUA_GCRESTART, 0);
        lua_gc(state, LUA_GCCOLLECT, 0);
    }
    if (status != 0 && (stopRaised || status == LUA_ERRMEM))
    {
        // A refused allocation raised Lua's plain memory error.
        lua_pop(state, 1);
        lua_pushstring(state, stopRaised ? kStopped : kMemoryLimitReached);
    }
    if (refused && status != LUA_ERRMEM)
    {
        // The script caught the error and went on: the log still names it.
        const char* scriptName = name.empty() ? "?" : name.c_str();
        LOGF(2, "In %s of script %s: %s\n", functionName != nullptr ? functionName : "the chunk", scriptName,
             kMemoryLimitReached);
    }
    if (status != 0 && logError)
    {
        LogError(functionName);
    }
    return status == 0;
}

std::string cScriptInterface::ErrorMessage() const
{
    return state != nullptr ? LocatedMessage(ErrorText(state)) : std::string();
}

void cScriptInterface::LogError(const char* functionName) const
{
    const std::string message = LocatedMessage(ErrorText(state));
    const char* scriptName = name.empty() ? "?" : name.c_str();
    if (functionName != nullptr)
    {
        LOGF(2, "In %s of script %s: %s\n", functionName, scriptName, message.c_str());
    }
    else
    {
        LOGF(2, "In script %s: %s\n", scriptName, message.c_str());
    }
}

cScriptInterface::~cScriptInterface()
{
    ClearArguments();
    if (state != nullptr)
    {
        lua_close(state);
    }
}

void cScriptInterface::PushString(const std::string& value)
{
    arguments.push_back(std::make_unique<cScriptStringArgument>(value));
}

void cScriptInterface::PushFloat(float value)
{
    arguments.push_back(std::make_unique<cScriptFloatArgument>(value));
}

void cScriptInterface::PushObjectId(int id)
{
    arguments.push_back(std::make_unique<cScriptIntArgument>(id));
}

void cScriptInterface::ClearArguments()
{
    arguments.clear();
}

void cScriptInterface::CallFunction(const std::string& functionName)
{
    // Taken now, so that arguments a script function queues during the call
    // belong to the next one.
    std::vector<std::unique_ptr<cScriptArgument>> queued = std::move(arguments);
    arguments.clear();
    if (state == nullptr)
    {
        return;
    }
    // The pushes below run outside a protected call: a refusal there would
    // end the program. A call from inside a running one bounds again in
    // ProtectedCall.
    const EnginePushes pushes(*this);
    lua_settop(state, 0);
    if (!lua_checkstack(state, 3))
    {
        LOGF(2, "No room on the script stack to call %s\n", functionName.c_str());
        return;
    }
    lua_pushcfunction(state, GetGlobal);
    lua_pushlstring(state, functionName.data(), functionName.size());
    if (!ProtectedCall(1, 1, functionName.c_str()))
    {
        return;
    }
    if (!lua_isfunction(state, -1))
    {
        return;
    }
    const int count = static_cast<int>(queued.size());
    if (queued.size() > static_cast<size_t>(LUAI_MAXCSTACK) - 1 || !lua_checkstack(state, count + 1))
    {
        LOGF(2, "Too many script arguments for %s\n", functionName.c_str());
        lua_settop(state, 0);
        return;
    }
    for (const auto& argument : queued)
    {
        argument->Push(state);
    }
    ProtectedCall(count, LUA_MULTRET, functionName.c_str());
}

int cScriptInterface::GetResultCount() const
{
    return state != nullptr ? lua_gettop(state) : 0;
}

void cScriptInterface::PopBoolResult(bool& value)
{
    value = false;
    if (state == nullptr || lua_gettop(state) == 0)
    {
        return;
    }
    value = lua_toboolean(state, -1) != 0;
    lua_pop(state, 1);
}

void cScriptInterface::RunBuffer(cMemoryStream& stream, const std::string& scriptName)
{
    if (state == nullptr)
    {
        return;
    }
    if (!scriptName.empty())
    {
        name = scriptName;
    }
    if (!lua_checkstack(state, 3))
    {
        LOGF(2, "No room on the script stack to run a chunk\n");
        return;
    }
    const EnginePushes pushes(*this);
    const char* bytes = reinterpret_cast<const char*>(stream.GetData());
    const std::string chunkName = scriptName.empty() ? std::string() : ChunkName(scriptName);
    if (LoadScriptChunk(state, bytes, stream.GetSize(), chunkName.empty() ? nullptr : chunkName.c_str()) != 0)
    {
        errorWhere[0] = 0;
        LogError(nullptr);
        return;
    }
    ProtectedCall(0, 0, nullptr);
}

void cScriptInterface::BindFunction(const std::string& functionName, NativeFunction function)
{
    if (state == nullptr || function == nullptr)
    {
        return;
    }
    Binding binding{&functionName, function};
    if (lua_cpcall(state, BindInState, &binding) != 0)
    {
        LogLuaError(state);
        lua_pop(state, 1);
    }
}

cScriptInterface* cScriptInterface::FromState(lua_State* anyState)
{
    if (anyState == nullptr || !lua_checkstack(anyState, 2))
    {
        return nullptr;
    }
    lua_pushlightuserdata(anyState, &interfaceKey);
    lua_rawget(anyState, LUA_REGISTRYINDEX);
    cScriptInterface* found = static_cast<cScriptInterface*>(lua_touserdata(anyState, -1));
    lua_pop(anyState, 1);
    return found;
}
