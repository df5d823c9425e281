/*
 * Redirects debug output into a string for the length of a scope, then destroys the singletons.
 */
#pragma once

// Collects what the log sends to the debugger output while it exists.

#include <string>

#include "engine/platform/system/files/debug_output.h"
#include "engine/source/core/singleton.h"

class cModelTestLogCapture
{
public:
    cModelTestLogCapture()
    {
        // A lambda without captures converts to a plain function pointer, so the string travels as
        // the context.
        plat::SetDebugOutputCapture(
            [](void* context, const char* bytes, size_t length) {
                static_cast<std::string*>(context)->append(bytes, length);
            },
            &text);
    }
    ~cModelTestLogCapture()
    {
        // Unhooked first, so output during the singletons' destruction no longer reaches text.
        plat::SetDebugOutputCapture(nullptr, nullptr);
        cSingleton::DestroyAll();
    }
    cModelTestLogCapture(const cModelTestLogCapture&) = delete;
    cModelTestLogCapture& operator=(const cModelTestLogCapture&) = delete;

    std::string text;
};
