#pragma once

// Collects what the log sends to the debugger output while it exists. The
// text is public for single-threaded tests; Text() and Contains() lock, for
// tests whose other threads log too.

#include <cstddef>
#include <mutex>
#include <string>

#include "engine/platform/system/files/debug_output.h"
#include "engine/source/core/singleton.h"

class LogCapture
{
public:
    LogCapture() { plat::SetDebugOutputCapture(&LogCapture::Append, this); }

    ~LogCapture() { plat::SetDebugOutputCapture(nullptr, nullptr); }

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

    bool Contains(const std::string& part) { return Text().find(part) != std::string::npos; }

    std::string text;

private:
    static void Append(void* context, const char* bytes, size_t length)
    {
        LogCapture* self = static_cast<LogCapture*>(context);
        std::lock_guard<std::mutex> guard(self->mutex);
        self->text.append(bytes, length);
    }

    std::mutex mutex;
};

// A capture for tests that leave no singleton behind: when it ends, every
// singleton goes (the log and the settings its records made among them),
// what their teardown writes still captured.
class SingletonResettingLogCapture : public LogCapture
{
public:
    SingletonResettingLogCapture() = default;
    ~SingletonResettingLogCapture() { cSingleton::DestroyAll(); }
};
