// The tourist outside a game: where it looks for a heading, and what it
// does on islands that give it no trip: no work area, a grid too small for
// a far destination, no road on the way. Each of these leaves no tourist
// behind (hidden and flagged for deletion) and returns at once.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game_source/source/building/building_links.h"
#include "game_source/source/map_grid/map_grid.h"
#include "game_source/source/walkers/tourist.h"

namespace
{

class StubLevel : public cLevelLink
{
public:
    cMapGrid* Grid() override { return &grid; }
    cJobList* Jobs() override { return nullptr; }
    const std::vector<CellRect>& WorkAreas() const override { return workAreas; }
    cScriptInterface* Script() override { return nullptr; }
    void PlaySound(const std::string&) override {}
    void StopSound(const std::string&) override {}

    cMapGrid grid;
    std::vector<CellRect> workAreas;
};

class TouristTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = std::make_unique<cGameObject>("level", nullptr);
        RunningLevelLink = &level;
    }
    void TearDown() override
    {
        root.reset();
        RunningLevelLink = nullptr;
    }

    // Cells without a ground and no road; no point of a path lies over
    // the grid.
    void Cells(uint32_t width, uint32_t height)
    {
        level.grid.rect.min = Vector3(1.0e6f, 1.0e6f, 0.0f);
        level.grid.rect.max = level.grid.rect.min;
        level.grid.width = width;
        level.grid.height = height;
        level.grid.cells.assign(static_cast<size_t>(width) * height, MapCell());
    }

    StubLevel level;
    std::unique_ptr<cGameObject> root;
};

struct HeadingCase
{
    float x;
    float y;
    int index;
};

TEST(TouristHeading, EachQuarterOfTheCircleHasItsDirection)
{
    // Left and right are named from the figure's view: a heading to +x
    // shows "left".
    const HeadingCase cases[] = {
        {0.0f, 1.0f, cTourist::kUp},    {0.5f, 0.866f, cTourist::kUp},   {0.707f, 0.707f, cTourist::kLeft},
        {1.0f, 0.0f, cTourist::kLeft},  {-1.0f, 0.0f, cTourist::kRight}, {-0.8f, -0.6f, cTourist::kRight},
        {0.0f, -1.0f, cTourist::kDown}, {0.3f, -0.95f, cTourist::kDown},
    };
    for (const HeadingCase& c : cases)
    {
        EXPECT_EQ(cTourist::HeadingIndex(Vector3(c.x, c.y, 0.0f)), c.index) << c.x << ", " << c.y;
    }
}

TEST_F(TouristTest, WithoutATripTheTouristLeavesAtOnceAndIsNotCountedOnceDeleted)
{
    struct Island
    {
        const char* what;
        uint32_t width;
        uint32_t height;
        bool workArea;
    };
    // A 4 x 4 island has no cell 10 cells from its work area: the draws
    // are bounded. A wide one has far cells but no road.
    const Island islands[] = {
        {"no work area", 30, 30, false},
        {"too small for a far destination", 4, 4, true},
        {"no road on the way", 30, 4, true},
    };
    for (const Island& island : islands)
    {
        SCOPED_TRACE(island.what);
        Cells(island.width, island.height);
        level.workAreas.clear();
        if (island.workArea)
        {
            level.workAreas.push_back(CellRect{0, 0, 1, 1});
        }
        const int before = cTourist::LiveCount();
        auto* tourist = new cTourist("walker", root.get());
        EXPECT_EQ(cTourist::LiveCount(), before + 1);
        EXPECT_TRUE(tourist->path.points.empty());
        EXPECT_FALSE(tourist->state.visible);
        EXPECT_TRUE(tourist->IsMarkedForDelete());
        delete tourist;
        EXPECT_EQ(cTourist::LiveCount(), before);
    }
}

} // namespace
