// The world-map income across a start of the program: the profile file
// keeps the results and the income timer but not the income total, which
// the world map computes. A player who leaves location1 with gold for the
// main menu and starts the program again is paid that income at the next
// end of the 30 s period while still in the main menu.
//
// The first test leaves the user folder for the second, as a player's two
// runs of the program; they run in this order in one program.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/source/profile/profile_manager.h"
#include "engine/source/core/string_utils.h"
#include "game_source/source/global_panel/global_panel.h"
#include "game_source/source/profile/game_profile.h"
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
    cWorldMap* map = game->worldMap.load();
    map->Refresh();
    ASSERT_EQ(CurrentGameProfile->income, kGoldIncome);
    cGlobalPanel* panel = game->globalPanel.load();
    ASSERT_TRUE(UntilWorking(panel));
    // To the main menu, which saves the profile, the timer far from its end.
    CurrentGameProfile->incomeTimer = kTimerLeft;
    ClickOn(panel, "menu");
    ASSERT_TRUE(game->inMainMenu);
    Frames(10);
    SavedFolder() = (fs::temp_directory_path() / ("pl_world_income_saved_" + std::to_string(::getpid()))).string();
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
    ASSERT_FALSE(game->worldMap.load()->state.visible);
    // Known as soon as the profile is current, without the map.
    EXPECT_EQ(CurrentGameProfile->income, kGoldIncome);
    const int32_t wealth = CurrentGameProfile->wealth;
    ASSERT_LT(CurrentGameProfile->incomeTimer, 29.0f);
    ASSERT_TRUE(Until([] { return CurrentGameProfile->incomeTimer < 1.0f; }, 30.0f)) << "the period never ended";
    EXPECT_EQ(CurrentGameProfile->wealth, wealth + kGoldIncome);
}

} // namespace
