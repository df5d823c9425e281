// The real program started headless in a scratch copy of its runtime
// folder, with a private user folder and a seeded windowed settings file:
// start-up, the main loop, the way out, and the packer over the whole data
// set.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engine/source/Archiver/pack_file.h"
#include "engine/source/core/singleton.h"
#include "engine/source/profile/profile_manager.h"
#include "engine/source/settings/settings.h"
#include "engine/sources/win32/streams/file_stream.h"
#include "game_source/source/profile/game_profile.h"
#include "tests/support/temp_folder.h"

namespace
{

namespace fs = std::filesystem;

const fs::path kRuntime = RUNTIME_DIR;

std::string ReadText(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class StartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(temp.path.empty());
        root = temp.path;
        home = root / "home";
        game = root / "game";
        fs::copy(kRuntime, game, fs::copy_options::recursive);
        RemoveLogs();
        settingsFile = home / "Quendal's games" / "pl" / "pl.xml";
        fs::create_directories(settingsFile.parent_path());
        std::ofstream(settingsFile) << kSeededSettings;
    }

    void TearDown() override
    {
        if (pid > 0)
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    // Logs another run left in the runtime folder would rotate in front of
    // the next run's own.
    void RemoveLogs()
    {
        for (const fs::directory_entry& entry : fs::directory_iterator(game))
        {
            const std::string name = entry.path().filename().string();
            if (name.rfind("pl_", 0) == 0 && entry.path().extension() == ".txt")
            {
                fs::remove(entry.path());
            }
        }
    }

    void Start(const char* argument = nullptr)
    {
        // An earlier start's output never reads as this one's.
        std::error_code ignored;
        fs::remove(root / "output.txt", ignored);
        pid = fork();
        if (pid == 0)
        {
            setenv("XDG_DATA_HOME", home.c_str(), 1);
            // A single-instance name of this test's own.
            setenv("ENGINE_INSTANCE_NAME", root.c_str(), 1);
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
#ifdef STARTUP_CHILD_WITHOUT_LEAK_CHECK
            // The software GL driver leaves two small blocks from a module it
            // has unloaded by exit, which no suppression can name; memory
            // errors and undefined behaviour still end the run with an error.
            setenv("LSAN_OPTIONS", "detect_leaks=0", 1);
#endif
            if (chdir(game.c_str()) != 0)
            {
                _exit(126);
            }
            // What the program prints as it goes; its log file is complete
            // only once it has ended.
            const int output = open((root / "output.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (output >= 0)
            {
                dup2(output, 1);
                dup2(output, 2);
                close(output);
            }
            const std::string program = (game / "pl").string();
            execl(program.c_str(), program.c_str(), argument, static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_GT(pid, 0);
    }

    // What the run printed so far.
    std::string Output() const
    {
        return ReadText(root / "output.txt");
    }
    // The log file, complete once the program has ended.
    std::string Log() const
    {
        return ReadText(game / "pl_0.txt");
    }

    bool WaitForLog(const std::string& line)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline)
        {
            if (Output().find(line) != std::string::npos)
            {
                return true;
            }
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid)
            {
                pid = -1;
                return Output().find(line) != std::string::npos;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    int WaitForExit()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline)
        {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid)
            {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return -1;
    }

    static constexpr const char* kSeededSettings =
        "<config><config><item id=\"video.window\" value=\"true\"/></config></config>\n";

    TempFolder temp{"pl_startup"};
    fs::path root;
    fs::path home;
    fs::path game;
    fs::path settingsFile;
    pid_t pid = -1;
};

TEST_F(StartupTest, StartsReachesTheLoopAndSavesTheSettingsInOrderOnTheWayOut)
{
    Start();
    ASSERT_TRUE(WaitForLog("First frame presented")) << Output();
    // Loading over, the loading screen gone: the program runs its menus.
    ASSERT_TRUE(WaitForLog("Loading done")) << Output();
    // The signal sets the quit flag, which ends the loop.
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitForExit(), 0);

    const std::string log = Log();
    // The record after the opening line: this build's stamp, the compiler's
    // date ("Mmm dd yyyy", the day right-aligned) and 24-hour time, which the
    // program carries as a text of its own, then the log's extra line feed.
    std::smatch version;
    ASSERT_TRUE(std::regex_search(
        log, version,
        std::regex(
            R"(^======== pl Log: [^\n]* ========\n\nVersion: ((Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) )"
            R"(( [1-9]|[12][0-9]|3[01]) [0-9]{4} ([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9])\n\n)")))
        << log;
    const std::string program = ReadText(game / "pl");
    EXPECT_NE(program.find(version[1].str() + '\0'), std::string::npos)
        << "the version is not the stamp built into the program: " << version[1];
    // The configuration found every font and cursor model it names.
    EXPECT_EQ(log.find("game_config:"), std::string::npos) << log;
    EXPECT_EQ(log.find("shadow"), std::string::npos) << log;

    const std::string settings = ReadText(settingsFile);
    const std::vector<std::string> keys = {"video.x",      "video.y",      "video.width",
                                           "video.height", "video.bpp",    "video.window",
                                           "music_volume", "sound_volume", "system_cursor"};
    std::smatch match;
    std::string rest = settings;
    std::vector<std::string> found;
    const std::regex item(R"re(<item id="([^"]*)" value="([^"]*)")re");
    while (std::regex_search(rest, match, item))
    {
        found.push_back(match[1]);
        if (match[1] == "video.window")
        {
            EXPECT_EQ(match[2], "true");
        }
        rest = match.suffix();
    }
    EXPECT_EQ(found, keys) << settings;
}

// The most a stop may take to end the program, script work and the way out
// included.
constexpr double kStopSeconds = 2.0;

// The game's profile layout version, as the program writes it.
constexpr uint32_t kProfileVersion = 8;

// A player made by the game's own profile code in the user folder, current,
// as the program finds it after an earlier session; answers its file.
fs::path SeedCurrentPlayer(const fs::path& userFolder)
{
    cSettings::Instance()->Set("engine_directory", userFolder.string());
    cProfileManager* profiles = cProfileManager::Instance();
    profiles->Init(CreateGameProfile, kProfileVersion);
    EXPECT_TRUE(profiles->Create(u"Ann"));
    EXPECT_TRUE(profiles->Select(u"Ann"));
    EXPECT_NE(CurrentGameProfile, nullptr);
    fs::path file;
    if (CurrentGameProfile != nullptr)
    {
        CurrentGameProfile->wealth = 4321;
        CurrentGameProfile->Save();
        file = CurrentGameProfile->GetPath();
    }
    EXPECT_TRUE(profiles->Save());
    cSingleton::DestroyAll();
    return file;
}

TEST_F(StartupTest, AStopSignalEndsAScriptThatLoopsWithoutEndAndTheWayOutStillSaves)
{
    // The main script's chunk never ends; it runs while the loader loads, so
    // loading never finishes either.
    std::ofstream(game / "data" / "scripts" / "main.lua", std::ios::app)
        << "\nlog('main spins')\nwhile true do end\n";
    const fs::path player = SeedCurrentPlayer(settingsFile.parent_path());
    ASSERT_TRUE(fs::exists(player)) << player;
    // A closed terminal and its quit key stop it the same way.
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT})
    {
        SCOPED_TRACE(signal);
        std::ofstream(settingsFile, std::ios::trunc) << kSeededSettings;
        // Written long ago: the way out writes it anew.
        const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
        fs::last_write_time(player, old);
        Start();
        ASSERT_TRUE(WaitForLog("main spins")) << Output();
        kill(pid, signal);
        const auto signalled = std::chrono::steady_clock::now();
        EXPECT_EQ(WaitForExit(), 0) << Output();
        RecordProperty(
            "seconds_to_exit",
            std::to_string(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count()));
        const std::string log = Log();
        EXPECT_NE(log.find("In script main: main:"), std::string::npos) << log;
        EXPECT_NE(log.find("script stopped: the program is quitting"), std::string::npos) << log;
        // The way out ran: the settings and the player's profile were written anew.
        const std::string settings = ReadText(settingsFile);
        EXPECT_NE(settings.find("id=\"music_volume\""), std::string::npos) << settings;
        EXPECT_GT(fs::last_write_time(player), old + std::chrono::hours(1));
    }
}

// Native script work the instruction hook cannot reach: a stop still ends
// it within moments, or the sandbox bounds it, and the way out saves.
TEST_F(StartupTest, AStopEndsNativeScriptWorkAndTheWayOutStillSaves)
{
    struct Case
    {
        const char* what;
        // Logs "main works" once the work is under way, or done.
        const char* script;
        // The record the work leaves once it ends; null for none.
        const char* record;
        // Bounded: it ends before the stop, with its record.
        bool endsByItself;
    };
    const Case cases[] = {
        {"a backtracking find",
         "log('main works') string.find(string.rep('a', 2000), string.rep('a*', 12) .. 'b')",
         "script stopped: the program is quitting", false},
        {"load fed by a native reader", "load(math.random)", "the chunk is longer than", true},
        {"a plain find with a long needle",
         "local hay = string.rep('a', 2^22 + 4000) local needle = string.rep('a', 2^22) .. 'b' log('main "
         "works') "
         "for i = 1, 100 do hay:find(needle, 1, true) end",
         "script stopped: the program is quitting", false},
        {"gsub with a long replacement",
         "local long = string.rep('b', 2^22) log('main works') "
         "while true do pcall(string.gsub, string.rep('a', 100), 'a', long) end",
         "script stopped: the program is quitting", false},
        {"an empty text repeated", "for i = 1, 20 do string.rep('', 2^31 - 1) end log('main works')", nullptr,
         false},
        {"a text repeated past the limit", "string.rep('x', 1e10)", "memory limit", true},
        {"sorting numbers",
         "local t = {} for i = 1, 2^20 do t[i] = (i * 7919) % 1000003 end log('main works') "
         "for i = 1, 100 do table.sort(t) end",
         "script stopped: the program is quitting", false},
        {"sorting twenty million numbers", "local t = {} for i = 1, 2e7 do t[i] = i % 1000 end table.sort(t)",
         "memory limit", true},
        {"collections over ten million tables",
         "local t = {} for i = 1, 1e7 do t[i] = {} end for i = 1, 50 do collectgarbage() end", "memory limit",
         true},
        {"growth with the collector stopped",
         "collectgarbage('stop') local t = {} for i = 1, 1e9 do t[i] = {} end", "memory limit", true},
    };
    const std::string original = ReadText(game / "data" / "scripts" / "main.lua");
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.what);
        std::ofstream(game / "data" / "scripts" / "main.lua", std::ios::trunc) << original << "\n"
                                                                               << item.script << "\n";
        std::ofstream(settingsFile, std::ios::trunc) << kSeededSettings;
        RemoveLogs();
        Start();
        ASSERT_TRUE(WaitForLog(item.endsByItself ? item.record : "main works")) << Output();
        kill(pid, SIGTERM);
        const auto signalled = std::chrono::steady_clock::now();
        EXPECT_EQ(WaitForExit(), 0) << Output();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
        EXPECT_LT(seconds, kStopSeconds);
        const std::string log = Log();
        if (item.record != nullptr)
        {
            EXPECT_NE(log.find(item.record), std::string::npos) << log;
        }
        EXPECT_NE(ReadText(settingsFile).find("id=\"music_volume\""), std::string::npos);
        // One that never ended would take the next start for a second one.
        TearDown();
    }
}

