// The options window on the game's GL device (offscreen video driver):
// its panel's pixels where its model is, and the clear colour outside, and
// the close click still closing it.

#include <gtest/gtest.h>

#include "engine/source/directx/device/device_block.h"
#include "engine/source/directx/device/directx_graphics.h"
#include "tests/gui/options_scene_support.h"
#include "tests/platform/gfx/gfx_test_util.h"
#include "tests/platform/gfx/support/gl_test_context.h"

namespace gui_test
{
namespace
{

class OptionsPixelTest : public GuiTest
{
protected:
    OptionsPixelTest() : GuiTest(GlDevice()) {}

    // The shared test context's OpenGL device; null without a context.
    static const gfx::DeviceDesc* GlDevice()
    {
        static gfx::DeviceDesc description;
        description.backend = gfx::BackendKind::OpenGL;
        description.context = gfx::test::SharedGlContext();
        return description.context != nullptr ? &description : nullptr;
    }

    void SetUp() override
    {
        if (GlDevice() == nullptr)
        {
            if (gfx::test::AllowNoGl())
            {
                GTEST_SKIP() << "no GL context";
            }
            FAIL() << "no GL context";
        }
        GuiTest::SetUp();
        Mount();
    }

    // The frame's passes, then the back buffer read before the frame ends.
    gfx::test::Image DrawFrame()
    {
        cDirectXGraphics* graphics = harness.graphics;
        graphics->BeginFrame();
        gDeviceBlock.Device->Clear(gfx::kClearTarget | gfx::kClearZ, 0xFF000000, 1.0f, 0);
        harness.manager->Render();
        gfx::test::Image image = gfx::test::ReadBack(*gDeviceBlock.Device, graphics->backBuffer.Get());
        graphics->EndFrame();
        return image;
    }
};

TEST_F(OptionsPixelTest, ThePanelIsDrawnWhereItsModelIsAndCloseStillCloses)
{
    OptionsWindow* window = ShowOptions(*this, Scene("options"), recorder);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->GetState(), cWindow::kWorking);
    const gfx::test::Image image = DrawFrame();
    // Client pixels, y down. The panel spans 272..752 by 20..540; inside
    // it, away from every control, its dark blue fill.
    const uint32_t inside = image.At(300, 496);
    EXPECT_NE(inside & 0x00FFFFFFu, 0u);
    EXPECT_GT(inside & 0xFFu, (inside >> 16) & 0xFFu) << std::hex << inside;
    // Outside the panel: the clear colour.
    EXPECT_EQ(image.At(100, 100) & 0x00FFFFFFu, 0u);
    EXPECT_EQ(image.At(900, 700) & 0x00FFFFFFu, 0u);

    harness.MoveMouse(static_cast<int>(kCloseX), GameHarness::kScreenHeight - static_cast<int>(kCloseY));
    harness.Frame();
    harness.MouseDown();
    harness.Frame();
    harness.MouseUp();
    harness.Frames(30);
    EXPECT_EQ(recorder.Text(), "root/camera/Options Menu/window_options/close:on_click\n");
    EXPECT_EQ(window->GetState(), cWindow::kClosed);
    const gfx::test::Image after = DrawFrame();
    EXPECT_EQ(after.At(300, 600) & 0x00FFFFFFu, 0u);
}

} // namespace
} // namespace gui_test
