#include <gtest/gtest.h>

#include "tests/cursor/cursor_fixture.h"
#include "tests/platform/gfx/gfx_test_util.h"

namespace cursor_test
{
namespace
{

TEST_F(CursorTest, TheArrowIsDrawnWhiteWithItsTipAtTheMouse)
{
    cDirectXGraphics* graphics =
        Created(FullScreen(1024, 768), 1280, 1024, renderer_test::DefaultModes(), true);
    REQUIRE_GL(graphics);
    const std::string arrow = LoadNamed(MakeCursorModel(""));
    cCursorManager* cursor = NewCursor();
    cursor->SetImage("cursor", arrow);
    cursor->Select("cursor");
    cursor->Show(true);
    MoveMouse(100, 100);

    graphics->BeginFrame();
    cursor->Draw();
    const gfx::test::Image image = gfx::test::ReadBack(*gDeviceBlock.Device, graphics->backBuffer.Get());
    graphics->EndFrame();

    // Inside the head, just below and right of the tip.
    EXPECT_EQ(image.At(103, 106), 0xFFFFFFFFu);
    // Left of the tip, and right of the head's upper edge.
    EXPECT_EQ(image.At(97, 106) & 0x00FFFFFFu, 0u);
    EXPECT_EQ(image.At(112, 102) & 0x00FFFFFFu, 0u);
}

} // namespace
} // namespace cursor_test
