// The island's income inside the running game: location1 from the world
// map, a hotel placed on it as a level description places one, its guests
// given as the waiting place gives them, and the status panel's own income
// cycle paying what the buildings summed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/source/script/script_interface.h"
#include "engine/sources/win32/streams/stream.h"
#include "game_source/source/building/building.h"
#include "game_source/source/building/building_links.h"
#include "game_source/source/building/hotel.h"
#include "game_source/source/building/income_building.h"
#include "game_source/source/game_panel/game_panel.h"
#include "game_source/source/level/level.h"
#include "game_source/source/map_grid/map_grid.h"
#include "game_source/source/profile/game_profile.h"
#include "tests/game_source/support/game_fixture.h"

namespace
{

class EconomyGameTest : public game_test::GameFixture
{
protected:
    EconomyGameTest() : GameFixture("pl_economy_game_test") {}

    cLevel* StartLocation1()
    {
        if (!NewPlayerOnMap())
        {
            return nullptr;
        }
        UnsetLevelBonuses();
        cLevel* level = EnterLocation1();
        if (level == nullptr)
        {
            ADD_FAILURE() << "location1 never started";
            return nullptr;
        }
        UntilWorking(level);
        CloseGoals();
        return level;
    }

    void Lua(cLevel* level, const std::string& source)
    {
        cMemoryStream stream(source.data(), static_cast<uint32_t>(source.size()));
        level->script->GetInterface()->RunBuffer(stream);
    }

    // Frames until the level money changes (at most 8 s); the change.
    int32_t NextPayment()
    {
        const int32_t before = CurrentGameProfile->money;
        for (int frame = 0; frame < 8 * 60 && CurrentGameProfile->money == before; ++frame)
        {
            Frame();
        }
        EXPECT_NE(CurrentGameProfile->money, before) << "no payment within 8 s";
        return CurrentGameProfile->money - before;
    }
};

TEST_F(EconomyGameTest, ThreeIncomeCyclesPayWhatTheBuildingsSummedInEach)
{
    cLevel* level = StartLocation1();
    ASSERT_NE(level, nullptr);
    ASSERT_NE(RunningLevelLink, nullptr);
    cMapGrid* grid = RunningLevelLink->Grid();
    ASSERT_NE(grid, nullptr);
    // No tourist waits, so the waiting place checks no one in: the guests
    // are the test's.
    Lua(level, "add_people(-100)");
    // Column 4, row 4: free land away from the description's buildings.
    auto* hotel =
        dynamic_cast<cHotel*>(PlaceBuildingAt(*grid, grid->CellIndex(4, 4), "hotel_button_0", true));
    ASSERT_NE(hotel, nullptr);
    hotel->UpdateGuestText(3);
    cGamePanel* panel = GamePanel();
    ASSERT_NE(panel, nullptr);
    Lua(level, "setFreeze(false)");

    // Whatever part of a cycle ran before the hotel earned is paid first.
    NextPayment();
    const int32_t start = CurrentGameProfile->money;
    ForgetSounds();

    // 3 guests at 10, then 4, then broken.
    struct Cycle
    {
        const char* label;
        int32_t income;
    };
    const Cycle cycles[] = {{"three guests", 30}, {"four guests", 40}, {"broken", 0}};
    int32_t summed = 0;
    for (const Cycle& cycle : cycles)
    {
        SCOPED_TRACE(cycle.label);
        if (cycle.income == 40)
        {
            hotel->UpdateGuestText(4);
        }
        if (cycle.income == 0)
        {
            hotel->Break();
        }
        Frames(2);
        EXPECT_EQ(panel->status.incomePerCycle, cycle.income);
        const int32_t before = CurrentGameProfile->money;
        if (cycle.income != 0)
        {
            EXPECT_EQ(NextPayment(), cycle.income);
        }
        else
        {
            // A cycle of nothing pays nothing; its end still sounds.
            Frames(5 * 60 + 10);
            EXPECT_EQ(CurrentGameProfile->money, before);
        }
        summed += cycle.income;
    }
    EXPECT_EQ(CurrentGameProfile->money, start + summed);
    EXPECT_TRUE(Heard("turn_complete"));
    EXPECT_TRUE(Heard("breakdown"));
}

} // namespace

namespace
{

// location1's shop, offered at the start and bought with no hotel near:
// it earns nothing, so it shows no coin.
TEST_F(EconomyGameTest, AnOfferedShopBoughtWithNoHotelInRangeShowsNoCoin)
{
    ASSERT_NO_FATAL_FAILURE(OfferLocation1SaleAtStart(114));

    cLevel* level = StartLocation1();
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(Until([level] { return level->started; }, 5.0f));
    auto* shop = dynamic_cast<cIncomeBuilding*>(level->grid.BuildingAt(114));
    ASSERT_NE(shop, nullptr);
    ASSERT_FALSE(shop->owned);
    ASSERT_TRUE(
        Until([shop] { return shop->buyButton->state.visible && shop->buyButton->state.enabled; }, 2.0f));
    ClickOn(shop->buyButton);
    ASSERT_TRUE(shop->owned);
    Frames(game_test::kFramesPerSecond);
    EXPECT_EQ(shop->GetCycleIncome(), 0);
    ASSERT_NE(shop->incomeSign, nullptr);
    EXPECT_FALSE(shop->incomeSign->state.visible) << "a coin on a shop that earns nothing";
}

} // namespace
