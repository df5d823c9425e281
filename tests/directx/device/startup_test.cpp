// The main's renderer step on the real application window: the display's
// adapter, OpenGL on the window's context, a cleared frame, and a full-screen
// focus loss survived.
#include <gtest/gtest.h>

#include "engine/source/directx/device/directx_graphics.h"
#include "engine/sources/win32/application/win32_application.h"
#include "tests/platform/gfx/gfx_test_util.h"
#include "tests/platform/gfx/support/gl_test_context.h"

namespace
{

TEST(RendererStartup, ClearedFramesOnTheApplicationWindow)
{
    cWin32Application* application = cWin32Application::Instance();
    AppStartInfo info;
    if (!application->CreateAppWindow(info, "pl_renderer_test", "Loading..."))
    {
        if (gfx::test::AllowNoGl())
        {
            GTEST_SKIP() << "no window";
        }
        FAIL() << "the application window is needed";
    }
    cDirectXGraphics* graphics = cDirectXGraphics::Instance();
    graphics->SetScreenRect(0, 0, 1024, 768);
    VideoSettings settings; // 1024 x 768, full screen, as the defaults say
    ASSERT_TRUE(graphics->Create(settings));
    if (application->clientRect.right == 1024 && application->clientRect.bottom == 768)
    {
        graphics->defaultFilter = gfx::kFilterNone;
        graphics->SetTextureFilter(graphics->defaultFilter);
    }
    graphics->InitShaders(0x200, 0x200);
    ASSERT_NE(gDeviceBlock.Device, nullptr);
    EXPECT_EQ(gDeviceBlock.Device->GetBackendKind(), gfx::BackendKind::OpenGL);
    EXPECT_EQ(graphics->presentParameters.width, 1024u);
    EXPECT_EQ(graphics->presentParameters.height, 768u);
    EXPECT_EQ(graphics->screenWidth, 1024);

    gfx::Device& device = *gDeviceBlock.Device;
    ASSERT_EQ(device.ColorFill(graphics->backBuffer.Get(), 0xFF2040FF), gfx::Result::Ok);
    graphics->BeginFrame();
    const gfx::test::Image cleared = gfx::test::ReadBack(device, graphics->backBuffer.Get());
    graphics->EndFrame();
    EXPECT_EQ(cleared.At(512, 384), 0xFF000000u);
    EXPECT_EQ(cleared.At(0, 767), 0xFF000000u);

    // Focus lost while full screen loses the device; the activation resets it.
    graphics->OnActivate(0);
    EXPECT_EQ(device.TestCooperativeLevel(), gfx::Result::DeviceLost);
    graphics->BeginFrame();
    graphics->EndFrame();
    graphics->OnActivate(1);
    EXPECT_EQ(device.TestCooperativeLevel(), gfx::Result::Ok);
    graphics->BeginFrame();
    EXPECT_EQ(gfx::test::ReadBack(device, graphics->backBuffer.Get()).At(100, 100), 0xFF000000u);
    graphics->EndFrame();

    // The renderer goes first, as at shut-down; the window and its context
    // stay for the rest of the program (the GL driver keeps a little memory
    // of every context it has destroyed).
    delete graphics;
}

} // namespace