// Links at the temporary names of the saves, pointing out of the user
// folder, are never written through: the way out saves the player and the
// settings into files of their own and leaves the links' targets as they
// were.
TEST_F(StartupTest, TheSavesNeverWriteThroughALinkAtTheirTemporaryName)
{
    const fs::path userFolder = settingsFile.parent_path();
    const fs::path player = SeedCurrentPlayer(userFolder);
    ASSERT_TRUE(fs::exists(player)) << player;
    const fs::path outside = root / "outside";
    fs::create_directories(outside);
    struct Link
    {
        fs::path at;
        fs::path target;
    };
    const Link links[] = {
        {userFolder / "temp_file", outside / "someone_elses.txt"},
        {fs::path(settingsFile.string() + ".tmp"), outside / "another.txt"},
    };
    for (const Link& link : links)
    {
        std::ofstream(link.target) << "not the game's";
        fs::create_symlink(link.target, link.at);
    }
    Start();
    ASSERT_TRUE(WaitForLog("Loading done")) << Output();
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitForExit(), 0) << Output();
    for (const Link& link : links)
    {
        SCOPED_TRACE(link.at.string());
        EXPECT_EQ(ReadText(link.target), "not the game's");
    }
    for (const fs::path& saved : {player, settingsFile})
    {
        SCOPED_TRACE(saved.string());
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(saved)));
    }
    EXPECT_NE(ReadText(settingsFile).find("id=\"music_volume\""), std::string::npos);
    // Ann's record came back whole.
    cSettings::Instance()->Set("engine_directory", userFolder.string());
    cProfileManager::Instance()->Init(CreateGameProfile, kProfileVersion);
    ASSERT_NE(CurrentGameProfile, nullptr);
    EXPECT_EQ(CurrentGameProfile->wealth, 4321);
    cSingleton::DestroyAll();
}

