#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "engine/source/Archiver/pack_file.h"
#include "engine/sources/win32/streams/file_stream.h"
#include "tests/dsound/sound_fixtures.h"
#include "tests/support/temp_folder.h"

// The game program, run headless as a user would start it.

namespace
{

const std::filesystem::path kProgram = PL_PROGRAM;

// Starts the program in its folder with the arguments (up to two).
// With `display`, the program draws on that X display instead of offscreen.
pid_t Start(const std::filesystem::path& home, const std::filesystem::path& program = kProgram,
            const char* first = nullptr, const char* second = nullptr, const char* display = nullptr)
{
    const pid_t pid = fork();
    if (pid == 0)
    {
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        // A single-instance name of this test's own: a game running on the
        // machine, or another test's program, never takes it.
        setenv("ENGINE_INSTANCE_NAME", home.c_str(), 1);
        setenv("SDL_VIDEODRIVER", display != nullptr ? "x11" : "offscreen", 1);
        if (display != nullptr)
        {
            setenv("DISPLAY", display, 1);
            // Its log, to see how far it got.
            if (std::freopen((home / "program.log").c_str(), "w", stderr) == nullptr)
            {
                _exit(125);
            }
        }
        setenv("SDL_AUDIODRIVER", "dummy", 1);
#ifdef PROGRAM_CHILD_WITHOUT_LEAK_CHECK
        // The software GL driver leaves small blocks from a module it has
        // unloaded by exit, which no suppression can name; memory errors and
        // undefined behaviour still end the run with an error.
        setenv("LSAN_OPTIONS", "detect_leaks=0", 1);
#endif
        if (chdir(program.parent_path().c_str()) != 0)
        {
            _exit(126);
        }
        execl(program.c_str(), program.c_str(), first, second, static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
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

// Both starts share the home folder, so they share the single-instance name.
TEST(PlProgram, RunsUntilAskedToEndKeepsOneInstanceAndSavesTheSettings)
{
    const TempFolder temp("pl_program");
    const std::filesystem::path home = temp.path;
    ASSERT_FALSE(home.empty());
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
    // The sound manager's volumes are among them.
    const std::string settings = ReadText(settingsFile);
    EXPECT_NE(settings.find("id=\"music_volume\""), std::string::npos) << settings;
    EXPECT_NE(settings.find("id=\"sound_volume\""), std::string::npos) << settings;
}

// The pack's entries: name -> (type, archiver method).
const char* const kXServer = "/usr/bin/Xvfb";

// A software X server on a free display of its own choosing; `display` gets
// its name (":N"). Answers the server's process, or 0.
pid_t StartXServer(std::string& display)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
    {
        return 0;
    }
    const pid_t pid = fork();
    if (pid == 0)
    {
        close(pipeEnds[0]);
        const std::string fd = std::to_string(pipeEnds[1]);
        execl(kXServer, kXServer, "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);
    std::string number;
    char c = 0;
    while (pid > 0 && read(pipeEnds[0], &c, 1) == 1 && c != '\n')
    {
        number += c;
    }
    close(pipeEnds[0]);
    if (number.empty())
    {
        if (pid > 0)
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        return 0;
    }
    display = ":" + number;
    return pid;
}

// The X library ends a program whose server went away from inside the call
// that found out, under the game's loop; the way out must not wait on the
// window system that is gone.
TEST(PlProgram, EndsWhenItsXServerGoesAway)
{
    if (access(kXServer, X_OK) != 0)
    {
        GTEST_SKIP() << "no " << kXServer;
    }
    const TempFolder temp("pl_program_x");
    const std::filesystem::path home = temp.path;
    ASSERT_FALSE(home.empty());
    std::string display;
    const pid_t server = StartXServer(display);
    ASSERT_GT(server, 0) << "the X server did not start";

    const pid_t game = Start(home, kProgram, nullptr, nullptr, display.c_str());
    ASSERT_GT(game, 0);
    bool running = WaitUntilRunning(game);
    // Frames on the server before it goes.
    for (int i = 0; running && i < 3000; ++i)
    {
        if (ReadText(home / "program.log").find("First frame presented") != std::string::npos)
        {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    ASSERT_TRUE(running) << "the program ended before its loop ran";

    EXPECT_NE(WaitForExit(game), -1) << "the program ran on after its X server went away";
    EXPECT_NE(
        ReadText(home / "program.log").find("PROGRAM ABORTING! The program was ended from inside a library"),
        std::string::npos)
        << ReadText(home / "program.log");
}

std::map<std::string, std::pair<std::string, std::string>> ReadPack(const std::filesystem::path& path)
{
    std::map<std::string, std::pair<std::string, std::string>> entries;
    cFileStream file(path.string(), 3, 2, 2);
    PackDirectory directory;
    EXPECT_EQ(ReadPackDirectory(file, path.string(), directory), PackReadResult::kOk) << path;
    for (const PackEntry& entry : directory.entries)
    {
        entries[directory.names[entry.nameIndex]] = {directory.types[entry.typeIndex],
                                                     directory.methods[entry.methodIndex]};
    }
    return entries;
}

void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// An abstract socket name held as a running game holds its instance name.
struct HeldName
{
    explicit HeldName(const std::string& name)
    {
        fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + 1, name.data(), name.size());
        if (fd >= 0 && (bind(fd, reinterpret_cast<const sockaddr*>(&address),
                             socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size())) != 0 ||
                        listen(fd, 4) != 0))
        {
            close(fd);
            fd = -1;
        }
    }
    ~HeldName()
    {
        if (fd >= 0)
        {
            close(fd);
        }
    }
    HeldName(const HeldName&) = delete;
    HeldName& operator=(const HeldName&) = delete;
    int fd = -1;
};

// In a folder with the program and a little data of every kind: the
// packer writes "my_data" and one pack per localization folder, typed as a
// normal start types them, and ends without saving anything.
TEST(PlProgram, PackWritesTheGroupsAndSavesNothing)
{
    const TempFolder temp("pl_pack");
    const std::filesystem::path root = temp.path;
    ASSERT_FALSE(root.empty());
    const std::filesystem::path home = root / "home";
    const std::filesystem::path game = root / "game";
    std::filesystem::create_directories(home);
    std::filesystem::create_directories(game);
    std::filesystem::copy_file(kProgram, game / kProgram.filename());
    // Own data folders: the runtime folder's data grows as the game's data is added.
    for (const char* folder : {"data", "localization", "splash"})
    {
        std::filesystem::create_directories(game / folder);
    }
    WriteFile(game / "data" / "scene.xml", "<scene/>");
    WriteFile(game / "data" / "main.lua", "log('packed')\n");
    WriteFile(game / "data" / "sub" / "notes.txt", "notes");
    WriteFile(
        game / "data" / "click.wav",
        soundtest::MakeWav(soundtest::WavShape{}, soundtest::SinePcm(441, 2, 16, 1000.0, 44100, 8000.0)));
    WriteFile(game / "data" / "theme.ogg", soundtest::MakeOgg(44100, 2, 0.2, 440.0, 8000.0));
    WriteFile(game / "localization" / "texts.xml", "<texts/>");
    WriteFile(game / "localization_de" / "texts.xml", "<texte/>");
    WriteFile(game / "localization_notes", "a file, not a folder");
    WriteFile(game / "splash" / "logo.xml", "<logo/>");
    const std::filesystem::path settingsFile = home / "Quendal's games" / "pl" / "pl.xml";
    // A game running on the machine, under the shared name and under this
    // user's, does not stop the packer (a name already held serves as well).
    const HeldName machineWide("plmy_project");
    const HeldName thisUser("plmy_project." + std::to_string(getuid()));

    struct Case
    {
        const char* first;
        const char* second;
        const char* method;
    };
    // The test is a substring search, so a longer word packs as well.
    const Case cases[] = {{"-pack", nullptr, ""}, {"-packed", "-compress", "Zlib"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.first);
        for (const char* output : {"my_data", "my_localization", "my_localization_de"})
        {
            std::filesystem::remove(game / output);
        }
        const pid_t pid = Start(home, game / kProgram.filename(), c.first, c.second);
        ASSERT_GT(pid, 0);
        EXPECT_EQ(WaitForExit(pid), 0);
        EXPECT_FALSE(std::filesystem::exists(settingsFile)) << "nothing is saved";

        const auto data = ReadPack(game / "my_data");
        const std::map<std::string, std::string> types = {
            {"scene", "xml"}, {"main", "script"}, {"notes", "data"}, {"click", "sound"}, {"theme", "sound"}};
        EXPECT_EQ(data.size(), types.size()) << "nothing else";
        for (const auto& [name, type] : types)
        {
            const auto found = data.find(name);
            ASSERT_NE(found, data.end()) << name;
            EXPECT_EQ(found->second.first, type) << name;
            EXPECT_EQ(found->second.second, c.method) << name;
        }
        EXPECT_EQ(ReadPack(game / "my_localization").count("texts"), 1u);
        EXPECT_EQ(ReadPack(game / "my_localization_de").count("texts"), 1u);
        EXPECT_FALSE(std::filesystem::exists(game / "my_localization_notes"));
        EXPECT_FALSE(std::filesystem::exists(game / "my_splash"));
    }
}

} // namespace
