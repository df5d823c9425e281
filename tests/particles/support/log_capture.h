/*
 * Hooks the debug output for the lifetime of one object, passing the address of its text as the
 * context to which the callback appends.
 */
#pragma once

#include <string>

#include "engine/platform/system/files/debug_output.h"

// Collects what the log sends to the debugger output while it exists.
class cParticleLogCapture
{
public:
    cParticleLogCapture()
    {
        plat::SetDebugOutputCapture([](void* context, const char* bytes, size_t length)
                                    { static_cast<std::string*>(context)->append(bytes, length); },
                                    &text);
    }
    ~cParticleLogCapture() { plat::SetDebugOutputCapture(nullptr, nullptr); }
    // The hook holds the address of this object's text, which a copy would not take over.
    cParticleLogCapture(const cParticleLogCapture&) = delete;
    cParticleLogCapture& operator=(const cParticleLogCapture&) = delete;

    std::string text;
};