// Every file under the folder with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
    {
        if (entry.is_regular_file())
        {
            files[fs::relative(entry.path(), folder).string()] = ReadText(entry.path());
        }
    }
    return files;
}

// A second start while one runs brings the first forward and ends: it opens
// no log (which would rotate the running one's away), saves no settings and
// touches no profile.
TEST_F(StartupTest, SecondStartChangesNoFileOfTheRunningOne)
{
    Start();
    ASSERT_TRUE(WaitForLog("Loading done")) << Output();
    const pid_t first = pid;
    const auto homeBefore = Snapshot(home);
    auto gameBefore = Snapshot(game);
    ASSERT_EQ(gameBefore.count("pl_0.txt"), 1u);

    Start();
    EXPECT_EQ(WaitForExit(), 0);
    EXPECT_EQ(Snapshot(home), homeBefore);
    // The running one's own log may have grown meanwhile; nothing else may
    // differ, no file may come or go.
    auto gameAfter = Snapshot(game);
    ASSERT_EQ(gameAfter.count("pl_0.txt"), 1u);
    EXPECT_EQ(gameAfter["pl_0.txt"].substr(0, gameBefore["pl_0.txt"].size()), gameBefore.at("pl_0.txt"));
    gameAfter["pl_0.txt"] = gameBefore.at("pl_0.txt");
    EXPECT_EQ(gameAfter, gameBefore);

    pid = first;
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitForExit(), 0);
}

