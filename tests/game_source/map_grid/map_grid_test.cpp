// The map grid over a 24 x 16 field of 40-unit cells (water in the two
// bottom rows): points and rays to cells, the fit test for each pad type
// and at the edges, placement with indexes and stacking, removal, road
// images, road connections, walking paths and their costs, random water
// cells, safe cells and the overlay's atlas quadrants.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/source/math/random.h"
#include "game_source/source/building/building_manager.h"
#include "game_source/source/map_grid/map_grid.h"
#include "tests/support/log_capture.h"

namespace
{

constexpr int32_t kWidth = 24;
constexpr int32_t kHeight = 16;
// The ground's box is 24 * 40 = 960 wide and 16 * 40 = 640 high, the numbers behind the world
// points used below.
constexpr float kCell = 40.0f;
// The ground's world z; buildings stack in front of it.
constexpr float kGroundZ = 100.0f;

// A building as the grid sees it, with what the grid asked of it.
class TestBuilding : public cGameObject, public cGridBuilding
{
public:
    // The level becomes the object's parent and so holds it; tests keep plain pointers and delete
    // a building only where they say so.
    TestBuilding(const std::string& type, cGameObject* level, int32_t w, int32_t h)
        : cGameObject(type, level), cellWidth(w), cellHeight(h)
    {
    }

    cGameObject* GridObject() override { return this; }
    int32_t CellWidth() const override { return cellWidth; }
    int32_t CellHeight() const override { return cellHeight; }
    // Kept in the order of the calls, so a test can check both which names arrived and how many.
    void AddCellBonus(const std::string& cellType) override { bonuses.push_back(cellType); }
    void StartConstruction() override { ++constructions; }
    bool IsOwned() const override { return owned; }
    void ShowRange() override { rangeShown = true; }
    void HideRange() override { rangeShown = false; }
    void AskDemolish() override { ++demolishAsks; }

    int32_t cellWidth;
    int32_t cellHeight;
    std::vector<std::string> bonuses;
    int constructions = 0;
    int demolishAsks = 0;
    // Owned by default; a test clears it to stand for another player's building, whose range must
    // stay hidden.
    bool owned = true;
    bool rangeShown = false;
};

// A config with just the pad type set, for fit tests that depend on nothing else in it.
BuildingConfig Pad(int32_t padType)
{
    BuildingConfig config;
    config.padType = padType;
    return config;
}

// Each test starts from the same grid: 24 x 16 free cells, water in rows 14 and 15, no buildings
// or roads. The members are public to the tests through the helpers below, which take (column,
// row) and turn it into the grid's cell index.
class MapGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        level = std::make_unique<cGameObject>("level", nullptr);
        ground = new cGameObject("field", level.get());
        // The cell counts travel as text properties on the ground object; BuildFromGround reads
        // them from there, and without them makes no cells.
        ground->state.SetProperty("width", std::to_string(kWidth));
        ground->state.SetProperty("height", std::to_string(kHeight));
        ground->transform.localBounds =
            BoundingBox(Vector3(0, 0, 0), Vector3(kWidth * kCell, kHeight * kCell, 0));
        Matrix4 at;
        // Only the z translation is set, so local x and y equal world x and y, and expected points
        // can be worked out from the box alone.
        at._43 = kGroundZ;
        ground->transform.SetLocalMatrix(at);
        grid = std::make_unique<cMapGrid>();
        grid->creator = [this](cGameObject* owner, const std::string& type) -> cGridBuilding*
        {
            // The table is read at each call, so a test may add footprints after SetUp and before
            // placing. A type it lacks, such as "kiosk", becomes 1 x 1.
            auto size = sizes.find(type);
            const int32_t w = size != sizes.end() ? size->second.first : 1;
            const int32_t h = size != sizes.end() ? size->second.second : 1;
            return new TestBuilding(type, owner, w, h);
        };
        // Counts the grid's build notices; placement from a level description must leave it
        // unchanged.
        grid->onBuild = [this](cGridBuilding*) { ++builds; };
        grid->Init();
        grid->BuildFromGround(level.get(), ground);
        // Must follow BuildFromGround, which resets the cells with no water. A test that rebuilds
        // the grid therefore has land in these two rows unless it marks them again.
        for (int32_t row = kHeight - 2; row < kHeight; ++row)
        {
            for (int32_t column = 0; column < kWidth; ++column)
            {
                Cell(column, row).water = 1;
            }
        }
    }

    void TearDown() override
    {
        // The grid first: it holds no object, the level holds them all.
        grid.reset();
        level.reset();
    }

    // Returns a reference into the grid's cell vector. It does not check the range, and a rebuild
    // may leave an old reference dangling, so fetch it anew after BuildFromGround.
    MapCell& Cell(int32_t column, int32_t row)
    {
        return grid->cells[static_cast<size_t>(grid->CellIndex(column, row))];
    }

    // By default places as a level description does, with no construction and no build notice;
    // pass false for a player's placement. The downcast holds because the creators in these tests
    // make nothing but TestBuilding, and a null result stays null.
    TestBuilding* Place(int32_t column, int32_t row, const std::string& type, bool fromDescription = true)
    {
        return static_cast<TestBuilding*>(
            grid->PlaceBuilding(grid->CellIndex(column, row), type, fromDescription));
    }

    void Road(int32_t column, int32_t row) { grid->PlaceRoad(grid->CellIndex(column, row)); }

    // Gives -1 for a cell without a road. For a road cell, the cell's index is a position in the
    // grid's road list, not a cell index.
    int32_t RoadImage(int32_t column, int32_t row)
    {
        const MapCell& cell = Cell(column, row);
        return cell.occupant == kCellRoad ? grid->roads[static_cast<size_t>(cell.index)]->image : -1;
    }

    // The cells of the points, as (column, row).
    std::vector<std::pair<int32_t, int32_t>> PathCells(const std::vector<Vector3>& points)
    {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (const Vector3& point : points)
        {
            int32_t column = -1;
            int32_t row = -1;
            // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function
            // that returns a value. A point off the grid fails the test but still adds an entry,
            // so the sizes stay comparable.
            EXPECT_TRUE(grid->WorldToCell(point, column, row));
            out.emplace_back(column, row);
        }
        return out;
    }

    // Declared before the level and the grid, so it exists while SetUp logs and is destroyed after
    // them.
    LogCapture log;
    std::unique_ptr<cGameObject> level;
    cGameObject* ground = nullptr;
    std::unique_ptr<cMapGrid> grid;
    // Footprints by type as (columns, rows), so a pier is one column wide and two rows high.
    std::map<std::string, std::pair<int32_t, int32_t>> sizes = {{"hotel", {2, 2}}, {"pier", {1, 2}}};
    int builds = 0;
};

