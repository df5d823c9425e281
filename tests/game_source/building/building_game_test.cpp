// Buildings inside the running game on location1: the level description's
// buildings placed with their classes, owners and footprints, and the
// level's work cell.
//
// It needs a level that publishes itself as RunningLevelLink and builds
// location1 from its scene and description; without one (the stand-in
// level) it is skipped.
#include <gtest/gtest.h>

#include "game_source/source/building/building.h"
#include "game_source/source/building/building_links.h"
#include "game_source/source/building/ground_plot.h"
#include "game_source/source/building/income_building.h"
#include "game_source/source/building/rating_building.h"
#include "game_source/source/level/level.h"
#include "game_source/source/map_grid/map_grid.h"
#include "tests/game_source/support/game_fixture.h"

namespace
{

class BuildingGameTest : public game_test::GameFixture
{
protected:
    BuildingGameTest() : GameFixture("pl_building_game_test") {}

    // The level of location1 working, or a skip when the game has none.
    cMapGrid* StartLocation1()
    {
        if (!NewPlayerOnMap())
        {
            return nullptr;
        }
        if (EnterLocation1() == nullptr)
        {
            ADD_FAILURE() << "location1 never started";
            return nullptr;
        }
        UntilWorking(game->currentLevel);
        return RunningLevelLink != nullptr ? RunningLevelLink->Grid() : nullptr;
    }
};

struct PlacedCase
{
    int32_t cell;
    const char* name;
    bool (*isClass)(const cGridBuilding*);
    bool owned;
    CellRect cells;
};

template <class T>
bool Is(const cGridBuilding* building)
{
    return dynamic_cast<const T*>(building) != nullptr;
}

// location1's "buildings": a rating building (owned), a plot and an income
// building the player does not own.
const PlacedCase kPlaced[] = {
    {40, "raiting_button_0", &Is<cRatingBuilding>, true, {16, 1, 17, 2}},
    {88, "ground", &Is<cGroundPlot>, false, {16, 3, 18, 5}},
    {114, "income_button_0", &Is<cIncomeBuilding>, false, {18, 4, 20, 6}},
};

TEST_F(BuildingGameTest, Location1PlacesItsDescribedBuildingsWithTheirClassesOwnersAndCells)
{
    cMapGrid* grid = StartLocation1();
    ASSERT_NE(grid, nullptr) << "the level published no grid";
    for (const PlacedCase& c : kPlaced)
    {
        SCOPED_TRACE(c.name);
        const cGridBuilding* placed = grid->BuildingAt(c.cell);
        ASSERT_NE(placed, nullptr);
        EXPECT_TRUE(c.isClass(placed));
        const auto* building = dynamic_cast<const cBuilding*>(placed);
        ASSERT_NE(building, nullptr);
        EXPECT_EQ(building->GetName(), c.name);
        EXPECT_EQ(building->owned, c.owned);
        EXPECT_EQ(building->notOwned != nullptr && building->notOwned->state.visible, !c.owned);
        EXPECT_EQ(building->buildState, kBuildingWorking);
        EXPECT_EQ(building->cellRect.firstColumn, c.cells.firstColumn);
        EXPECT_EQ(building->cellRect.firstRow, c.cells.firstRow);
        EXPECT_EQ(building->cellRect.endColumn, c.cells.endColumn);
        EXPECT_EQ(building->cellRect.endRow, c.cells.endRow);
    }
    // The work cell is location1's cell 192.
    ASSERT_FALSE(RunningLevelLink->WorkAreas().empty());
    EXPECT_EQ(RunningLevelLink->WorkAreas().front().firstColumn, 0);
    EXPECT_EQ(RunningLevelLink->WorkAreas().front().firstRow, 8);
}

// The sign of a building the player does not own, as the level's frames
// draw it: a key; the red plate stands under an offer's price, with it,
// dark enough for the price to read on it and never empty; an owned
// building shows none.
TEST_F(BuildingGameTest, Location1ShowsItsNotOwnedSignsAsAKeyAndThePriceOnARedPlate)
{
    cMapGrid* grid = StartLocation1();
    ASSERT_NE(grid, nullptr) << "the level published no grid";
    Frames(2);
    for (const PlacedCase& c : kPlaced)
    {
        SCOPED_TRACE(c.name);
        const auto* building = dynamic_cast<const cBuilding*>(grid->BuildingAt(c.cell));
        ASSERT_NE(building, nullptr);
        ASSERT_NE(building->notOwned, nullptr);
        EXPECT_EQ(building->notOwned->state.effectivelyVisible, !c.owned);
        if (c.owned)
        {
            continue;
        }
        const cGameObject* mark = Find("mark", building->notOwned);
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(Find("plate", building->notOwned), nullptr) << "an empty plate beside the key";
        EXPECT_TRUE(mark->state.effectivelyVisible);
        ASSERT_NE(building->cost, nullptr);
        const cGameObject* plate = Find("plate", building->cost);
        ASSERT_NE(plate, nullptr);
        // No offer yet: no price, no plate.
        EXPECT_FALSE(plate->state.effectivelyVisible);
        const ObjectColor& colour = plate->transform.effectiveColor;
        EXPECT_EQ(colour.alpha, 1.0f);
        EXPECT_GT(colour.red, 0.5f);
        EXPECT_LT(colour.green, 0.3f);
        EXPECT_LT(colour.blue, 0.3f);
        // The key left of the plate, not over the price, in its own colours.
        const ObjectColor& keyColour = mark->transform.effectiveColor;
        EXPECT_EQ(keyColour.alpha, 1.0f);
        EXPECT_EQ(keyColour.blue, 1.0f);
        EXPECT_LE(mark->transform.worldBounds.max.x, plate->transform.worldBounds.min.x + 0.5f);
    }
}

} // namespace
