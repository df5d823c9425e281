// The shipped field model, road images and their atlases on the headless GL
// device: a 24 x 16 grid under the GUI camera with a few roads and the
// placement overlay shown, read back. Each cell shows the colour of its
// overlay quadrant, and each road tile its arms towards exactly the road
// neighbours its image number names. On a failure the frame is written to
// gfx-failures/map_grid_<draw>.png.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/source/resource/scene/scene_resource.h"
#include "engine/source/scene/camera_object.h"
#include "engine/source/scene/model_node.h"
#include "engine/source/scene/object_manager.h"
#include "game_source/source/building/building_manager.h"
#include "game_source/source/map_grid/map_grid.h"
#include "tests/platform/gfx/gfx_test_util.h"
#include "tests/platform/gfx/support/image_compare.h"
#include "tests/support/gl_scene_fixture.h"

namespace
{

constexpr int32_t kColumns = 24;
constexpr int32_t kRows = 16;
constexpr int32_t kCell = 40;
// The game's screen; the field in its middle.
constexpr uint32_t kWidth = 1024;
constexpr uint32_t kHeight = 768;
constexpr int32_t kLeft = (static_cast<int32_t>(kWidth) - kColumns * kCell) / 2;
constexpr int32_t kTop = (static_cast<int32_t>(kHeight) - kRows * kCell) / 2;
// The level's depth inside the GUI camera's 1 to 2000.
constexpr float kLevelZ = 1000.0f;

struct Rgb
{
    int r = 0;
    int g = 0;
    int b = 0;
};

Rgb ToRgb(uint32_t argb)
{
    return {static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
            static_cast<int>(argb & 0xFF)};
}

// The painted road: a grey brown with little more red than blue, unlike
// the grass, the sand and the overlay's colours beside it.
bool IsRoad(const Rgb& c)
{
    return c.r > 80 && c.r < 170 && c.r - c.b < 45;
}

// The models' default effect draws where shaders are on.
class MapGridPixelTest : public GlSceneTest
{
protected:
    void TearDown() override
    {
        grid.reset();
        delete level;
        level = nullptr;
        GlSceneTest::TearDown();
    }

    // The shipped files the grid draws.
    void Mount()
    {
        std::vector<std::string> files = {"scenes/roads.resource", "models/field.model",
                                          "textures/tex_field.png", "textures/tex_roads.png",
                                          "effects/default.fx"};
        for (int i = 0; i < 16; ++i)
        {
            files.push_back("models/road_" + std::to_string(i) + ".model");
        }
        GlSceneTest::Mount(files, true);
        // The field is centred on the origin.
        manager->camera->viewCamera.SetOrtho(-0.5f * kWidth, -0.5f * kHeight, kWidth, kHeight, 1.0f, 2000.0f);
    }

    // The level as the game lays it out: the ground "field", the road scene
    // under a hidden child, the grid over them.
    void BuildLevel()
    {
        level = new cGameObject("level", manager->camera);
        Matrix4 at;
        at._43 = kLevelZ;
        level->transform.SetLocalMatrix(at);
        auto* field = new cGeometryObject("field", level);
        field->state.SetProperty("width", std::to_string(kColumns));
        field->state.SetProperty("height", std::to_string(kRows));
        field->SetModel("field");
        field->graphicNode->UpdateOwnerBounds();
        level->UpdateWorld(true, true);

        SceneResourceHandle scene;
        scene.Set("roads");
        const SceneNode* description = scene ? scene->FindDescription("roads") : nullptr;
        ASSERT_NE(description, nullptr);
        auto* roads = new cGameObject("roads", level);
        roads->BuildFromScene(*description);
        roads->state.visible = false;
        for (int i = 0; i < 16; ++i)
        {
            cGameObject* image = roads->childList->FindChild("road_" + std::to_string(i));
            ASSERT_NE(image, nullptr) << i;
            images.push_back(image);
        }

        grid = std::make_unique<cMapGrid>();
        grid->Init();
        grid->BuildFromGround(level, field);
        ASSERT_EQ(grid->cells.size(), static_cast<size_t>(kColumns * kRows));
        grid->roadImages = &images;
    }