TEST_F(MapGridTest, TheGroundGivesTheCellsAndIsHidden)
{
    EXPECT_EQ(grid->width, static_cast<uint32_t>(kWidth));
    EXPECT_EQ(grid->height, static_cast<uint32_t>(kHeight));
    EXPECT_EQ(grid->cells.size(), static_cast<size_t>(kWidth * kHeight));
    EXPECT_FALSE(ground->state.visible);
    EXPECT_EQ(ground->state.GetProperty("filter"), "true");
    // The shared cell box is one 40-unit cell centred on the origin, hence 20 to each side.
    EXPECT_EQ(GridCellBox, BoundingBox(Vector3(-20, -20, 0), Vector3(20, 20, 0)));
    EXPECT_FLOAT_EQ(grid->rect.min.z, kGroundZ);
    // No model under the ground: the overlay is logged as absent, the cells work.
    EXPECT_TRUE(log.Contains("has no model"));
    EXPECT_EQ(grid->overlayGeometry, nullptr);
}

TEST_F(MapGridTest, AGroundWithoutASizeGivesNoCells)
{
    auto other = std::make_unique<cGameObject>("other", nullptr);
    auto* flat = new cGameObject("field", other.get());
    // This grid never gets a creator or an Init call, so the calls below must give up on the
    // missing cells before they need either.
    cMapGrid empty;
    empty.BuildFromGround(other.get(), flat);
    EXPECT_TRUE(empty.cells.empty());
    EXPECT_TRUE(log.Contains("needs \"width\""));
    int32_t column = 0;
    int32_t row = 0;
    EXPECT_FALSE(empty.WorldToCell(Vector3(0, 0, 0), column, row));
    EXPECT_EQ(empty.RandomCell(), -1);
    EXPECT_EQ(empty.PlaceBuilding(0, "hotel", true), nullptr);
}

// A ground larger than any level's is refused with a record instead of
// allocating cells (or overflowing the count) for it.
TEST_F(MapGridTest, GroundSizesBeyondAGridAreRefused)
{
    struct Case
    {
        const char* what;
        std::string columns;
        std::string rows;
        size_t cells;
    };
    // The cases fix two separate limits. 1025 x 2 is only 2050 cells and fails on its side, while
    // 300 x 300 = 90000 fails on the count with both sides allowed. 1024 x 64 = 65536 cells passes
    // both. The int limit squared would overflow a 32-bit count, so it has to be refused before
    // such a product is trusted.
    const Case cases[] = {
        {"100000 cells in a row", "100000", "1", 0},   {"a side too long", "1025", "2", 0},
        {"too many cells", "300", "300", 0},           {"near the int limit", "2147483647", "2147483647", 0},
        {"the largest side", "1024", "64", 1024 * 64},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.what);
        // Without this, the record from a refused case would still be found in the accepted one.
        log.Clear();
        auto other = std::make_unique<cGameObject>("other", nullptr);
        auto* field = new cGameObject("field", other.get());
        field->state.SetProperty("width", item.columns);
        field->state.SetProperty("height", item.rows);
        field->transform.localBounds = BoundingBox(Vector3(0, 0, 0), Vector3(1000, 1000, 0));
        cMapGrid big;
        big.BuildFromGround(other.get(), field);
        EXPECT_EQ(big.cells.size(), item.cells);
        EXPECT_EQ(log.Contains("is larger than a grid can be"), item.cells == 0) << log.Text();
    }
}

// A footprint larger than the grid, or near the int limit, covers the
// grid's cells only (logged); one that fits is not touched.
TEST_F(MapGridTest, FootprintsAreClippedToTheGrid)
{
    sizes["huge"] = {16000, 16000};
    sizes["limit"] = {INT_MAX, INT_MAX};
    sizes["negative"] = {-5, 3};
    struct Case
    {
        const char* type;
        CellRect expected;
        bool logged;
    };
    // From cell (22, 14) just 2 columns and 2 rows remain, so the oversized types end at column 24
    // and row 16 and fill 4 cells. The limit case would overflow if 22 were added to INT_MAX
    // before clipping. A width of -5 ends where it begins, giving an empty rectangle and 0 cells,
    // though it is still logged. The 2 x 2 hotel fits exactly and logs nothing.
    const Case cases[] = {
        {"huge", {22, 14, 24, 16}, true},
        {"limit", {22, 14, 24, 16}, true},
        {"negative", {22, 14, 22, 16}, true},
        {"hotel", {22, 14, 24, 16}, false},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.type);
        // Drops the building of the case before, so its cells are free again and the count below
        // sees one building. The log is cleared afterwards to keep the rebuild's own records out
        // of the check.
        grid->BuildFromGround(level.get(), ground);
        log.Clear();
        TestBuilding* building = Place(22, 14, item.type);
        ASSERT_NE(building, nullptr);
        const CellRect& rect = building->cellRect;
        EXPECT_EQ(rect.firstColumn, item.expected.firstColumn);
        EXPECT_EQ(rect.firstRow, item.expected.firstRow);
        EXPECT_EQ(rect.endColumn, item.expected.endColumn);
        EXPECT_EQ(rect.endRow, item.expected.endRow);
        EXPECT_EQ(log.Contains("footprint"), item.logged) << log.Text();
        // Counting over the whole grid also catches cells marked outside the expected rectangle.
        int occupied = 0;
        for (const MapCell& cell : grid->cells)
        {
            occupied += cell.occupant == kCellBuilding ? 1 : 0;
        }
        EXPECT_EQ(occupied, (item.expected.endColumn - item.expected.firstColumn) *
                                (item.expected.endRow - item.expected.firstRow));
    }
    // A preview reaching past every edge marks the grid's cells only.
    EXPECT_FALSE(grid->CanPlace(CellRect{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, Pad(kPadLand)));
    for (const MapCell& cell : grid->cells)
    {
        EXPECT_EQ(cell.preview, kPreviewBlocked);
    }
}

// Range boxes without bounds, or with no numbers, stop at the grid's edges.
TEST_F(MapGridTest, RangeBoxesBeyondAnyNumberStopAtTheGrid)
{
    const float kInfinity = std::numeric_limits<float>::infinity();
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        BoundingBox box;
        int safe;
    };
    // The first two boxes cover all 384 cells. Dividing such values by the cell size gives results
    // no int32_t can hold, and converting those is undefined in C++, so limits must be applied
    // before the conversion. NaN compares false with everything, so a box of NaN has to end up
    // covering nothing.
    const Case cases[] = {
        {"infinite", BoundingBox(Vector3(-kInfinity, -kInfinity, 0), Vector3(kInfinity, kInfinity, 0)),
         kWidth * kHeight},
        {"huge", BoundingBox(Vector3(-3e38f, -3e38f, 0), Vector3(3e38f, 3e38f, 0)), kWidth * kHeight},
        {"no numbers", BoundingBox(Vector3(kNaN, kNaN, 0), Vector3(kNaN, kNaN, 0)), 0},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.what);
        // Clears the safe marks left by the case before, which would otherwise be counted again.
        grid->BuildFromGround(level.get(), ground);
        cGameObject holder("ranges", nullptr);
        auto* range = new cGameObject("range_0", &holder);
        // The world box is written directly, with no transform update in between that could
        // replace it.
        range->transform.worldBounds = item.box;
        grid->MarkSafeCells(&holder);
        int safe = 0;
        for (const MapCell& cell : grid->cells)
        {
            safe += cell.safe;
        }
        EXPECT_EQ(safe, item.safe);
    }
    int32_t column = 0;
    int32_t row = 0;
    EXPECT_FALSE(grid->WorldToCell(Vector3(kNaN, kNaN, 0), column, row));
}

