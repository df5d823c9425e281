// The frame-rate line: its measurement once a second, its camera, and its
// draw with font 0 at the top left without depth test.
#include <memory>
#include <string>

#include "engine/source/directx/device/render_math.h"
#include "engine/source/directx/device/view_camera.h"
#include "engine/source/directx/overlay/fps_overlay.h"
#include "tests/directx/device/renderer_fixture.h"
#include "tests/directx/text_draw/text_draw_support.h"

namespace renderer_test
{
namespace
{

class FpsOverlayTest : public RendererTest
{
protected:
    void TearDown() override
    {
        // The font goes before the base class tears the renderer down. Left to the destructor it
        // would outlive that step, since members are destroyed after TearDown.
        font.reset();
        RendererTest::TearDown();
    }

    // Made only by the test that looks at the recorded draw; null in the other, where the reset
    // does nothing.
    std::unique_ptr<text_draw_test::DrawFont> font;
};

TEST_F(FpsOverlayTest, RateIsMeasuredOnceASecondFromTheFramesDrawn)
{
    Created(FullScreen(1024, 768));
    cFpsOverlay overlay(1024, 768, 1, 2000, Vector3(0, 0, 0));
    EXPECT_EQ(overlay.FormatLine(), "FPS=0.00, tri: 0, dip: 0");
    for (int frame = 1; frame <= 10; ++frame)
    {
        // Draw counts the frame and Update adds the time, so the tenth frame is counted before the
        // tenth Update completes the second: 10 frames / 1 s = 10.00.
        overlay.Draw();
        overlay.Update(0.1f);
        if (frame < 10)
        {
            EXPECT_EQ(overlay.FormatLine().substr(0, 9), "FPS=0.00,") << "frame " << frame;
        }
    }
    EXPECT_EQ(overlay.FormatLine().substr(0, 10), "FPS=10.00,");
    EXPECT_EQ(overlay.GetFrameCount(), 0) << "the counters restart";

    // Updates without draws (the flag off) count no frames: the next
    // measurement covers only the frames drawn since.
    for (int frame = 0; frame < 5; ++frame)
    {
        overlay.Update(0.1f);
    }
    for (int frame = 0; frame < 5; ++frame)
    {
        overlay.Draw();
        overlay.Update(0.1f);
    }
    // Ten updates make a second again, but only five of them had a draw: 5 / 1 s = 5.
    EXPECT_FLOAT_EQ(overlay.GetFramesPerSecond(), 5.0f);

    gDeviceBlock.TriangleCount = 1234;
    gDeviceBlock.DrawCallCount = 56;
    // The rate is the last one measured, while both counters are read from the device block when
    // the line is formatted.
    EXPECT_EQ(overlay.FormatLine(), "FPS=5.00, tri: 1234, dip: 56");
}

TEST_F(FpsOverlayTest, LineIsDrawnTopLeftOverEverything)
{
    cDirectXGraphics* graphics = Created(FullScreen(1024, 768));
    font = std::make_unique<text_draw_test::DrawFont>();
    // Starting from font -1 lets the check for font 0 at the end prove that Draw selected it.
    font->Bind()->SetCurrentFont(-1);
    cFpsOverlay overlay(1024, 768, 1, 2000, Vector3(0, 0, 0));

    // The camera maps the logical screen one to one, y up.
    const cViewCamera& camera = overlay.GetCamera();
    const Matrix4 viewProjection = camera.view * camera.projection;
    const Vector3 bottomLeft = TransformCoord(Vector3(0, 0, 0), viewProjection);
    const Vector3 topRight = TransformCoord(Vector3(1024, 768, 0), viewProjection);
    EXPECT_NEAR(bottomLeft.x, -1.0f, 1e-5f);
    EXPECT_NEAR(bottomLeft.y, -1.0f, 1e-5f);
    EXPECT_NEAR(topRight.x, 1.0f, 1e-5f);
    EXPECT_NEAR(topRight.y, 1.0f, 1e-5f);
    // Strictly between 0 and 1, so text at z = 0 is clipped by neither the near nor the far plane.
    EXPECT_GT(bottomLeft.z, 0.0f);
    EXPECT_LT(bottomLeft.z, 1.0f);

    graphics->BeginFrame();
    gDeviceBlock.TriangleCount = 12;
    gDeviceBlock.DrawCallCount = 3;
    // Drops what was recorded so far, so that draws[0] is the overlay's own draw.
    Calls().Clear();
    overlay.Draw();
    ASSERT_EQ(Calls().draws.size(), 1u);
    // Two triangles per visible character: 9 + 4 + 3 + 4 + 1 = 21 characters give 42, and the
    // spaces add none.
    const gfx::RecordedDraw& draw = Calls().draws[0];
    // "FPS=0.00, tri: 12, dip: 3": 21 code units besides the four spaces.
    EXPECT_EQ(draw.primCount, 2u * 21u);
    EXPECT_EQ(draw.renderStates[static_cast<uint32_t>(gfx::RS::ZEnable)], 0u);
    EXPECT_EQ(draw.renderStates[static_cast<uint32_t>(gfx::RS::TextureFactor)], 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(draw.world.m[3][0], 0.0f);
    EXPECT_FLOAT_EQ(draw.world.m[3][1], 768.0f - 8.0f) << "top aligned in the logical screen";
    EXPECT_TRUE(graphics->depthTest) << "the camera's depth test is back";
    EXPECT_EQ(gDeviceBlock.Device->GetRenderState(gfx::RS::ZEnable), 1u);
    // The overlay leaves its own 42 triangles and one draw out of the statistics: the counters
    // still hold 12 and 3.
    EXPECT_EQ(gDeviceBlock.TriangleCount, 12);
    EXPECT_EQ(gDeviceBlock.DrawCallCount, 3);
    EXPECT_EQ(cGraphicsText::Instance()->GetCurrentFont(), 0);
    graphics->EndFrame();
}

} // namespace
} // namespace renderer_test
