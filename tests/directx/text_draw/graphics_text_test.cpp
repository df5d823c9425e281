// The text renderer's device half: the batch draw's states, placement and
// pieces on the recording device, and a small block drawn on the headless
// GL device against an image made here.
#include <memory>
#include <string>
#include <vector>

#include "engine/source/directx/device/view_camera.h"
#include "tests/directx/device/renderer_fixture.h"
#include "tests/directx/text_draw/text_draw_support.h"
#include "tests/platform/gfx/gfx_test_util.h"

namespace renderer_test
{
namespace
{

using text_draw_test::DrawFont;

// Draws text through the real device layer and checks both the calls it makes and the pixels it
// leaves. The tests create a device, bind a font from the fixture and draw between BeginFrame and
// EndFrame. Those on the recording device clear the call list just before a draw, so that draw 0
// is the one under test. Those on the GL device read the back buffer before the frame ends and
// compare it with colours worked out from the same vertices.
constexpr TextColour kOrange{1.0f, 0.5f, 0.0f, 1.0f};

class TextDrawTest : public RendererTest
{
protected:
    // The font owns a device texture, so it is dropped before the base fixture takes its own
    // set-up down.
    void TearDown() override
    {
        font.reset();
        RendererTest::TearDown();
    }

    // Replaces any earlier font. The reference stays valid until the next call or TearDown, and
    // the fixture keeps the ownership.
    DrawFont& MakeFont()
    {
        font = std::make_unique<DrawFont>();
        return *font;
    }

    static uint32_t State(const gfx::RecordedDraw& draw, gfx::RS state)
    {
        return draw.renderStates[static_cast<uint32_t>(state)];
    }

    // Stage 0 is where the glyph texture is combined with the tint.
    static uint32_t Stage0(const gfx::RecordedDraw& draw, gfx::TSS state)
    {
        return draw.stageStates[0][static_cast<uint32_t>(state)];
    }

    static uint32_t MinFilter(const gfx::RecordedDraw& draw)
    {
        return draw.samplerStates[0][static_cast<uint32_t>(gfx::SAMP::MinFilter)];
    }

