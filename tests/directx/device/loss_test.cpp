// A whole device loss and reset with every kind of device resource alive:
// nothing may block the reset, and the next frame must draw right.
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "engine/source/directx/device/depth_surface.h"
#include "engine/source/directx/device/directx_light.h"
#include "engine/source/directx/device/view_camera.h"
#include "tests/directx/device/renderer_fixture.h"
#include "tests/platform/gfx/gfx_test_util.h"

namespace renderer_test
{
namespace
{

using gfx::test::VtxColTex;

// Each test creates a full-screen renderer, builds resources, takes the device away by focus
// change, injected failure, simulated loss or repeated resets, and then checks what came back.
// Resources that a reset must release and make again are entered in
// gDeviceBlock.DeviceResourceList, which the tests count and query. Vertex contents do not come
// back with a dynamic buffer: it reports contentsLost until Fill assigns new data. The renderer
// has to be created before a Scene, because the scene's members make their surfaces and buffers on
// its device.
constexpr uint32_t kColorTex = gfx::kFvfXyz | gfx::kFvfDiffuse | gfx::kFvfTex1;

// Everything a scene holds across a reset.
struct Scene
{
    Scene()
    {
        // The buffer is marked dynamic before Fill stores anything in it. This is what puts it
        // among the resources a reset makes again, unlike the static one with the same format and
        // data.
        dynamicVertices.SetDynamic(true);
        dynamicVertices.SetFormat(static_cast<int32_t>(kColorTex), nullptr, 0);
        staticVertices.SetFormat(static_cast<int32_t>(kColorTex), nullptr, 0);
        Fill(0xFFFF0000);
        indices.SetCount(6);
        renderTarget.reset(CreateRenderTargetTexture());
        light.Enable();
    }
    void Fill(uint32_t color)
    {
        // The quad overshoots a 64 x 64 target by 10 units on each side, so a full picture
        // comparison never depends on how edges are rasterized. Its depth of 0.5 lies inside the 0
        // to 1 range of the test camera.
        const std::vector<VtxColTex> quad = gfx::test::ColorQuad(-10, 74, 74, -10, 0.5f, color);
        dynamicVertices.Assign(quad.data(), static_cast<uint32_t>(quad.size()));
        staticVertices.Assign(quad.data(), static_cast<uint32_t>(quad.size()));
    }

