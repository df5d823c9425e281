// The crash reporter's texts and tables, and the dump writer and reader,
// exercised inside a running process (no crash needed).

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/library/debug/include/crash.h"
#include "engine/platform/system/crash/child_process.h"
#include "engine/platform/system/crash/minidump_format.h"
#include "engine/platform/system/crash/minidump_reader.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace
{

// Only the file name, without folders: the report texts name the program and its modules that way,
// so the expected strings hold wherever the test binary lies and whatever it is called.
std::string ProgramBaseName()
{
    return fs::path(plat::crash::ProgramPath()).filename().string();
}

TEST(ExceptionCodeName, NamesTheTableAndNothingElse)
{
    // The last four rows carry no name and must give null: zero, the gap 0xC0000007 between two
    // named neighbours, and two codes starting with 0xE0. 0xE0000006 shares its low digits with
    // the named 0xC0000006, so a lookup that ignored the top digits would fail here.
    const struct
    {
        uint32_t code;
        const char* name;
    } table[] = {
        {0x80000001, "EXCEPTION_GUARD_PAGE"},
        {0x80000002, "EXCEPTION_DATATYPE_MISALIGNMENT"},
        {0x80000003, "EXCEPTION_BREAKPOINT"},
        {0x80000004, "EXCEPTION_SINGLE_STEP"},
        {0xC0000005, "EXCEPTION_ACCESS_VIOLATION"},
        {0xC0000006, "EXCEPTION_IN_PAGE_ERROR"},
        {0xC0000008, "EXCEPTION_INVALID_HANDLE"},
        {0xC000001D, "EXCEPTION_ILLEGAL_INSTRUCTION"},
        {0xC0000025, "EXCEPTION_NONCONTINUABLE_EXCEPTION"},
        {0xC0000026, "EXCEPTION_INVALID_DISPOSITION"},
        {0xC000008C, "EXCEPTION_ARRAY_BOUNDS_EXCEEDED"},
        {0xC000008D, "EXCEPTION_FLT_DENORMAL_OPERAND"},
        {0xC000008E, "EXCEPTION_FLT_DIVIDE_BY_ZERO"},
        {0xC000008F, "EXCEPTION_FLT_INEXACT_RESULT"},
        {0xC0000090, "EXCEPTION_FLT_INVALID_OPERATION"},
        {0xC0000091, "EXCEPTION_FLT_OVERFLOW"},
        {0xC0000092, "EXCEPTION_FLT_STACK_CHECK"},
        {0xC0000093, "EXCEPTION_FLT_UNDERFLOW"},
        {0xC0000094, "EXCEPTION_INT_DIVIDE_BY_ZERO"},
        {0xC0000095, "EXCEPTION_INT_OVERFLOW"},
        {0xC0000096, "EXCEPTION_PRIV_INSTRUCTION"},
        {0xC00000FD, "EXCEPTION_STACK_OVERFLOW"},
        {0x00000000, nullptr},
        {0xC0000007, nullptr},
        {0xE0000006, nullptr},
        {0xE06D7363, nullptr},
    };
    for (const auto& entry : table)
    {
        const char* name = ExceptionCodeName(entry.code);
        if (entry.name)
            EXPECT_STREQ(entry.name, name) << std::hex << entry.code;
        else
            EXPECT_EQ(nullptr, name) << std::hex << entry.code;
    }
}

// Each signal reaches the report under the name its Windows counterpart has.
TEST(CrashCodeFor, SignalsMapToExceptionNames)
{
    // The signal alone does not settle the name. The signal code splits SIGFPE into integer and
    // floating-point faults, and the overflow flag turns the same SIGSEGV with SEGV_MAPERR from an
    // access violation into a stack overflow. SIGABRT is the row whose code has no exception name.
    const struct
    {
        int signal;
        int signalCode;
        bool overflow;
        const char* name;
    } table[] = {
        {SIGSEGV, SEGV_MAPERR, false, "EXCEPTION_ACCESS_VIOLATION"},
        {SIGSEGV, SEGV_ACCERR, false, "EXCEPTION_ACCESS_VIOLATION"},
        {SIGSEGV, SEGV_MAPERR, true, "EXCEPTION_STACK_OVERFLOW"},
        {SIGBUS, BUS_ADRALN, false, "EXCEPTION_DATATYPE_MISALIGNMENT"},
        {SIGBUS, BUS_ADRERR, false, "EXCEPTION_IN_PAGE_ERROR"},
        {SIGILL, ILL_PRVOPC, false, "EXCEPTION_PRIV_INSTRUCTION"},
        {SIGILL, ILL_PRVREG, false, "EXCEPTION_PRIV_INSTRUCTION"},
        {SIGILL, ILL_ILLOPC, false, "EXCEPTION_ILLEGAL_INSTRUCTION"},
        {SIGFPE, FPE_INTDIV, false, "EXCEPTION_INT_DIVIDE_BY_ZERO"},
        {SIGFPE, FPE_INTOVF, false, "EXCEPTION_INT_OVERFLOW"},
        {SIGFPE, FPE_FLTDIV, false, "EXCEPTION_FLT_DIVIDE_BY_ZERO"},
        {SIGFPE, FPE_FLTOVF, false, "EXCEPTION_FLT_OVERFLOW"},
        {SIGFPE, FPE_FLTUND, false, "EXCEPTION_FLT_UNDERFLOW"},
        {SIGFPE, FPE_FLTRES, false, "EXCEPTION_FLT_INEXACT_RESULT"},
        {SIGFPE, FPE_FLTINV, false, "EXCEPTION_FLT_INVALID_OPERATION"},
        {SIGFPE, FPE_FLTSUB, false, "EXCEPTION_ARRAY_BOUNDS_EXCEEDED"},
        {SIGTRAP, 0, false, "EXCEPTION_BREAKPOINT"},
        {SIGABRT, 0, false, nullptr},
    };
    for (const auto& entry : table)
    {
        // Two steps in one: the signal becomes a crash code, and the code is looked up in the
        // table tested above. A failure in this test alone therefore points to CrashCodeFor.
        const char* name =
            ExceptionCodeName(plat::crash::CrashCodeFor(entry.signal, entry.signalCode, entry.overflow));
        if (entry.name)
            EXPECT_STREQ(entry.name, name) << entry.signal << "/" << entry.signalCode;
        else
            EXPECT_EQ(nullptr, name);
    }
    // Without a name the signal's own text stands in.
    EXPECT_STREQ("Aborted", plat::crash::SignalText(SIGABRT));
}

// A record as if execution had jumped to the address: the instruction pointer and the fault
// address are the same. Everything not set here is zero, rsp and rbp included. Callers point an
// ExceptionPointers at the returned object and at the context inside it, so that object has to
// outlive the pointers.
plat::crash::CrashInfo MakeFault(uint64_t address)
{
    plat::crash::CrashInfo info{};
    info.code = plat::crash::kCodeAccessViolation;
    info.signal = SIGSEGV;
    info.faultAddress = address;
    info.context.rip = address;
    info.context.cs = 0x33;
    return info;
}

TEST(FormatRegisters, ThreeLinesOfTheContext)
{
    // Nearly every register gets a value of its own, so two swapped fields show in the text. R15
    // with all bits set checks the full 64-bit width, and RIP and CS come from MakeFault.
    plat::crash::CrashInfo info = MakeFault(0x401000);
    plat::crash::CpuContext& c = info.context;
    c.rax = 0x1;
    c.rbx = 0x2;
    c.rcx = 0x3;
    c.rdx = 0x4;
    c.rsi = 0x5;
    c.rdi = 0x6;
    c.rbp = 0x7FFDEADBEEF0;
    c.rsp = 0x7FFDEADBEE00;
    c.eflags = 0x10246;
    c.r8 = 0x8;
    c.r9 = 0x9;
    c.r10 = 0xA;
    c.r11 = 0xB;
    c.r12 = 0xC;
    c.r13 = 0xD;
    c.r14 = 0xE;
    c.r15 = 0xFFFFFFFFFFFFFFFF;
    c.fs = 0;
    c.gs = 0x2B;
    ExceptionPointers pointers{&info, &info.context};
    // Widths are fixed: 16 digits for the 64-bit registers, 8 for the flags, 4 for the segments,
    // so eflags 0x10246 reads 00010246 and cs 0x33 reads 0033. The spacing is compared too: one
    // space between R10 and R15, two elsewhere, and no newline after the last line.
    EXPECT_STREQ("RAX=0000000000000001  RBX=0000000000000002  RCX=0000000000000003  RDX=0000000000000004  "
                 "RSI=0000000000000005  RDI=0000000000000006\n"
                 "RBP=00007FFDEADBEEF0  RSP=00007FFDEADBEE00  RIP=0000000000401000  FLG=00010246  "
                 "R8=0000000000000008  R9=0000000000000009\n"
                 "R10=000000000000000A R11=000000000000000B R12=000000000000000C R13=000000000000000D "
                 "R14=000000000000000E R15=FFFFFFFFFFFFFFFF  CS=0033  FS=0000  GS=002B",
                 FormatRegisters(&pointers));
}

TEST(CrashTexts, MissingPointersGiveNoText)
{
    // The record is complete, so a null text can only come from the pointer that is left out.
    // Three gaps are tried: no pointers at all, no record, no context.
    plat::crash::CrashInfo info = MakeFault(0x10);
    ExceptionPointers noRecord{nullptr, &info.context};
    ExceptionPointers noContext{&info, nullptr};
    for (ExceptionPointers* pointers : {static_cast<ExceptionPointers*>(nullptr), &noRecord, &noContext})
    {
        EXPECT_EQ(nullptr, DescribeFault(pointers));
        // Each case begins a new walk; otherwise the missing frame could be due to where the case
        // before it had stopped.
        ResetStackWalk();
        EXPECT_EQ(nullptr, FormatStackFrame(kFrameModule | kFrameSymbol | kFrameSourceLine, pointers));
    }
    EXPECT_EQ(nullptr, FormatRegisters(nullptr));
    EXPECT_EQ(nullptr, FormatRegisters(&noContext));
}

// An address in no module: module and address only; and no frame record.
TEST(DescribeFault, OutsideAnyModule)
{
    // Address 0x10 lies in the lowest page, where no module is mapped, hence the <UNKNOWN> in the
    // text.
    plat::crash::CrashInfo info = MakeFault(0x10);
    ExceptionPointers pointers{&info, &info.context};
    EXPECT_EQ(ProgramBaseName() +
                  " caused an EXCEPTION_ACCESS_VIOLATION in module <UNKNOWN> at 0033:0000000000000010",
              std::string(DescribeFault(&pointers)));
    // With rsp and rbp zero as well, the context gives the walk neither a known function nor a
    // stack to go on with, so even the first frame is null.
    ResetStackWalk();
    EXPECT_EQ(nullptr, FormatStackFrame(kFrameModule | kFrameSymbol | kFrameSourceLine, &pointers));
}

// Must stay a real function with a symbol of its own, which inlining would take away. Its code
// also has to be longer than four bytes, since the test describes an address four bytes past its
// start.
__attribute__((noinline)) int FaultingFunctionStandIn(int value)
{
    return value * 3 + 1;
}

TEST(DescribeFault, NamesModuleSymbolAndLine)
{
    // Symbols have to be open before DescribeFault can name the function and the line; the test
    // for an unknown module does without them.
    ASSERT_TRUE(plat::crash::OpenSymbols(""));
    const uint64_t address = reinterpret_cast<uint64_t>(&FaultingFunctionStandIn) + 4;
    plat::crash::CrashInfo info = MakeFault(address);
    // The abort code has no exception name, so the signal's text takes that place in the sentence.
    // The article stays as it is, which gives "caused an Aborted".
    info.code = plat::crash::kCodeAbort;
    info.signal = SIGABRT;
    ExceptionPointers pointers{&info, &info.context};
    // Copied into a string before CloseSymbols, so the checks below do not depend on what the
    // returned pointer refers to afterwards.
    const std::string text = DescribeFault(&pointers);
    plat::crash::CloseSymbols();
    // The function is part of the test program, so the same base name stands twice: as the program
    // that failed and as the module of the address.
    const std::string start =
        ProgramBaseName() + " caused an Aborted in module " + ProgramBaseName() + " at 0033:";
    EXPECT_EQ(start, text.substr(0, start.size())) << text;
    // The leading "::" ends the enclosing scope's name, which is left open. The parentheses are
    // empty although the function takes an int: parameters are not listed. The offset is the 4
    // added above, in four digits.
    EXPECT_NE(std::string::npos, text.find("::FaultingFunctionStandIn()+0004 byte(s), ")) << text;
    // The line number itself is not compared, since an edit higher up in the file would move it.
    EXPECT_NE(std::string::npos, text.find("crash_report_test.cpp, line ")) << text;
}

TEST(SetCrashCallback, RefusesWhatIsNotCode)
{
    // A variable's address is a valid pointer into memory that is not executable, which is what
    // tells it from a function.
    static int notCode = 0;
    EXPECT_FALSE(SetCrashCallback(reinterpret_cast<CrashCallbackFunction>(&notCode)));
    // Null is not code either, yet it is accepted: it takes the callback away, and doing so with
    // none installed succeeds as well.
    EXPECT_TRUE(SetCrashCallback(nullptr));
    EXPECT_TRUE(SetCrashCallback(nullptr));
    // The callback is shared by the whole process, so the test ends with CrashCallback installed
    // instead of leaving later tests without one.
    EXPECT_TRUE(SetCrashCallback(&CrashCallback));
}

TEST(CrashReportFilter, WithoutCallbackLeavesTheFaultToTheSystem)
{
    ASSERT_TRUE(SetCrashCallback(nullptr));
    plat::crash::CrashInfo info = MakeFault(0x10);
    ExceptionPointers pointers{&info, &info.context};
    // Called directly as a plain function, so no signal is raised. Zero is the answer that passes
    // the fault on when there is no callback to consult.
    EXPECT_EQ(0, CrashReportFilter(&pointers));
    EXPECT_TRUE(SetCrashCallback(&CrashCallback));
}

TEST(ListProcessModules, CountsAndStoresWithinCapacity)
{
    size_t count = 0;
    // With no capacity and no array the call is a size query: it succeeds and only reports the
    // count. The second call then fills an array of that size.
    EXPECT_TRUE(ListProcessModules(0, nullptr, &count));
    // More than one, because the program itself is in the list along with the shared libraries it
    // has loaded.
    ASSERT_GT(count, 1u);
    std::vector<uint64_t> handles(count);
    size_t stored = 0;
    EXPECT_TRUE(ListProcessModules(count, handles.data(), &stored));
    EXPECT_EQ(count, stored);
    // The program comes first, and a handle from the list can be turned back into its path.
    EXPECT_STREQ(plat::crash::ProgramPath(), plat::crash::ModulePathAt(handles[0]));
    // Too little room: the list cannot be taken whole.
    EXPECT_FALSE(ListProcessModules(1, handles.data(), &stored));
    // After the refusal the count still reads as the full number of modules, not as the one entry
    // there was room for, so a caller can size its next array by it.
    EXPECT_EQ(count, stored);
}

TEST(LocalTimeNow, MatchesTheCalendar)
{
    // std::tm counts years from 1900 and months from 0, while CalendarTime holds plain calendar
    // values: tm_year 100 and tm_mon 0 become 2000 and 1.
    const auto asTuple = [](const std::tm& t)
    { return std::vector<int>{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec}; };
    // The clock the code reads: time() reads a coarser one, which may still
    // be a second behind.
    const auto realNow = []
    {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        return static_cast<std::time_t>(now.tv_sec);
    };
    // The clock is read on both sides of the call because the second may change in between. If it
    // reads 10:59:59 before and 11:00:00 after, either is a right answer. The test counts on the
    // three reads lying less than two seconds apart.
    const std::time_t before = realNow();
    const plat::crash::CalendarTime now = plat::crash::LocalTimeNow();
    const std::time_t after = realNow();
    const std::vector<int> got{now.year, now.month, now.day, now.hour, now.minute, now.second};
    std::tm first{}, second{};
    localtime_r(&before, &first);
    localtime_r(&after, &second);
    EXPECT_TRUE(got == asTuple(first) || got == asTuple(second));
}

// A file that cannot be opened gives an empty vector, not an error; the callers' checks on the
// dump then fail.
std::vector<uint8_t> ReadBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// A dump of the running test, with a second thread that is stopped while
// the dump is written and goes on afterwards.
TEST(Minidump, WrittenDumpReadsBack)
{
    TempFolder folder;
    std::atomic<bool> finish{false};
    std::atomic<int> rounds{0};
    std::thread worker(
        [&]
        {
            while (!finish.load())
            {
                rounds.fetch_add(1);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    const fs::path path = folder / "self.dmp";
    // The result is only asserted after the join. A failed ASSERT returns at once, and destroying
    // a thread that is still joinable ends the whole process.
    const bool written = plat::crash::WriteMinidumpOfSelf(path.string());
    finish.store(true);
    // The join also shows that the worker runs again after the dump: a thread left stopped would
    // never see the flag, and the test would hang here.
    worker.join();
    ASSERT_TRUE(written);

    const std::vector<uint8_t> bytes = ReadBytes(path);
    const plat::crash::MinidumpSummary dump = plat::crash::ReadMinidump(bytes.data(), bytes.size());
    ASSERT_TRUE(dump.valid) << dump.error;
    EXPECT_EQ(plat::crash::minidump::kArchitectureAmd64, dump.architecture);
    EXPECT_EQ(plat::crash::minidump::kPlatformLinux, dump.platformId);
    // Nothing has really faulted, so a dump of the running process carries the breakpoint signal
    // as its reason.
    EXPECT_EQ(static_cast<uint32_t>(SIGTRAP), dump.exceptionSignal);
    EXPECT_GE(dump.threads.size(), 2u);
    // The thread of the exception is listed first, ahead of the worker, and its stack memory is in
    // the dump.
    EXPECT_EQ(dump.exceptionThreadId, dump.threads[0].threadId);
    EXPECT_GT(dump.threads[0].stackSize, 0u);
    ASSERT_FALSE(dump.modules.empty());
    EXPECT_EQ(plat::crash::ProgramPath(), dump.modules[0].path);
    EXPECT_FALSE(dump.modules[0].buildId.empty());
    // The kernel's memory map is stored as text; "[stack]" is the label it gives the main thread's
    // stack.
    EXPECT_NE(std::string::npos, dump.linuxMaps.find("[stack]"));
    EXPECT_GT(dump.processId, 0u);
}

TEST(Minidump, UnwritablePathFails)
{
    // The parent folder is missing and is not created on the way, so the file cannot be opened and
    // the call reports that.
    EXPECT_FALSE(plat::crash::WriteMinidumpOfSelf("/nonexistent-folder/x.dmp"));
}

// Broken dumps are refused, never read past their end.
TEST(Minidump, ReaderRefusesBrokenDumps)
{
    TempFolder folder;
    const fs::path path = folder / "self.dmp";
    ASSERT_TRUE(plat::crash::WriteMinidumpOfSelf(path.string()));
    // One good dump is the base of all cases. As it is proven valid first, a refusal below is due
    // to the one change made to its copy.
    const std::vector<uint8_t> good = ReadBytes(path);
    ASSERT_TRUE(plat::crash::ReadMinidump(good.data(), good.size()).valid);

    using plat::crash::minidump::Directory;
    using plat::crash::minidump::Header;
    Header header{};
    memcpy(&header, good.data(), sizeof(header));
    // Answers the file offset of the directory entry, not of the stream it describes, so that the
    // cases can overwrite the entry's own fields. Zero means not found; no entry can lie there,
    // since the header does.
    const auto directoryOf = [&](uint32_t type) -> size_t
    {
        for (uint32_t i = 0; i < header.numberOfStreams; ++i)
        {
            Directory entry{};
            memcpy(&entry, good.data() + header.streamDirectoryRva + i * sizeof(Directory), sizeof(entry));
            if (entry.streamType == type)
                return header.streamDirectoryRva + i * sizeof(Directory);
        }
        return 0;
    };
    // Writes without a bounds check: the four bytes have to lie inside the vector.
    const auto put32 = [](std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
    { memcpy(bytes.data() + offset, &value, sizeof(value)); };
    const size_t threads = directoryOf(plat::crash::minidump::kThreadListStream);
    const size_t modules = directoryOf(plat::crash::minidump::kModuleListStream);
    const size_t exception = directoryOf(plat::crash::minidump::kExceptionStream);
    ASSERT_NE(0u, threads);
    ASSERT_NE(0u, modules);
    ASSERT_NE(0u, exception);
    uint32_t threadListRva = 0, moduleListRva = 0;
    // An entry is the stream type, the data size and the stream's offset, 4 bytes each, so the
    // offset stands at byte 8.
    memcpy(&threadListRva, good.data() + threads + 8, 4);
    memcpy(&moduleListRva, good.data() + modules + 8, 4);

    // The two cut rows write the signature over itself, so only the cut counts. Offsets 8 and 12
    // are the header's stream count and directory offset. A module's name offset lies 20 bytes
    // into its record, after a base of 8 bytes and three fields of 4, and the list's own count
    // adds 4. An offset of 0xFFFFFFF0 plus a size of 0x20 would wrap to 0x10 in 32 bits, so the
    // reader's range check has to be wider.
    const struct
    {
        const char* what;
        size_t offset; // where a 32-bit value is replaced
        uint32_t value;
        size_t keep; // bytes kept (0: all)
    } cases[] = {
        {"cut after the header", 0, header.signature, 16},
        {"cut in the middle", 0, header.signature, good.size() / 2},
        {"wrong signature", 0, 0x504D444E, 0},
        {"directory past the end", 12, static_cast<uint32_t>(good.size()), 0},
        {"too many streams", 8, 0x10000000, 0},
        {"thread list past the end", threads + 8, 0xFFFFFFF0, 0},
        {"thread count too big", threadListRva, 0x7FFFFFFF, 0},
        {"module count too big", moduleListRva, 0x7FFFFFFF, 0},
        {"module name past the end", moduleListRva + 4 + 20, 0xFFFFFFF0, 0},
        {"no exception stream", exception, 0xFFFF, 0},
        {"exception thread unknown", static_cast<size_t>(0), 0, 0},
    };
    for (const auto& broken : cases)
    {
        std::vector<uint8_t> bytes = good;
        // This row's place is not in the table: the exception stream has to be followed first. It
        // starts with the thread id, which is replaced by one that no thread in the list has.
        if (std::string(broken.what) == "exception thread unknown")
        {
            uint32_t rva = 0;
            memcpy(&rva, good.data() + exception + 8, 4);
            put32(bytes, rva, 0xFFFFFFF);
        }
        else
            put32(bytes, broken.offset, broken.value);
        // Cut only after the value is written, so the write itself stays within the full copy.
        if (broken.keep)
            bytes.resize(broken.keep);
        const plat::crash::MinidumpSummary summary = plat::crash::ReadMinidump(bytes.data(), bytes.size());
        EXPECT_FALSE(summary.valid) << broken.what;
        EXPECT_FALSE(summary.error.empty()) << broken.what;
    }
}

} // namespace