// One world point and the cell it should give; column and row count only when found is true.
struct PointCase
{
    const char* label;
    Vector3 point;
    bool found;
    int32_t column;
    int32_t row;
};

// Columns grow with x, but rows count down from the top at y = 640: y = 320 gives (640 - 320) / 40
// = row 8. A cell owns its left and top edges and not its right and bottom ones. So x = 0 and y =
// 640 are on the grid, while x = 960 would be column 24 and y = 0 would be row 16, both off it.
const PointCase kPointCases[] = {
    {"minimum x", {0.0f, 320.0f, 0.0f}, true, 0, 8},
    {"maximum x", {960.0f, 320.0f, 0.0f}, false, 0, 0},
    {"just inside the far corner", {959.9f, 0.1f, 0.0f}, true, 23, 15},
    {"top edge", {0.1f, 640.0f, 0.0f}, true, 0, 0},
    {"bottom edge", {0.1f, 0.0f, 0.0f}, false, 0, 0},
    {"left of the grid", {-0.1f, 300.0f, 0.0f}, false, 0, 0},
    {"above the grid", {480.0f, 640.5f, 0.0f}, false, 0, 0},
    {"z ignored", {45.0f, 595.0f, -500.0f}, true, 1, 1},
};

TEST_F(MapGridTest, PointsMapToCells)
{
    for (const PointCase& c : kPointCases)
    {
        SCOPED_TRACE(c.label);
        int32_t column = -1;
        int32_t row = -1;
        ASSERT_EQ(grid->WorldToCell(c.point, column, row), c.found);
        if (c.found)
        {
            EXPECT_EQ(column, c.column);
            EXPECT_EQ(row, c.row);
        }
    }
}

// The ground lies at z = 100. The straight ray meets it at (100, 600), which is column 100 / 40 =
// 2 and row (640 - 600) / 40 = 1. The slanted one travels 100 along z and so 100 along x, reaching
// x = 200, column 5; its starting point would have given column 2.
TEST_F(MapGridTest, TheMouseRayMeetsTheGroundPlane)
{
    int32_t column = -1;
    int32_t row = -1;
    // The GUI camera's ray: straight along +z from the camera plane.
    ASSERT_TRUE(grid->RayToCell(CameraRay{Vector3(100, 600, -1800), Vector3(0, 0, 1)}, column, row));
    EXPECT_EQ(column, 2);
    EXPECT_EQ(row, 1);
    // A slanted ray counts where it meets the ground, not where it starts.
    ASSERT_TRUE(grid->RayToCell(CameraRay{Vector3(100, 600, 0), Vector3(1, 0, 1)}, column, row));
    EXPECT_EQ(column, 5);
    EXPECT_EQ(row, 1);
}

TEST_F(MapGridTest, CentresAndBoxesOfCells)
{
    EXPECT_EQ(grid->CellCenter(0, 0), Vector3(20, 620, 0));
    EXPECT_EQ(grid->CellCenter(23, 15), Vector3(940, 20, 0));
    // The box runs between the centres of the corner cells, not along their outer edges. Columns 2
    // and 3 have centres at x = 100 and 140, rows 3 and 4 at y = 500 and 460. Its centre is still
    // the centre of the whole rectangle, which spans 80 to 160 and 440 to 520. The rectangle's end
    // column and row are exclusive.
    const BoundingBox box = grid->CellRectToBox(CellRect{2, 3, 4, 5});
    EXPECT_EQ(box.min, Vector3(100, 460, 0));
    EXPECT_EQ(box.max, Vector3(140, 500, 0));
    EXPECT_EQ(box.GetCenter(), Vector3(120, 480, 0));
}

// A footprint tested for one pad type, with the answer and the marks it should leave on some of
// its cells.
struct FitCase
{
    const char* label;
    // One of the pad type constants, which decides which rows must be land or water.
    int32_t pad;
    CellRect place;
    bool fits;
    // Expected previews of cells (column, row).
    std::vector<std::tuple<int32_t, int32_t, int32_t>> previews;
};

// In the previews 1 marks a cell that passes and 2 one that does not. The "other" type wants water
// under its last row and land above: rows 13 and 14 pass, rows 12 and 13 fail in the last row,
// rows 14 and 15 fail in the first. A bad cell on the grid blocks just itself, but a footprint
// reaching off the grid turns its remaining cells to 2, even those that would be free.
const FitCase kFitCases[] = {
    {"land on land", kPadLand, {0, 0, 2, 2}, true, {{0, 0, 1}, {1, 1, 1}}},
    {"land reaching the water", kPadLand, {3, 13, 5, 15}, false, {{3, 13, 1}, {4, 14, 2}}},
    {"water in the water", kPadWater, {3, 14, 4, 16}, true, {{3, 14, 1}, {3, 15, 1}}},
    {"water on land", kPadWater, {3, 12, 4, 14}, false, {{3, 12, 2}, {3, 13, 2}}},
    {"other with its last row in the water", kPadOther, {6, 13, 7, 15}, true, {{6, 13, 1}, {6, 14, 1}}},
    {"other on land only", kPadOther, {6, 12, 7, 14}, false, {{6, 12, 1}, {6, 13, 2}}},
    {"other in the water only", kPadOther, {6, 14, 7, 16}, false, {{6, 14, 2}, {6, 15, 1}}},
    {"no pad type", kPadNone, {0, 0, 1, 1}, false, {{0, 0, 2}}},
    {"an unavailable cell, the rest still marked",
     kPadLand,
     {9, 4, 12, 5},
     false,
     {{9, 4, 2}, {10, 4, 1}, {11, 4, 1}}},
    {"an occupied cell", kPadLand, {14, 4, 16, 5}, false, {{14, 4, 2}, {15, 4, 1}}},
    {"a road cell", kPadLand, {18, 4, 19, 5}, false, {{18, 4, 2}}},
    {"one cell past the right edge", kPadLand, {23, 2, 25, 4}, false, {{23, 2, 2}, {23, 3, 2}}},
    {"above the top edge", kPadLand, {5, -1, 6, 1}, false, {{5, 0, 2}}},
    {"the far corner exactly", kPadWater, {22, 14, 24, 16}, true, {{23, 15, 1}}},
};

