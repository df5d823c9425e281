/*
 * Forks and executes a program, polls it until it ends or runs out of time, and sorts its wait
 * status into a ChildResult. Apart from that, it fills a CrashInfo from the caller's current
 * registers and passes it to WriteMinidump, so that a dump can be made with no signal raised.
 */
#include "engine/platform/system/crash/child_process.h"

#include "engine/platform/system/crash/crash_capture.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

extern char** environ;

namespace plat::crash
{

ChildResult RunChild(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& folder, const std::vector<std::string>& extraEnvironment,
                     const std::string& outputFile, int timeLimitSeconds)
{
    ChildResult result;
    // Everything the child needs is built before the fork.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
    {
        bool replaced = false;
        for (const std::string& extra : extraEnvironment)
        {
            const size_t equals = extra.find('=');
            // The comparison includes the '=', so an extra "PATH=x" replaces "PATH=y" but leaves
            // "PATHS=z" in place.
            replaced = replaced || strncmp(*entry, extra.c_str(), equals + 1) == 0;
        }
        if (!replaced)
            environment.emplace_back(*entry);
    }
    environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
    std::vector<char*> environmentPointers;
    // The pointers lead into the strings of environment, which must not grow or move from here
    // until execve.
    environmentPointers.reserve(environment.size() + 1);
    for (std::string& entry : environment)
        environmentPointers.push_back(entry.data());
    environmentPointers.push_back(nullptr);
    std::vector<std::string> argumentTexts{program};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argumentPointers;
    argumentPointers.reserve(argumentTexts.size() + 1);
    for (std::string& argument : argumentTexts)
        argumentPointers.push_back(argument.data());
    argumentPointers.push_back(nullptr);

    // Another thread may hold the heap lock at the fork, and in the child nobody would release it,
    // so the child allocates nothing and makes only plain system calls.
    const pid_t child = fork();
    if (child < 0)
        return result;
    if (child == 0)
    {
        // The parent sees 126 (folder not entered) and 127 (program not executed) as ordinary exit
        // codes, with started true.
        if (!folder.empty() && chdir(folder.c_str()) != 0)
            _exit(126);
        if (!outputFile.empty())
        {
            // Opened after chdir, so a relative outputFile lies in folder. When it cannot be
            // opened, the output stays inherited.
            const int fd = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0)
            {
                dup2(fd, STDOUT_FILENO);
                dup2(fd, STDERR_FILENO);
                close(fd);
            }
        }
        execve(program.c_str(), argumentPointers.data(), environmentPointers.data());
        _exit(127);
    }
    result.started = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeLimitSeconds);
    int status = 0;
    for (;;)
    {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child)
            break;
        if (done < 0)
            return result;
        if (std::chrono::steady_clock::now() > deadline)
        {
            kill(child, SIGKILL);
            // Collects the killed child, so none is left as a zombie. The status normally names
            // SIGKILL, so signalled is set as well as timedOut.
            waitpid(child, &status, 0);
            result.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFSIGNALED(status))
    {
        result.signalled = true;
        result.signal = WTERMSIG(status);
    }
    else if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}

bool WriteMinidumpOfSelf(const std::string& path)
{
    // info only points to this one static block, so two threads must not be in here at once.
    static ucontext_t context;
    if (getcontext(&context) != 0)
        return false;
    CrashInfo info{};
    info.signal = SIGTRAP;
    info.code = CrashCodeFor(SIGTRAP, 0, false);
    info.threadId = static_cast<int>(syscall(SYS_gettid));
    info.systemContext = &context;
    // Only these two registers are copied; the others stay zero in info.context and are found
    // through systemContext.
    info.context.rip = static_cast<uint64_t>(context.uc_mcontext.gregs[REG_RIP]);
    info.context.rsp = static_cast<uint64_t>(context.uc_mcontext.gregs[REG_RSP]);
    info.faultAddress = info.context.rip;
    info.dataAddress = info.context.rip;
    return WriteMinidump(path.c_str(), info);
}

int SignalNumber(const char* name)
{
    const struct
    {
        const char* name;
        int number;
    } table[] = {{"SIGSEGV", SIGSEGV}, {"SIGBUS", SIGBUS},   {"SIGILL", SIGILL},  {"SIGFPE", SIGFPE},
                 {"SIGABRT", SIGABRT}, {"SIGTRAP", SIGTRAP}, {"SIGALRM", SIGALRM}};
    for (const auto& entry : table)
        if (strcmp(entry.name, name) == 0)
            return entry.number;
    return -1;
}

} // namespace plat::crash
