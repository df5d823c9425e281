/*
 * Sends text to an installed capture function or, with none, to standard error through raw write
 * calls. The setter publishes a function and its context as one record behind a single atomic
 * pointer. The writer loads that pointer once per call, so it takes no lock and never pairs one
 * capture's function with another's context.
 */
#include "engine/platform/system/files/debug_output.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include <unistd.h>

namespace plat
{

namespace
{

struct Capture
{
    DebugOutputCapture function;
    void* context;
};

std::atomic<const Capture*> currentCapture{nullptr};

} // namespace

void DebugOutput(const char* text, size_t length)
{
    if (const Capture* capture = currentCapture.load(std::memory_order_acquire))
    {
        capture->function(capture->context, text, length);
        return;
    }
    // A write may take only part of the text: if the first call accepts 4 of 10 bytes, the next
    // starts at byte 4 and asks for 6.
    size_t written = 0;
    while (written < length)
    {
        const ssize_t put = ::write(STDERR_FILENO, text + written, length - written);
        if (put < 0 && errno == EINTR)
        {
            continue;
        }
        if (put <= 0)
        {
            return;
        }
        written += static_cast<size_t>(put);
    }
}

void DebugOutput(const char* text)
{
    DebugOutput(text, std::strlen(text));
}

void SetDebugOutputCapture(DebugOutputCapture capture, void* context)
{
    // Earlier records are kept, never freed: another thread may be calling
    // one right now. Captures are set a handful of times, by tests.
    static std::mutex mutex;
    static std::vector<const Capture*>* records = new std::vector<const Capture*>;
    std::lock_guard<std::mutex> lock(mutex);
    const Capture* record = nullptr;
    if (capture != nullptr)
    {
        record = new Capture{capture, context};
        records->push_back(record);
    }
    // The release store pairs with the acquire load in DebugOutput, so a thread that sees the
    // pointer also sees the filled record.
    currentCapture.store(record, std::memory_order_release);
}

} // namespace plat