TEST_F(MapGridTest, CanPlaceFollowsThePadType)
{
    // Three different obstacles on land: an unavailable cell, a building and a road. The table's
    // cases at row 4 refer to these positions, so move both together.
    Cell(9, 4).available = 0;
    ASSERT_NE(Place(14, 4, "kiosk"), nullptr);
    Road(18, 4);
    for (const FitCase& c : kFitCases)
    {
        SCOPED_TRACE(c.label);
        grid->SetOverlayMode(false);
        EXPECT_EQ(grid->CanPlace(c.place, Pad(c.pad)), c.fits);
        for (const auto& [column, row, preview] : c.previews)
        {
            EXPECT_EQ(Cell(column, row).preview, preview) << column << "," << row;
        }
    }
}

TEST_F(MapGridTest, PlacementGivesCellsIndexesAndStacksBuildings)
{
    // One of the four cells under the first hotel gets a type name, and the hotel must receive
    // exactly that one bonus; its unnamed cells add nothing.
    Cell(5, 2).typeName = "beach";
    // The only player placement of the three, which is why a single construction and a single
    // build are expected at the end.
    TestBuilding* first = Place(4, 2, "hotel", false);
    TestBuilding* second = Place(10, 0, "kiosk", true);
    TestBuilding* third = Place(0, 13, "pier", true);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(third, nullptr);

    EXPECT_EQ((std::vector<cGridBuilding*>{first, second, third}), grid->buildings);
    EXPECT_EQ(first->cellRect.firstColumn, 4);
    EXPECT_EQ(first->cellRect.endRow, 4);
    // A building's cells all carry its position in the buildings list, including the far corner
    // (5, 3) of the hotel and the pier's lower cell (0, 14).
    for (const auto& [column, row, index] : std::vector<std::tuple<int32_t, int32_t, int32_t>>{
             {4, 2, 0}, {5, 3, 0}, {10, 0, 1}, {0, 13, 2}, {0, 14, 2}})
    {
        EXPECT_EQ(Cell(column, row).occupant, kCellBuilding);
        EXPECT_EQ(Cell(column, row).index, index);
    }
    EXPECT_EQ(Cell(6, 2).occupant, kCellFree);
    EXPECT_EQ(Cell(6, 2).index, -1);

    // Centred on its cells, each one in front of the one before.
    EXPECT_FLOAT_EQ(first->transform.world._41, 200.0f);
    EXPECT_FLOAT_EQ(first->transform.world._42, 520.0f);
    EXPECT_FLOAT_EQ(first->transform.world._43, kGroundZ - 5.0f);
    EXPECT_FLOAT_EQ(second->transform.world._43, kGroundZ - 6.0f);
    EXPECT_FLOAT_EQ(third->transform.world._43, kGroundZ - 7.0f);

    // Only the player's placement builds and tells the script.
    EXPECT_EQ(first->constructions, 1);
    EXPECT_EQ(second->constructions, 0);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(first->bonuses, std::vector<std::string>{"beach"});
    EXPECT_EQ(grid->BuildingAt(grid->CellIndex(5, 3)), first);
    EXPECT_EQ(grid->BuildingAt(grid->CellIndex(6, 3)), nullptr);
    // Index 384 is one past the last cell, the smallest index that must be refused.
    EXPECT_EQ(grid->PlaceBuilding(kWidth * kHeight, "hotel", true), nullptr);
}

TEST_F(MapGridTest, PlacementMovesABuildingWithoutLosingItsScale)
{
    // Replaces the fixture's creator with one whose buildings arrive already scaled. Placement
    // must write just the translation into the matrix; setting a new one would reset the scale to
    // 1.
    grid->creator = [](cGameObject* owner, const std::string& type) -> cGridBuilding*
    {
        auto* building = new TestBuilding(type, owner, 1, 1);
        Matrix4 scaled;
        scaled._11 = 40.0f;
        scaled._22 = 80.0f;
        building->transform.SetLocalMatrix(scaled);
        return building;
    };
    TestBuilding* statue = Place(3, 3, "statue");
    ASSERT_NE(statue, nullptr);
    EXPECT_FLOAT_EQ(statue->transform.world._11, 40.0f);
    EXPECT_FLOAT_EQ(statue->transform.world._22, 80.0f);
    // The centre of cell (3, 3): 3 * 40 + 20 = 140 across and 640 - 140 = 500 up.
    EXPECT_FLOAT_EQ(statue->transform.world._41, 140.0f);
    EXPECT_FLOAT_EQ(statue->transform.world._42, 500.0f);
}

TEST_F(MapGridTest, RemovingTheFirstOfThreeKeepsTheOthersOnTheirCells)
{
    TestBuilding* first = Place(0, 0, "hotel");
    TestBuilding* second = Place(4, 0, "hotel");
    TestBuilding* third = Place(8, 0, "kiosk");
    // Taking out entry 0 shifts the rest of the list down, so the cells of the second and third
    // building must change from 1 to 0 and from 2 to 1. Cells keeping the old numbers would lead
    // BuildingAt to the wrong building or past the end.
    grid->RemoveBuilding(first);
    EXPECT_EQ((std::vector<cGridBuilding*>{second, third}), grid->buildings);
    EXPECT_EQ(Cell(0, 0).occupant, kCellFree);
    EXPECT_EQ(Cell(1, 1).index, -1);
    EXPECT_EQ(Cell(4, 0).index, 0);
    EXPECT_EQ(Cell(5, 1).index, 0);
    EXPECT_EQ(Cell(8, 0).index, 1);
    EXPECT_EQ(grid->BuildingAt(grid->CellIndex(8, 0)), third);

    // A building the grid does not hold changes nothing.
    grid->RemoveBuilding(first);
    EXPECT_EQ(grid->buildings.size(), 2u);
    EXPECT_EQ(Cell(8, 0).index, 1);
    // Removal takes the building out of the grid but does not destroy the object. It is deleted
    // last because the second removal above still passes its pointer.
    delete first;
}

TEST_F(MapGridTest, DemolishingSparesTheHeadquarters)
{
    TestBuilding* hq = Place(0, 0, "hq");
    TestBuilding* hotel = Place(4, 0, "hotel");
    // The type name "hq" is what spares the first building. The next call hits the hotel by its
    // far corner cell, not its first one, and the last hits a cell with no building, where nothing
    // may happen.
    grid->DemolishAt(grid->CellIndex(0, 0));
    grid->DemolishAt(grid->CellIndex(5, 1));
    grid->DemolishAt(grid->CellIndex(9, 9));
    EXPECT_EQ(hq->demolishAsks, 0);
    EXPECT_EQ(hotel->demolishAsks, 1);
}

TEST_F(MapGridTest, TheOverlayModeShowsTheRangesOfOwnedBuildings)
{
    TestBuilding* owned = Place(0, 0, "hotel");
    TestBuilding* foreign = Place(4, 0, "hotel");
    foreign->owned = false;
    // Leaves a mark on cell (0, 0) first, so that the check after switching the mode shows the
    // marks being cleared.
    grid->CanPlace(CellRect{0, 0, 2, 2}, Pad(kPadLand));
    grid->SetOverlayMode(true);
    EXPECT_TRUE(ground->state.visible);
    EXPECT_TRUE(owned->rangeShown);
    EXPECT_FALSE(foreign->rangeShown);
    EXPECT_EQ(Cell(0, 0).preview, kPreviewNone);
    grid->SetOverlayMode(false);
    EXPECT_FALSE(ground->state.visible);
    EXPECT_FALSE(owned->rangeShown);
}

