#include "engine/library/debug/include/crash.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <system_error>

#include "engine/source/core/thread.h"
#include "engine/source/log/log.h"

namespace
{

CrashCallbackFunction crashCallback = nullptr;
plat::crash::UnhandledFilter previousFilter = nullptr;
bool previousFilterStored = false;

// Separate debug files are looked for in "dbg" below the start folder.
char symbolSearchPath[4096];
bool symbolsInitialised = false;

// The fault description, the register dump and each frame are built here.
char textBuffer[1024];
size_t textLength = 0;

// The stack walk between the first and the following frame calls.
bool walkPrepared = false;
size_t walkCount = 0;
size_t walkIndex = 0;

void ClearText()
{
    textLength = 0;
    textBuffer[0] = 0;
}

void AppendFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

void AppendFormat(const char* format, ...)
{
    if (textLength + 1 >= sizeof(textBuffer))
        return;
    va_list arguments;
    va_start(arguments, format);
    const int written =
        vsnprintf(textBuffer + textLength, sizeof(textBuffer) - textLength, format, arguments);
    va_end(arguments);
    if (written > 0)
        textLength += static_cast<size_t>(written);
    if (textLength >= sizeof(textBuffer))
        textLength = sizeof(textBuffer) - 1;
}

void AppendCut(const char* text)
{
    AppendFormat("%s", text);
}

const char* BaseName(const char* path)
{
    if (!path)
        return nullptr;
    const char* slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// ", name()+0012 byte(s)"; a name too long for what is left is copied alone,
// cut to the buffer, and ends the text (answers false then).
bool AppendSymbol(const plat::crash::SymbolInfo& symbol, bool faultForm)
{
    AppendCut(", ");
    if (strlen(symbol.name) > 718 - (textLength < 718 ? textLength : 718))
    {
        AppendCut(symbol.name);
        return false;
    }
    if (symbol.displacement != 0)
        AppendFormat("%s()+%04d byte(s)", symbol.name, static_cast<int>(symbol.displacement));
    else if (faultForm)
        AppendFormat("%s ", symbol.name);
    else
        AppendCut(symbol.name);
    return true;
}

// ", file, line 0042+0003 byte(s)", with the same cut rule at 714.
void AppendSourceLine(const plat::crash::SymbolInfo& symbol)
{
    AppendCut(", ");
    if (strlen(symbol.file) > 714 - (textLength < 714 ? textLength : 714))
    {
        AppendCut(symbol.file);
        return;
    }
    if (symbol.lineDisplacement != 0)
        AppendFormat("%s, line %04d+%04d byte(s)", symbol.file, symbol.line,
                     static_cast<int>(symbol.lineDisplacement));
    else
        AppendFormat("%s, line %04d", symbol.file, symbol.line);
}

// One plain record through the log's crash path (no lock, plain system
// calls); before the log exists only the debugger output sees it.
void WriteCrashRecord(const char* text)
{
    static char record[sizeof(textBuffer) + 512];
    const size_t length = snprintf(record, sizeof(record) - 1, "%s", text ? text : "");
    const size_t used = length < sizeof(record) - 2 ? length : sizeof(record) - 2;
    record[used] = '\n';
    record[used + 1] = 0;
    if (cLog::IsAlive())
        cLog::Instance()->CrashWrite(record, used + 1);
    else
        plat::crash::DebugOutput(record);
}

int FilterEntry(const plat::crash::CrashInfo* info)
{
    ExceptionPointers pointers{info, info ? &info->context : nullptr};
    return CrashReportFilter(&pointers);
}

// Puts the filter that was there before back at exit, so that a crash while
// the singletons are destroyed is left to the system.
struct cCrashReporterStatics
{
    cCrashReporterStatics() { InstallCrashHandler(); }

    ~cCrashReporterStatics()
    {
        if (previousFilterStored)
        {
            plat::crash::SetUnhandledFilter(previousFilter);
            previousFilterStored = false;
        }
    }
};
cCrashReporterStatics crashReporterStatics;

} // namespace

void PureVirtualFunctionCallHandler()
{
    // Say what escaped when it was an exception; the report follows the abort.
    if (std::exception_ptr current = std::current_exception())
    {
        try
        {
            std::rethrow_exception(current);
        }
        catch (const std::exception& exception)
        {
            plat::crash::DebugOutput("Unhandled C++ exception: ");
            plat::crash::DebugOutput(exception.what());
            plat::crash::DebugOutput("\n");
        }
        catch (...)
        {
            plat::crash::DebugOutput("Unhandled C++ exception\n");
        }
    }
    std::abort();
}

bool InstallCrashHandler()
{
    plat::crash::PrepareCrashCapture();
    SetThreadStartHook(&plat::crash::PrepareCrashThread);
    std::set_terminate(&PureVirtualFunctionCallHandler);
    SetCrashCallback(&CrashCallback);

    std::error_code error;
    const std::string folder = std::filesystem::current_path(error).string();
    const bool endsWithSlash = !folder.empty() && folder.back() == '/';
    snprintf(symbolSearchPath, sizeof(symbolSearchPath), "%s%s", folder.c_str(),
             endsWithSlash ? "dbg" : "/dbg");
    return true;
}

bool SetCrashCallback(CrashCallbackFunction callback)
{
    if (callback)
    {
        if (!plat::crash::IsCodeAddress(reinterpret_cast<const void*>(callback)))
            return false;
        crashCallback = callback;
        if (!previousFilterStored)
        {
            previousFilter = plat::crash::SetUnhandledFilter(&FilterEntry);
            previousFilterStored = true;
        }
        return true;
    }
    if (previousFilterStored)
    {
        plat::crash::SetUnhandledFilter(previousFilter);
        previousFilter = nullptr;
        previousFilterStored = false;
    }
    crashCallback = nullptr;
    return true;
}

int CrashReportFilter(ExceptionPointers* pointers)
{
    if (pointers && pointers->exceptionRecord &&
        pointers->exceptionRecord->code == plat::crash::kCodeStackOverflow)
    {
        plat::crash::DebugOutput("!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n");
        plat::crash::DebugOutput("EXCEPTION_STACK_OVERFLOW occurred\n");
        plat::crash::DebugOutput("!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n");
    }
    if (!crashCallback)
        return 0;
    int result = 0;
    try
    {
        // The callback opens the symbol engine once the dump and the heading
        // are written: opening it allocates.
        if (plat::crash::IsCodeAddress(reinterpret_cast<const void*>(crashCallback)))
            result = crashCallback(pointers);
    }
    catch (...)
    {
        result = 0;
    }
    plat::crash::CloseSymbols();
    symbolsInitialised = false;
    return result;
}

namespace
{

void OpenSymbolsStep(void*)
{
    if (!symbolsInitialised)
        symbolsInitialised = plat::crash::OpenSymbols(symbolSearchPath);
}

struct TextStep
{
    ExceptionPointers* pointers;
    int options;
    const char* text;
};

void DescribeFaultStep(void* context)
{
    auto* step = static_cast<TextStep*>(context);
    step->text = DescribeFault(step->pointers);
}

void FormatStackFrameStep(void* context)
{
    auto* step = static_cast<TextStep*>(context);
    step->text = FormatStackFrame(step->options, step->pointers);
}

} // namespace

int CrashCallback(ExceptionPointers* pointers)
{
    // Up to the heading nothing allocates or takes a lock the faulting code
    // may hold: the dump goes next to the log (or into the current folder
    // while the settings are not loaded) from the folder copied earlier.
    const plat::crash::CalendarTime dumpTime = plat::crash::LocalTimeNow();
    char name[260];
    snprintf(name, sizeof(name), "%04d%02d%02d-%02d%02d%02d.dmp", dumpTime.year, dumpTime.month, dumpTime.day,
             dumpTime.hour, dumpTime.minute, dumpTime.second);
    const char* directory = CrashLogDirectory();
    static char path[4096 + 300];
    snprintf(path, sizeof(path), "%s/crash_log_%s", directory[0] ? directory : ".", name);
    if (pointers && pointers->exceptionRecord)
        plat::crash::WriteMinidump(path, *pointers->exceptionRecord);

    const plat::crash::CalendarTime now = plat::crash::LocalTimeNow();
    WriteCrashRecord("==========CRASH==========");
    char date[64];
    snprintf(date, sizeof(date), "Date: %02d-%02d-%02d %02d:%02d:%02d", now.month, now.day, now.year % 100,
             now.hour, now.minute, now.second);
    WriteCrashRecord(date);

    // From here on each step that may allocate or wait for the loader runs
    // under a stall guard, which also catches a fault inside it: when one
    // cannot finish (a broken allocator, a thread stopped inside the loader)
    // the rest of the report names modules only, from the process maps.
    LogLoadedModules();
    // The fault line and the registers come before the symbols are opened,
    // so a report cut short there still has them; the first frame of the
    // stack trace names the fault's symbol and line.
    TextStep fault{pointers, 0, nullptr};
    if (!plat::crash::RunGuarded(&DescribeFaultStep, &fault))
        fault.text = DescribeFault(pointers);
    WriteCrashRecord(fault.text);
    WriteCrashRecord(FormatRegisters(pointers));
    plat::crash::RunGuarded(&OpenSymbolsStep, nullptr);
    WriteCrashRecord("Stack trace (DBGHELP.dll):");
    ResetStackWalk();
    const int options = kFrameParameters | kFrameModule | kFrameSymbol | kFrameSourceLine;
    for (;;)
    {
        TextStep frame{pointers, options, nullptr};
        if (!plat::crash::RunGuarded(&FormatStackFrameStep, &frame))
            frame.text = FormatStackFrame(options, pointers);
        if (!frame.text)
            break;
        WriteCrashRecord(frame.text);
        plat::crash::FeedWatchdog();
    }

    // The crash-report program next to ours; not being there is fine.
    static char reporter[4096 + 16];
    snprintf(reporter, sizeof(reporter), "%s/bin/qx.dll", plat::crash::ProgramFolder());
    plat::crash::StartProgram(reporter);
    return 1;
}

const char* DescribeFault(ExceptionPointers* pointers)
{
    if (!pointers || !pointers->exceptionRecord || !pointers->contextRecord)
        return nullptr;
    const plat::crash::CrashInfo& record = *pointers->exceptionRecord;
    ClearText();
    AppendCut(BaseName(plat::crash::ProgramPath()));
    AppendCut(" caused an ");
    const char* codeName = ExceptionCodeName(record.code);
    AppendCut(codeName ? codeName : plat::crash::SignalText(record.signal));
    AppendCut(" in module ");
    plat::crash::SymbolInfo symbol{};
    const bool known = plat::crash::LookupAddress(record.faultAddress, false, symbol) && symbol.modulePath;
    AppendCut(known ? BaseName(symbol.modulePath) : "<UNKNOWN>");
    AppendFormat(" at %04X:%016llX", pointers->contextRecord->cs,
                 static_cast<unsigned long long>(record.faultAddress));
    if (known && symbol.name)
    {
        if (!AppendSymbol(symbol, true))
            return textBuffer;
        if (symbol.file)
            AppendSourceLine(symbol);
    }
    return textBuffer;
}

const char* FormatRegisters(ExceptionPointers* pointers)
{
    if (!pointers || !pointers->contextRecord)
        return nullptr;
    const plat::crash::CpuContext& c = *pointers->contextRecord;
    using u64 = unsigned long long;
    snprintf(
        textBuffer, sizeof(textBuffer),
        "RAX=%016llX  RBX=%016llX  RCX=%016llX  RDX=%016llX  RSI=%016llX  RDI=%016llX\n"
        "RBP=%016llX  RSP=%016llX  RIP=%016llX  FLG=%08X  R8=%016llX  R9=%016llX\n"
        "R10=%016llX R11=%016llX R12=%016llX R13=%016llX R14=%016llX R15=%016llX  CS=%04X  FS=%04X  GS=%04X",
        u64(c.rax), u64(c.rbx), u64(c.rcx), u64(c.rdx), u64(c.rsi), u64(c.rdi), u64(c.rbp), u64(c.rsp),
        u64(c.rip), c.eflags, u64(c.r8), u64(c.r9), u64(c.r10), u64(c.r11), u64(c.r12), u64(c.r13),
        u64(c.r14), u64(c.r15), c.cs, c.fs, c.gs);
    return textBuffer;
}

void ResetStackWalk()
{
    walkPrepared = false;
    walkCount = 0;
    walkIndex = 0;
}

const char* FormatStackFrame(int options, ExceptionPointers* pointers)
{
    if (!pointers || !pointers->exceptionRecord || !pointers->contextRecord)
        return nullptr;
    if (!walkPrepared)
    {
        walkCount = plat::crash::WalkCrashStack(*pointers->exceptionRecord);
        walkIndex = 0;
        walkPrepared = true;
    }
    if (walkIndex >= walkCount)
        return nullptr;
    // The index moves on only once the lookup is done, so a frame whose
    // lookup was given up is formatted again without symbols.
    const size_t index = walkIndex;
    const uint64_t pc = plat::crash::StackFramePc(index);
    plat::crash::SymbolInfo symbol{};
    // Past the first frame every address is a return address.
    if (pc == 0 || !plat::crash::LookupAddress(pc, index > 0, symbol) || !symbol.modulePath)
    {
        walkIndex = walkCount;
        return nullptr;
    }
    ++walkIndex;
    ClearText();
    AppendFormat("%04X:%016llX", pointers->contextRecord->cs, static_cast<unsigned long long>(pc));
    if (options & kFrameModule)
    {
        AppendCut(" ");
        AppendCut(BaseName(symbol.modulePath));
    }
    if (options & kFrameSymbol)
    {
        if (!symbol.name || !AppendSymbol(symbol, false))
            return textBuffer;
    }
    if ((options & kFrameSourceLine) && symbol.file)
        AppendSourceLine(symbol);
    return textBuffer;
}

const char* ExceptionCodeName(uint32_t code)
{
    switch (code)
    {
    case 0x80000001:
        return "EXCEPTION_GUARD_PAGE";
    case 0x80000002:
        return "EXCEPTION_DATATYPE_MISALIGNMENT";
    case 0x80000003:
        return "EXCEPTION_BREAKPOINT";
    case 0x80000004:
        return "EXCEPTION_SINGLE_STEP";
    case 0xC0000005:
        return "EXCEPTION_ACCESS_VIOLATION";
    case 0xC0000006:
        return "EXCEPTION_IN_PAGE_ERROR";
    case 0xC0000008:
        return "EXCEPTION_INVALID_HANDLE";
    case 0xC000001D:
        return "EXCEPTION_ILLEGAL_INSTRUCTION";
    case 0xC0000025:
        return "EXCEPTION_NONCONTINUABLE_EXCEPTION";
    case 0xC0000026:
        return "EXCEPTION_INVALID_DISPOSITION";
    case 0xC000008C:
        return "EXCEPTION_ARRAY_BOUNDS_EXCEEDED";
    case 0xC000008D:
        return "EXCEPTION_FLT_DENORMAL_OPERAND";
    case 0xC000008E:
        return "EXCEPTION_FLT_DIVIDE_BY_ZERO";
    case 0xC000008F:
        return "EXCEPTION_FLT_INEXACT_RESULT";
    case 0xC0000090:
        return "EXCEPTION_FLT_INVALID_OPERATION";
    case 0xC0000091:
        return "EXCEPTION_FLT_OVERFLOW";
    case 0xC0000092:
        return "EXCEPTION_FLT_STACK_CHECK";
    case 0xC0000093:
        return "EXCEPTION_FLT_UNDERFLOW";
    case 0xC0000094:
        return "EXCEPTION_INT_DIVIDE_BY_ZERO";
    case 0xC0000095:
        return "EXCEPTION_INT_OVERFLOW";
    case 0xC0000096:
        return "EXCEPTION_PRIV_INSTRUCTION";
    case 0xC00000FD:
        return "EXCEPTION_STACK_OVERFLOW";
    default:
        return nullptr;
    }
}

bool ListProcessModules(size_t capacity, uint64_t* handles, size_t* count)
{
    static plat::crash::ModuleEntry entries[1024];
    const size_t stored = capacity < 1024 ? capacity : 1024;
    const size_t total = plat::crash::ListModules(handles ? entries : nullptr, handles ? stored : 0);
    for (size_t i = 0; handles && i < stored && i < total; ++i)
        handles[i] = entries[i].base;
    if (count)
        *count = total;
    // A list longer than the room given could not be taken whole.
    return total > 0 && (capacity == 0 || total <= capacity);
}

namespace
{

constexpr size_t kLoggedModules = 250;
plat::crash::ModuleEntry loggedModules[kLoggedModules];

void ListModulesStep(void* context)
{
    *static_cast<size_t*>(context) = plat::crash::ListModules(loggedModules, kLoggedModules);
}

} // namespace

void LogLoadedModules()
{
    // The loader's list, in load order; when its walk cannot finish (its
    // lock held by a thread stopped inside the loader) the maps stand in.
    size_t count = 0;
    if (!plat::crash::RunGuarded(&ListModulesStep, &count))
        count = plat::crash::ListMappedModules(loggedModules, kLoggedModules);
    if (count == 0 || count > kLoggedModules)
        WriteCrashRecord("Failed getting loaded modules for this process!");
    else
    {
        for (size_t i = 0; i < count; ++i)
        {
            const char* path = loggedModules[i].path;
            ClearText();
            AppendFormat("   0x%016llX - %s", static_cast<unsigned long long>(loggedModules[i].base),
                         path ? path : "");
            WriteCrashRecord(textBuffer);
        }
    }
    WriteCrashRecord("");
}