    cVertexBuffer dynamicVertices;
    cVertexBuffer staticVertices;
    cIndexBuffer indices;
    std::unique_ptr<cDirectXTexture> renderTarget;
    cDepthSurface depth;
    cDirectXLight light;
};

TEST_F(RendererTest, LossAndResetWithEveryResourceAlive)
{
    cDirectXGraphics* graphics = Created(FullScreen(1024, 768));
    gfx::Device& device = *gDeviceBlock.Device;
    Scene scene;
    // Two nested pushes need two separate targets. The pops hand them back without destroying
    // them, so both are still alive, and still listed, when the device goes.
    graphics->PushRenderTarget();
    graphics->PushRenderTarget();
    graphics->PopRenderTarget();
    graphics->PopRenderTarget();
    ASSERT_TRUE(scene.depth.surface);
    device.SetDepthStencilSurface(scene.depth.surface.Get());
    // Kept only to compare identity after the reset; the scene still owns the buffer.
    const gfx::VertexBuffer* staticBuffer = scene.staticVertices.buffer.Get();
    // One dynamic buffer, one depth surface, the scene's own texture and the two pushed targets
    // make 5. The static vertex buffer and the index buffer are not in the list.
    EXPECT_EQ(gDeviceBlock.DeviceResourceList.Size(), 5u)
        << "the dynamic buffer, the depth surface and three render targets";

    // Full screen: the device goes with the focus and comes back with it.
    graphics->OnActivate(0);
    EXPECT_EQ(device.TestCooperativeLevel(), gfx::Result::DeviceLost);
    // Clearing here leaves only the calls made by the activation, so the sequence below proves
    // that render states are sent again after the reset and not merely at creation.
    Calls().Clear();
    graphics->OnActivate(1);
    ASSERT_EQ(device.TestCooperativeLevel(), gfx::Result::Ok) << "reset on activation";
    EXPECT_TRUE(Calls().HasCallSequence({"Reset(1024,768)", "SetRenderState(ZEnable,1)"}));

    EXPECT_TRUE(scene.dynamicVertices.contentsLost);
    ASSERT_TRUE(scene.dynamicVertices.buffer) << "made again with its capacity";
    EXPECT_EQ(scene.dynamicVertices.count, 6u);
    EXPECT_EQ(scene.staticVertices.buffer.Get(), staticBuffer) << "managed buffers are untouched";
    EXPECT_FALSE(scene.staticVertices.contentsLost);
    EXPECT_TRUE(scene.renderTarget->texture);
    EXPECT_TRUE(scene.depth.surface);
    // The scene's depth surface was current before the loss. The reset goes back to the default
    // one, so code that wants its own surface has to set it again.
    EXPECT_EQ(device.GetDepthStencilSurface(), gDeviceBlock.DefaultDepthSurface);
    EXPECT_EQ(graphics->renderTargets.size(), 2u);
    ASSERT_TRUE(graphics->renderTargets[0]->texture);
    EXPECT_EQ(graphics->renderTargets[0]->texture->GetLevelDesc(0).width, 1024u);
    EXPECT_EQ(device.GetRenderTarget(0), graphics->backBuffer);
    EXPECT_EQ(device.GetSamplerState(0, gfx::SAMP::MinFilter), graphics->defaultFilter);

    // Assigning new vertices is what ends the contentsLost state; the reset alone leaves it set.
    scene.Fill(0xFF00FF00);
    EXPECT_FALSE(scene.dynamicVertices.contentsLost);
    // Nothing of the scene blocks a further reset either.
    EXPECT_TRUE(graphics->Reset(graphics->appliedSettings));
    EXPECT_EQ(device.TestCooperativeLevel(), gfx::Result::Ok);
}

TEST_F(RendererTest, ResourcesMadeWhileLostWaitForTheReset)
{
    cDirectXGraphics* graphics = Created(FullScreen(1024, 768));
    gfx::Device& device = *gDeviceBlock.Device;
    // Exactly one reset fails. The list then stays in its lost state until the second Reset call
    // below succeeds.
    device.InjectResetFailures(1);
    EXPECT_FALSE(graphics->Reset(graphics->appliedSettings));
    EXPECT_TRUE(gDeviceBlock.DeviceResourceList.AreResourcesLost());

    // Made on the loader thread, say, between a failed reset and the next one.
    cVertexBuffer dynamicVertices(static_cast<int32_t>(kColorTex), nullptr, 0);
    dynamicVertices.SetDynamic(true);
    // While the resources are lost, Reserve makes no buffer. The request is remembered, and the
    // successful reset turns it into a real one.
    dynamicVertices.Reserve(12);
    cDepthSurface depth;
    std::unique_ptr<cDirectXTexture> target(CreateRenderTargetTexture());
    EXPECT_FALSE(dynamicVertices.buffer);
    EXPECT_FALSE(depth.surface);
    EXPECT_FALSE(target->texture);
    // The target is listed although it has no texture yet; being listed is how the reset finds it.
    EXPECT_TRUE(gDeviceBlock.DeviceResourceList.Contains(target.get()));

    EXPECT_TRUE(graphics->Reset(graphics->appliedSettings)) << "nothing made meanwhile blocks it";
    EXPECT_TRUE(dynamicVertices.buffer);
    EXPECT_TRUE(depth.surface);
    EXPECT_TRUE(target->texture);
}

TEST_F(RendererTest, FrameAfterALossDrawsTheRefilledBuffer)
{
    const std::vector<gfx::DisplayMode> modes = {{64, 64, 60, gfx::Format::X8R8G8B8}};
    cDirectXGraphics* graphics = Created(FullScreen(64, 64), 1280, 1024, modes, true);
    // This has to come before the device is dereferenced: without a GL context Created returns
    // null and no device was made.
    REQUIRE_GL(graphics);
    gfx::Device& device = *gDeviceBlock.Device;
    Scene scene;
    graphics->PushRenderTarget();
    graphics->PopRenderTarget();
    cViewCamera camera;
    // One unit is one pixel here, so At(32, 32) reads the point (32, 32) of the quad.
    camera.SetOrtho(0, 0, 64, 64, 0, 1);

    // BeginFrame clears to black, so any other colour read back was drawn in this very frame. The
    // two triangles use up the quad's 6 vertices.
    auto frame = [&](cVertexBuffer& vertices)
    {
        graphics->BeginFrame();
        camera.Apply();
        graphics->SetWorldTransform(Matrix4());
        vertices.Bind();
        graphics->DrawTriangles(0, 2, 1, 1, 1, 1);
        gfx::test::Image image = gfx::test::ReadBack(device, graphics->backBuffer.Get());
        graphics->EndFrame();
        return image;
    };
    EXPECT_EQ(frame(scene.dynamicVertices).At(32, 32), 0xFFFF0000u) << "before the loss";

    device.SimulateLoss();
    device.SimulateRestore();
    graphics->OnActivate(1);
    ASSERT_EQ(device.TestCooperativeLevel(), gfx::Result::Ok);
    ASSERT_TRUE(scene.dynamicVertices.contentsLost);
    // With six zero vertices both triangles shrink to a point, and the cleared black stays.
    EXPECT_EQ(frame(scene.dynamicVertices).At(32, 32), 0xFF000000u)
        << "a buffer nobody refilled draws nothing (its fresh contents are zero)";

    scene.Fill(0xFF00FF00);
    const gfx::test::Image image = frame(scene.dynamicVertices);
    EXPECT_TRUE(gfx::test::ImagesMatch("refilled-after-reset", image,
                                       gfx::test::Image::Filled(64, 64, 0xFF00FF00), 0));
    EXPECT_EQ(frame(scene.staticVertices).At(10, 50), 0xFF00FF00u);
}

} // namespace
} // namespace renderer_test

