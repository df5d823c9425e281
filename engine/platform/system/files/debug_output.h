#pragma once

// The debugger output: standard error here. Written with plain system calls,
// so it is usable anywhere (a signal handler too, while no capture is set).

#include <cstddef>

namespace plat
{

void DebugOutput(const char* text, size_t length);
void DebugOutput(const char* text);

// Tests capture the output: while a capture is set, text goes to it instead
// of standard error. Null restores standard error.
using DebugOutputCapture = void (*)(void* context, const char* text, size_t length);
void SetDebugOutputCapture(DebugOutputCapture capture, void* context);

} // namespace plat
