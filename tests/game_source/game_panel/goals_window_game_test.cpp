// The goals window a level opens at its start, in the running game over
// the shipped islands: its medal times are the level's own, read from its
// description, with the research bonus "dop_3" adding 30 s to each, also
// on the island played after another and after a restart; the money goal's
// words.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/source/directx/geometry/geometry.h"
#include "engine/source/directx/node/graphic_node.h"
#include "game_source/source/game_panel/game_panel.h"
#include "game_source/source/level/level.h"
#include "game_source/source/level/message_dialog.h"
#include "game_source/source/profile/game_profile.h"
#include "game_source/source/world_map/world_map.h"
#include "tests/game_source/support/game_fixture.h"

namespace
{

using game_test::LocalText;
using game_test::TextOf;

class GoalsWindowGameTest : public game_test::GameFixture
{
protected:
    GoalsWindowGameTest() : GameFixture("pl_goals_window_game_test") {}

    // The goals window the level opens, working; its three medal times.
    std::string MedalTimes()
    {
        cModalWindow* window = GamePanel()->goals.window;
        if (!UntilWorking(window, 10.0f))
        {
            ADD_FAILURE() << "no goals window";
            return std::string();
        }
        std::string times;
        for (const char* medal : {"gold", "silver", "bronze"})
        {
            const cGameObject* text =
                window->childList->FindByPath(std::string("window_goal/") + medal + "_time");
            times +=
                (times.empty() ? "" : " ") + (text != nullptr && text->state.visible ? TextOf(text) : "-");
        }
        return times;
    }
};

// The name of the model an object draws, empty for none.
std::string ModelOf(const cGameObject* object)
{
    cGraphicNode* node = object->graphicNode;
    if (node == nullptr || node->GetMesh() == nullptr || !node->GetMesh()->model)
    {
        return std::string();
    }
    return node->GetMesh()->model->GetName();
}

// A goal's stars say how much the goal counts: one, two or three stars on
// the panel's rows and the window's, never a medal, which would read as
// the medal the goal gives.
TEST_F(GoalsWindowGameTest, EveryGoalRowShowsItsStarsAsOneTwoOrThreeStars)
{
    ASSERT_TRUE(NewPlayerOnMap());
    ASSERT_NE(EnterLocation1(), nullptr);
    const cGoalsWindow& goals = GamePanel()->goals;
    ASSERT_FALSE(goals.panelRows.empty());
    ASSERT_FALSE(goals.windowRows.empty());
    for (const std::vector<GoalRow>* rows : {&goals.panelRows, &goals.windowRows})
    {
        for (const GoalRow& row : *rows)
        {
            int count = 1;
            for (const cGameObject* stars : {row.star1, row.star2, row.star3})
            {
                ASSERT_NE(stars, nullptr);
                SCOPED_TRACE(stars->GetPath());
                EXPECT_EQ(ModelOf(stars), "") << "one picture for all the stars";
                ASSERT_EQ(stars->GetChildren().size(), static_cast<size_t>(count));
                for (const cGameObject* star : stars->GetChildren())
                {
                    EXPECT_NE(ModelOf(star).find("star"), std::string::npos) << ModelOf(star);
                }
                ++count;
            }
        }
    }
}

// location1's money goal counts the balance, so buying a shop sets it
// back: its words name the money in hand, not money earned.
TEST_F(GoalsWindowGameTest, TheMoneyGoalIsNamedForTheBalanceItCounts)
{
    // The shop on cell 114 for sale from the start.
    ASSERT_NO_FATAL_FAILURE(OfferLocation1SaleAtStart(114));
    ASSERT_TRUE(NewPlayerOnMap());
    cLevel* level = EnterLocation1();
    ASSERT_NE(level, nullptr);
    const cGoalsWindow& goals = GamePanel()->goals;
    ASSERT_TRUE(UntilWorking(goals.window, 10.0f));
    size_t money = goals.windowRows.size();
    for (size_t i = 0; i < goals.windowRows.size(); ++i)
    {
        if (goals.windowRows[i].text != nullptr &&
            TextOf(goals.windowRows[i].text) == LocalText("goal_money"))
        {
            money = i;
        }
    }
    ASSERT_LT(money, goals.panelRows.size()) << "no money goal";
    const std::string words = LocalText("goal_money");
    EXPECT_NE(words.find(LocalText("goals_money")), std::string::npos) << words;
    EXPECT_EQ(words.find("Earn"), std::string::npos) << words;

    ASSERT_NO_FATAL_FAILURE(CloseGoals());
    ASSERT_TRUE(Until([level] { return level->started; }, 10.0f));
    const GoalRow& row = goals.panelRows[money];
    // The short count or the long one, whichever the row shows.
    const auto count = [&row]
    {
        const cGameObject* shown = row.cur != nullptr && row.cur->state.visible ? row.cur : row.longCur;
        return shown != nullptr ? std::atoi(TextOf(shown).c_str()) : -1;
    };
    const int before = count();
    ASSERT_EQ(before, CurrentGameProfile->money);
    auto* shop = dynamic_cast<cBuilding*>(level->grid.BuildingAt(114));
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(
        Until([shop] { return shop->buyButton->state.visible && shop->buyButton->state.enabled; }, 2.0f));
    ClickOn(shop->buyButton);
    ASSERT_TRUE(shop->owned);
    ASSERT_LT(CurrentGameProfile->money, before);
    EXPECT_TRUE(Until([&count] { return count() == CurrentGameProfile->money; }, 3.0f))
        << count() << " for " << CurrentGameProfile->money << " in hand";
}

TEST_F(GoalsWindowGameTest, EachIslandsGoalsWindowShowsItsOwnMedalTimesWithTheResearchBonus)
{
    ASSERT_TRUE(NewPlayerOnMap());
    UnsetLevelBonuses();
    cLevel* level = EnterLocation1();
    ASSERT_NE(level, nullptr);
    // location1: gold 240 s, silver 360 s, bronze 480 s.
    EXPECT_EQ(MedalTimes(), "04:00 06:00 08:00");

    // location2 (180, 300, 420 s) after location1, passed, with the big
    // hotel researched, the sea route bought and the 30 s bonus.
    CurrentGameProfile->levelResults["location1"].medal = 1;
    CurrentGameProfile->research["route_1"] = true;
    CurrentGameProfile->research["hotel_button_1"] = true;
    CurrentGameProfile->research["dop_3"] = true;
    ASSERT_NO_FATAL_FAILURE(LeaveLevelToMap());
    cWorldMap* map = WorldMap();
    ASSERT_TRUE(UntilWorking(map, 10.0f));
    DismissDialogs();
    ClickOn(map, "zoom_parent/zoom_parent_scale/location2");
    ASSERT_TRUE(Until(
        [this] { return game->currentLevel != nullptr && game->currentLevel->GetName() == "location2"; },
        5.0f));
    EXPECT_EQ(MedalTimes(), "03:30 05:30 07:30");
    // The status line's goal time is the same gold limit.
    cGamePanel* panel = GamePanel();
    EXPECT_FLOAT_EQ(panel->status.goldTime, 210.0f);

    // A restart opens the window again with the same times.
    ASSERT_NO_FATAL_FAILURE(CloseGoals());
    cLevel* second = game->currentLevel;
    ASSERT_TRUE(Until([second] { return second->started; }, 10.0f));
    // location2 opens with no window of its own: the rescue tip waits for
    // the player's first swimmer.
    Frames(2);
    ClickOn(panel, "menu");
    ASSERT_TRUE(UntilWorking(panel->inGameOptions));
    ClickOn(panel->inGameOptions, "window_options/restart");
    Frames(10);
    EXPECT_EQ(MedalTimes(), "03:30 05:30 07:30");
}

// Without its scene the goals window had nothing to close it with, and the
// level waited for it for ever: it stays shut, with a record, and the
// level starts.
TEST_F(GoalsWindowGameTest, WithoutItsSceneTheGoalsWindowStaysShutAndTheLevelStarts)
{
    std::filesystem::remove(std::filesystem::path(data) / "scenes" / "window_goals.resource");
    ASSERT_TRUE(NewPlayerOnMap());
    EXPECT_TRUE(harness.log.Contains("goals: no scene \"window_goals\""));
    cLevel* level = EnterLocation1();
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(Until([level] { return level->started; }, 10.0f));
    EXPECT_FALSE(GamePanel()->goals.window->state.visible);
    EXPECT_TRUE(harness.log.Contains("goals: no goals window to show; the level goes on without it"));
}

} // namespace
