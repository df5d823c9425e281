// Runs the crash probe in each of its modes in a folder of its own and
// checks what the crash reporter left behind: how the process ended, the
// dump, the crash lines in the log and the start of the reporter program.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/system/crash/child_process.h"
#include "engine/platform/system/crash/minidump_reader.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace
{

// Our own handlers must see the faults, also in the sanitizer build: the
// sanitizer leaves these signals alone, and ends by an abort after a report
// of its own (the heap probe's double free).
const char* kSanitizerOptions =
    "ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0:"
    "use_sigaltstack=0:detect_leaks=0:abort_on_error=1";

struct ProbeCase
{
    const char* mode;
    const char* signal;
    const char* faultName; // the exception name, or the signal's text
    const char* function;  // the probe's crashing function; null when the
                           // symbols may be given up (a broken allocator)
};

const ProbeCase kCases[] = {
    {"null", "SIGSEGV", "EXCEPTION_ACCESS_VIOLATION", "CrashNullWrite"},
    {"abort", "SIGABRT", "Aborted", "CrashAbort"},
    {"purevirtual", "SIGABRT", "Aborted", "CrashPureVirtual"},
    {"throw", "SIGABRT", "Aborted", "CrashUncaughtException"},
    {"divide", "SIGFPE", "EXCEPTION_INT_DIVIDE_BY_ZERO", "CrashDivideByZero"},
    {"overflow", "SIGSEGV", "EXCEPTION_STACK_OVERFLOW", "CrashStackOverflow"},
    {"thread", "SIGSEGV", "EXCEPTION_ACCESS_VIOLATION", "CrashOnWorkerThread"},
    {"thread-overflow", "SIGSEGV", "EXCEPTION_STACK_OVERFLOW", "CrashStackOverflow"},
    // The allocator aborts holding its lock: the report is whole all the same.
    {"heap", "SIGABRT", "Aborted", nullptr},
    // The report's first allocation faults again: the symbol step is given
    // up, and the fault line and the registers are there all the same.
    {"brokenheap", "SIGSEGV", "EXCEPTION_ACCESS_VIOLATION", nullptr},
    // A thread holds the loader's lock: the dump and the report do not wait
    // for it (the modules come from the process maps then).
    {"loaderlock", "SIGSEGV", "EXCEPTION_ACCESS_VIOLATION", nullptr},
};

// The address sanitizer's allocator is not the one the broken-heap probe
// breaks.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizedAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitizedAllocator = true;
#else
constexpr bool kSanitizedAllocator = false;
#endif
#else
constexpr bool kSanitizedAllocator = false;
#endif

// Names the case in test listings.
void PrintTo(const ProbeCase& probeCase, std::ostream* stream)
{
    *stream << probeCase.mode;
}

std::string ReadText(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// A folder holding a copy of the probe (the reporter is looked for next to
// the program itself) and a reporter stub that leaves a marker file.
class cProbeFolder
{
public:
    explicit cProbeFolder(const std::string& mode) : temp("crash_probe_" + mode)
    {
        folder = fs::canonical(temp.path);
        fs::create_directories(folder / "bin");
        probe = folder / "crash_probe";
        fs::copy_file(CRASH_PROBE_PATH, probe);
        std::ofstream(folder / "bin" / "qx.dll") << "#!/bin/sh\ntouch \"$PWD/reporter_started\"\n";
        fs::permissions(folder / "bin" / "qx.dll", fs::perms::owner_all | fs::perms::group_read |
                                                       fs::perms::group_exec | fs::perms::others_read |
                                                       fs::perms::others_exec);
    }

    plat::crash::ChildResult Run(const std::string& mode, const std::string& logDirectory = "")
    {
        std::vector<std::string> arguments{mode};
        if (!logDirectory.empty())
            arguments.push_back(logDirectory);
        return plat::crash::RunChild(probe.string(), arguments, folder.string(),
                                     {kSanitizerOptions, "XDG_DATA_HOME=" + (folder / "home").string()},
                                     (folder / "output.txt").string(), 120);
    }

    std::vector<fs::path> Dumps(const fs::path& where = {}) const
    {
        std::vector<fs::path> dumps;
        for (const auto& entry : fs::directory_iterator(where.empty() ? folder : where))
        {
            const std::string name = entry.path().filename().string();
            if (StartsWith(name, "crash_log_") && entry.path().extension() == ".dmp")
                dumps.push_back(entry.path());
        }
        return dumps;
    }

    // The reporter runs on after the probe has ended.
    bool WaitForReporter() const
    {
        for (int i = 0; i < 2000; ++i)
        {
            if (fs::exists(folder / "reporter_started"))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    TempFolder temp;
    fs::path folder;
    fs::path probe;
};

class CrashProbeTest : public testing::TestWithParam<ProbeCase>
{
};

TEST_P(CrashProbeTest, ReportsTheCrash)
{
    const ProbeCase& expected = GetParam();
    if (kSanitizedAllocator && std::string(expected.mode) == "brokenheap")
        GTEST_SKIP() << "the sanitizer's allocator stands in for the one the probe breaks";
    cProbeFolder probe(expected.mode);
    const plat::crash::ChildResult result = probe.Run(expected.mode);
    const std::string output = ReadText(probe.folder / "output.txt");
    ASSERT_TRUE(result.started);
    ASSERT_FALSE(result.timedOut) << output;
    ASSERT_TRUE(result.signalled) << "exit code " << result.exitCode << "\n" << output;
    EXPECT_EQ(plat::crash::SignalNumber(expected.signal), result.signal) << output;

    // One dump, and it holds together.
    const std::vector<fs::path> dumps = probe.Dumps();
    ASSERT_EQ(1u, dumps.size());
    const plat::crash::MinidumpSummary dump = plat::crash::ReadMinidumpFile(dumps[0].string());
    ASSERT_TRUE(dump.valid) << dump.error;
    EXPECT_EQ(static_cast<uint32_t>(plat::crash::SignalNumber(expected.signal)), dump.exceptionSignal);
    bool probeModule = false;
    for (const auto& module : dump.modules)
        probeModule = probeModule || (module.path == probe.probe.string() && !module.buildId.empty());
    EXPECT_TRUE(probeModule) << "the probe with its build id is not in the module list";
    EXPECT_NE(std::string::npos, dump.linuxMaps.find(probe.probe.string()));
    if (std::string(expected.mode).rfind("thread", 0) == 0)
    {
        EXPECT_GE(dump.threads.size(), 2u) << "the main thread is missing from the dump";
    }

    // The crash lines, in order.
    const std::vector<std::string> lines = Lines(ReadText(probe.folder / "crash_probe_0.txt"));
    size_t at = 0;
    while (at < lines.size() && lines[at] != "==========CRASH==========")
        ++at;
    ASSERT_LT(at + 1, lines.size()) << "no crash heading";
    EXPECT_TRUE(StartsWith(lines[++at], "Date: ")) << lines[at];
    bool probeListed = false;
    for (++at; at < lines.size() && StartsWith(lines[at], "   0x"); ++at)
        probeListed = probeListed || lines[at].find(" - " + probe.probe.string()) != std::string::npos;
    EXPECT_TRUE(probeListed) << "no module line for the probe";
    ASSERT_LT(at + 5, lines.size());
    EXPECT_EQ("", lines[at]);
    const std::string fault = lines[++at];
    EXPECT_TRUE(StartsWith(fault, std::string("crash_probe caused an ") + expected.faultName + " in module "))
        << fault;
    EXPECT_TRUE(StartsWith(lines[++at], "RAX=")) << lines[at];
    EXPECT_TRUE(StartsWith(lines[++at], "RBP=")) << lines[at];
    EXPECT_TRUE(StartsWith(lines[++at], "R10=")) << lines[at];
    EXPECT_EQ("Stack trace (DBGHELP.dll):", lines[++at]);
    bool named = false;
    bool probeFrame = false;
    for (++at; at < lines.size(); ++at)
    {
        const std::string& frame = lines[at];
        probeFrame = probeFrame || frame.find(" crash_probe") != std::string::npos;
        if (expected.function)
            named = named || (frame.find(std::string(", ") + expected.function + "()") != std::string::npos &&
                              frame.find("crash_probe.cpp, line ") != std::string::npos);
    }
    EXPECT_TRUE(probeFrame) << "no frame in the probe";
    if (expected.function)
    {
        EXPECT_TRUE(named) << "no frame names " << expected.function;
    }
    // The report ran to its end instead of being cut off by the watchdog.
    EXPECT_EQ(std::string::npos, output.find("The crash report stalled")) << output;

    if (std::string(expected.faultName) == "EXCEPTION_STACK_OVERFLOW")
    {
        EXPECT_NE(std::string::npos, output.find("!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n"
                                                 "EXCEPTION_STACK_OVERFLOW occurred\n"
                                                 "!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n"));
    }

    EXPECT_TRUE(probe.WaitForReporter());
}

std::string CaseName(const testing::TestParamInfo<ProbeCase>& param)
{
    std::string name = param.param.mode;
    for (char& c : name)
        if (c == '-')
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Modes, CrashProbeTest, testing::ValuesIn(kCases), CaseName);

// A fault inside the report, outside the steps it guards: what was written
// stands, and the process still ends by the signal that started the report.
TEST(CrashProbe, AFaultInsideTheReportEndsByTheFirstSignal)
{
    cProbeFolder probe("reportfault");
    const plat::crash::ChildResult result = probe.Run("reportfault");
    const std::string output = ReadText(probe.folder / "output.txt");
    ASSERT_TRUE(result.started);
    ASSERT_FALSE(result.timedOut) << output;
    ASSERT_TRUE(result.signalled) << "exit code " << result.exitCode << "\n" << output;
    EXPECT_EQ(plat::crash::SignalNumber("SIGABRT"), result.signal) << output;
    const size_t begun = output.find("report begun\n");
    ASSERT_NE(std::string::npos, begun) << output;
    EXPECT_NE(std::string::npos, output.find("Fault inside the crash handler\n", begun)) << output;
}

// Once the settings name a log directory, the dump goes there.
TEST(CrashProbe, DumpGoesToTheLogDirectory)
{
    cProbeFolder probe("logdir");
    const fs::path logs = probe.folder / "logs";
    fs::create_directories(logs);
    ASSERT_TRUE(probe.Run("null", logs.string()).signalled);
    EXPECT_EQ(1u, probe.Dumps(logs).size());
    EXPECT_TRUE(probe.Dumps().empty());
}

// Without the reporter program the report is written all the same.
TEST(CrashProbe, MissingReporterIsIgnored)
{
    cProbeFolder probe("noreporter");
    fs::remove(probe.folder / "bin" / "qx.dll");
    const plat::crash::ChildResult result = probe.Run("null");
    ASSERT_TRUE(result.signalled);
    EXPECT_EQ(plat::crash::SignalNumber("SIGSEGV"), result.signal);
    EXPECT_EQ(1u, probe.Dumps().size());
    EXPECT_NE(std::string::npos,
              ReadText(probe.folder / "crash_probe_0.txt").find("Stack trace (DBGHELP.dll):"));
}

// A reporter that is not executable is not started.
TEST(CrashProbe, ReporterWithoutExecuteBitIsNotStarted)
{
    cProbeFolder probe("noexec");
    fs::permissions(probe.folder / "bin" / "qx.dll", fs::perms::owner_read | fs::perms::owner_write);
    const plat::crash::ChildResult result = probe.Run("null");
    ASSERT_TRUE(result.signalled);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(fs::exists(probe.folder / "reporter_started"));
}

std::string FindProgram(const char* name)
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');)
    {
        const fs::path candidate = fs::path(folder) / name;
        std::error_code error;
        if (!folder.empty() && fs::is_regular_file(candidate, error))
            return candidate.string();
    }
    return "";
}

// A debugger opens the dump and its backtrace of the crashing thread names
// the function that crashed.
class CrashDumpDebuggerTest : public testing::TestWithParam<ProbeCase>
{
};

TEST_P(CrashDumpDebuggerTest, BacktraceNamesTheCrashingFunction)
{
    const std::string lldb = FindProgram("lldb");
    if (lldb.empty())
        GTEST_SKIP() << "lldb is not installed";
    const ProbeCase& expected = GetParam();
    cProbeFolder probe(std::string("lldb_") + expected.mode);
    ASSERT_TRUE(probe.Run(expected.mode).signalled);
    const std::vector<fs::path> dumps = probe.Dumps();
    ASSERT_EQ(1u, dumps.size());
    const fs::path output = probe.folder / "lldb.txt";
    const plat::crash::ChildResult result =
        plat::crash::RunChild(lldb, {"--batch", "--no-lldbinit", "--core", dumps[0].string(), "-o", "bt"},
                              probe.folder.string(), {}, output.string(), 120);
    ASSERT_TRUE(result.started);
    const std::string text = ReadText(output);
    const size_t backtrace = text.find("stop reason = signal " + std::string(expected.signal));
    ASSERT_NE(std::string::npos, backtrace) << text;
    EXPECT_NE(std::string::npos, text.find(std::string("crash_probe`") + expected.function, backtrace))
        << text;
}

INSTANTIATE_TEST_SUITE_P(Modes, CrashDumpDebuggerTest, testing::Values(kCases[0], kCases[6]), CaseName);

} // namespace