// The image number is a sum of the sides with a road: 1 for right, 2 for below, 4 for left and 8
// for above. A lone tile is 0 and a full crossing 1 + 2 + 4 + 8 = 15. Placing a road must also
// renew its neighbours, since their sums change too.
TEST_F(MapGridTest, RoadImagesFollowTheirNeighbours)
{
    Road(5, 5);
    EXPECT_EQ(RoadImage(5, 5), 0);
    Road(6, 5);
    EXPECT_EQ(RoadImage(5, 5), 1);
    EXPECT_EQ(RoadImage(6, 5), 4);

    // A crossing: up, left, down and right.
    for (const auto& [column, row] :
         std::vector<std::pair<int32_t, int32_t>>{{10, 4}, {9, 5}, {10, 6}, {11, 5}, {10, 5}})
    {
        // The centre comes last, so the four arms, which touch each other just at corners, get
        // their final images from the centre being placed.
        Road(column, row);
    }
    EXPECT_EQ(RoadImage(10, 5), 15);
    EXPECT_EQ(RoadImage(10, 4), 2);
    EXPECT_EQ(RoadImage(9, 5), 1);
    EXPECT_EQ(RoadImage(10, 6), 8);
    EXPECT_EQ(RoadImage(11, 5), 4);

    // A road along the top edge has no neighbour above.
    Road(0, 0);
    Road(0, 1);
    EXPECT_EQ(RoadImage(0, 0), 2);
    EXPECT_EQ(RoadImage(0, 1), 8);

    // A building between roads is no road.
    Place(14, 5, "kiosk");
    Road(13, 5);
    EXPECT_EQ(RoadImage(13, 5), 0);

    // Roads only on free, available land.
    Cell(20, 2).available = 0;
    const size_t before = grid->roads.size();
    // Four refusals: an unavailable cell, a building, water and a cell that already has a road.
    // The last would otherwise put a second tile on the same cell.
    Road(20, 2);
    Road(14, 5);
    Road(3, 15);
    Road(5, 5);
    EXPECT_EQ(grid->roads.size(), before);
    EXPECT_EQ(Cell(3, 15).occupant, kCellFree);
    // Tiles stand in front of the level.
    EXPECT_FLOAT_EQ(grid->roads[0]->transform.world._43, -3.0f);
}

// Has no expectation after the image check; it passes if the draws return without touching a
// missing image.
TEST_F(MapGridTest, ATileWithoutItsRoadImageDrawsNothing)
{
    Road(5, 5);
    Road(6, 5);
    cRoadTile* tile = grid->roads[0];
    ASSERT_EQ(tile->image, 1);
    // No road scene at all, then a scene short of the image.
    tile->Draw();
    // Image 1 exists as an entry here but is null; after the resize to 1 it lies past the end of
    // the list. Both must be handled apart from the null list of the first draw.
    std::vector<cGameObject*> images = {nullptr, nullptr};
    grid->roadImages = &images;
    tile->Draw();
    images.resize(1);
    tile->Draw();
    // The list is a local of this test, so the grid must let go of its address before the list is
    // destroyed.
    grid->roadImages = nullptr;
}

TEST_F(MapGridTest, RoadsConnectAlongSidesOnly)
{
    // The rectangles have exclusive ends: a covers columns 2 and 3, b columns 8 and 9, both in
    // rows 2 and 3. The road from column 4 to 7 thus touches both by a side.
    const CellRect a{2, 2, 4, 4};
    const CellRect b{8, 2, 10, 4};
    // From beside a's lower right cell along row 3 to beside b's lower left.
    for (int32_t column = 4; column <= 7; ++column)
    {
        Road(column, 3);
    }
    EXPECT_TRUE(grid->RoadConnects(a, b));
    EXPECT_TRUE(grid->RoadConnects(b, a));

    // The same roads, but b's only contact is a corner.
    const CellRect diagonal{8, 4, 10, 6};
    EXPECT_FALSE(grid->RoadConnects(a, diagonal));

    // Two road runs that meet only at a corner are not joined.
    const CellRect c{2, 8, 4, 10};
    const CellRect d{10, 8, 12, 10};
    for (int32_t column = 4; column <= 6; ++column)
    {
        Road(column, 8);
    }
    for (int32_t column = 7; column <= 9; ++column)
    {
        Road(column, 9);
    }
    EXPECT_FALSE(grid->RoadConnects(c, d));
    // The runs end at (6, 8) and start at (7, 9). Cell (7, 8) shares a side with both and closes
    // the gap.
    Road(7, 8);
    EXPECT_TRUE(grid->RoadConnects(c, d));
}

// One road detour around a single free cell, built by the test from the rise alone.
struct DetourCase
{
    const char* label;
    // How many rows the road detour climbs above the direct row.
    int32_t rise;
    // True if the path should take the detour, false if it should cross the free cell.
    bool detour;
};

// Direct: road, one free cell, road = 1 + 11 + 1. The detour over roads
// only costs 1 a cell: 2 * rise + 3 cells.
const DetourCase kDetourCases[] = {
    {"a detour of 5 road cells", 1, true},
    {"a detour of 11 road cells", 4, true},
    {"a detour of 15 road cells", 6, false},
};

TEST_F(MapGridTest, PathsPreferRoadDetoursOverAFreeCell)
{
    for (const DetourCase& c : kDetourCases)
    {
        SCOPED_TRACE(c.label);
        // Removes the roads of the case before, which would otherwise offer a shorter detour to a
        // higher one.
        grid->BuildFromGround(level.get(), ground);
        const int32_t row = 10;
        // Everything else is out of bounds, so only the two ways remain.
        for (MapCell& cell : grid->cells)
        {
            cell.available = 0;
        }
        Cell(4, row).available = 1;
        std::vector<std::pair<int32_t, int32_t>> roadCells = {{3, row}, {5, row}};
        for (int32_t up = 1; up <= c.rise; ++up)
        {
            roadCells.emplace_back(3, row - up);
            roadCells.emplace_back(5, row - up);
        }
        // Joins the tops of the two road columns, just above the free cell when the rise is 1.
        roadCells.emplace_back(4, row - c.rise);
        for (const auto& [column, r] : roadCells)
        {
            // A road can be placed only on an available cell, so the cell is opened first.
            Cell(column, r).available = 1;
            Road(column, r);
        }
        std::vector<Vector3> points;
        // The source and target cells themselves are unavailable; a search must still start from
        // one and end beside the other.
        grid->FindPath({CellRect{2, row, 3, row + 1}}, CellRect{6, row, 7, row + 1}, points);
        const auto cells = PathCells(points);
        ASSERT_FALSE(cells.empty());
        // From the walker's own cell to the cell beside the target.
        EXPECT_EQ(cells.front(), std::make_pair(2, row));
        EXPECT_EQ(cells.back(), std::make_pair(5, row));
        if (c.detour)
        {
            // The 2 * rise + 3 road cells plus the walker's own cell at the start.
            EXPECT_EQ(cells.size(), static_cast<size_t>(2 * c.rise + 4));
        }
        else
        {
            const std::vector<std::pair<int32_t, int32_t>> direct = {{2, row}, {3, row}, {4, row}, {5, row}};
            EXPECT_EQ(cells, direct);
        }
    }
}

