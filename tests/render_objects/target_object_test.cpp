// The target object's batch on the recording device: which children merge
// into it, where their vertices land, what stays out, and that only moved
// objects are written again.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/source/directx/bindings/renderer_bindings.h"
#include "engine/source/directx/device/directx_texture.h"
#include "engine/source/directx/geometry/model_data.h"
#include "engine/source/directx/texture/texture_resources.h"
#include "engine/source/render_objects/target_object.h"
#include "engine/source/scene/camera_object.h"
#include "engine/source/scene/model_node.h"
#include "engine/source/scene/object_manager.h"
#include "engine/sources/win32/streams/stream.h"
#include "tests/support/game_harness.h"
#include "tools/model_writer/model_file_writer.h"

namespace
{

// A texture resource whose texture is made, not read.
class cMadeTexture : public cResourceITexture
{
public:
    // The source stays empty because Load creates the texture itself and reads nothing.
    explicit cMadeTexture(const std::string& resourceName) : cResourceITexture(resourceName, ResourceSource())
    {
    }

    // The texture lives from Load until Unload; outside that span GetTexture answers null.
    bool Load() override
    {
        made = std::make_unique<cDirectXTexture>();
        made->Create(4, 4, 2, gfx::Pool::Managed, false);
        return true;
    }
    void Unload() override { made.reset(); }
    cDirectXTexture* GetTexture() override { return made.get(); }

    std::unique_ptr<cDirectXTexture> made;
};

// Sets up one target object whose batch texture is "tiles", plus registered models that match that
// texture or do not. Tests hang children under the target, run a frame and then read the batch's
// buffers directly.
class TargetObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.Ready());
        InstallRendererBindings();
        // Each name gives a texture and a quad model that uses it: "tiles" goes with
        // batch_quad_tiles, "other" with batch_quad_other.
        for (const char* name : {"tiles", "other"})
        {
            textures.push_back(std::make_unique<cMadeTexture>(name));
            textures.back()->Register();
            const std::vector<uint8_t> bytes = WriteModelFile(MakeQuadModel(name));
            auto* stream = new cMemoryStream(bytes.data(), static_cast<uint32_t>(bytes.size()));
            models.push_back(std::make_unique<cResourceModel>(std::string("batch_quad_") + name,
                                                              ResourceSource(stream, "")));
            models.back()->Register();
        }
        // Eight vertices with the batch texture.
        const std::vector<uint8_t> bars = WriteModelFile(MakeDemolishCursorModel("tiles"));
        // It shares the target's texture but has twice the quad's four vertices, so swapping it in
        // changes a child's share of the buffer.
        models.push_back(std::make_unique<cResourceModel>(
            "batch_bars_tiles",
            ResourceSource(new cMemoryStream(bars.data(), static_cast<uint32_t>(bars.size())), "")));
        models.back()->Register();
        cObjectFactory& factory = harness.manager->factory;
        SceneNode description;
        description.name = "batch";
        cGameObject* made =
            factory.Create(factory.GetObjectTypeId("target_object"), &description, harness.manager->camera);
        target = dynamic_cast<cTargetObject*>(made);
        ASSERT_NE(target, nullptr);
        // The texture is set before OnCreated, so the target already knows its batch texture when
        // that runs.
        target->state.SetProperty("texture", "tiles");
        target->OnCreated();
    }

    void TearDown() override
    {
        // The target goes first, while the models and textures it draws with are still registered.
        delete target;
        for (auto& model : models)
        {
            model->Unregister();
        }
        for (auto& texture : textures)
        {
            texture->Unregister();
        }
    }

    // The local matrix is a pure translation, so under the target a merged vertex should land at
    // its model position plus (x, y). The tests do not delete the child; it is created with the
    // target as its parent.
    cGeometryObject* Child(const char* model, float x, float y)
    {
        auto* child = new cGeometryObject("tile", target);
        child->SetModel(model);
        Matrix4 placement;
        placement.SetTranslation(Vector3(x, y, 0.0f));
        child->transform.SetLocalMatrix(placement);
        return child;
    }

    // The merged position of a vertex.
    Vector3 MergedPosition(uint32_t vertex) const
    {
        float p[3];
        // Vertices are raw bytes: vertex n starts at n times the stride, and its position is the
        // first three floats. There is no range check, so the batch must have been built with more
        // than n vertices.
        std::memcpy(p, target->batch.vertices.data() + vertex * target->batch.vertexBuffer.stride, sizeof(p));
        return Vector3(p[0], p[1], p[2]);
    }

    bool InMainList(const cGameObject* object) const
    {
        // This is the list of the last frame, so call it after Frame. A merged child is missing
        // from it, and the target's own entry stands for it.
        const RenderList& list = harness.manager->renderList;
        return std::any_of(list.begin(), list.end(),
                           [object](const RenderEntry& e) { return e.object == object; });
    }

    GameHarness harness{"pl_target_object_test"};
    std::vector<std::unique_ptr<cMadeTexture>> textures;
    std::vector<std::unique_ptr<cResourceModel>> models;
    cTargetObject* target = nullptr;
};

