#pragma once

// Crash capture: fatal signals (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT,
// SIGTRAP) reach one process-wide filter on an alternate signal stack, with
// a re-entry guard and a watchdog around it. This header carries no system
// types, so the engine above can include it.

#include <cstddef>
#include <cstdint>

namespace plat::crash
{

// Exception codes the capture assigns to signals (the Windows values, so a
// report reads the same everywhere).
constexpr uint32_t kCodeGuardPage = 0x80000001;
constexpr uint32_t kCodeDatatypeMisalignment = 0x80000002;
constexpr uint32_t kCodeBreakpoint = 0x80000003;
constexpr uint32_t kCodeAccessViolation = 0xC0000005;
constexpr uint32_t kCodeInPageError = 0xC0000006;
constexpr uint32_t kCodeIllegalInstruction = 0xC000001D;
constexpr uint32_t kCodeFltDenormalOperand = 0xC000008D;
constexpr uint32_t kCodeFltDivideByZero = 0xC000008E;
constexpr uint32_t kCodeFltInexactResult = 0xC000008F;
constexpr uint32_t kCodeFltInvalidOperation = 0xC0000090;
constexpr uint32_t kCodeFltOverflow = 0xC0000091;
constexpr uint32_t kCodeFltUnderflow = 0xC0000093;
constexpr uint32_t kCodeIntDivideByZero = 0xC0000094;
constexpr uint32_t kCodeIntOverflow = 0xC0000095;
constexpr uint32_t kCodePrivInstruction = 0xC0000096;
constexpr uint32_t kCodeArrayBoundsExceeded = 0xC000008C;
constexpr uint32_t kCodeStackOverflow = 0xC00000FD;
// SIGABRT and anything else without a Windows counterpart.
constexpr uint32_t kCodeAbort = 0xE0000006;
constexpr uint32_t kCodeOtherSignal = 0xE0000000;

// The x86-64 general registers of the faulting thread.
struct CpuContext
{
    uint64_t rax, rbx, rcx, rdx, rsi, rdi, rbp, rsp;
    uint64_t r8, r9, r10, r11, r12, r13, r14, r15;
    uint64_t rip;
    uint32_t eflags;
    uint16_t cs, fs, gs;
};

// One fault as the filter sees it.
struct CrashInfo
{
    uint32_t code; // from CrashCodeFor
    int signal;
    int signalCode;        // si_code
    uint64_t faultAddress; // the instruction that faulted
    uint64_t dataAddress;  // si_addr: the address a fault touched
    int threadId;          // kernel thread id of the faulting thread
    CpuContext context;
    const void* systemContext; // the signal's ucontext; only the layer reads it
};

// Answers 0 to pass the signal on to whatever handled it before (the system
// default in practice), 1 to end the process by the signal now.
using UnhandledFilter = int (*)(const CrashInfo* info);

// Caches what the signal handler needs later (the program's path and folder,
// signal texts, the local time offset, the main thread's stack) and gives
// the calling thread its alternate signal stack. Safe to call again.
void PrepareCrashCapture();

// Gives the calling thread an alternate signal stack and records its stack
// bounds, for stack-overflow detection. Every worker calls it first thing;
// the stack is released when the thread ends.
void PrepareCrashThread();

// The process-wide filter. A non-null filter installs the signal actions
// (once), null restores the actions that were there before. Answers the
// filter it replaces.
UnhandledFilter SetUnhandledFilter(UnhandledFilter filter);

// The code for a signal and its si_code; stackOverflow marks a SIGSEGV on a
// thread's stack guard.
uint32_t CrashCodeFor(int signal, int signalCode, bool stackOverflow);

// strsignal's text, copied at preparation time (strsignal may allocate).
const char* SignalText(int signal);

// True when the address lies inside a loaded module's executable code.
bool IsCodeAddress(const void* address);

// Restarts the watchdog's time: a report that makes progress (a long stack)
// may take longer than one round, a report that hangs may not.
void FeedWatchdog();

// Runs step(context) under a stall guard while a fault is being reported.
// Symbol lookups allocate, and the faulting code may hold the allocator's
// lock, so a step that makes no progress for a short while is abandoned
// and every later guarded step is skipped; the lookups then name modules
// only. Answers false when the step was abandoned or skipped. Outside a
// report the step simply runs.
bool RunGuarded(void (*step)(void* context), void* context);

// True once a guarded step has been abandoned during this report.
bool SymbolsAbandoned();

// Writes to the debugger output (stderr), with plain system calls.
void DebugOutput(const char* text);

// The program's own path and folder (no trailing "/"), cached.
const char* ProgramPath();
const char* ProgramFolder();

// Local calendar time from the clock and the offset cached at preparation
// (the time-zone code is not safe inside a signal handler).
struct CalendarTime
{
    int year, month, day, hour, minute, second;
};
CalendarTime LocalTimeNow();

// Writes a minidump (standard format) of the process for this crash into
// path, created or truncated. Other threads are stopped while it is written.
// Plain system calls only. False when the file could not be written.
bool WriteMinidump(const char* path, const CrashInfo& info);

// The stack of the faulting thread, walked from the fault context; must be
// called on the thread that is handling the fault. Answers the number of
// program counters now held (the first is the faulting one), read back with
// StackFramePc. The storage grows as needed.
size_t WalkCrashStack(const CrashInfo& info);
uint64_t StackFramePc(size_t index);

// Loaded modules, in load order.
struct ModuleEntry
{
    uint64_t base;
    const char* path; // valid while the module stays loaded
};
// Stores at most capacity entries and answers how many modules there are.
size_t ListModules(ModuleEntry* entries, size_t capacity);
// The path of the module loaded at base, or null.
const char* ModulePathAt(uint64_t base);
// The same from the process maps, in address order, without the loader's
// lock; the paths stay valid until the next call.
size_t ListMappedModules(ModuleEntry* entries, size_t capacity);

// Symbols and source lines (libdw when built in, else the dynamic symbol
// table). Open before the lookups, close afterwards.
bool OpenSymbols(const char* debugFolder);
void CloseSymbols();
struct SymbolInfo
{
    uint64_t moduleBase;
    const char* modulePath; // null when the address is in no module
    const char* name;       // null when unknown; demangled, no parameters
    uint64_t displacement;
    const char* file; // null when unknown
    int line;
    uint64_t lineDisplacement;
};
// returnAddress: look the source line up one byte back (a call site).
// The texts stay valid until the next lookup.
bool LookupAddress(uint64_t address, bool returnAddress, SymbolInfo& info);

// Starts the program at path (no shell, no search path) when it is a
// regular file with the execute bit; does not wait for it.
bool StartProgram(const char* path);

} // namespace plat::crash