    std::unique_ptr<DrawFont> font;
    // Layouts made in the tests point into this vector, so it must not be resized between laying a
    // text out and drawing it.
    std::vector<float> storage;
};

TEST_F(TextDrawTest, BlocksAreTintedPlacedAndLeaveTheFrameCounters)
{
    cDirectXGraphics* graphics = Created(FullScreen(1024, 768));
    DrawFont& drawFont = MakeFont();
    cGraphicsText* text = drawFont.Bind();
    graphics->BeginFrame();
    // An identity world, so that the recorded matrix shows nothing but the text's own placement.
    graphics->SetWorldTransform(Matrix4());

    TextLayout layout;
    PrepareTextLayout(layout, storage, 2);
    layout.flags = kTextAlignRight | kTextAlignTop;
    text->LayoutText(0, text->GetTextRect(), layout, u"AB", 0);
    ASSERT_EQ(layout.vertexCount, 8);
    Calls().Clear();
    text->DrawBlock(layout, kOrange);
    ASSERT_EQ(Calls().draws.size(), 1u);
    const gfx::RecordedDraw& draw = Calls().draws[0];
    EXPECT_TRUE(draw.indexed);
    EXPECT_EQ(draw.baseVertex, 0);
    // Two letters make 8 vertices and, at two triangles a quad, 4 primitives.
    EXPECT_EQ(draw.numVertices, 8u);
    EXPECT_EQ(draw.startIndex, 0u);
    EXPECT_EQ(draw.primCount, 4u);
    // The indices come from the quad buffer the graphics object owns, while the vertices come from
    // the text renderer's own buffer.
    EXPECT_EQ(draw.indices, graphics->quadIndexBuffer.buffer.Get());
    EXPECT_EQ(draw.stream, text->GetVertexBuffer().buffer.Get());
    EXPECT_EQ(draw.textures[0], drawFont.texture.device.texture.Get());
    // The tint is carried as one packed constant, alpha first. The green of 0.5 gives 127.5, which
    // is cut to 127 or 0x7F.
    EXPECT_EQ(State(draw, gfx::RS::TextureFactor), 0xFFFF7F00u);
    // A text vertex holds only a position and texture coordinates, so the colour and the alpha
    // both have to come from that constant.
    EXPECT_EQ(Stage0(draw, gfx::TSS::ColorArg2), gfx::kTaTFactor);
    EXPECT_EQ(Stage0(draw, gfx::TSS::AlphaArg2), gfx::kTaTFactor);
    EXPECT_EQ(MinFilter(draw), gfx::kFilterLinear);
    // Top right of the logical screen: x2 - max x, y2 - height.
    EXPECT_FLOAT_EQ(draw.world.m[3][0], 1024.0f - layout.bounds.max.x);
    // This font's line is 8 high, so the top alignment lifts it by 768 - 8.
    EXPECT_FLOAT_EQ(draw.world.m[3][1], 768.0f - 8.0f);
    // Text is left out of the frame's triangle and draw call counts, although a draw was recorded.
    EXPECT_EQ(gDeviceBlock.TriangleCount, 0);
    EXPECT_EQ(gDeviceBlock.DrawCallCount, 0);

    // The placement goes before the current world transform.
    Matrix4 world;
    world.SetTranslation(Vector3(5.0f, 6.0f, 0.0f));
    graphics->SetWorldTransform(world);
    Calls().Clear();
    text->DrawBlock(layout, kOrange);
    ASSERT_EQ(Calls().draws.size(), 1u);
    // Both translations add up: the 5 of the world and the text's shift to the right edge.
    EXPECT_FLOAT_EQ(Calls().draws[0].world.m[3][0], 5.0f + 1024.0f - layout.bounds.max.x);
    EXPECT_FLOAT_EQ(Calls().draws[0].world.m[3][1], 6.0f + 768.0f - 8.0f);

    // "no_filter" fonts are point sampled; placement flags 0 keep the world.
    text->SetFontNoFilter(0, true);
    // The vertices stay as they were laid out. Only the placement reads the flags again at draw
    // time, so 0 leaves the world's 5 and 6 unchanged.
    layout.flags = 0;
    graphics->SetWorldTransform(world);
    Calls().Clear();
    text->DrawBlock(layout, kOrange);
    ASSERT_EQ(Calls().draws.size(), 1u);
    EXPECT_EQ(MinFilter(Calls().draws[0]), gfx::kFilterPoint);
    EXPECT_FLOAT_EQ(Calls().draws[0].world.m[3][0], 5.0f);
    EXPECT_FLOAT_EQ(Calls().draws[0].world.m[3][1], 6.0f);
    graphics->EndFrame();
}

TEST_F(TextDrawTest, LongBatchesAreDrawnInPiecesOfTheIndexRange)
{
    Created(FullScreen(1024, 768));
    DrawFont& drawFont = MakeFont();
    cGraphicsText* text = drawFont.Bind();
    // Ten quads more than one draw can take, so that a short second piece is needed.
    const int quads = kTextQuadsPerDraw + 10;
    // The values do not matter here, as only the counts and offsets of the draws are checked.
    std::vector<float> vertices(static_cast<size_t>(quads) * 4 * kTextFloatsPerVertex, 1.0f);
    TextLayout layout;
    // The layout is filled in by hand, without PrepareTextLayout or LayoutText, so it needs its
    // font set for the draw to find a texture.
    layout.font = &drawFont.font;
    layout.vertices = vertices.data();
    layout.vertexCount = quads * 4;
    cDirectXGraphics::Instance()->BeginFrame();
    Calls().Clear();
    text->DrawBlock(layout, kOrange);
    ASSERT_EQ(Calls().draws.size(), 2u);
    EXPECT_EQ(Calls().draws[0].baseVertex, 0);
    // 16384 quads use the vertices 0 to 65535, exactly the range of a 16-bit index.
    EXPECT_EQ(Calls().draws[0].numVertices, 65536u);
    EXPECT_EQ(Calls().draws[0].primCount, 32768u);
    // The second piece moves the base vertex on and starts again at index 0, so the same quad
    // indices serve both. Its 10 quads are 40 vertices and 20 triangles.
    EXPECT_EQ(Calls().draws[1].baseVertex, 65536);
    EXPECT_EQ(Calls().draws[1].numVertices, 40u);
    EXPECT_EQ(Calls().draws[1].primCount, 20u);
    EXPECT_EQ(Calls().draws[1].startIndex, 0u);
    cDirectXGraphics::Instance()->EndFrame();
}

TEST_F(TextDrawTest, ClippedTextDrawsWithTheWorldPlanesThenRestoresTheClipSpaceOnes)
{
    cDirectXGraphics* graphics = Created(FullScreen(1024, 768));
    DrawFont& drawFont = MakeFont();
    cGraphicsText* text = drawFont.Bind();
    graphics->BeginFrame();
    cViewCamera camera;
    camera.SetOrtho(0, 0, 1024, 768, -1, 1);
    camera.Apply();
    // With shaders on, the device normally holds the clip planes in clip space. Text needs the
    // world space set for its own draw, and this switch is what makes the two differ.
    gDeviceBlock.ShadersEnabled = true;
    // Set after the camera is applied, since planes in clip space depend on the camera's
    // transform.
    graphics->SetClipBox(true, BoundingBox(Vector3(10, 10, -1), Vector3(500, 300, 1)));
    TextLayout layout;
    PrepareTextLayout(layout, storage, 1);
    text->LayoutText(0, text->GetTextRect(), layout, u"C", kTextUnwrapped);
    Calls().Clear();
    text->DrawBlock(layout, kOrange);
    // The planes are set once before the single quad and again after it. Without the second round,
    // whatever is drawn next would be clipped by the wrong set.
    EXPECT_TRUE(
        Calls().HasCallSequence({"SetClipPlane(0)", "SetClipPlane(3)", "DrawIndexedPrimitive(4,0,0,4,0,2)",
                                 "SetClipPlane(0)", "SetClipPlane(3)"}));
    EXPECT_EQ(gDeviceBlock.Device->State().clipPlanes[1][0], graphics->clipPlanes[1].a);
    // Guards the line above: if both sets held the same value, that check would pass even with
    // nothing restored.
    EXPECT_NE(graphics->clipPlanes[1].a, graphics->worldClipPlanes[1].a) << "the two sets differ";
    // The device block is global, so the switch and the clip box are put back for the tests that
    // follow.
    gDeviceBlock.ShadersEnabled = false;
    graphics->SetClipBox(false, BoundingBox());
    graphics->EndFrame();
}

TEST_F(TextDrawTest, DrawTextFillsTheBufferMadeBeforeTheDevice)
{
    // Fonts are bound before the device exists.
    cGraphicsText::Instance();
    Created(FullScreen(1024, 768));
    DrawFont& drawFont = MakeFont();
    cGraphicsText* text = drawFont.Bind();
    cDirectXGraphics::Instance()->BeginFrame();
    Calls().Clear();
    text->DrawText(kTextAlignTop, kOrange, "%s %i", "ABC", 7);
    ASSERT_EQ(Calls().draws.size(), 1u);
    // The space only advances; the 7 is an empty glyph of the table.
    EXPECT_EQ(Calls().draws[0].numVertices, 16u);
    // A, B, C and the empty 7 are four quads, hence 8 triangles. An empty quad is still sent to
    // the device.
    EXPECT_EQ(Calls().draws[0].primCount, 8u);
    // The buffer counts vertices, not quads or bytes.
    EXPECT_EQ(text->GetVertexBuffer().count, 16u);

    cDirectXGraphics::Instance()->EndFrame();

    // The dynamic buffer comes back after a reset.
    gDeviceBlock.Device->SimulateLoss();
    gDeviceBlock.Device->SimulateRestore();
    // Activation is what resets the restored device. The check after it makes sure that the device
    // is usable before anything is drawn.
    cDirectXGraphics::Instance()->OnActivate(1);
    ASSERT_EQ(gDeviceBlock.Device->TestCooperativeLevel(), gfx::Result::Ok);
    cDirectXGraphics::Instance()->BeginFrame();
    Calls().Clear();
    text->DrawText(kTextAlignTop, kOrange, "AB");
    ASSERT_EQ(Calls().draws.size(), 1u);
    // The buffer is asked for again here, because a pointer kept from before the reset could name
    // one that no longer exists.
    EXPECT_EQ(Calls().draws[0].stream, text->GetVertexBuffer().buffer.Get());
    EXPECT_EQ(Calls().draws[0].primCount, 4u);

    // Without the font's texture, or without a current font, nothing is drawn.
    SetTextTextureResolver(nullptr);
    text->DrawText(kTextAlignTop, kOrange, "ABC");
    // Id 5 was never bound, so this leaves the renderer without a current font.
    text->SetCurrentFont(5);
    // The resolver is put back first, so that the second attempt can fail only for want of a font.
    // Later tests need it as well.
    SetTextTextureResolver(&text_draw_test::TestResolve);
    text->DrawText(kTextAlignTop, kOrange, "ABC");
    // Still the single draw of "AB": neither attempt added one.
    EXPECT_EQ(Calls().draws.size(), 1u);
    cDirectXGraphics::Instance()->EndFrame();
}

// Two wrapped lines on a 128 x 96 back buffer: opaque glyphs tinted orange
// and a half-transparent one blended over the black clear.
TEST_F(TextDrawTest, TextBlockMatchesItsImageOnTheGlDevice)
{
    const std::vector<gfx::DisplayMode> modes = {{128, 96, 60, gfx::Format::X8R8G8B8}};
    cDirectXGraphics* graphics = Created(FullScreen(128, 96), 1280, 1024, modes, true);
    REQUIRE_GL(graphics);
    DrawFont& drawFont = MakeFont();
    cGraphicsText* text = drawFont.Bind();
    cViewCamera camera;
    camera.SetOrtho(0, 0, 128, 96, -1, 1);

    const std::u16string message = u"AB\nCA";
    TextLayout layout;
    PrepareTextLayout(layout, storage, message.size());
    text->LayoutText(0, TextRect{0, 0, 100, 50}, layout, message, 0);
    // Four letters; the line break makes no quad.
    ASSERT_EQ(layout.vertexCount, 16);

    // Edges on half pixels, so that every pixel is inside or outside.
    const float offsetX = 20.5f;
    const float offsetY = 40.5f;
    graphics->BeginFrame();
    camera.Apply();
    Matrix4 world;
    world.SetTranslation(Vector3(offsetX, offsetY, 0.0f));
    graphics->SetWorldTransform(world);
    text->DrawBlock(layout, kOrange);
    // Read while the frame is still open, before EndFrame can hand the back buffer on.
    const gfx::test::Image image = gfx::test::ReadBack(*gDeviceBlock.Device, graphics->backBuffer.Get());
    graphics->EndFrame();

    gfx::test::Image expected = gfx::test::Image::Filled(128, 96, 0xFF000000);
    // The letter of each quad in the order of the vertices, with the break left out.
    const char glyphs[] = {'A', 'B', 'C', 'A'};
    for (int quad = 0; quad < 4; ++quad)
    {
        const float* v = &storage[static_cast<size_t>(quad) * 4 * kTextFloatsPerVertex];
        const float left = v[0] + offsetX;
        const float bottom = v[1] + offsetY;
        // Float 6 is the y of the top left vertex and float 10 the x of the top right one.
        const float top = v[6] + offsetY;
        const float right = v[10] + offsetX;
        // The half-transparent B over black halves the orange: 0xFF becomes 0x80 and 0x7F becomes
        // 0x40.
        const uint32_t colour = glyphs[quad] == 'B' ? 0xFF804000u : 0xFFFF7F00u;
        for (uint32_t row = 0; row < 96; ++row)
        {
            for (uint32_t column = 0; column < 128; ++column)
            {
                // Pixel centres sit on whole screen coordinates; y grows up.
                const float x = static_cast<float>(column);
                // Row 0 lies at y = 96. With edges on halves no centre falls on an edge: a glyph
                // whose left side is at 20.5 starts with column 21.
                const float y = 96.0f - static_cast<float>(row);
                if (x > left && x < right && y > bottom && y < top)
                {
                    expected.argb[row * 128 + column] = colour;
                }
            }
        }
    }
    EXPECT_TRUE(gfx::test::ImagesMatch("text-block", image, expected, 2, 0, false));
}

// A glyph's transparent texels keep no depth: what is drawn after the text
// and behind it shows around the letters (a box fading out behind a
// greeting showed the sky in every glyph's rectangle), while the letters
// themselves still hide it.
TEST_F(TextDrawTest, WhatIsDrawnBehindTheTextAfterItShowsThroughTheGlyphsTransparentTexels)
{
    const std::vector<gfx::DisplayMode> modes = {{128, 96, 60, gfx::Format::X8R8G8B8}};
    cDirectXGraphics* graphics = Created(FullScreen(128, 96), 1280, 1024, modes, true);
    REQUIRE_GL(graphics);
    DrawFont& drawFont = MakeFont();
    // 'B' stays declared, its texels all transparent.
    drawFont.texture.Make("AC");
    cGraphicsText* text = drawFont.Bind();
    cViewCamera camera;
    camera.SetOrtho(0, 0, 128, 96, -1, 1);

    const std::u16string message = u"ABC";
    TextLayout layout;
    PrepareTextLayout(layout, storage, message.size());
    text->LayoutText(0, TextRect{0, 0, 100, 50}, layout, message, 0);
    ASSERT_EQ(layout.vertexCount, 12);

    const float offsetX = 20.5f;
    const float offsetY = 40.5f;
    graphics->BeginFrame();
    camera.Apply();
    Matrix4 world;
    world.SetTranslation(Vector3(offsetX, offsetY, 0.0f));
    graphics->SetWorldTransform(world);
    text->DrawBlock(layout, kOrange);
    // A blue quad over the whole frame, behind the text (depth 0.75 against
    // the text's 0.5), drawn after it.
    gfx::Device& device = *gDeviceBlock.Device;
    // The quad is given in screen pixels, so the text's camera and world have to be replaced
    // first.
    gfx::test::ScreenCamera(device, 128, 96);
    device.SetTexture(0, nullptr);
    // The text has left its texture and tint in stage 0. Taking colour and alpha from the vertices
    // alone keeps the quad pure blue.
    device.SetTextureStageState(0, gfx::TSS::ColorOp, gfx::kTopSelectArg1);
    device.SetTextureStageState(0, gfx::TSS::ColorArg1, gfx::kTaDiffuse);
    device.SetTextureStageState(0, gfx::TSS::AlphaOp, gfx::kTopSelectArg1);
    device.SetTextureStageState(0, gfx::TSS::AlphaArg1, gfx::kTaDiffuse);
    // Being farther away than the text, the quad passes the depth test only where the text wrote
    // no depth.
    const auto behind = gfx::test::ColorQuad(0, 0, 128, 96, 0.75f, 0xFF0000FFu);
    EXPECT_EQ(gfx::test::DrawList(device, behind, gfx::test::kFvfColTex), gfx::Result::Ok);
    const gfx::test::Image image = gfx::test::ReadBack(*gDeviceBlock.Device, graphics->backBuffer.Get());
    graphics->EndFrame();

    // The middle of each glyph's quad, in client pixels (y down).
    auto middle = [&](int quad)
    {
        const float* v = &storage[static_cast<size_t>(quad) * 4 * kTextFloatsPerVertex];
        const float x = (v[0] + v[10]) * 0.5f + offsetX;
        const float y = (v[1] + v[6]) * 0.5f + offsetY;
        // Y is turned over because image rows count downwards. The mask drops the alpha, so that
        // only the colours are compared.
        return image.At(static_cast<uint32_t>(x), static_cast<uint32_t>(96.0f - y)) & 0x00FFFFFFu;
    };
    EXPECT_EQ(middle(0), 0xFF7F00u) << "the letter A does not hide what is behind it";
    // Blue here means that the transparent texels left no depth behind. The orange of A and C
    // shows that the opaque ones did, so turning depth writes off for all text would fail the test
    // too.
    EXPECT_EQ(middle(1), 0x0000FFu) << std::hex << "the transparent B hides what is drawn behind it later";
    EXPECT_EQ(middle(2), 0xFF7F00u) << "the letter C does not hide what is behind it";
}

} // namespace
} // namespace renderer_test
