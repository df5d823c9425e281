#pragma once

// Shared by the script tests: captures what the log writes, and runs Lua
// source in an interface.

#include <atomic>
#include <mutex>
#include <string>

#include "engine/platform/system/files/debug_output.h"
#include "engine/source/script/script_interface.h"
#include "engine/source/script/script_server.h"
#include "engine/sources/win32/streams/stream.h"
#include "tests/support/log_capture.h"

inline void RunSource(cScriptInterface& scriptInterface, const std::string& source)
{
    cMemoryStream stream(source.data(), static_cast<uint32_t>(source.size()));
    scriptInterface.RunBuffer(stream);
}

// Defines check() returning the expression and answers PopBoolResult of it.
inline bool Evaluate(cScriptInterface& scriptInterface, const std::string& expression)
{
    RunSource(scriptInterface, "function check() return " + expression + " end");
    scriptInterface.CallFunction("check");
    bool result = false;
    scriptInterface.PopBoolResult(result);
    return result;
}

// A stop flag for cScriptInterface::SetStopFlag that a script sets itself
// through the script function it is registered as (RegisterFunction with
// RequestScriptStop), as a signal would set the quit flag while it runs.
inline std::atomic<bool> scriptStopRequest{false};

inline int RequestScriptStop(cScriptCall*)
{
    scriptStopRequest = true;
    return 0;
}
