#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The game program, run headless as a user would start it.

namespace
{

const std::filesystem::path kProgram = PL_PROGRAM;

pid_t Start(const std::filesystem::path& home)
{
    const pid_t pid = fork();
    if (pid == 0)
    {
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (chdir(kProgram.parent_path().c_str()) != 0)
        {
            _exit(126);
        }
        execl(kProgram.c_str(), kProgram.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// The program catches SIGTERM once its window system is up; until then the
// signal would simply kill it.
bool CatchesTerminate(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.rfind("SigCgt:", 0) == 0)
        {
            const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
            return (mask & (1ull << (SIGTERM - 1))) != 0;
        }
    }
    return false;
}

// Waits for the process to end by itself (with a generous bound); answers its
// exit status, or -1 when it did not end.
int WaitForExit(pid_t pid)
{
    for (int i = 0; i < 30000; ++i)
    {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
        {
            return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

bool WaitUntilRunning(pid_t pid)
{
    for (int i = 0; i < 30000; ++i)
    {
        if (CatchesTerminate(pid))
        {
            return true;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
        {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// One test: every start of the program takes the same single-instance name.
TEST(PlProgram, RunsUntilAskedToEndKeepsOneInstanceAndSavesTheSettings)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/pl_program_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path home = pattern;
    const std::filesystem::path settingsFile = home / "Quendal's games" / "pl" / "pl.xml";

    const pid_t first = Start(home);
    ASSERT_GT(first, 0);
    ASSERT_TRUE(WaitUntilRunning(first)) << "the program ended before its loop ran";

    // A second start finds the first and ends on its own.
    const pid_t second = Start(home);
    ASSERT_GT(second, 0);
    EXPECT_EQ(WaitForExit(second), 0);
    int status = 0;
    EXPECT_EQ(waitpid(first, &status, WNOHANG), 0) << "the first instance runs on";

    std::filesystem::remove(settingsFile);
    kill(first, SIGTERM);
    EXPECT_EQ(WaitForExit(first), 0);
    EXPECT_TRUE(std::filesystem::exists(settingsFile)) << "the settings are saved on the way out";

    std::filesystem::remove_all(home);
}

} // namespace
