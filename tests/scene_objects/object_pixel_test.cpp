// The sparkle of a built emitter object on the headless GL device, once free
// and once under a clip rectangle that covers the left half of the screen.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/source/math/random.h"
#include "engine/source/resource/scene/scene_resource.h"
#include "engine/source/scene/camera_object.h"
#include "engine/source/scene/object_manager.h"
#include "engine/source/scene_objects/clip_rect_object.h"
#include "engine/source/scene_objects/particle_objects.h"
#include "tests/support/gl_scene_fixture.h"

namespace
{

// Plays a scene's sparkle on a 128 by 96 GL target, reads the frame back and counts the lit pixels
// on either side of column 64. A test creates the device, mounts the data, then passes the image
// from Draw to Count. Draw leaves its scene in top, so objects looked up afterwards belong to the
// scene drawn last. The suite is instantiated for false and true, named FixedFunction and Effect.
constexpr uint32_t kWidth = 128;
constexpr uint32_t kHeight = 96;
// The clip rectangle's right edge.
constexpr uint32_t kClipRight = 64;

struct Lit
{
    int left = 0;
    int right = 0;
};

class ObjectPixelTest : public GlSceneTest
{
protected:
    void TearDown() override
    {
        // The scene hangs under the manager's camera, so it goes before the base teardown. If a
        // test stopped before Draw, top is null and the delete does nothing.
        delete top;
        GlSceneTest::TearDown();
    }

    void Mount()
    {
        GlSceneTest::Mount({"scenes/objects.resource", "models/quad.model", "particles/sparkle.emitter",
                            "effects/default_color_attr.fx", "textures/particle_spark.png"},
                           false);
        // One scene unit covers one pixel, so a clip edge at x = 64 falls between columns 63 and
        // 64, where Count splits the image.
        manager->camera->viewCamera.SetOrtho(0.0f, 0.0f, kWidth, kHeight, -1.0f, 1.0f);
    }

    // The scene built under the GUI camera, its sparkle played on a fixed
    // seed for a few frames, then one frame drawn and read back.
    gfx::test::Image Draw(cDirectXGraphics* graphics, const std::string& sceneName)
    {
        // A second Draw in the same test drops the first scene, so pointers taken from it no
        // longer hold.
        delete top;
        SceneResourceHandle scene;
        scene.Set(sceneName.c_str());
        const SceneNode* description = scene ? scene->FindDescription(sceneName) : nullptr;
        // Only an EXPECT, because the ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_NE(description, nullptr) << sceneName;
        top = new cGameObject(sceneName, manager->camera);
        if (description != nullptr)
        {
            top->BuildFromScene(*description);
        }
        // Reseeding on each call gives the free and the clipped scene the same random sequence,
        // which makes their counts comparable.
        SetRandomSeed(3);
        manager->Update(0.0f);
        top->modelAnimator->Play("sale_sfx");
        // Five steps of 0.05 s bring the effect to 0.25 s before the frame is drawn.
        for (int i = 0; i < 5; ++i)
        {
            manager->Update(0.05f);
        }
        return RenderFrame(graphics);
    }

    static Lit Count(const gfx::test::Image& image)
    {
        Lit lit;
        for (uint32_t row = 0; row < kHeight; ++row)
        {
            for (uint32_t column = 0; column < kWidth; ++column)
            {
                const uint32_t pixel = image.argb[row * kWidth + column];
                // The mask drops alpha, so opaque black, 0xFF000000, counts as unlit.
                if ((pixel & 0xFFFFFF) == 0)
                {
                    continue;
                }
                ++(column < kClipRight ? lit.left : lit.right);
                // Yellow to orange: red over green over blue.
                EXPECT_GE((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF) << column << "," << row;
                EXPECT_GE((pixel >> 8) & 0xFF, pixel & 0xFF) << column << "," << row;
            }
        }
        return lit;
    }

    cGameObject* top = nullptr;
};

TEST_P(ObjectPixelTest, TheSparkleOfABuiltEmitterShows)
{
    cDirectXGraphics* graphics = CreateGl(kWidth, kHeight);
    REQUIRE_GL(graphics);
    Mount();
    const Lit lit = Count(Draw(graphics, "sparkle_free"));
    auto* spark = dynamic_cast<cEmitterObject*>(top->childList->FindChild("spark"));
    ASSERT_NE(spark, nullptr);
    EXPECT_TRUE(static_cast<bool>(spark->node->system->effect))
        << "the node's effect, drawn through with shaders";
    EXPECT_GT(lit.left, 30);
    EXPECT_GT(lit.right, 30);
}

TEST_P(ObjectPixelTest, AClipRectangleCutsItsChildAtItsEdge)
{
    cDirectXGraphics* graphics = CreateGl(kWidth, kHeight);
    REQUIRE_GL(graphics);
    Mount();
    const Lit free = Count(Draw(graphics, "sparkle_free"));
    // Without this, the zero on the right below could also come from a sparkle that never got
    // there.
    ASSERT_GT(free.right, 30) << "the free sparkle reaches past the edge";
    const Lit clipped = Count(Draw(graphics, "sparkle_clipped"));
    EXPECT_GT(clipped.left, 30);
    EXPECT_EQ(clipped.right, 0);
    auto* clip = dynamic_cast<cClipRectObject*>(top->childList->FindChild("clip"));
    ASSERT_NE(clip, nullptr);
    EXPECT_NEAR(clip->transform.worldBounds.min.x, 0.0f, 1e-3f);
    EXPECT_NEAR(clip->transform.worldBounds.max.x, 64.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Draws, ObjectPixelTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& shaders)
                         { return shaders.param ? "Effect" : "FixedFunction"; });

} // namespace