// The cost belongs to the cell being entered: 1 for a road, 11 for a free cell, 21 for a building.
// Cell (4, 5) holds a building reached over the road at (3, 5), so its value is 1 + 21 = 22. The
// search leaves its values readable afterwards, with 0 on the source and -2 on the target.
TEST_F(MapGridTest, StepCostsAreOneElevenAndTwentyOne)
{
    Road(3, 5);
    Place(4, 5, "kiosk");
    std::vector<Vector3> points;
    grid->FindPath({CellRect{2, 5, 3, 6}}, CellRect{20, 5, 21, 6}, points);
    const std::vector<int32_t>& d = grid->Distances();
    EXPECT_EQ(d[static_cast<size_t>(grid->CellIndex(2, 5))], 0);
    EXPECT_EQ(d[static_cast<size_t>(grid->CellIndex(3, 5))], 1);
    EXPECT_EQ(d[static_cast<size_t>(grid->CellIndex(2, 4))], 11);
    EXPECT_EQ(d[static_cast<size_t>(grid->CellIndex(4, 5))], 22);
    EXPECT_EQ(d[static_cast<size_t>(grid->CellIndex(20, 5))], -2);
}

// Guards the edge rows and columns, where a bounds check that is off by one would lose the target.
// The path stops at the cell before the target: columns 18 to 22 make the 5 cells. The second
// search ends in row 14, so water does not stop a walker.
TEST_F(MapGridTest, PathsReachTargetsInTheLastColumnAndRow)
{
    std::vector<Vector3> points;
    grid->FindPath({CellRect{18, 5, 19, 6}}, CellRect{23, 5, 24, 6}, points);
    auto cells = PathCells(points);
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells.back(), std::make_pair(22, 5));
    EXPECT_EQ(cells.size(), 5u);

    grid->FindPath({CellRect{20, 10, 21, 11}}, CellRect{20, 15, 21, 16}, points);
    cells = PathCells(points);
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells.back(), std::make_pair(20, 14));
}

TEST_F(MapGridTest, NoPathPastUnavailableCells)
{
    for (int32_t row = 0; row < kHeight; ++row)
    {
        Cell(10, row).available = 0;
    }
    // Starts with one point in the list, so an empty result shows that a failed search clears what
    // the caller passed in.
    std::vector<Vector3> points = {Vector3()};
    grid->FindPath({CellRect{5, 5, 6, 6}}, CellRect{15, 5, 16, 6}, points);
    EXPECT_TRUE(points.empty());
    // A road is walked even on an unavailable cell.
    Cell(10, 7).available = 1;
    Road(10, 7);
    Cell(10, 7).available = 0;
    grid->FindPath({CellRect{5, 5, 6, 6}}, CellRect{15, 5, 16, 6}, points);
    EXPECT_FALSE(points.empty());
}

// The walk's rules written out plainly, for comparison: every cell starts
// open or blocked, the values are relaxed over the whole grid until none
// changes, and the path is walked back from the least neighbour of the
// target. Ties go to the first cell in cell order, neighbours taken left,
// right, up, down.
class ReferenceWalk
{
public:
    // The special values below are negative, so Relax can never lower one of them: a step's cost
    // is always positive and so never below them. Blocked cells, targets and road sources need no
    // separate test there.
    static constexpr int32_t kBlocked = -3;
    static constexpr int32_t kTarget = -2;
    // Negative, unlike a path's source value of 0, so a source cell does not count as reached. A
    // source lying right beside the target is therefore not connected until a road touches both.
    static constexpr int32_t kRoadSource = -1;
    static constexpr int32_t kUnreached = INT32_MAX;

    explicit ReferenceWalk(const cMapGrid& walked) : grid(walked) {}

    std::vector<int32_t> Path(const std::vector<CellRect>& sources, const CellRect& target)
    {
        Start(true);
        for (const CellRect& source : sources)
        {
            Mark(source, 0);
        }
        // Marked after the sources, so where they overlap the target wins and that cell is no
        // longer a place to start.
        Mark(target, kTarget);
        Relax(0);
        std::vector<int32_t> walk;
        int32_t end = -1;
        ForEachTargetNeighbour(target,
                               [&](int32_t next)
                               {
                                   // The strict comparison keeps the first of equal neighbours,
                                   // which fixes the tie. Target cells next to each other are
                                   // visited too, but their negative value means they are not
                                   // reached.
                                   if (Reached(next) && (end < 0 || values[Size(next)] < values[Size(end)]))
                                   {
                                       end = next;
                                   }
                               });
        for (int32_t at = end; at >= 0;)
        {
            walk.push_back(at);
            // A value of 0 is a source, where the walk ends. If the target touches a source, the
            // path is that single cell.
            if (values[Size(at)] == 0)
            {
                break;
            }
            // All neighbours pay the same cost to enter this cell, so the lowest of them lies on a
            // cheapest way here. Demanding a strictly lower value makes the walk fall at each
            // step, so it cannot circle.
            int32_t best = -1;
            for (int32_t next : Neighbours(at))
            {
                if (next >= 0 && Reached(next) && values[Size(next)] < values[Size(at)] &&
                    (best < 0 || values[Size(next)] < values[Size(best)]))
                {
                    best = next;
                }
            }
            at = best;
        }
        // The cells were collected from the target back to the source; callers expect them in
        // walking order.
        std::reverse(walk.begin(), walk.end());
        return walk;
    }

    bool RoadConnects(const CellRect& source, const CellRect& target)
    {
        Start(false);
        Mark(source, kRoadSource);
        Mark(target, kTarget);
        Relax(kRoadSource);
        bool joined = false;
        // Connected means that a road cell reached from the source shares a side with the target.
        ForEachTargetNeighbour(target, [&](int32_t next) { joined = joined || Reached(next); });
        return joined;
    }

    std::vector<int32_t> values;

private:
    static size_t Size(int32_t index) { return static_cast<size_t>(index); }

    bool Reached(int32_t index) const
    {
        // Excludes the negative markers and cells the relaxing never got to, but includes a path's
        // sources at 0.
        return values[Size(index)] >= 0 && values[Size(index)] != kUnreached;
    }

    // Road cells are open in both modes, even when unavailable. Other cells, buildings included,
    // open just for walks and then only if available.
    void Start(bool walksFreeCells)
    {
        values.assign(grid.cells.size(), kBlocked);
        for (size_t i = 0; i < grid.cells.size(); ++i)
        {
            const MapCell& cell = grid.cells[i];
            if (cell.occupant == kCellRoad || (walksFreeCells && cell.available != 0))
            {
                values[i] = kUnreached;
            }
        }
    }

