#pragma once

// Shared by the script tests: captures what the log writes, and runs Lua
// source in an interface.

#include <mutex>
#include <string>

#include "engine/platform/system/files/debug_output.h"
#include "engine/source/script/script_interface.h"
#include "engine/source/script/script_server.h"
#include "engine/sources/win32/streams/stream.h"

class LogCapture
{
public:
    LogCapture()
    {
        plat::SetDebugOutputCapture(&LogCapture::Append, this);
    }

    ~LogCapture()
    {
        plat::SetDebugOutputCapture(nullptr, nullptr);
    }

    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::string Text()
    {
        std::lock_guard<std::mutex> guard(mutex);
        return text;
    }

    void Clear()
    {
        std::lock_guard<std::mutex> guard(mutex);
        text.clear();
    }

    bool Contains(const std::string& part)
    {
        return Text().find(part) != std::string::npos;
    }

private:
    static void Append(void* context, const char* bytes, size_t length)
    {
        LogCapture* self = static_cast<LogCapture*>(context);
        std::lock_guard<std::mutex> guard(self->mutex);
        self->text.append(bytes, length);
    }

    std::mutex mutex;
    std::string text;
};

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
