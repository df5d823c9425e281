// The shipped render-object scenes built from the runtime data: the types
// come out as written, four of the five lights get slots, the forced
// target draws through a texture and the post effect exists with shaders.

#include <gtest/gtest.h>

#include <string>

#include "engine/source/directx/bindings/renderer_bindings.h"
#include "engine/source/directx/device/device_block.h"
#include "engine/source/directx/device/directx_graphics.h"
#include "engine/source/directx/device/directx_light.h"
#include "engine/source/directx/resource_types/graphics_resource_types.h"
#include "engine/source/render_objects/render_objects.h"
#include "engine/source/render_objects/target_object.h"
#include "engine/source/resource/resource_manager.h"
#include "engine/source/resource/scene/scene_resource.h"
#include "engine/source/scene/camera_object.h"
#include "engine/source/scene/object_manager.h"
#include "tests/support/game_harness.h"

namespace
{

// Builds whole scenes from the runtime data and checks the live objects after one frame. SetUp
// registers the types and mounts the data group, Build turns a scene description into an object
// tree under the harness camera, and the tests look up children by name. The tree is kept in top,
// so a test may build one scene only.
class RenderScenesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.Ready());
        RegisterGraphicsResourceTypes();
        RegisterShaderEffectResourceType();
        InstallRendererBindings();
        // The types are registered first, so they are known by the time the group brings in its
        // resources.
        cResourceManager::Instance()->AddGroup(RUNTIME_DATA_DIR);
    }

    void TearDown() override
    {
        // The scene goes before the group its resources come from. When Build never made one, top
        // is still null and the delete does nothing.
        delete top;
        cResourceManager::Instance()->RemoveGroup(RUNTIME_DATA_DIR);
    }

    // Returns null after a non-fatal failure when the scene or its description is missing, so a
    // caller has to assert the result before using it.
    cGameObject* Build(const std::string& sceneName)
    {
        SceneResourceHandle scene;
        scene.Set(sceneName.c_str());
        const SceneNode* description = scene ? scene->FindDescription(sceneName) : nullptr;
        EXPECT_NE(description, nullptr) << sceneName;
        if (description == nullptr)
        {
            return nullptr;
        }
        top = new cGameObject(sceneName, harness.manager->camera);
        top->BuildFromScene(*description);
        harness.Frame();
        return top;
    }

    GameHarness harness{"pl_render_scenes_test"};
    cGameObject* top = nullptr;
};

TEST_F(RenderScenesTest, FiveLightSceneLightsFourSlots)
{
    cGameObject* scene = Build("five_lights");
    ASSERT_NE(scene, nullptr);
    int lit = 0;
    for (int i = 1; i <= 5; ++i)
    {
        auto* light =
            dynamic_cast<cSceneLightObject*>(scene->childList->FindChild("light_" + std::to_string(i)));
        ASSERT_NE(light, nullptr) << i;
        // A negative slot means the light got none. Lights 1 to 4 must have one and light_5 must
        // not, which makes the sum 4.
        lit += light->GetLight()->slot >= 0 ? 1 : 0;
        EXPECT_EQ(light->GetLight()->slot >= 0, i <= 4) << "light " << i;
    }
    EXPECT_EQ(lit, 4);
    auto* fifth = dynamic_cast<cSceneLightObject*>(scene->childList->FindChild("light_5"));
    // The loop has already asserted that light_5 exists with this type. Lacking a slot does not
    // cost it its diffuse colour.
    EXPECT_FLOAT_EQ(fifth->GetLight()->light.diffuse.g, 1.0f);
}

TEST_F(RenderScenesTest, RenderTargetSceneBuildsEveryType)
{
    cGameObject* scene = Build("render_target_test");
    ASSERT_NE(scene, nullptr);
    auto* captured = dynamic_cast<cRenderTargetObject*>(scene->childList->FindChild("captured"));
    ASSERT_NE(captured, nullptr);
    EXPECT_TRUE(captured->force);
    EXPECT_EQ(captured->ownList.size(), 3u) << "its tiles went through the texture";
    auto* group = dynamic_cast<cRenderTargetObject*>(scene->childList->FindChild("group"));
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(group->IsLive());
    EXPECT_NE(dynamic_cast<cTargetObject*>(scene->childList->FindChild("batch")), nullptr);
    auto* water = dynamic_cast<cWater2DObject*>(scene->childList->FindChild("water"));
    ASSERT_NE(water, nullptr);
    EXPECT_FLOAT_EQ(water->period, 2.0f);
    EXPECT_NE(dynamic_cast<cPostEffectObject*>(scene->childList->FindChild("tint")), nullptr);
    EXPECT_EQ(harness.graphics->renderTargetTop, -1);
}

} // namespace
