// The support buildings' ranges on location1 in the running game: the
// description places an owned "help_button_0" by the rating building and an
// owned "help_button_2" on the shore. The water under the second one's
// range is safe every frame, so the drowning's random cell never lies
// there; the first one holds off the breakdowns of what its range covers,
// and only while it is owned.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "engine/source/windows/message_box/message_boxes.h"
#include "game_source/source/building/building.h"
#include "game_source/source/building/repairable_building.h"
#include "game_source/source/building/support_building.h"
#include "game_source/source/building_menu/building_menu.h"
#include "game_source/source/game_panel/game_panel.h"
#include "game_source/source/level/level.h"
#include "game_source/source/map_grid/map_grid.h"
#include "game_source/source/profile/game_profile.h"
#include "tests/game_source/support/game_fixture.h"

namespace
{

using game_test::kColumns;
using game_test::kRatingCell;

namespace fs = std::filesystem;

constexpr int32_t kHelp0Cell = 2 * kColumns + 18;
// An owned hotel far from it.
constexpr int32_t kHotelCell = 6 * kColumns + 6;
constexpr int32_t kHelp2Cell = 9 * kColumns + 8;
constexpr int32_t kIncomeCell = 114;

class SupportRangeGameTest : public game_test::GameFixture
{
protected:
    SupportRangeGameTest() : GameFixture("pl_support_range_game_test") {}

    // location1 with the two support buildings, its opening over.
    cLevel* StartLocation1()
    {
        const fs::path description = fs::path(data) / "levels" / "location1.xml";
        std::ifstream in(description);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        const std::string anchor = "<buildings>";
        const size_t at = text.find(anchor);
        if (at == std::string::npos)
        {
            ADD_FAILURE() << "location1 has no buildings";
            return nullptr;
        }
        text.insert(at + anchor.size(),
                    "\n    <building index=\"" + std::to_string(kHelp0Cell) +
                        "\" type=\"help_button_0\" player_own=\"True\"/>\n    <building index=\"" +
                        std::to_string(kHelp2Cell) +
                        "\" type=\"help_button_2\" player_own=\"True\"/>\n    <building index=\"" +
                        std::to_string(kHotelCell) + "\" type=\"hotel_button_0\" player_own=\"True\"/>");
        std::ofstream(description) << text;

        if (!NewPlayerOnMap())
        {
            return nullptr;
        }
        cLevel* level = EnterLocation1();
        if (level == nullptr)
        {
            return nullptr;
        }
        CloseGoals();
        EXPECT_TRUE(Until([level] { return level->started; }));
        return level;
    }