// A settings file the program cannot use is named in the log file and kept
// aside whole before the settings are saved at quit.
TEST_F(StartupTest, DamagedSettingsFileIsLoggedAndKeptAside)
{
    const std::string damaged = "<config><config><item id=\"video.window\" value=\"true\"/></cfg>\n";
    std::ofstream(settingsFile, std::ios::trunc) << damaged;
    Start();
    ASSERT_TRUE(WaitForLog("Loading done")) << Output();
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitForExit(), 0);
    const std::string log = Log();
    EXPECT_NE(
        log.find("The settings file \"" + settingsFile.string() + "\" does not parse (it breaks on line 1)"),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("The damaged settings file is kept as \"" + settingsFile.string() + ".damaged\""),
              std::string::npos)
        << log;
    EXPECT_EQ(ReadText(settingsFile.string() + ".damaged"), damaged);
    EXPECT_NE(ReadText(settingsFile).find("<item id=\"video.x\""), std::string::npos);
}

// Damaged or missing data is named in the log where it is met: the file,
// the line and what happens instead; a first start logs no error at all.
TEST_F(StartupTest, DamagedDataIsNamedInTheLog)
{
    struct Case
    {
        const char* what;
        fs::path file;                                         // under the runtime folder
        std::function<std::string(const std::string&)> damage; // the new bytes, or no file for "-"
        std::vector<std::string> logged;
        std::vector<std::string> notLogged;
        std::vector<std::string> once = {};
    };
    const std::string scenes = (fs::path("data") / "scenes" / "mainmenu.resource").string();
    const Case cases[] = {
        {"a scene file that does not parse",
         scenes,
         [](const std::string& bytes) { return bytes + "\n<broken></wrong>\n"; },
         {"mainmenu.resource\" does not parse: it breaks on line ", "none of its resources are read!\n"},
         {}},
        {"the building configuration cut short",
         fs::path("data") / "config" / "building_config.xml",
         [](const std::string& bytes) { return bytes.substr(0, 900); },
         {"xml: \"building_config\" (", "building_config.xml) ends early, cut short on line "},
         {}},
        {"no main script",
         fs::path("data") / "scripts" / "main.lua",
         [](const std::string&) { return "-"; },
         {"game: no script \"main\""},
         {}},
        {"a damaged image",
         fs::path("data") / "fonts" / "tex_font_small.png",
         [](const std::string& bytes) { return bytes.substr(0, 60); },
         {"texture \"tex_font_small\" (", "tex_font_small.png) does not load: "},
         {"Loading image failed", "loading failed."}},
        // Without its fonts, one record for each missing font, not one for
        // each text that uses it.
        {"a game configuration that does not parse",
         fs::path("data") / "config" / "game_config.xml",
         [](const std::string& bytes) { return bytes + "\n</wrong>\n"; },
         {"xml: \"game_config\" ("},
         {},
         {"Font : 0 ,"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const fs::path path = game / c.file;
        const std::string original = ReadText(path);
        ASSERT_FALSE(original.empty()) << path;
        const std::string damaged = c.damage(original);
        if (damaged == "-")
        {
            fs::remove(path);
        }
        else
        {
            std::ofstream(path, std::ios::binary | std::ios::trunc) << damaged;
        }
        Start();
        EXPECT_TRUE(WaitForLog("Loading done")) << Output();
        kill(pid, SIGTERM);
        EXPECT_EQ(WaitForExit(), 0);
        const std::string log = Log();
        for (const std::string& part : c.logged)
        {
            EXPECT_NE(log.find(part), std::string::npos) << part << "\n" << log;
        }
        for (const std::string& part : c.once)
        {
            const size_t first = log.find(part);
            EXPECT_NE(first, std::string::npos) << part << "\n" << log;
            EXPECT_EQ(log.find(part, first + 1), std::string::npos) << part << "\n" << log;
        }
        for (const std::string& part : c.notLogged)
        {
            EXPECT_EQ(log.find(part), std::string::npos) << part << "\n" << log;
        }
        // No record leaves its "!" on a line of its own.
        EXPECT_EQ(log.find("\n!\n"), std::string::npos) << log;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << original;
        fs::remove(game / "pl_0.txt");
    }

    // A first start: no settings file yet, and nothing went wrong.
    fs::remove(settingsFile);
    Start();
    ASSERT_TRUE(WaitForLog("Loading done")) << Output();
    kill(pid, SIGTERM);
    EXPECT_EQ(WaitForExit(), 0);
    const std::string log = Log();
    EXPECT_EQ(log.find("Could not open file"), std::string::npos) << log;
    EXPECT_EQ(Output().find("Could not open file"), std::string::npos) << Output();
    EXPECT_NE(Output().find("No settings file yet (" + settingsFile.string() + "): the defaults are used"),
              std::string::npos)
        << Output();
    EXPECT_TRUE(fs::exists(settingsFile));
}

std::vector<std::string> PackNames(const fs::path& path)
{
    std::vector<std::string> names;
    cFileStream file(path.string(), 3, 2, 2);
    PackDirectory directory;
    EXPECT_EQ(ReadPackDirectory(file, path.string(), directory), PackReadResult::kOk) << path;
    for (const PackEntry& entry : directory.entries)
    {
        names.push_back(directory.names[entry.nameIndex]);
    }
    return names;
}

TEST_F(StartupTest, PackWritesTheWholeDataSetAndTouchesNoSettings)
{
    const std::string seeded = ReadText(settingsFile);
    Start("-pack");
    EXPECT_EQ(WaitForExit(), 0);
    EXPECT_EQ(ReadText(settingsFile), seeded);
    EXPECT_FALSE(fs::exists(settingsFile.parent_path() / "profiles.data"));

    const std::vector<std::string> data = PackNames(game / "my_data");
    for (const char* name :
         {"game_config", "levels_desc", "main", "shadow", "map", "global_panel", "interface",
          "in_game_options", "research_lab", "level_done", "cur_arrow", "cur_demolish"})
    {
        EXPECT_NE(std::find(data.begin(), data.end(), name), data.end()) << name;
    }
    const std::vector<std::string> texts = PackNames(game / "my_localization");
    EXPECT_NE(std::find(texts.begin(), texts.end(), "texts_en"), texts.end());
    EXPECT_FALSE(fs::exists(game / "my_splash"));
}

} // namespace
