// Scene matrices, scene colours and light values keep "." as the decimal
// point when the process runs under a locale with a decimal comma.

#include <gtest/gtest.h>

#include "engine/source/directx/device/directx_light.h"
#include "engine/source/render_objects/scene_light_object.h"
#include "engine/source/resource/scene/scene_node.h"
#include "engine/source/scene/camera_object.h"
#include "engine/source/scene/object_manager.h"
#include "tests/resource/resource_test_support.h"

namespace
{

TEST(SceneNumbers, ReadTheSameUnderADecimalCommaLocale)
{
    resource_test::CommaLocale comma;
    if (!comma.Active())
    {
        GTEST_SKIP() << "no locale with a decimal comma could be built here";
    }

    const Matrix4 m = ParseSceneMatrix("1.5 0 0 0 2.25 0 0 0 1 10.5 20.75 -3.5");
    EXPECT_FLOAT_EQ(m._11, 1.5f);
    EXPECT_FLOAT_EQ(m._22, 2.25f);
    EXPECT_FLOAT_EQ(m._41, 10.5f);
    EXPECT_FLOAT_EQ(m._42, 20.75f);
    EXPECT_FLOAT_EQ(m._43, -3.5f);
    EXPECT_FLOAT_EQ(m._44, 1.0f);
    // A comma is no decimal point: reading stops there and the rest keep
    // the identity's values.
    const Matrix4 cut = ParseSceneMatrix("2.5 0,5 7");
    EXPECT_FLOAT_EQ(cut._11, 2.5f);
    EXPECT_FLOAT_EQ(cut._12, 0.0f);
    EXPECT_FLOAT_EQ(cut._22, 1.0f);

    const std::array<float, 4> color = ParseSceneColor("0.5 0.25 0.75 1");
    EXPECT_FLOAT_EQ(color[0], 0.25f);
    EXPECT_FLOAT_EQ(color[1], 0.75f);
    EXPECT_FLOAT_EQ(color[2], 1.0f);
    EXPECT_FLOAT_EQ(color[3], 0.5f) << "alpha comes first in the text";

    cObjectManager* manager = cObjectManager::Instance();
    auto* light = new cSceneLightObject("sun", manager->camera);
    light->state.SetProperty("diffuse", "0.5 0.25 1");
    EXPECT_FLOAT_EQ(light->GetLight()->light.diffuse.r, 0.5f);
    EXPECT_FLOAT_EQ(light->GetLight()->light.diffuse.g, 0.25f);
    EXPECT_EQ(light->state.GetProperty("diffuse"), "0.000000 0.000000 0.000000");
    delete manager;
}

} // namespace