    void Mark(const CellRect& area, int32_t value)
    {
        for (int32_t row = area.firstRow; row < area.endRow; ++row)
        {
            for (int32_t column = area.firstColumn; column < area.endColumn; ++column)
            {
                // Rectangles may reach off the grid; those cells are skipped, since their index
                // would belong to another cell or lie outside the vector.
                if (grid.IsOnGrid(column, row))
                {
                    values[Size(grid.CellIndex(column, row))] = value;
                }
            }
        }
    }

    std::array<int32_t, 4> Neighbours(int32_t index) const
    {
        const int32_t column = index % static_cast<int32_t>(grid.width);
        const int32_t row = index / static_cast<int32_t>(grid.width);
        // This order of left, right, up, down settles ties, so changing it changes which of
        // several equal paths is expected. The bounds are checked by column and row because index
        // - 1 from column 0 would land in the last column of the row above.
        const int32_t around[4][2] = {
            {column - 1, row}, {column + 1, row}, {column, row - 1}, {column, row + 1}};
        std::array<int32_t, 4> out{};
        for (int i = 0; i < 4; ++i)
        {
            out[Size(i)] =
                grid.IsOnGrid(around[i][0], around[i][1]) ? grid.CellIndex(around[i][0], around[i][1]) : -1;
        }
        return out;
    }

    // A road adds nothing to the step's 1, a free cell 10, a building 20.
    int32_t Step(int32_t index) const
    {
        const int32_t occupant = grid.cells[Size(index)].occupant;
        return 1 + (occupant == kCellRoad ? 0 : occupant == kCellBuilding ? 20 : 10);
    }

    // Sweeps the whole grid until a sweep lowers nothing. It ends because values only go down and
    // stay positive. The source value is passed in so that road sources, stored as -1, can still
    // spread outward from 0.
    void Relax(int32_t sourceValue)
    {
        for (bool changed = true; changed;)
        {
            changed = false;
            for (size_t i = 0; i < values.size(); ++i)
            {
                const int32_t from = values[i] == sourceValue ? 0 : values[i];
                // Leaves out markers and unreached cells. Adding a step to INT32_MAX would
                // overflow.
                if (from < 0 || from == kUnreached)
                {
                    continue;
                }
                for (int32_t next : Neighbours(static_cast<int32_t>(i)))
                {
                    if (next >= 0 && values[Size(next)] > from + Step(next))
                    {
                        values[Size(next)] = from + Step(next);
                        changed = true;
                    }
                }
            }
        }
    }

    template <typename Visit>
    void ForEachTargetNeighbour(const CellRect& target, Visit visit) const
    {
        // Clipped to the grid, so a target partly outside counts with its visible cells and one
        // fully outside has no neighbours. A cell beside two target cells is visited twice, which
        // does no harm to either caller.
        for (int32_t row = std::max(target.firstRow, 0); row < std::min(target.endRow, int32_t(grid.height));
             ++row)
        {
            for (int32_t column = std::max(target.firstColumn, 0);
                 column < std::min(target.endColumn, int32_t(grid.width)); ++column)
            {
                for (int32_t next : Neighbours(grid.CellIndex(column, row)))
                {
                    if (next >= 0)
                    {
                        visit(next);
                    }
                }
            }
        }
    }

    // A reference, not a copy, so changes to the cells between searches are seen. The grid must
    // outlive this object.
    const cMapGrid& grid;
};

// One kind of random ground, reproducible from its seed.
struct RandomGroundCase
{
    const char* label;
    uint32_t seed;
    // Shares of the cells, in percent.
    uint32_t roads;
    // Roads and buildings are shares of one roll, so the two together must not exceed 100; the
    // rest stays free. Unavailable cells are drawn separately and can fall on any of the three.
    uint32_t buildings;
    uint32_t unavailable;
};

// Roads everywhere leave many paths of one length, so the ties decide.
const RandomGroundCase kRandomGroundCases[] = {
    {"open land", 1, 0, 0, 5},
    {"a road net with gaps", 2, 40, 10, 10},
    {"crowded with buildings", 3, 10, 45, 10},
    {"mostly unavailable", 4, 20, 10, 50},
    {"roads everywhere", 5, 100, 0, 0},
    {"roads and buildings, nothing else", 6, 50, 50, 0},
};

// Searches one after another on a ground that changes between them: no
// search may see what an earlier one left behind, whether it walked or
// looked for roads, and each finds the path the plain rules give.
TEST_F(MapGridTest, PathsMatchAPlainReferenceOnRandomGrounds)
{
    for (const RandomGroundCase& c : kRandomGroundCases)
    {
        SCOPED_TRACE(c.label);
        std::mt19937 random(c.seed);
        // The remainder is used instead of a standard distribution, whose results may differ
        // between libraries, while mt19937 gives the same numbers everywhere.
        const auto below = [&](uint32_t bound) { return static_cast<int32_t>(random() % bound); };
        const auto reshape = [&](MapCell& cell)
        {
            const uint32_t roll = random() % 100;
            // With 10 percent roads and 45 percent buildings, rolls 0 to 9 give a road, 10 to 54 a
            // building and 55 to 99 a free cell. Just the cell's fields are set, with no building
            // or tile behind them, so these searches must rely on the cells alone.
            cell.occupant = roll < c.roads                 ? kCellRoad
                            : roll < c.roads + c.buildings ? kCellBuilding
                                                           : kCellFree;
            cell.available = random() % 100 < c.unavailable ? 0 : 1;
        };
        for (MapCell& cell : grid->cells)
        {
            reshape(cell);
        }
        ReferenceWalk reference(*grid);
        std::vector<Vector3> points;
        for (int search = 0; search < 60; ++search)
        {
            SCOPED_TRACE("search " + std::to_string(search));
            // Small changes between searches, so values kept from an earlier search would soon be
            // wrong.
            for (int changed = 0; changed < 8; ++changed)
            {
                reshape(Cell(below(kWidth), below(kHeight)));
            }
            // Rectangles of up to 3 x 3 cells, from a cell past each edge
            // to the last one, so some reach off the grid.
            const auto rectangle = [&]()
            {
                // Columns start between -1 and 24 and rows between -1 and 16. A rectangle starting
                // at column 24 or row 16 lies wholly outside, so searches without any source or
                // target on the grid occur as well.
                const int32_t column = below(kWidth + 2) - 1;
                const int32_t row = below(kHeight + 2) - 1;
                return CellRect{column, row, column + 1 + below(3), row + 1 + below(3)};
            };
            std::vector<CellRect> sources(static_cast<size_t>(1 + below(3)));
            for (CellRect& source : sources)
            {
                source = rectangle();
            }
            // Now and then the target covers a source.
            const CellRect target = search % 7 == 0 ? sources.front() : rectangle();
            grid->FindPath(sources, target, points);
            const std::vector<int32_t> expected = reference.Path(sources, target);
            const auto cells = PathCells(points);
            // Fatal, because the loop below indexes the expected path with the positions of the
            // found one.
            ASSERT_EQ(cells.size(), expected.size());
            // Copied before the road lookup below, which may reuse the grid's search state.
            const std::vector<int32_t> distances = grid->Distances();
            for (size_t i = 0; i < cells.size(); ++i)
            {
                const int32_t index = grid->CellIndex(cells[i].first, cells[i].second);
                ASSERT_EQ(index, expected[i]) << "step " << i;
                EXPECT_EQ(distances[static_cast<size_t>(index)],
                          reference.values[static_cast<size_t>(index)]);
            }
            // Road lookups are mixed in between path searches, so that either kind would show
            // traces left by the other.
            if (search % 3 == 0)
            {
                const CellRect from = rectangle();
                const CellRect to = rectangle();
                EXPECT_EQ(grid->RoadConnects(from, to), reference.RoadConnects(from, to));
            }
        }
    }
}

