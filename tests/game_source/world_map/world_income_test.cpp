// The world-map income across a start of the program: the profile file
// keeps the results and the income timer but not the income total, which
// the world map computes. A player who leaves location1 with gold for the
// main menu and starts the program again is paid that income at the next
// end of the 30 s period while still in the main menu.
//
// The first test leaves the user folder for the second, as a player's two
// runs of the program; they run in this order in one program. And a
// second, worse completion of location1 keeps the better result, its cup
// and its income.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/source/core/string_utils.h"
#include "engine/source/profile/profile_manager.h"
#include "engine/source/script/script_interface.h"
#include "engine/sources/win32/streams/stream.h"
#include "game_source/source/global_panel/global_panel.h"
#include "game_source/source/level/level.h"
#include "game_source/source/profile/game_profile.h"
#include "game_source/source/results/results_window.h"
#include "game_source/source/world_map/world_map.h"
#include "tests/game_source/support/game_fixture.h"

namespace
{

namespace fs = std::filesystem;

// location1's "gold_money".
constexpr int32_t kGoldIncome = 500;
constexpr float kTimerLeft = 20.0f;

std::string& SavedFolder()
{
    static std::string folder;
    return folder;
}

class WorldIncomeTest : public game_test::GameFixture
{
protected:
    WorldIncomeTest() : GameFixture("pl_world_income_test") {}
};

TEST_F(WorldIncomeTest, AGoldPlayerLeavesForTheMainMenu)
{
    ASSERT_TRUE(NewPlayerOnMap());
    // What completing location1 with gold leaves in the profile.
    CurrentGameProfile->levelResults["location1"] = LevelResult{4, 0};
    cWorldMap* map = WorldMap();
    map->Refresh();
    ASSERT_EQ(CurrentGameProfile->income, kGoldIncome);
    cGlobalPanel* panel = GlobalPanel();
    ASSERT_TRUE(UntilWorking(panel));
    // To the main menu, which saves the profile, the timer far from its end.
    CurrentGameProfile->incomeTimer = kTimerLeft;
    ClickOn(panel, "menu");
    ASSERT_TRUE(game->InMainMenu());
    Frames(10);
    SavedFolder() =
        (fs::temp_directory_path() / ("pl_world_income_saved_" + std::to_string(::getpid()))).string();
    fs::remove_all(SavedFolder());
    fs::copy(user, SavedFolder(), fs::copy_options::recursive);
}

TEST_F(WorldIncomeTest, StartedAgainTheMainMenuPaysTheIncomeAtTheEndOfThePeriod)
{
    if (SavedFolder().empty())
    {
        GTEST_SKIP() << "the first run did not get to the main menu";
    }
    fs::copy(SavedFolder(), user, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::remove_all(SavedFolder());
    BuildGame(true);
    ASSERT_TRUE(UntilLoaded());
    ASSERT_TRUE(Until([] { return CurrentGameProfile != nullptr; }, 2.0f)) << "the profile was not read";
    Frames(2);
    // The map has not been shown.
    ASSERT_FALSE(WorldMap()->state.visible);
    // Known as soon as the profile is current, without the map.
    EXPECT_EQ(CurrentGameProfile->income, kGoldIncome);
    const int32_t wealth = CurrentGameProfile->wealth;
    ASSERT_LT(CurrentGameProfile->incomeTimer, 29.0f);
    ASSERT_TRUE(Until([] { return CurrentGameProfile->incomeTimer < 1.0f; }, 30.0f))
        << "the period never ended";
    EXPECT_EQ(CurrentGameProfile->wealth, wealth + kGoldIncome);
}

} // namespace

namespace
{

class BestResultTest : public game_test::GameFixture
{
protected:
    BestResultTest() : GameFixture("pl_best_result_test") {}

    void Lua(cLevel* level, const std::string& source)
    {
        cMemoryStream stream(source.data(), static_cast<uint32_t>(source.size()));
        level->script->GetInterface()->RunBuffer(stream);
    }

    // location1 entered from the map, played for that long and completed;
    // its results looked at and closed, back on the map. The medal sign
    // the results showed.
    std::string CompleteLocation1After(float seconds)
    {
        cLevel* level = EnterLocation1();
        if (level == nullptr)
        {
            ADD_FAILURE() << "location1 never started";
            return std::string();
        }
        CloseGoals();
        EXPECT_TRUE(Until([level] { return level->started; }, 10.0f));
        // The play time the medal is judged on, as that long a game leaves it.
        CurrentGameProfile->levelTime = seconds;
        Lua(level, "level_complete()");
        cResultsWindow* results = gResultsWindow.load();
        EXPECT_TRUE(UntilWorking(results, 10.0f)) << "no results";
        for (int i = 0; i < 20 && results->stage < cResultsWindow::kLastStage; ++i)
        {
            Click(20.0f, 20.0f);
        }
        std::string sign;
        for (const char* medal : {"gold", "silver", "bronze", "done"})
        {
            if (results->childList->FindByPath(std::string("window_results/") + medal)->state.visible)
            {
                sign = medal;
            }
        }
        ClickOn(results, "window_results/ok");
        EXPECT_TRUE(UntilWorking(WorldMap(), 10.0f)) << "not back on the map";
        DismissDialogs();
        return sign;
    }
};

TEST_F(BestResultTest, ASecondWorseCompletionKeepsTheBetterResultItsCupAndItsIncome)
{
    ASSERT_TRUE(NewPlayerOnMap());
    EXPECT_EQ(CompleteLocation1After(10.0f), "gold");
    ASSERT_EQ(CurrentGameProfile->levelResults["location1"].medal, 4);
    EXPECT_EQ(CurrentGameProfile->income, kGoldIncome);
    // Past the bronze time of 480 s: passed without a medal.
    EXPECT_EQ(CompleteLocation1After(600.0f), "done");
    EXPECT_EQ(CurrentGameProfile->levelResults["location1"].medal, 4);
    EXPECT_EQ(CurrentGameProfile->income, kGoldIncome);
    cWorldMap* map = WorldMap();
    const std::string cups = std::string(cWorldMap::kZoomPath) + "/location1/cups/";
    EXPECT_TRUE(map->childList->FindByPath(cups + "gold")->state.visible);
    EXPECT_FALSE(map->childList->FindByPath(cups + "passed")->state.visible);
}

} // namespace
