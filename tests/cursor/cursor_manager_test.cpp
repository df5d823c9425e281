/*
 * Drives the cursor manager through its public calls and checks where its result goes: the draws
 * recorded by the graphics device and the cursor set on the application's window. A test selects
 * an image by name, chooses a mode and the shown state, then runs one frame or one update. The
 * manager, the application and the input manager are single instances, so each case that needs a
 * clean state builds a new manager. Fake window cursors must be taken out of the manager before it
 * is deleted.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/source/directx/geometry/anim_controller.h"
#include "tests/cursor/cursor_fixture.h"

namespace cursor_test
{
namespace
{

// Stand-ins for window-system cursors: never handed to the video system,
// which these tests do not start.
plat::Cursor* FakeCursor(uintptr_t value)
{
    return reinterpret_cast<plat::Cursor*>(value);
}

class CursorManagerTest : public CursorTest
{
protected:
    // The base fixture comes first, as the recording device and the model build on what it sets
    // up. The recorder lets the tests read each draw's matrix and render states without looking at
    // pixels.
    void SetUp() override
    {
        CursorTest::SetUp();
        graphics = Recording();
        arrowModel = LoadNamed(MakeCursorModel(""));
    }

    // "cursor" and "demolish" with hot spots, "plain" without one, "empty"
    // naming a model that does not exist.
    cCursorManager* FilledCursor()
    {
        // NewCursor deletes the manager before it, so a pointer from an earlier call is dead once
        // this one returns. That is what lets the tests call it once per case.
        cCursorManager* cursor = NewCursor();
        cursor->SetImage("cursor", arrowModel);
        cursor->SetHotSpot("cursor", Vector3(1.0f, 2.0f, 0.0f));
        cursor->SetImage("demolish", arrowModel);
        cursor->SetHotSpot("demolish", Vector3(-16.0f, 16.0f, 0.0f));
        cursor->SetImage("plain", arrowModel);
        cursor->SetImage("empty", "no_such_model");
        cursor->SetHotSpot("empty", Vector3(5.0f, 5.0f, 0.0f));
        return cursor;
    }

    // One frame with only the cursor; answers its draws.
    std::vector<gfx::RecordedDraw> DrawFrame(cCursorManager* cursor)
    {
        // The calls are cleared after BeginFrame, so what it records is not counted, and the draws
        // are copied before EndFrame can add more. The copy also outlives the next Clear.
        graphics->BeginFrame();
        Calls().Clear();
        cursor->Draw();
        std::vector<gfx::RecordedDraw> draws = Calls().draws;
        graphics->EndFrame();
        return draws;
    }

    cDirectXGraphics* graphics = nullptr;
    std::string arrowModel;
};

TEST_F(CursorManagerTest, SelectTakesKnownImagesAndKeepsTheHotSpotWhenANameHasNone)
{
    struct Case
    {
        std::vector<std::string> selects;
        const char* image; // null: none
        Vector3 hotSpot;
    };
    // The last name is kept even when it is unknown, but the image and hot spot change only as far
    // as the name has them. "cursor" then "plain" shows plain's image at cursor's (1, 2); "cursor"
    // then "unknown" keeps both from cursor. "unknown" alone leaves no image and a zero hot spot.
    const Case cases[] = {
        {{"demolish"}, "demolish", Vector3(-16, 16, 0)},     {{"cursor", "plain"}, "plain", Vector3(1, 2, 0)},
        {{"cursor", "unknown"}, "cursor", Vector3(1, 2, 0)}, {{"unknown"}, nullptr, Vector3(0, 0, 0)},
        {{"demolish", "empty"}, "empty", Vector3(5, 5, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.selects.back());
        cCursorManager* cursor = FilledCursor();
        for (const std::string& name : c.selects)
        {
            cursor->Select(name);
        }
        EXPECT_EQ(cursor->currentName, c.selects.back());
        // Compared by address: the current image points into the manager's own entry for that
        // name. "empty" has such an entry too, although its model does not exist.
        const cGeometry* expected = c.image != nullptr ? &cursor->images.at(c.image)->geometry : nullptr;
        EXPECT_EQ(cursor->currentImage, expected);
        EXPECT_EQ(cursor->hotSpot.x, c.hotSpot.x);
        EXPECT_EQ(cursor->hotSpot.y, c.hotSpot.y);
    }
}

TEST_F(CursorManagerTest, DrawPlacesTheImageAtTheMousePlusItsHotSpotUnlitWithoutDepthAndRestoresBoth)
{
    struct Case
    {
        const char* name;
        float mouseX, mouseY;
        // The logical screen has y upwards, the mouse y downwards.
        float worldX, worldY;
        bool depthBefore, lightingBefore;
    };
    // The height is 768, so a mouse y of 200 becomes 568, and the hot spot's 2 makes 570; x is 100
    // + 1. For "demolish" at the origin that gives 0 - 16 and 768 + 16 = 784, and at 512, 384 it
    // gives 496 and 400.
    const Case cases[] = {
        {"cursor", 100, 200, 101, 570, true, true},
        {"plain", 100, 200, 101, 570, false, true},
        {"demolish", 0, 0, -16, 784, true, false},
        {"demolish", 512, 384, 496, 400, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.mouseX) + ", " +
                     std::to_string(c.mouseY));
        cCursorManager* cursor = FilledCursor();
        // Selected first in each case so that "plain", which has no hot spot, takes over the one
        // of "cursor" and lands on the same point.
        cursor->Select("cursor");
        cursor->Select(c.name);
        cursor->Show(true);
        MoveMouse(c.mouseX, c.mouseY);
        graphics->BeginFrame();
        // Set inside the frame, just before the draw. The four cases go through all combinations,
        // so restoring to a fixed value would not pass.
        graphics->SetDepthTest(c.depthBefore);
        graphics->SetLighting(c.lightingBefore);
        Calls().Clear();
        cursor->Draw();
        ASSERT_EQ(Calls().draws.size(), 1u);
        const gfx::RecordedDraw& draw = Calls().draws[0];
        EXPECT_NEAR(draw.world.m[3][0], c.worldX, 1e-2f);
        EXPECT_NEAR(draw.world.m[3][1], c.worldY, 1e-2f);
        EXPECT_NEAR(draw.world.m[3][2], -5.0f, 1e-4f);
        EXPECT_EQ(draw.renderStates[static_cast<uint32_t>(gfx::RS::ZEnable)], 0u);
        EXPECT_EQ(draw.renderStates[static_cast<uint32_t>(gfx::RS::Lighting)], 0u);
        // Both places are checked: the value the graphics object remembers and the state the
        // device really has. If only one were restored, the two would disagree for whatever is
        // drawn next.
        EXPECT_EQ(graphics->depthTest, c.depthBefore);
        EXPECT_EQ(graphics->lighting, c.lightingBefore);
        EXPECT_EQ(gDeviceBlock.Device->GetRenderState(gfx::RS::ZEnable), c.depthBefore ? 1u : 0u);
        EXPECT_EQ(gDeviceBlock.Device->GetRenderState(gfx::RS::Lighting), c.lightingBefore ? 1u : 0u);
        graphics->EndFrame();
    }
}

TEST_F(CursorManagerTest, ModesDecideBetweenTheDrawnImageTheArrowAndAHardwareCursor)
{
    plat::Cursor* const arrow = FakeCursor(0x1000);
    plat::Cursor* const hardware = FakeCursor(0x2000);
    enum Window
    {
        kNone,
        kArrow,
        kHardware
    };
    struct Case
    {
        const char* what;
        bool systemCursor, hardwareMode, hasHardwareCursor, shown;
        size_t draws;
        Window window;
    };
    // The order of the choice: when hidden, nothing appears anywhere. Otherwise a hardware cursor
    // of the name wins in hardware mode, then the system arrow if that option is on, then the
    // drawn image. Drawn and window cursor exclude each other, so one of the last two columns is
    // empty in each row.
    const Case cases[] = {
        {"drawn, shown", false, false, false, true, 1, kNone},
        {"drawn, hidden", false, false, false, false, 0, kNone},
        {"system arrow, shown", true, false, false, true, 0, kArrow},
        {"system arrow, hidden", true, false, false, false, 0, kNone},
        {"hardware, shown", false, true, true, true, 0, kHardware},
        {"hardware, hidden", false, true, true, false, 0, kNone},
        // Without a window-system cursor of the name the drawn one stands in.
        {"hardware without a cursor, shown", false, true, false, true, 1, kNone},
        {"hardware without a cursor, system arrow", true, true, false, true, 0, kArrow},
        // A hardware cursor outranks the system-arrow option.
        {"hardware and system arrow", true, true, true, true, 0, kHardware},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        app->arrowCursor = arrow;
        // The window starts with a third cursor, so an expected null shows that the manager took
        // it away and did not merely leave the window as it was.
        app->SetCursor(FakeCursor(0x3000));
        cCursorManager* cursor = FilledCursor();
        if (c.hasHardwareCursor)
        {
            cursor->SetSystemCursor("cursor", hardware);
        }
        cursor->Select("cursor");
        cursor->UseSystemCursor(c.systemCursor);
        cursor->SetHardwareMode(c.hardwareMode);
        cursor->Show(c.shown);
        EXPECT_EQ(DrawFrame(cursor).size(), c.draws);
        const plat::Cursor* expected = c.window == kArrow      ? arrow
                                       : c.window == kHardware ? hardware
                                                               : nullptr;
        EXPECT_EQ(app->cursor, expected);
        if (c.hasHardwareCursor)
        {
            // Not destroyed with the manager: it is no real cursor.
            cursor->systemCursors.clear();
        }
    }
}

TEST_F(CursorManagerTest, HardwareModeOnAndOffAgainRestoresTheDrawnCursorWithItsNameAndShownState)
{
    cCursorManager* cursor = FilledCursor();
    plat::Cursor* const hardware = FakeCursor(0x2000);
    cursor->SetSystemCursor("demolish", hardware);
    cursor->Select("demolish");
    cursor->Show(true);

    cursor->SetHardwareMode(true);
    EXPECT_EQ(app->cursor, hardware);
    EXPECT_TRUE(DrawFrame(cursor).empty());
    // Unchanged: nothing happens.
    app->SetCursor(nullptr);
    // The window cursor was cleared by hand just before. It stays cleared, which shows that
    // setting the same mode again does not apply the cursor a second time.
    cursor->SetHardwareMode(true);
    EXPECT_EQ(app->cursor, nullptr);
    app->SetCursor(hardware);

    // A name without a hardware cursor falls back to the drawn one.
    cursor->Select("cursor");
    // Without a hardware cursor for the name the window's is removed, so that it does not show
    // along with the drawn one.
    EXPECT_EQ(app->cursor, nullptr);
    EXPECT_EQ(DrawFrame(cursor).size(), 1u);
    cursor->Select("demolish");
    EXPECT_EQ(app->cursor, hardware);

    cursor->SetHardwareMode(false);
    EXPECT_EQ(cursor->currentName, "demolish");
    EXPECT_TRUE(cursor->shown);
    EXPECT_EQ(app->cursor, nullptr);
    MoveMouse(100, 200);
    const std::vector<gfx::RecordedDraw> draws = DrawFrame(cursor);
    ASSERT_EQ(draws.size(), 1u);
    // The mouse at 100 plus the hot spot's -16 is 84: the hot spot of "demolish" is back too,
    // after "cursor" had replaced it with 1.
    EXPECT_NEAR(draws[0].world.m[3][0], 84.0f, 1e-2f);
    // Emptied before the fixture deletes the manager, which would otherwise destroy a made-up
    // pointer.
    cursor->systemCursors.clear();
}

TEST_F(CursorManagerTest, AnImageWithoutItsModelDrawsNothingAndChangesNoState)
{
    cCursorManager* cursor = FilledCursor();
    cursor->Select("empty");
    cursor->Show(true);
    graphics->BeginFrame();
    graphics->SetLighting(true);
    Calls().Clear();
    cursor->Draw();
    EXPECT_TRUE(Calls().draws.empty());
    // Lighting and depth test are still on, as they were before the call; a normal cursor draw
    // needs both off.
    EXPECT_TRUE(graphics->lighting);
    EXPECT_TRUE(graphics->depthTest);
    graphics->EndFrame();
}

TEST_F(CursorManagerTest, UpdateAdvancesAPlayingImageAndRewritesAPausedOneAfterAReset)
{
    cCursorManager* cursor = NewCursor();
    cursor->SetImage("busy", LoadNamed(MakeMorphModel("")));
    cursor->Select("busy");
    cAnimController* controller = cursor->currentImage->GetController();
    ASSERT_NE(controller, nullptr);
    PlayRequest request;
    request.name = "wave";
    controller->Play(0, request);
    ASSERT_TRUE(controller->IsPlaying());
    // The time given to Update passes straight to the image's controller: from 0 it reaches 0.25.
    cursor->Update(0.25f);
    EXPECT_NEAR(controller->GetTime(), 0.25f, 1e-4f);

    controller->Stop(0);
    ASSERT_FALSE(controller->IsPlaying());
    const float paused = controller->GetTime();
    // The image has a vertex buffer of its own that the animation's vertices are written to. A
    // paused animation does not write it by itself, so lost contents need a special case.
    cVertexBuffer* own = cursor->currentImage->ownVertexBuffer;
    ASSERT_NE(own, nullptr);
    // Without a reset nothing is written; after one the vertices come back.
    cursor->Update(0.5f);
    own->contentsLost = true;
    cursor->Update(0.5f);
    // The flag set by hand stands for a device reset. Update fills the buffer again for the paused
    // pose, but the 0.5 it was given does not move the time.
    EXPECT_FALSE(own->contentsLost);
    EXPECT_EQ(controller->GetTime(), paused);

    // A hardware cursor leaves the image alone.
    cursor->SetSystemCursor("busy", FakeCursor(0x2000));
    cursor->SetHardwareMode(true);
    controller->Play(0, request);
    // Read after Play, as starting the animation may set the time; only the effect of Update is to
    // be measured.
    const float before = controller->GetTime();
    cursor->Update(0.25f);
    EXPECT_EQ(controller->GetTime(), before);
    cursor->systemCursors.clear();
}

TEST_F(CursorManagerTest, ResetCameraCoversTheRenderersLogicalScreen)
{
    // The logical screen is set before the manager is created, so its camera is laid out for 800 x
    // 600. The image gets no hot spot here, so the position is the mapped mouse alone: 1024 / 1024
    // * 800 = 800.
    graphics->SetScreenRect(0, 0, 800, 600);
    cCursorManager* cursor = NewCursor();
    cursor->SetImage("cursor", arrowModel);
    cursor->Select("cursor");
    cursor->Show(true);
    // The viewport is still the 1024 x 768 of the device: the bottom-right
    // pixel maps to the logical screen's right edge at y 0.
    MoveMouse(1024, 768);
    const std::vector<gfx::RecordedDraw> draws = DrawFrame(cursor);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_NEAR(draws[0].world.m[3][0], 800.0f, 1e-2f);
    EXPECT_NEAR(draws[0].world.m[3][1], 0.0f, 1e-2f);
}

} // namespace
} // namespace cursor_test