namespace renderer_test
{
namespace
{

TEST_F(RendererTest, ResetsNeverMeetHalfMadeResourcesOfAnotherThread)
{
    cDirectXGraphics* graphics = Created(FullScreen(1024, 768));
    std::atomic<bool> done{false};
    std::thread loader(
        [&]
        {
            // The resources die at the end of each round, so resets meet both their making and
            // their destruction. The capacity runs from 4 to 10: round 6 reserves 10, round 7
            // starts again at 4.
            for (int round = 0; round < 200; ++round)
            {
                cVertexBuffer vertices(static_cast<int32_t>(kColorTex), nullptr, 0);
                vertices.SetDynamic(true);
                vertices.Reserve(static_cast<uint32_t>(4 + round % 7));
                cDepthSurface depth;
                std::unique_ptr<cDirectXTexture> target(new cDirectXTexture);
                target->Create(16, 16, 2, gfx::Pool::Default, true);
            }
            done = true;
        });
    int resets = 0;
    // Runs until the loader has finished, and for at least 20 resets even if it finishes early.
    while (!done || resets < 20)
    {
        ASSERT_TRUE(graphics->Reset(graphics->appliedSettings)) << "after " << resets << " resets";
        ++resets;
    }
    // The thread must be joined before its object is destroyed. By then the last round's resources
    // are gone too, so the list has to be empty.
    loader.join();
    EXPECT_TRUE(gDeviceBlock.DeviceResourceList.IsEmpty());
}

} // namespace
} // namespace renderer_test
