// The view camera against hand-computed projections, unprojections and mouse
// rays; the light slots; the depth surface's copy of the default one.
#include <cmath>
#include <numbers>

#include "engine/source/directx/device/depth_surface.h"
#include "engine/source/directx/device/directx_light.h"
#include "engine/source/directx/device/render_math.h"
#include "engine/source/directx/device/view_camera.h"
#include "tests/directx/device/renderer_fixture.h"

namespace renderer_test
{
namespace
{

// Checks the view camera, the light slots and the depth surface against values worked out by hand.
// The two camera maths tests create no device: they write the viewport into the global device
// block themselves, because unprojecting a mouse position depends on it. The remaining tests
// create a 1024 x 768 device and compare the object, the device block and the device's own state,
// which have to agree. Vectors are compared by component, with a wider tolerance where large
// distances magnify rounding.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Builds a matrix that only moves, used for cameras, lights and objects alike.
Matrix4 Placement(float x, float y, float z)
{
    Matrix4 m;
    m.SetTranslation(Vector3(x, y, z));
    return m;
}

TEST(ViewCamera, GuiOrthoCameraMapsTheLogicalScreen)
{
    gDeviceBlock.Viewport = gfx::Viewport{0, 0, 1024, 768, 0.0f, 1.0f};
    cViewCamera camera;
    camera.SetOrtho(0, 0, 1024, 768, 1, 2000);
    // The camera stands at z = -1000, so a point at z = 0 is 1000 in front of it and gets depth
    // (1000 - 1) / (2000 - 1) = 999 / 1999.
    camera.SetWorldMatrix(Placement(0, 0, -1000));
    EXPECT_EQ(camera.farPlane, 2000.0f);

    // Logical (0, 0) is the bottom left of the viewport, (1024, 768) its top right.
    const Matrix4 viewProjection = camera.view * camera.projection;
    ExpectNear(TransformCoord(Vector3(0, 0, 0), viewProjection), Vector3(-1, -1, 999.0f / 1999.0f), 1e-5f);
    ExpectNear(TransformCoord(Vector3(1024, 768, 0), viewProjection), Vector3(1, 1, 999.0f / 1999.0f), 1e-5f);

    // Depth 0 unprojects onto the near plane, and the direction reaches the far plane.
    const CameraRay bottomLeft = camera.Unproject(Vector3(0, 768, 0), Matrix4());
    ExpectNear(bottomLeft.origin, Vector3(0, 0, -999));
    ExpectNear(bottomLeft.direction, Vector3(0, 0, 1999), 1e-2f);
    const CameraRay centre = camera.Unproject(Vector3(512, 384, 0.5f), Matrix4());
    // Depth 0.5 lies 1 + 0.5 * 1999 = 1000.5 in front of the camera, which is world z = 0.5.
    ExpectNear(centre.origin, Vector3(512, 384, 0.5f), 1e-2f);

    // A world matrix moves the ray into the object's space.
    const CameraRay local = camera.Unproject(Vector3(0, 768, 0), Placement(100, 50, 0));
    ExpectNear(local.origin, Vector3(-100, -50, -999), 1e-2f);

    // The frustum follows the matrices: a point in front is inside, one behind is not.
    EXPECT_TRUE(camera.frustum.IntersectsBox(BoundingBox(Vector3(10, 10, 0), Vector3(20, 20, 1))));
    // The box is well within the screen in x and y, so its depth alone rejects it: it ends at
    // -1200, before the near plane at -999.
    EXPECT_FALSE(camera.frustum.IntersectsBox(BoundingBox(Vector3(10, 10, -1500), Vector3(20, 20, -1200))));
}

TEST(ViewCamera, PerspectiveProjectionAndMouseRay)
{
    gDeviceBlock.Viewport = gfx::Viewport{0, 0, 1024, 768, 0.0f, 1.0f};
    cViewCamera camera;
    // The angle is the vertical one: a quarter turn gives a y scale of 1, and the 4:3 aspect
    // divides that to 0.75 for x.
    camera.SetPerspective(std::numbers::pi_v<float> / 2, 4.0f / 3.0f, 1, 100);
    camera.SetWorldMatrix(Matrix4());
    const Matrix4& p = camera.projection;
    EXPECT_NEAR(p._11, 0.75f, 1e-6f);
    EXPECT_NEAR(p._22, 1.0f, 1e-6f);
    // Depth scale is far / (far - near) = 100 / 99, and _43 below is that times minus near.
    // Together they map z = 1 to 0 and z = 100 to 1.
    EXPECT_NEAR(p._33, 100.0f / 99.0f, 1e-6f);
    EXPECT_EQ(p._34, 1.0f);
    EXPECT_NEAR(p._43, -100.0f / 99.0f, 1e-6f);
    EXPECT_EQ(p._44, 0.0f);
    EXPECT_EQ(camera.farPlane, 100.0f);

    // The mouse at (768, 192): half-way right and half-way up in clip space.
    const CameraRay ray = camera.Unproject(Vector3(768, 192, 0), Matrix4());
    ExpectNear(ray.origin, Vector3(2.0f / 3.0f, 0.5f, 1.0f));
    ExpectNear(ray.direction, Vector3(66.0f, 49.5f, 99.0f), 1e-2f);
    // The top right corner at depth 1 lies on the far plane's corner.
    const CameraRay corner = camera.Unproject(Vector3(1024, 0, 1), Matrix4());
    // At z = 100 the right edge is at 100 / 0.75 = 400 / 3 and the top edge at 100.
    ExpectNear(corner.origin, Vector3(400.0f / 3.0f, 100.0f, 100.0f), 5e-2f);

    // A camera placed at (0, 0, -10) turned to look along +x.
    Matrix4 turned(0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, -10, 1);
    // The rows are the camera's right, up and forward axes and its position. Forward is (1, 0, 0),
    // so the screen centre on the near plane lies one unit along x from (0, 0, -10).
    camera.SetWorldMatrix(turned);
    const CameraRay sideways = camera.Unproject(Vector3(512, 384, 0), Matrix4());
    ExpectNear(sideways.origin, Vector3(1, 0, -10));
    ExpectNear(sideways.direction, Vector3(99, 0, 0), 1e-2f);
}

TEST_F(RendererTest, ApplyMakesTheCameraCurrent)
{
    cDirectXGraphics* graphics = Created(FullScreen(1024, 768));
    gfx::Device& device = *gDeviceBlock.Device;
    cViewCamera camera;
    camera.SetOrtho(0, 0, 1024, 768, 1, 2000);
    camera.SetWorldMatrix(Placement(0, 0, -1800));
    camera.depthTest = false;
    camera.SetClipBox(true, BoundingBox(Vector3(0, 0, 0), Vector3(100, 100, 1)));
    Matrix4 world;
    world.SetTranslation(Vector3(5, 0, 0));
    // Set before the camera is applied, because Apply combines the current world matrix with its
    // own two.
    graphics->SetWorldTransform(world);

    graphics->BeginFrame();
    EXPECT_EQ(graphics->currentCamera, nullptr);
    // Has to follow BeginFrame, which clears the current camera and turns the depth test back on.
    camera.Apply();
    EXPECT_EQ(graphics->currentCamera, &camera);
    EXPECT_EQ(gDeviceBlock.ViewMatrix, camera.view);
    EXPECT_EQ(gDeviceBlock.ProjectionMatrix, camera.projection);
    EXPECT_EQ(gDeviceBlock.ViewProjectionMatrix, camera.view * camera.projection);
    // Row vectors are multiplied from the left, so world comes first, then view, then projection.
    EXPECT_EQ(gDeviceBlock.WorldViewProjectionMatrix, world * camera.view * camera.projection);
    EXPECT_TRUE(device.GetTransform(gfx::TS::View) == ToDeviceMatrix(camera.view));
    EXPECT_TRUE(device.GetTransform(gfx::TS::Projection) == ToDeviceMatrix(camera.projection));
    EXPECT_EQ(device.GetViewport(), gDeviceBlock.Viewport);
    EXPECT_FALSE(graphics->depthTest);
    EXPECT_EQ(device.GetRenderState(gfx::RS::ZEnable), 0u);
    // 15 sets bits 0 to 3, one for each of the four side planes of the camera's clip box.
    EXPECT_EQ(device.GetRenderState(gfx::RS::ClipPlaneEnable), 15u);
    graphics->EndFrame();
    graphics->BeginFrame();
    EXPECT_EQ(graphics->currentCamera, nullptr) << "cleared at frame start";
    EXPECT_TRUE(graphics->depthTest);
    graphics->EndFrame();
}

// The enabled lights fill slots 0 to count - 1 without gaps, in both the shader arrays and the
// device.
TEST_F(RendererTest, LightSlotsStayPacked)
{
    Created(FullScreen(1024, 768));
    gfx::Device& device = *gDeviceBlock.Device;
    gDeviceBlock.ShadersEnabled = true;
    cDirectXLight lights[5];
    for (int i = 0; i < 5; ++i)
    {
        // Red value and x position both encode the light's number, so a slot's contents show which
        // light it holds.
        lights[i].SetDiffuse(0.1f * static_cast<float>(i), 0, 0, 1);
        lights[i].SetTransform(Placement(static_cast<float>(i), 0, 0));
        lights[i].Enable();
    }
    EXPECT_EQ(lights[4].slot, -1) << "a fifth light is not enabled";
    EXPECT_EQ(gDeviceBlock.EnabledLightCount, 4);
    EXPECT_FALSE(device.GetLightEnable(4));

    // Disabling a light in the middle moves the last one into its slot.
    lights[1].Disable();
    EXPECT_EQ(gDeviceBlock.EnabledLightCount, 3);
    EXPECT_EQ(lights[3].slot, 1);
    EXPECT_EQ(gDeviceBlock.LightPositions[1][0], 3.0f);
    EXPECT_NEAR(gDeviceBlock.LightColors[1][0], 0.3f, 1e-6f);
    EXPECT_EQ(gDeviceBlock.LightPositions[1][3], 1.0f);
    EXPECT_TRUE(device.GetLightEnable(1));
    EXPECT_FALSE(device.GetLightEnable(3));
    gfx::Light stored;
    ASSERT_EQ(device.GetLight(1, stored), gfx::Result::Ok);
    EXPECT_EQ(stored.position.x, 3.0f);

    lights[4].Enable();
    EXPECT_EQ(lights[4].slot, 3);

    // A then B enabled, B disabled, C enabled: C takes slot 1.
    for (cDirectXLight& light : lights)
    {
        // Light 1 is already disabled here. The count still has to end at 0, so disabling such a
        // light must not lower it again.
        light.Disable();
    }
    EXPECT_EQ(gDeviceBlock.EnabledLightCount, 0);
    lights[0].Enable();
    lights[1].Enable();
    lights[1].Disable();
    lights[2].Enable();
    EXPECT_EQ(lights[2].slot, 1);

    cDirectXLight spot;
    EXPECT_EQ(spot.light.range, 1000.0f);
    EXPECT_EQ(spot.light.attenuation0, 1.0f);
    spot.SetType(1);
    EXPECT_EQ(spot.light.type, gfx::LightType::Spot);
    spot.SetType(7);
    // A number without a type of its own falls back to directional.
    EXPECT_EQ(spot.light.type, gfx::LightType::Directional);
}

TEST_F(RendererTest, DepthSurfaceCopiesTheDefaultOne)
{
    Created(FullScreen(1024, 768));
    gfx::Device& device = *gDeviceBlock.Device;
    // Size and format are taken from the device's default depth surface.
    cDepthSurface depth;
    EXPECT_EQ(depth.width, 1024u);
    EXPECT_EQ(depth.height, 768u);
    EXPECT_EQ(depth.format, gfx::Format::D24S8);
    ASSERT_TRUE(depth.surface);
    EXPECT_TRUE(gDeviceBlock.DeviceResourceList.Contains(&depth));
    // Bound on purpose: a device reset needs the surface released, so losing the device must also
    // put the default one back in its place.
    device.SetDepthStencilSurface(depth.surface.Get());
    depth.OnLostDevice();
    EXPECT_FALSE(depth.surface);
    EXPECT_EQ(device.GetDepthStencilSurface(), gDeviceBlock.DefaultDepthSurface);
    depth.OnResetDevice();
    EXPECT_TRUE(depth.surface);
    Calls().Clear();
    cDepthSurface::ClearDepth();
    // Flag 2 clears depth alone, to 1, and leaves colour and stencil untouched.
    EXPECT_TRUE(Calls().HasCallSequence({"Clear(2,0,1,0)"}));
}

} // namespace
} // namespace renderer_test