TEST_F(TargetObjectTest, ChildrenWithTheBatchTextureMergeAndTheRestDrawAlone)
{
    EXPECT_EQ(target->batch.vertexBuffer.format, 322);
    cGeometryObject* first = Child("batch_quad_tiles", 100, 100);
    cGeometryObject* second = Child("batch_quad_tiles", 300, 200);
    cGeometryObject* stranger = Child("batch_quad_other", 500, 500);
    harness.Frame();

    EXPECT_TRUE(InMainList(target));
    EXPECT_TRUE(InMainList(stranger)) << "another texture: drawn on its own";
    EXPECT_FALSE(InMainList(first));
    EXPECT_FALSE(InMainList(second));
    // Two quads of four vertices and six indices give 8 and 12; the stranger adds nothing to
    // either.
    EXPECT_EQ(target->batch.vertexCount, 8);
    EXPECT_EQ(target->batch.indexCount, 12);
    EXPECT_EQ(target->batch.indices[6], target->batch.indices[0] + 4)
        << "the second quad's indices follow its base";
    // Quad corners run from -0.5 to 0.5 around each child's place.
    EXPECT_FLOAT_EQ(MergedPosition(0).x, 99.5f);
    // Vertex 4 is the second quad's first corner: 300 - 0.5 = 299.5 across and 200 + 0.5 = 200.5
    // down the other axis.
    EXPECT_FLOAT_EQ(MergedPosition(4).x, 299.5f);
    EXPECT_FLOAT_EQ(MergedPosition(4).y, 200.5f);

    Matrix4 moved;
    moved.SetTranslation(Vector3(310.0f, 200.0f, 0.0f));
    // Only the second child moves, by 10, so its corner goes from 299.5 to 309.5 while the first
    // quad's bytes must stay as they were.
    second->transform.SetLocalMatrix(moved);
    harness.Frame();
    EXPECT_FLOAT_EQ(MergedPosition(4).x, 309.5f) << "a moved object is written again";
    EXPECT_FLOAT_EQ(MergedPosition(0).x, 99.5f);
}

// An earlier object that grows moves every later one up the buffer: those
// are written again at their new place though they did not change.
TEST_F(TargetObjectTest, AnEarlierObjectsNewVertexCountMovesTheLaterOnes)
{
    cGeometryObject* first = Child("batch_quad_tiles", 100, 100);
    Child("batch_quad_tiles", 300, 200);
    harness.Frame();
    ASSERT_EQ(target->batch.vertexCount, 8);

    // The first child grows from four vertices to eight, so the second quad's base moves from 4 to
    // 8 and the total becomes 12. Its own matrix has not changed, so a check for moved objects
    // alone would leave it at the old place.
    first->SetModel("batch_bars_tiles");
    harness.Frame();
    ASSERT_EQ(target->batch.vertexCount, 12);
    EXPECT_FLOAT_EQ(MergedPosition(8).x, 299.5f) << "the second quad starts after the eight";
    EXPECT_FLOAT_EQ(MergedPosition(8).y, 200.5f);
    EXPECT_EQ(target->batch.indices[12], 8) << "its indices follow its new base";

    first->SetModel("batch_quad_tiles");
    harness.Frame();
    ASSERT_EQ(target->batch.vertexCount, 8);
    EXPECT_FLOAT_EQ(MergedPosition(4).x, 299.5f) << "and back down when it shrinks";
}

TEST_F(TargetObjectTest, ObjectsBelowTheAlphaThresholdLeaveTheBatch)
{
    struct Case
    {
        float alpha;
        int vertices;
    };
    cGeometryObject* kept = Child("batch_quad_tiles", 0, 0);
    cGeometryObject* faded = Child("batch_quad_tiles", 50, 0);
    harness.Frame();
    // The limit itself still counts as visible: 0.00005 leaves only the kept quad's four vertices,
    // while 0.0001 already brings both quads in.
    for (const Case& c : {Case{0.00005f, 4}, Case{0.0001f, 8}, Case{1.0f, 8}})
    {
        faded->transform.effectiveColor.alpha = c.alpha;
        RenderList leftovers;
        // Build is called directly, with no frame in between, so it sees exactly the alpha set
        // above. Leftovers would receive objects to be drawn on their own; a faded one must land
        // in neither place.
        target->batch.Build({{kept, nullptr}, {faded, nullptr}}, leftovers);
        EXPECT_EQ(target->batch.vertexCount, c.vertices) << "alpha " << c.alpha;
        EXPECT_TRUE(leftovers.empty()) << "skipped, not left over";
    }
}

} // namespace