    gfx::test::Image Draw(cDirectXGraphics* graphics)
    {
        manager->Update(0.0f);
        return RenderFrame(graphics);
    }

    // A point of a cell, (0, 0) its top left and (1, 1) its bottom right
    // corner in screen terms; row 0 is the top row.
    static Rgb At(const gfx::test::Image& image, int32_t column, int32_t row, float x, float y)
    {
        const auto px = static_cast<uint32_t>(static_cast<float>(kLeft + column * kCell) + x * (kCell - 1));
        const auto py = static_cast<uint32_t>(static_cast<float>(kTop + row * kCell) + y * (kCell - 1));
        return ToRgb(image.At(px, py));
    }

    cGameObject* level = nullptr;
    std::vector<cGameObject*> images;
    std::unique_ptr<cMapGrid> grid;
};

TEST_P(MapGridPixelTest, RoadsAndTheOverlayShowWhereTheCellsSay)
{
    cDirectXGraphics* graphics = CreateGl(kWidth, kHeight);
    REQUIRE_GL(graphics);
    Mount();
    BuildLevel();
    if (HasFatalFailure())
    {
        return;
    }
    // A road along row 5 from column 3 turning down column 8 to row 9, and
    // a lone tile.
    for (int32_t column = 3; column <= 8; ++column)
    {
        grid->PlaceRoad(grid->CellIndex(column, 5));
    }
    for (int32_t row = 6; row <= 9; ++row)
    {
        grid->PlaceRoad(grid->CellIndex(8, row));
    }
    grid->PlaceRoad(grid->CellIndex(15, 3));
    grid->PlaceRoad(grid->CellIndex(18, 12));
    grid->cells[static_cast<size_t>(grid->CellIndex(1, 1))].available = 0;
    grid->SetOverlayMode(true);
    const BuildingConfig land = []
    {
        BuildingConfig config;
        config.padType = kPadLand;
        return config;
    }();
    EXPECT_TRUE(grid->CanPlace(CellRect{11, 10, 13, 12}, land));
    // One column past the right edge: the cells on the grid show blocked.
    EXPECT_FALSE(grid->CanPlace(CellRect{22, 0, 25, 2}, land));
    // Over a road: the tile in front of the overlay shows the blocked red.
    EXPECT_FALSE(grid->CanPlace(CellRect{18, 12, 19, 13}, land));

    if (GetParam())
    {
        ASSERT_NE(grid->overlayGeometry, nullptr);
        EXPECT_NE(grid->overlayGeometry->GetEffect(), nullptr)
            << "the overlay draws through the default effect";
        EXPECT_NE(images[6]->graphicNode->GetMesh()->GetEffect(), nullptr) << "so does a road image";
    }
    const gfx::test::Image image = Draw(graphics);
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);