TEST_F(MapGridTest, RandomCellsAreWaterAwayFromTheSideColumns)
{
    // A fixed seed keeps the drawn cells the same from run to run.
    SetRandomSeed(7);
    std::set<int32_t> columns;
    for (int draw = 0; draw < 3000; ++draw)
    {
        const int32_t index = grid->RandomCell();
        ASSERT_GE(index, 0);
        const int32_t column = index % kWidth;
        const int32_t row = index / kWidth;
        // The two columns at each side are left out, so 2 to 21 remain, 20 columns in the two
        // water rows.
        ASSERT_GE(column, 2);
        ASSERT_LE(column, kWidth - 3);
        ASSERT_GE(row, kHeight - 2);
        columns.insert(column);
    }
    // Both ends of the allowed range come up.
    EXPECT_EQ(columns.count(2), 1u);
    EXPECT_EQ(columns.count(kWidth - 3), 1u);

    // Safe, occupied and unavailable water is never chosen.
    for (MapCell& cell : grid->cells)
    {
        cell.safe = 1;
    }
    // With a single cell left to choose, the draw has one possible result; closing that cell as
    // well leaves none, which is reported as -1.
    Cell(7, 15).safe = 0;
    EXPECT_EQ(grid->RandomCell(), grid->CellIndex(7, 15));
    Cell(7, 15).available = 0;
    EXPECT_EQ(grid->RandomCell(), -1);
}

TEST_F(MapGridTest, RangeBoxesMarkSafeCells)
{
    cGameObject holder("ranges", nullptr);
    auto* range = new cGameObject("range_0", &holder);
    // Columns 2 to 4 and rows 13 to 15.
    range->transform.worldBounds = BoundingBox(Vector3(80, 0, 0), Vector3(200, 120, 0));
    grid->MarkSafeCells(&holder);
    int safe = 0;
    for (const MapCell& cell : grid->cells)
    {
        safe += cell.safe;
    }
    EXPECT_EQ(safe, 9);
    EXPECT_EQ(Cell(2, 13).safe, 1);
    EXPECT_EQ(Cell(4, 15).safe, 1);
    EXPECT_EQ(Cell(5, 15).safe, 0);
}

// A cell and the upper-left texture coordinates its quad should have.
struct QuadrantCase
{
    const char* label;
    int32_t column;
    int32_t row;
    float u;
    float v;
};

TEST_F(MapGridTest, TheOverlayShowsEachCellsAtlasQuadrant)
{
    Place(0, 0, "hotel");
    Cell(6, 6).available = 0;
    grid->SetOverlayMode(true);
    // The building's first cells blocked, then free fits and blocks beside it.
    grid->CanPlace(CellRect{1, 0, 3, 1}, Pad(kPadLand));
    grid->CanPlace(CellRect{4, 13, 5, 15}, Pad(kPadLand));
    BuildingConfig land = Pad(kPadLand);
    // The grid keeps a pointer to this local, so it is set back to null before the test ends.
    grid->selectedConfig = &land;
    grid->RebuildOverlay();
    // The quadrants start at multiples of 0.5: (0, 0) for a cell that cannot be built on, (0.5, 0)
    // for a free one, (0, 0.5) for a fit and (0.5, 0.5) for a blocked preview. With a land
    // building selected, water shows the first of these even though it carries a blocked preview.
    const QuadrantCase cases[] = {
        {"occupied, no preview", 0, 1, 0.0f, 0.0f}, {"occupied, previewed", 1, 0, 0.5f, 0.5f},
        {"free, fits", 2, 0, 0.0f, 0.5f},           {"free, no preview", 9, 9, 0.5f, 0.0f},
        {"unavailable", 6, 6, 0.0f, 0.0f},          {"water for a land building", 4, 14, 0.0f, 0.0f},
        {"land, fits", 4, 13, 0.0f, 0.5f},
    };
    for (const QuadrantCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Four vertices per cell, in cell index order. Vertices 0 and 2 are opposite corners, so
        // checking both fixes the quad's extent of 0.25 in each direction.
        const cMapGrid::OverlayVertex* v =
            &grid->overlayVertices[static_cast<size_t>(grid->CellIndex(c.column, c.row)) * 4];
        EXPECT_FLOAT_EQ(v[0].u, c.u);
        EXPECT_FLOAT_EQ(v[0].v, c.v);
        EXPECT_FLOAT_EQ(v[2].u, c.u + 0.25f);
        EXPECT_FLOAT_EQ(v[2].v, c.v + 0.25f);
    }
    // Without a land building, water that is free and previewed shows its preview.
    grid->selectedConfig = nullptr;
    grid->RebuildOverlay();
    EXPECT_FLOAT_EQ(grid->overlayVertices[static_cast<size_t>(grid->CellIndex(4, 14)) * 4].u, 0.5f);
    EXPECT_FLOAT_EQ(grid->overlayVertices[static_cast<size_t>(grid->CellIndex(4, 14)) * 4].v, 0.5f);
}

TEST_F(MapGridTest, ARebuildStartsFromACleanIsland)
{
    Place(0, 0, "hotel");
    Road(5, 5);
    Cell(3, 3).available = 0;
    const size_t children = level->GetChildren().size();
    grid->BuildFromGround(level.get(), ground);
    EXPECT_TRUE(grid->buildings.empty());
    EXPECT_TRUE(grid->roads.empty());
    // The hotel and the road tile are both children of the level and must be destroyed by the
    // rebuild, not merely dropped from the grid's lists.
    EXPECT_EQ(level->GetChildren().size(), children - 2);
    EXPECT_EQ(Cell(0, 0).occupant, kCellFree);
    EXPECT_EQ(Cell(3, 3).available, 1);
    // Water set in SetUp is gone too: the ground object does not carry it, so a rebuild cannot
    // restore it.
    EXPECT_EQ(Cell(0, 15).water, 0);
}

} // namespace
