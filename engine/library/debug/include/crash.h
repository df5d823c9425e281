#pragma once

// The crash reporter. Installed before main by a static initialiser; on a
// fault (or a pure virtual call, or an exception nothing catches) it writes
// a minidump next to the log, writes the crash report into the log, starts
// the external crash-report program "bin/qx.dll" and lets the process end.

#include <cstddef>
#include <cstdint>

#include "engine/platform/system/crash/crash_capture.h"

// What the filter and the callback receive for one fault.
struct ExceptionPointers
{
    const plat::crash::CrashInfo* exceptionRecord;
    const plat::crash::CpuContext* contextRecord;
};

using CrashCallbackFunction = int (*)(ExceptionPointers* pointers);

// Options of FormatStackFrame.
constexpr int kFrameParameters = 1; // nothing to show on x86-64: arguments travel in registers
constexpr int kFrameModule = 2;
constexpr int kFrameSymbol = 4;
constexpr int kFrameSourceLine = 8;

// Ends the process so that the fault reaches the crash filter like any
// other crash; installed as the handler of pure virtual calls and of
// exceptions nothing catches (both end in std::terminate here).
[[noreturn]] void PureVirtualFunctionCallHandler();

// The static initialiser's call. Answers true.
bool InstallCrashHandler();

// A callback becomes the crash callback (false when it is not code) and the
// crash filter is installed once; null takes the filter away again.
bool SetCrashCallback(CrashCallbackFunction callback);

// The process-wide filter: answers 0 to let the system handle the fault,
// 1 when the report is done and the process may end.
int CrashReportFilter(ExceptionPointers* pointers);

// Writes the dump and the report, starts the crash-report program; answers 1.
int CrashCallback(ExceptionPointers* pointers);

// The texts of the report, in a static 1024-byte buffer that each call
// overwrites; null when the pointers are missing.
const char* DescribeFault(ExceptionPointers* pointers);
const char* FormatRegisters(ExceptionPointers* pointers);
// The first call walks the stack from the faulting context; every call
// answers the next frame, null when the walk ends.
const char* FormatStackFrame(int options, ExceptionPointers* pointers);
// Starts the next FormatStackFrame over from the faulting context.
void ResetStackWalk();

// The name of an exception code, null for a code outside the table.
const char* ExceptionCodeName(uint32_t code);

// The modules of this process: counts all of them and stores at most
// capacity handles (a capacity of 0 only counts). False when the list
// cannot be taken.
bool ListProcessModules(size_t capacity, uint64_t* handles, size_t* count);

// One record per module, "   0x<handle> - <path>", then an empty record.
void LogLoadedModules();