    // The overlay, away from the cells' shared edges: free cells a faint
    // grey over the black screen, fitting ones green, blocked and
    // unavailable ones red.
    const Rgb free = At(image, 0, 0, 0.5f, 0.5f);
    EXPECT_GT(free.r, 20) << "free";
    EXPECT_LT(free.r, 90) << "free";
    EXPECT_NEAR(free.g, free.r, 6) << "free";
    EXPECT_NEAR(free.b, free.r, 6) << "free";
    for (const auto& [column, row] : {std::pair{11, 10}, std::pair{12, 11}})
    {
        const Rgb fits = At(image, column, row, 0.5f, 0.5f);
        EXPECT_GT(fits.g, 90) << "fits " << column << "," << row;
        EXPECT_GT(fits.g, fits.r + 60) << "fits " << column << "," << row;
        EXPECT_GT(fits.g, fits.b + 60) << "fits " << column << "," << row;
    }
    for (const auto& [column, row] : {std::pair{22, 0}, std::pair{23, 1}})
    {
        const Rgb blocked = At(image, column, row, 0.5f, 0.5f);
        EXPECT_GT(blocked.r, 90) << "blocked " << column << "," << row;
        EXPECT_GT(blocked.r, blocked.g + 60) << "blocked " << column << "," << row;
        EXPECT_GT(blocked.r, blocked.b + 60) << "blocked " << column << "," << row;
    }
    const Rgb blockedRoad = At(image, 18, 12, 0.5f, 0.5f);
    EXPECT_GT(blockedRoad.r, blockedRoad.g + 50)
        << "road under a blocked place: " << blockedRoad.r << "," << blockedRoad.g << "," << blockedRoad.b;
    EXPECT_GT(blockedRoad.r, blockedRoad.b + 50)
        << "road under a blocked place: " << blockedRoad.r << "," << blockedRoad.g << "," << blockedRoad.b;
    // Unusable (the sea under a land building): as plainly red as a
    // blocked cell, so the player reads it as "does not fit".
    const Rgb unavailable = At(image, 1, 1, 0.5f, 0.5f);
    EXPECT_GT(unavailable.r, 90) << "unavailable";
    EXPECT_GT(unavailable.r, unavailable.g + 60) << "unavailable";
    EXPECT_GT(unavailable.r, unavailable.b + 60) << "unavailable";
    // The cell beside the blocked rectangle and the one below the fitting
    // one stay free.
    EXPECT_NEAR(At(image, 21, 0, 0.5f, 0.5f).r, free.r, 6);
    EXPECT_NEAR(At(image, 11, 12, 0.5f, 0.5f).r, free.r, 6);

    // Road tiles: the middle is road; the middle of each side is road
    // exactly when the image names that neighbour (8 up, 4 left, 2 down,
    // 1 right), else the tile's clear ground shows what lies under it.
    struct Tile
    {
        int32_t column;
        int32_t row;
        int32_t image;
    };
    const Tile tiles[] = {{3, 5, 1}, {5, 5, 5}, {8, 5, 6}, {8, 7, 10}, {8, 9, 8}, {15, 3, 0}};
    const float sides[4][2] = {{0.5f, 0.03f}, {0.03f, 0.5f}, {0.5f, 0.97f}, {0.97f, 0.5f}};
    const int32_t bits[4] = {8, 4, 2, 1};
    const char* const names[4] = {"up", "left", "down", "right"};
    for (const Tile& tile : tiles)
    {
        const cRoadTile* road = grid->roads[static_cast<size_t>(
            grid->cells[static_cast<size_t>(grid->CellIndex(tile.column, tile.row))].index)];
        ASSERT_EQ(road->image, tile.image) << tile.column << "," << tile.row;
        const Rgb middle = At(image, tile.column, tile.row, 0.5f, 0.5f);
        EXPECT_TRUE(IsRoad(middle)) << "middle of " << tile.image << ": " << middle.r << "," << middle.g
                                    << "," << middle.b;
        for (int side = 0; side < 4; ++side)
        {
            const Rgb c = At(image, tile.column, tile.row, sides[side][0], sides[side][1]);
            const bool arm = (tile.image & bits[side]) != 0;
            EXPECT_EQ(IsRoad(c), arm)
                << names[side] << " of " << tile.image << " at " << tile.column << "," << tile.row << ": "
                << c.r << "," << c.g << "," << c.b << (arm ? " (road expected)" : " (no road expected)");
        }
        // A corner is no road on every tile.
        EXPECT_FALSE(IsRoad(At(image, tile.column, tile.row, 0.1f, 0.1f))) << tile.image;
    }

    if (HasFailure())
    {
        ADD_FAILURE() << "the log: " << capture.Text();
        gfx::test::SavePng(
            gfx::test::FailureFolder() + "/map_grid_" + (GetParam() ? "effect" : "fixed") + ".png", image);
    }
}

INSTANTIATE_TEST_SUITE_P(Draws, MapGridPixelTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& shaders)
                         { return shaders.param ? "Effect" : "FixedFunction"; });

} // namespace