    static cBuilding* At(cLevel* level, int32_t cell)
    {
        return dynamic_cast<cBuilding*>(level->grid.BuildingAt(cell));
    }
};

TEST_F(SupportRangeGameTest, TheWaterUnderTheRangeIsNeverTheDrowningsCellAndTheFirstHoldsOnlyWhatItCovers)
{
    cLevel* level = StartLocation1();
    ASSERT_NE(level, nullptr);
    auto* shore = dynamic_cast<cSupportBuilding*>(At(level, kHelp2Cell));
    ASSERT_NE(shore, nullptr);
    ASSERT_NE(shore->range, nullptr);
    EXPECT_FALSE(shore->range->state.visible);

    // The range is 4 x 4 cells about the building's middle: columns 6 to 9,
    // rows 8 to 11, of which rows 10 and 11 are water.
    std::set<int32_t> covered;
    for (int32_t row = 10; row < 12; ++row)
    {
        for (int32_t column = 6; column < 10; ++column)
        {
            covered.insert(level->grid.CellIndex(column, row));
        }
    }
    // Across the level's clearing of the safe flags before its drowning
    // checks (every 10 s of play).
    for (int second = 0; second < 12; ++second)
    {
        Frames(60);
        for (const int32_t cell : covered)
        {
            if (level->grid.cells[static_cast<size_t>(cell)].occupant == kCellFree)
            {
                ASSERT_EQ(level->grid.cells[static_cast<size_t>(cell)].safe, 1) << "cell " << cell;
            }
        }
        std::set<int32_t> drawn;
        for (int draw = 0; draw < 200; ++draw)
        {
            const int32_t cell = level->grid.RandomCell();
            ASSERT_GE(cell, 0);
            ASSERT_EQ(covered.count(cell), 0u) << "cell " << cell;
            drawn.insert(cell);
        }
        EXPECT_GT(drawn.size(), 10u);
    }

    // The income building in the first one's range stays held; the hotel
    // outside counts down to its breakdown.
    auto* holder = dynamic_cast<cSupportBuilding*>(At(level, kHelp0Cell));
    ASSERT_NE(holder, nullptr);
    auto* income = dynamic_cast<cRepairableBuilding*>(At(level, kIncomeCell));
    auto* hotel = dynamic_cast<cRepairableBuilding*>(At(level, kHotelCell));
    ASSERT_NE(income, nullptr);
    ASSERT_NE(hotel, nullptr);
    // Held each frame, less at most the frame it has counted since.
    EXPECT_GT(income->breakdownCountdown, cRepairableBuilding::kBreakdownHold - 0.1f);
    EXPECT_LT(hotel->breakdownCountdown, 0.0f);
    // Not owned, it holds nothing: 5 s later the income building is due.
    holder->SetOwned(false);
    Frames(5 * 60 + 2);
    EXPECT_LT(income->breakdownCountdown, 0.0f);
}

TEST_F(SupportRangeGameTest, ClickingAnOwnedSupportBuildingShowsItsRangeUntilAnotherIsSelected)
{
    cLevel* level = StartLocation1();
    ASSERT_NE(level, nullptr);
    auto* holder = dynamic_cast<cSupportBuilding*>(At(level, kHelp0Cell));
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(holder->range, nullptr);
    ClickOn(holder);
    EXPECT_TRUE(holder->range->state.visible);
    EXPECT_FLOAT_EQ(holder->range->transform.world._43, -100.0f);
    ClickOn(At(level, kRatingCell));
    EXPECT_FALSE(holder->range->state.visible);
}

} // namespace

namespace
{

// A support building is neither sold nor removed: its page 6 shows its
// information panel and none of the building actions, on the first
// selection as on any later one, and the place of "sell" sells nothing.
TEST_F(SupportRangeGameTest, ASupportBuildingsPageOffersNoSellRemoveOrUpgrade)
{
    cLevel* level = StartLocation1();
    ASSERT_NE(level, nullptr);
    cGamePanel* panel = GamePanel();
    auto* holder = dynamic_cast<cSupportBuilding*>(At(level, kHelp0Cell));
    ASSERT_NE(holder, nullptr);
    for (int selection = 0; selection < 2; ++selection)
    {
        SCOPED_TRACE(selection == 0 ? "first selection" : "after the rating building's");
        ClickOn(holder);
        Frames(2);
        ASSERT_EQ(cBuilding::Selected(), holder);
        EXPECT_EQ(panel->currentPage, cBuildingMenu::kMenuPage);
        EXPECT_TRUE(panel->menu.supportInfo->state.effectivelyVisible);
        for (const char* action : {"upgrade", "sell", "remove"})
        {
            EXPECT_FALSE(panel->menu.FindAction(action)->state.effectivelyVisible) << action;
        }
        ClickOn(panel, "page_6/building/sell");
        ClickOn(panel, "page_6/building/remove");
        Frames(30);
        EXPECT_EQ(holder->buildState, kBuildingWorking);
        EXPECT_TRUE(holder->owned);
        EXPECT_FALSE(yesNoMessageBox->IsShown());
        // The rating building's page shows its actions again.
        ClickOn(At(level, kRatingCell));
        Frames(2);
        EXPECT_TRUE(panel->menu.FindAction("sell")->state.effectivelyVisible);
    }
}

} // namespace
