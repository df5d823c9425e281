// What the grid hands the renderer, on the recording device: the overlay
// drawn by the ground's model from the grid's own buffers (one quad per
// cell, the atlas corners written to the device), the model's buffers given
// back when the grid goes, and a road tile drawing its image's model.
#include <memory>
#include <string>
#include <vector>

#include "engine/source/scene/model_node.h"
#include "game_source/source/building/building_manager.h"
#include "game_source/source/map_grid/map_grid.h"
#include "tests/directx/geometry/geometry_fixture.h"

namespace geometry_test
{
namespace
{

constexpr int32_t kColumns = 4;
constexpr int32_t kRows = 2;

class MapGridDrawTest : public GeometryTest
{
protected:
    void SetUp() override
    {
        GeometryTest::SetUp();
        Recording();
        Load(MakeQuadModel("field_atlas"));
        modelName = "geometry_test_model_" + std::to_string(models.size() - 1);
        level = std::make_unique<cGameObject>("level", nullptr);
        ground = new cGeometryObject("field", level.get());
        ground->state.SetProperty("width", std::to_string(kColumns));
        ground->state.SetProperty("height", std::to_string(kRows));
        ground->SetModel(modelName.c_str());
        ground->graphicNode->UpdateOwnerBounds();
    }

    void TearDown() override
    {
        level.reset();
        GeometryTest::TearDown();
    }

    std::string modelName;
    std::unique_ptr<cGameObject> level;
    cGeometryObject* ground = nullptr;
};

TEST_F(MapGridDrawTest, TheGroundModelDrawsOneQuadPerCell)
{
    cGeometry* mesh = ground->modelNode->GetMesh();
    cModelData* model = mesh->GetModelData();
    ASSERT_NE(model, nullptr);
    {
        cMapGrid grid;
        grid.BuildFromGround(level.get(), ground);
        ASSERT_EQ(grid.cells.size(), static_cast<size_t>(kColumns * kRows));
        ASSERT_EQ(grid.overlayGeometry, mesh);
        ASSERT_NE(mesh->ownVertexBuffer, nullptr);
        EXPECT_EQ(mesh->currentVertexBuffer, mesh->ownVertexBuffer);
        EXPECT_EQ(mesh->ownVertexBuffer->count, static_cast<uint32_t>(kColumns * kRows * 4));
        EXPECT_EQ(mesh->ownVertexBuffer->stride, 20u);
        EXPECT_EQ(mesh->indexBuffer, &grid.overlayIndices);
        EXPECT_EQ(grid.overlayIndices.count, static_cast<uint32_t>(kColumns * kRows * 6));

        BuildingConfig land;
        land.padType = kPadLand;
        grid.SetOverlayMode(true);
        EXPECT_TRUE(grid.CanPlace(CellRect{1, 0, 2, 1}, land));
        // The device holds what the grid wrote: cell 1 shows "fits" (0, 0.5).
        const auto* written = static_cast<const cMapGrid::OverlayVertex*>(mesh->ownVertexBuffer->Lock(4, 4));
        ASSERT_NE(written, nullptr);
        EXPECT_FLOAT_EQ(written[0].u, 0.0f);
        EXPECT_FLOAT_EQ(written[0].v, 0.5f);
        EXPECT_FLOAT_EQ(written[2].u, 0.25f);
        EXPECT_FLOAT_EQ(written[2].v, 0.75f);
        UnlockBuffer(*mesh->ownVertexBuffer);
        // A test sends only the cells it changed; after tests that reach
        // past the grid, overlap and move on, the device's copy is still the
        // grid's whole overlay.
        for (const CellRect& place : {CellRect{-1, 0, 1, 2}, CellRect{1, 0, 3, 2}, CellRect{3, 1, 5, 3}})
        {
            grid.CanPlace(place, land);
        }
        const auto* all = static_cast<const cMapGrid::OverlayVertex*>(mesh->ownVertexBuffer->Lock(0, 0));
        ASSERT_NE(all, nullptr);
        for (size_t i = 0; i < grid.overlayVertices.size(); ++i)
        {
            EXPECT_FLOAT_EQ(all[i].u, grid.overlayVertices[i].u) << "vertex " << i;
            EXPECT_FLOAT_EQ(all[i].v, grid.overlayVertices[i].v) << "vertex " << i;
        }
        UnlockBuffer(*mesh->ownVertexBuffer);

        Calls().Clear();
        mesh->Draw(1, 1, 1, 1);
        ASSERT_EQ(Calls().draws.size(), 1u);
        const gfx::RecordedDraw& draw = Calls().draws.back();
        EXPECT_EQ(draw.primCount, static_cast<uint32_t>(kColumns * kRows * 2));
        EXPECT_EQ(draw.numVertices, static_cast<uint32_t>(kColumns * kRows * 4));
        EXPECT_EQ(draw.indices, grid.overlayIndices.buffer.Get());
    }
    // Without the grid the ground draws from its model's buffers again.
    EXPECT_EQ(mesh->indexBuffer, &model->indexBuffer);
}

TEST_F(MapGridDrawTest, ARoadTileDrawsItsImagesModel)
{
    cMapGrid grid;
    grid.BuildFromGround(level.get(), ground);
    std::vector<cGameObject*> images;
    for (int i = 0; i < 16; ++i)
    {
        auto* image = new cGeometryObject("road_" + std::to_string(i), level.get());
        image->SetModel(modelName.c_str());
        images.push_back(image);
    }
    grid.roadImages = &images;
    grid.PlaceRoad(grid.CellIndex(1, 1));
    grid.PlaceRoad(grid.CellIndex(2, 1));
    ASSERT_EQ(grid.roads.size(), 2u);
    cRoadTile* tile = grid.roads[0];
    ASSERT_EQ(tile->image, 1);

    Calls().Clear();
    tile->Draw();
    ASSERT_EQ(Calls().draws.size(), 1u);
    cGeometry* picture = images[1]->graphicNode->GetMesh();
    EXPECT_EQ(Calls().draws.back().stream, picture->currentVertexBuffer->buffer.Get());

    // Short of its image, the tile draws nothing.
    images.resize(1);
    Calls().Clear();
    tile->Draw();
    EXPECT_TRUE(Calls().draws.empty());
    grid.roadImages = nullptr;
}

} // namespace
} // namespace geometry_test
