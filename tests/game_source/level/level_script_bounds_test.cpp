// Long script work in the level's own script, played through the game: a
// stop (as a signal or a close sets it) ends work inside library calls
// within moments, the state's memory limit ends work that would grow
// without end, and the level plays on after either.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "engine/source/script/script_interface.h"
#include "tests/game_source/level/level_play_fixture.h"

namespace
{

using Clock = std::chrono::steady_clock;

class LevelScriptBoundsTest : public level_test::LevelPlay
{
protected:
    LevelScriptBoundsTest() : LevelPlay("pl_level_script_bounds_test") {}

    void TearDown() override
    {
        cScriptInterface::SetStopFlag(nullptr);
        LevelPlay::TearDown();
    }
};

TEST_F(LevelScriptBoundsTest, AStopEndsLongLibraryWorkAndTheLimitEndsGrowthWhileTheLevelPlaysOn)
{
    ASSERT_NO_FATAL_FAILURE(PlayLocation1());
    struct Case
    {
        const char* what;
        // Globals the work uses, made before it begins.
        const char* setup;
        const char* work;
        // What the log holds once the work has ended; null when it ends by
        // itself, done.
        const char* record;
        // A stop comes while it runs.
        bool stopped;
    };
    const Case cases[] = {
        {"a plain find with a long needle",
         "hay = string.rep('a', 2^22 + 4000) needle = string.rep('a', 2^22) .. 'b'",
         "for i = 1, 10 do hay:find(needle, 1, true) end", cScriptInterface::kStopped, true},
        {"gsub with a long replacement", "long = string.rep('b', 2^22)",
         "for i = 1, 16 do pcall(string.gsub, string.rep('a', 100), 'a', long) end",
         cScriptInterface::kStopped, true},
        {"sorting numbers", "numbers = {} for i = 1, 2^19 do numbers[i] = (i * 7919) % 1000003 end",
         "for i = 1, 4 do table.sort(numbers) end", cScriptInterface::kStopped, true},
        {"full collections", "tables = {} for i = 1, 2^18 do tables[i] = {} end",
         "for i = 1, 50 do collectgarbage() end", cScriptInterface::kStopped, true},
        {"an empty text repeated", "", "for i = 1, 2 do assert(string.rep('', 2^31 - 1) == '') end", nullptr,
         true},
        {"a text repeated past the limit", "", "string.rep('x', 1e10)", "memory limit", false},
        {"growth with the collector stopped", "",
         "collectgarbage('stop') local t = {} for i = 1, 2^23 do t[i] = {} end", "memory limit", false},
    };
    std::atomic<bool> stop{false};
    cScriptInterface::SetStopFlag(&stop);
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        stop = false;
        Lua(test.setup);
        harness.log.Clear();
        // The stop comes as a signal's would, while the work runs.
        Clock::time_point stopped;
        std::thread stopper(
            [&]
            {
                if (!test.stopped)
                {
                    return;
                }
                const Clock::time_point deadline = Clock::now() + std::chrono::seconds(30);
                while (!harness.log.Contains("work begins") && Clock::now() < deadline)
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                stopped = Clock::now();
                stop = true;
            });
        Lua(std::string("log('work begins') ") + test.work + " log('work done')");
        const Clock::time_point ended = Clock::now();
        stopper.join();
        const std::string log = harness.log.Text();
        if (test.record == nullptr)
        {
            EXPECT_NE(log.find("work done"), std::string::npos) << log;
        }
        else
        {
            EXPECT_NE(log.find(test.record), std::string::npos) << log;
            EXPECT_EQ(log.find("work done"), std::string::npos) << log;
        }
        if (test.stopped)
        {
            EXPECT_LT(std::chrono::duration<double>(ended - stopped).count(), 2.0);
        }
        stop = false;
        Lua("hay, needle, long, numbers, tables = nil collectgarbage()");
        // The level plays on, its script answering.
        Frames(2);
        EXPECT_EQ(Eval("1 + 1"), "2");
        EXPECT_EQ(level->GetState(), cWindow::kWorking);
    }
}

} // namespace
