// Pixels on a headless GL 3.3 core context (Mesa llvmpipe): the implicit
// Direct3D 9 behaviours, formats, the stage cascade, lighting, clipping,
// blending, buffers, loss and threads. Big flat areas are compared; edges
// are left alone.
#include "engine/platform/gfx/gl_functions.h"
#include "tests/platform/gfx/gfx_test_util.h"
#include "tests/platform/gfx/support/gl_test_context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <thread>

namespace gfx::test
{
namespace
{

// The pixel positions in the tests assume this size: a quad from -0.5 to 63.5 covers the target
// exactly.
constexpr uint32_t kSize = 64;

// Gives each test an open scene on a black target with depth cleared to 1, a camera in pixels and
// lighting off. A test that replaces the device has to end the old scene and begin one on the new
// device, since TearDown ends whatever scene the current device has.
class GlPixels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        device = MakeGlDevice(kSize, kSize);
        if (!device)
        {
            if (AllowNoGl())
            {
                GTEST_SKIP() << "no GL context (GFX_ALLOW_NO_GL=1)";
            }
            FAIL() << "a GL 3.3 core context is required";
        }
        ScreenCamera(*device, kSize, kSize);
        device->SetRenderState(RS::Lighting, 0);
        device->BeginScene();
        device->Clear(kClearTarget | kClearZ, 0xFF000000, 1.0f, 0);
    }
    // GoogleTest runs this after a skipped or failed SetUp too, when there may be no device.
    void TearDown() override
    {
        if (device)
        {
            device->EndScene();
        }
    }

    // An A8R8G8B8 render target made current, so alpha can be read back.
    Ref<Texture> Target(uint32_t w, uint32_t h)
    {
        // The target stays current after the return and the camera is fitted to it. A test that
        // wants the back buffer again has to fetch it before calling this, then set it and its
        // camera itself.
        Ref<Texture> rt;
        EXPECT_EQ(device->CreateTexture(w, h, 1, kUsageRenderTarget, Format::A8R8G8B8, Pool::Default, rt),
                  Result::Ok);
        EXPECT_EQ(device->SetRenderTarget(0, rt->GetSurfaceLevel(0).Get()), Result::Ok);
        ScreenCamera(*device, w, h);
        return rt;
    }
    Image Read(Texture* rt = nullptr)
    {
        return rt ? ReadBack(*device, rt->GetSurfaceLevel(0).Get()) : ReadBack(*device);
    }
    Ref<Texture> MakeTexture(uint32_t w, uint32_t h, const std::vector<uint32_t>& argb)
    {
        Ref<Texture> t;
        EXPECT_EQ(device->CreateTexture(w, h, 1, 0, Format::A8R8G8B8, Pool::Managed, t), Result::Ok);
        LockedRect rect;
        EXPECT_EQ(t->LockRect(0, rect, 0), Result::Ok);
        // Copied as one block, so the list must hold exactly w * h texels and the rows of the
        // level must follow each other without padding.
        std::memcpy(rect.bits, argb.data(), argb.size() * 4);
        t->UnlockRect(0);
        return t;
    }
    // Texture colour and alpha straight through stage 0.
    void SelectTexture()
    {
        device->SetTextureStageState(0, TSS::ColorOp, kTopSelectArg1);
        device->SetTextureStageState(0, TSS::ColorArg1, kTaTexture);
        device->SetTextureStageState(0, TSS::AlphaOp, kTopSelectArg1);
        device->SetTextureStageState(0, TSS::AlphaArg1, kTaTexture);
    }
    // Direct3D 9 puts pixel centres on whole numbers, so a quad from -0.5 to w - 0.5 has its edges
    // on the borders of the pixels and covers w of them.
    void FullQuadTex(float w = kSize, float h = kSize)
    {
        ASSERT_EQ(DrawList(*device, TexQuad(-0.5f, -0.5f, w - 0.5f, h - 0.5f, 0), kFvfTex), Result::Ok);
    }

    Ref<Device> device;
};

TEST_F(GlPixels, ClearCoversTheViewportOnlyAndColorFillTheWholeTarget)
{
    ASSERT_EQ(device->SetViewport({10, 10, 20, 20, 0, 1}), Result::Ok);
    // In GL a clear obeys the colour mask and ignores the viewport, the reverse of Direct3D, so
    // this test needs the device to bridge both differences.
    device->SetRenderState(RS::ColorWriteEnable, 0); // Clear ignores the write mask
    ASSERT_EQ(device->Clear(kClearTarget, 0xFFFF0000, 1.0f, 0), Result::Ok);
    Image expected = Image::Filled(kSize, kSize, 0xFF000000);
    for (uint32_t y = 10; y < 30; ++y)
    {
        for (uint32_t x = 10; x < 30; ++x)
        {
            // The viewport starts at 10 and is 20 wide, so pixels 10 to 29 turn red and the rest
            // keeps the black of SetUp.
            expected.argb[y * kSize + x] = 0xFFFF0000;
        }
    }
    EXPECT_TRUE(ImagesMatch("clear-viewport", Read(), expected, 0));

    Ref<Texture> rt;
    ASSERT_EQ(device->CreateTexture(16, 8, 1, kUsageRenderTarget, Format::A8R8G8B8, Pool::Default, rt),
              Result::Ok);
    // The small viewport and the zero write mask are still in force, and the texture is not the
    // current target, yet the fill must reach the whole surface, alpha included.
    ASSERT_EQ(device->ColorFill(rt->GetSurfaceLevel(0).Get(), 0x8000FF00), Result::Ok);
    EXPECT_TRUE(ImagesMatch("colorfill", Read(rt.Get()), Image::Filled(16, 8, 0x8000FF00), 0));
}

TEST_F(GlPixels, ClearOfDepthWorksWithDepthWritesOff)
{
    device->SetRenderState(RS::ColorWriteEnable, 0xF);
    // With the depth cleared to 0, a quad at 0.5 fails the less-or-equal test and leaves the black
    // in place.
    device->Clear(kClearZ, 0, 0.0f, 0);
    ASSERT_EQ(DrawList(*device, ColorQuad(-0.5f, -0.5f, 63.5f, 63.5f, 0.5f, 0xFFFF0000), kFvfColTex),
              Result::Ok);
    EXPECT_EQ(Read().At(32, 32), 0xFF000000u) << "z 0.5 fails against a cleared 0";
    device->SetRenderState(RS::ZWriteEnable, 0);
    // GL's own clear skips the depth buffer while depth writes are off, whereas Direct3D's does
    // not. If this clear were lost, the depth would still be 0 and the second quad would fail as
    // the first did.
    device->Clear(kClearZ, 0, 1.0f, 0);
    ASSERT_EQ(DrawList(*device, ColorQuad(-0.5f, -0.5f, 63.5f, 63.5f, 0.5f, 0xFFFF0000), kFvfColTex),
              Result::Ok);
    EXPECT_EQ(Read().At(32, 32), 0xFFFF0000u);
}

TEST_F(GlPixels, OrientationAndWinding)
{
    // Clockwise as seen: drawn under the default culling; its top-left lands on row 0.
    ASSERT_EQ(DrawList(*device, ColorQuad(-0.5f, -0.5f, 31.5f, 31.5f, 0, 0xFFFF0000), kFvfColTex),
              Result::Ok);
    // The same quad wound the other way round is culled.
    std::vector<VtxColTex> ccw = ColorQuad(31.5f, -0.5f, 63.5f, 31.5f, 0, 0xFF00FF00);
    // Swapping the last two corners of each triangle turns its winding round without moving the
    // quad.
    std::swap(ccw[1], ccw[2]);
    std::swap(ccw[4], ccw[5]);
    ASSERT_EQ(DrawList(*device, ccw, kFvfColTex), Result::Ok);
    Image image = Read();
    // The very first pixel is checked as well as an inner one, to show that row 0 of the image is
    // the top of the screen.
    EXPECT_EQ(image.argb[0], 0xFFFF0000u);
    EXPECT_EQ(image.At(16, 16), 0xFFFF0000u);
    EXPECT_EQ(image.At(48, 16), 0xFF000000u) << "counter-clockwise culled";
    EXPECT_EQ(image.At(16, 48), 0xFF000000u);

    // The setting names the winding that is thrown away, so the counter-clockwise quad that
    // vanished before now appears.
    device->SetRenderState(RS::CullMode, kCullCw);
    ASSERT_EQ(DrawList(*device, ccw, kFvfColTex), Result::Ok);
    EXPECT_EQ(Read().At(48, 16), 0xFF00FF00u);
    device->SetRenderState(RS::CullMode, kCullNone);
    ASSERT_EQ(DrawList(*device, ColorQuad(-0.5f, 31.5f, 31.5f, 63.5f, 0, 0xFF0000FF), kFvfColTex),
              Result::Ok);
    EXPECT_EQ(Read().At(16, 48), 0xFF0000FFu);
}

TEST_F(GlPixels, TextureTopRowIsOnTopForFilesAndRenderTargets)
{
    SelectTexture();
    // Stretched over 64 pixels, each texel covers a 32 by 32 square, so the points at 8 and 56 lie
    // well inside one texel.
    Ref<Texture> t = MakeTexture(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
    device->SetTexture(0, t.Get());
    FullQuadTex();
    Image image = Read();
    EXPECT_EQ(image.At(8, 8), 0xFFFF0000u);
    EXPECT_EQ(image.At(56, 8), 0xFF00FF00u);
    EXPECT_EQ(image.At(8, 56), 0xFF0000FFu);
    EXPECT_EQ(image.At(56, 56), 0xFFFFFFFFu);

    // Draw into a render target, then show it: it stands upright.
    Ref<Surface> backBuffer = device->GetRenderTarget(0);
    // GL counts rows from the bottom, so a picture drawn into a target and then sampled could come
    // out upside down; an uploaded texture does not show that by itself.
    Ref<Texture> rt = Target(32, 32);
    device->Clear(kClearTarget, 0xFF0000FF, 1, 0);
    // With no texture bound, the stage passes the vertex colour, so the quad comes out yellow. It
    // also keeps the earlier texture out of this draw.
    device->SetTexture(0, nullptr);
    ASSERT_EQ(DrawList(*device, ColorQuad(-0.5f, -0.5f, 31.5f, 15.5f, 0, 0xFFFFFF00), kFvfColTex),
              Result::Ok);
    ASSERT_EQ(device->SetRenderTarget(0, backBuffer.Get()), Result::Ok);
    // Target fitted the camera to 32 by 32; without this the quad would be laid out for the wrong
    // size.
    ScreenCamera(*device, kSize, kSize);
    device->SetTexture(0, rt.Get());
    FullQuadTex();
    image = Read();
    // The quad filled rows 0 to 15 of 32, so the upper half of the screen is yellow and the lower
    // half keeps the blue of the clear.
    EXPECT_EQ(image.At(32, 8), 0xFFFFFF00u);
    EXPECT_EQ(image.At(32, 56), 0xFF0000FFu);
}

TEST_F(GlPixels, HalfPixelRuleMapsTexelToPixel)
{
    std::vector<uint32_t> texels(16);
    for (uint32_t i = 0; i < 16; ++i)
    {
        // The red part differs for each of the 16 texels, so a shift by one texel in either
        // direction is seen. Texel 3, for example, is 0xFF30C050: red 48, green 192, blue 80.
        texels[i] = 0xFF000000 | (i * 16) << 16 | ((15 - i) * 16) << 8 | ((i * 7) & 15) * 16;
    }
    SelectTexture();
    Ref<Texture> t = MakeTexture(4, 4, texels);
    device->SetTexture(0, t.Get());
    Ref<Texture> rt = Target(4, 4);
    // Pixel centres are on integers: a -0.5 offset quad meets texels exactly.
    FullQuadTex(4, 4);
    Image expected;
    expected.width = expected.height = 4;
    expected.argb = texels;
    EXPECT_TRUE(ImagesMatch("half-pixel", Read(rt.Get()), expected, 0));
}

TEST_F(GlPixels, DepthOrderUnderLessEqual)
{
    // The quads overlap from pixel 24 to 39. Drawing them in both orders shows that the depth
    // decides there and not the order.
    for (bool nearFirst : {true, false})
    {
        SCOPED_TRACE(nearFirst ? "near first" : "far first");
        device->Clear(kClearTarget | kClearZ, 0xFF000000, 1, 0);
        auto nearQuad = ColorQuad(-0.5f, -0.5f, 39.5f, 39.5f, 0.2f, 0xFFFF0000);
        auto farQuad = ColorQuad(23.5f, 23.5f, 63.5f, 63.5f, 0.8f, 0xFF00FF00);
        DrawList(*device, nearFirst ? nearQuad : farQuad, kFvfColTex);
        DrawList(*device, nearFirst ? farQuad : nearQuad, kFvfColTex);
        Image image = Read();
        EXPECT_EQ(image.At(32, 32), 0xFFFF0000u);
        EXPECT_EQ(image.At(50, 50), 0xFF00FF00u);
        EXPECT_EQ(image.At(8, 8), 0xFFFF0000u);
    }
    // Equal depth passes.
    DrawList(*device, ColorQuad(-0.5f, -0.5f, 63.5f, 63.5f, 0.2f, 0xFF0000FF), kFvfColTex);
    // The near quad left 0.2 at this pixel, and a new quad at exactly 0.2 replaces it.
    EXPECT_EQ(Read().At(32, 32), 0xFF0000FFu);
}

TEST_F(GlPixels, EveryTextureFormatReadsBackAfterLockRect)
{
    // A 4 x 4 pattern per format, written in the Direct3D memory layout, drawn
    // point-sampled into an A8R8G8B8 target and compared with the layer's own
    // decode of the same bytes.
    const Format formats[] = {Format::A8R8G8B8, Format::X8R8G8B8, Format::R8G8B8,   Format::R5G6B5,
                              Format::X1R5G5B5, Format::A1R5G5B5, Format::A4R4G4B4, Format::DXT1,
                              Format::DXT3,     Format::DXT5};
    SelectTexture();
    Ref<Texture> rt = Target(4, 4);
    for (Format f : formats)
    {
        SCOPED_TRACE(FormatName(f));
        Ref<Texture> t;
        ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, f, Pool::Managed, t), Result::Ok);
        LockedRect rect;
        ASSERT_EQ(t->LockRect(0, rect, 0), Result::Ok);
        // For the block-compressed formats 4 by 4 texels make a single block: 8 bytes for DXT1, 16
        // for DXT3 and DXT5.
        uint32_t bytes = LevelBytes(f, 4, 4);
        auto* p = static_cast<uint8_t*>(rect.bits);
        for (uint32_t i = 0; i < bytes; ++i)
        {
            p[i] = static_cast<uint8_t>(i * 37 + 11);
        }
        if (FormatIsBlockCompressed(f))
        {
            // Keep colour 0 above colour 1 in DXT1 so the block has no transparent texels
            // and one with them both ways round.
            uint8_t* colors = p + (f == Format::DXT1 ? 0 : 8);
            // The words are stored low byte first, giving 0xF800 and then 0x001F, so the first is
            // the larger. In DXT3 and DXT5 the colours come after 8 bytes of alpha, hence the
            // offset of 8.
            colors[0] = 0x00;
            colors[1] = 0xF8;
            colors[2] = 0x1F;
            colors[3] = 0x00;
        }
        t->UnlockRect(0);
        std::vector<uint32_t> decoded;
        // Decodes the bytes on the layer's side, so the test compares two readings of the same
        // data and needs no table of expected colours for each format.
        ASSERT_TRUE(t->ReadLevel0Argb(decoded));
        Image expected;
        expected.width = expected.height = 4;
        expected.argb = decoded;
        device->SetTexture(0, t.Get());
        // Removes the picture of the format before, so a draw that does nothing cannot pass with
        // old pixels.
        device->Clear(kClearTarget, 0x00000000, 1, 0);
        FullQuadTex(4, 4);
        // Block decoders may round the blended colours differently, so compressed formats are
        // allowed one step more than the others.
        uint32_t tolerance = FormatIsBlockCompressed(f) ? 2 : 1;
        EXPECT_TRUE(ImagesMatch(std::string("format-") + FormatName(f), Read(rt.Get()), expected, tolerance));
    }
}

// One set of stage states and what it must draw. The setup runs on a fresh device and names only
// the states that differ from the defaults, so a case also checks those defaults.
struct CascadeCase
{
    const char* name;
    // The textures are grey 0x808080 with full alpha, white with alpha 0x40, and a pair of texels
    // with red on the left and green on the right.
    std::function<void(Device&, Texture* gray, Texture* mask, Texture* split)> setup;
    uint32_t vertexColor;
    uint32_t expectedLeft, expectedRight; // pixels (8, 2) and (56, 2) of the target
};

TEST_F(GlPixels, TextureStageCascade)
{
    const CascadeCase cases[] = {
        {"modulate texture by diffuse",
         [](Device& d, Texture* g, Texture*, Texture*)
         {
             d.SetTexture(0, g);
             // Red 0xFF times grey 0x80 gives 0x80, and the vertex alpha 0x80 times the texture's
             // full alpha stays 0x80.
             d.SetTextureStageState(0, TSS::ColorOp, kTopModulate);
             d.SetTextureStageState(0, TSS::ColorArg2, kTaDiffuse);
             d.SetTextureStageState(0, TSS::AlphaOp, kTopModulate);
             d.SetTextureStageState(0, TSS::AlphaArg2, kTaDiffuse);
         },
         0x80FF0000, 0x80800000, 0x80800000},
        {"modulate texture by texture factor",
         [](Device& d, Texture* g, Texture*, Texture*)
         {
             d.SetTexture(0, g);
             // The red vertex colour must not show: green from the factor times grey gives
             // 0x008000. Alpha is left at its default and comes from the texture.
             d.SetRenderState(RS::TextureFactor, 0xFF00FF00);
             d.SetTextureStageState(0, TSS::ColorOp, kTopModulate);
             d.SetTextureStageState(0, TSS::ColorArg2, kTaTFactor);
         },
         0xFFFF0000, 0xFF008000, 0xFF008000},
        {"alpha mask on stage 1",
         [](Device& d, Texture* g, Texture* m, Texture*)
         {
             d.SetTexture(0, g);
             d.SetTexture(1, m);
             d.SetTextureStageState(0, TSS::ColorOp, kTopSelectArg1);
             d.SetTextureStageState(1, TSS::ColorOp, kTopSelectArg1);
             d.SetTextureStageState(1, TSS::ColorArg1, kTaCurrent);
             // Stage 1 keeps the grey of stage 0 and multiplies its full alpha by the mask's 0x40,
             // which gives 0x40808080.
             d.SetTextureStageState(1, TSS::AlphaOp, kTopModulate);
             d.SetTextureStageState(1, TSS::AlphaArg1, kTaCurrent);
             d.SetTextureStageState(1, TSS::AlphaArg2, kTaTexture);
         },
         0xFFFFFFFF, 0x40808080, 0x40808080},
        {"unbound texture passes the vertex colour",
         [](Device& d, Texture*, Texture*, Texture*)
         {
             // The factor is green so that it would be noticed. Although both operations name it,
             // the stage with no texture gives the red vertex colour and its alpha of 0xC0
             // unchanged.
             d.SetRenderState(RS::TextureFactor, 0xFF00FF00);
             d.SetTextureStageState(0, TSS::ColorOp, kTopModulate);
             d.SetTextureStageState(0, TSS::ColorArg2, kTaTFactor);
             d.SetTextureStageState(0, TSS::AlphaOp, kTopModulate);
             d.SetTextureStageState(0, TSS::AlphaArg2, kTaTFactor);
         },
         0xC0FF0000, 0xC0FF0000, 0xC0FF0000},
        {"texture transform on stage 0",
         [](Device& d, Texture*, Texture*, Texture* s)
         {
             d.SetTexture(0, s);
             d.SetTextureStageState(0, TSS::ColorOp, kTopSelectArg1);
             d.SetTextureStageState(0, TSS::TextureTransformFlags, kTtffCount2);
             Matrix m = Matrix::Identity();
             // Adds 0.5 to u. Pixel 8 has u 0.13 and moves to 0.63, the green half; pixel 56 has
             // 0.88 and moves to 1.38, which wraps to 0.38, the red half.
             m.m[2][0] = 0.5f; // (u, v, 1) picks up row 3
             d.SetTransform(TS::Texture0, m);
         },
         0xFFFFFFFF, 0xFF00FF00, 0xFFFF0000},
        {"texture matrix without flags has no effect",
         [](Device& d, Texture*, Texture*, Texture* s)
         {
             d.SetTexture(0, s);
             d.SetTextureStageState(0, TSS::ColorOp, kTopSelectArg1);
             Matrix m = Matrix::Identity();
             m.m[2][0] = 0.5f;
             // The same matrix as in the case before, but without the transform flags, so the
             // halves stay where they were.
             d.SetTransform(TS::Texture0, m);
         },
         0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00},
    };
    for (const CascadeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh device for each case, so every case starts from the defaults.
        device->EndScene();
        device = MakeGlDevice(kSize, kSize);
        ASSERT_TRUE(device);
        // Leaves a scene open on the new device, for the next case or TearDown to end.
        device->BeginScene();
        device->SetRenderState(RS::Lighting, 0);
        Ref<Texture> gray = MakeTexture(1, 1, {0xFF808080});
        Ref<Texture> mask = MakeTexture(1, 1, {0x40FFFFFF});
        Ref<Texture> split = MakeTexture(2, 1, {0xFFFF0000, 0xFF00FF00});
        Ref<Texture> rt = Target(kSize, 4);
        device->SetRenderState(RS::ZEnable, 0);
        device->Clear(kClearTarget, 0, 1, 0);
        c.setup(*device, gray.Get(), mask.Get(), split.Get());
        ASSERT_EQ(DrawList(*device,
                           QuadCw<VtxColTex>(
                               {-0.5f, -0.5f, 0, c.vertexColor, 0, 0}, {63.5f, -0.5f, 0, c.vertexColor, 1, 0},
                               {-0.5f, 3.5f, 0, c.vertexColor, 0, 1}, {63.5f, 3.5f, 0, c.vertexColor, 1, 1}),
                           kFvfColTex),
                  Result::Ok);
        Image image = Read(rt.Get());
        // Products of 8-bit values may round either way, so two steps of difference are accepted.
        EXPECT_LE(ColorDelta(image.At(8, 2), c.expectedLeft), 2u) << std::hex << image.At(8, 2);
        EXPECT_LE(ColorDelta(image.At(56, 2), c.expectedRight), 2u) << std::hex << image.At(56, 2);
    }
}

// The lit colour of Direct3D's fixed function for one point light on a
// vertex, channel by channel.
float LitChannel(float materialDiffuse, float materialAmbient, float globalAmbient, float lightDiffuse,
                 float lightAmbient, float nDotL, float attenuation)
{
    // The attenuation weakens the light's ambient and diffuse parts but not the global ambient. A
    // light behind the surface gives a negative nDotL, which counts as zero, and the sum is
    // clamped to 0 to 1 at the end.
    float v = materialAmbient * (globalAmbient + lightAmbient * attenuation) +
              materialDiffuse * lightDiffuse * std::max(nDotL, 0.0f) * attenuation;
    return std::min(std::max(v, 0.0f), 1.0f);
}

TEST_F(GlPixels, PointLightMatchesTheFixedFunctionFormula)
{
    Ref<Texture> rt = Target(kSize, kSize);
    device->SetRenderState(RS::Lighting, 1);
    device->SetRenderState(RS::ZEnable, 0);
    device->SetRenderState(RS::Ambient, 0xFF202020);
    Material m;
    m.diffuse = {0.8f, 0.6f, 0.4f, 0.5f};
    m.ambient = {0.5f, 0.5f, 0.5f, 1.0f};
    device->SetMaterial(m);
    device->SetRenderState(RS::DiffuseMaterialSource, kMcsMaterial);
    Light light;
    light.type = LightType::Point;
    light.diffuse = {1, 1, 1, 0};
    light.ambient = {0.1f, 0.1f, 0.1f, 0};
    // Over the centre of the quad and 50 units in front of it, on the side the normals face.
    light.position = {31.5f, 31.5f, -50.0f};
    light.range = 1000;
    light.attenuation0 = 1;
    light.attenuation1 = 0.01f;
    device->SetLight(0, light);
    device->LightEnable(0, true);

    // All four corners lie at the same distance from the light, so the
    // Gouraud-interpolated colour is the same everywhere.
    auto quad = [](float scale)
    {
        // Dividing the corners by the scale cancels the world matrix used later: with scale 2 they
        // are -0.25 and 31.75, which a doubling world puts back on -0.5 and 63.5.
        float a = -0.5f / scale, b = 63.5f / scale;
        return QuadCw<VtxNormal>({a, a, 0, 0, 0, -1}, {b, a, 0, 0, 0, -1}, {a, b, 0, 0, 0, -1},
                                 {b, b, 0, 0, 0, -1});
    };
    // A corner is 32 units from the centre both ways, so d = sqrt(2048 + 2500), about 67.4. That
    // makes ndl about 0.74 and att about 0.60, and the red channel comes to 0.447, or 114 of 255.
    float dx = 32.0f, d = std::sqrt(dx * dx * 2 + 50.0f * 50.0f);
    float ndl = 50.0f / d, att = 1.0f / (1.0f + 0.01f * d), amb = 0x20 / 255.0f;
    auto expected = [&](float normalScale)
    {
        auto ch = [&](float md)
        {
            return static_cast<uint32_t>(
                std::lround(LitChannel(md, 0.5f, amb, 1, 0.1f, ndl * normalScale, att) * 255));
        };
        // The alpha is the material's diffuse alpha of 0.5, whatever the light does.
        return 0x80000000u | ch(0.8f) << 16 | ch(0.6f) << 8 | ch(0.4f);
    };
    ASSERT_EQ(DrawList(*device, quad(1), kFvfNormalOnly), Result::Ok);
    Image image = Read(rt.Get());
    EXPECT_LE(ColorDelta(image.At(32, 32), expected(1)), 2u)
        << std::hex << image.At(32, 32) << " vs " << expected(1);
    EXPECT_LE(ColorDelta(image.At(5, 60), expected(1)), 2u) << "lit alpha is the material's";

    // A world scaled by 2 halves the normals, which stay unnormalised.
    Matrix world = Matrix::Identity();
    world.m[0][0] = world.m[1][1] = world.m[2][2] = 2.0f;
    device->SetTransform(TS::World, world);
    device->Clear(kClearTarget, 0, 1, 0);
    ASSERT_EQ(DrawList(*device, quad(2), kFvfNormalOnly), Result::Ok);
    // The corners lie where they did, so distance and attenuation are unchanged and just the
    // diffuse part is halved. A normal made unit length without being asked would give the full
    // colour here.
    EXPECT_LE(ColorDelta(Read(rt.Get()).At(32, 32), expected(0.5f)), 2u);
    // With the state on, the shortened normal is brought back to length 1 and the first colour
    // returns.
    device->SetRenderState(RS::NormalizeNormals, 1);
    device->Clear(kClearTarget, 0, 1, 0);
    ASSERT_EQ(DrawList(*device, quad(2), kFvfNormalOnly), Result::Ok);
    EXPECT_LE(ColorDelta(Read(rt.Get()).At(32, 32), expected(1)), 2u);
    device->SetRenderState(RS::NormalizeNormals, 0);
    device->SetTransform(TS::World, Matrix::Identity());

    // Enabled lights with gaps between their slots light like the same lights packed.
    Light dim = light;
    dim.diffuse = {0.2f, 0.1f, 0.0f, 0};
    dim.position = {10, 10, -30};
    // Draws with lights in the given slots after switching off slots 0 to 7, so nothing is left
    // from the call before. The first slot in the list gets the bright light and the later ones
    // the dim one, so lists of equal length describe the same lighting.
    auto drawWith = [&](std::initializer_list<uint32_t> slots)
    {
        for (uint32_t i = 0; i < 8; ++i)
        {
            device->LightEnable(i, false);
        }
        bool first = true;
        for (uint32_t slot : slots)
        {
            device->SetLight(slot, first ? light : dim);
            device->LightEnable(slot, true);
            first = false;
        }
        device->Clear(kClearTarget, 0, 1, 0);
        DrawList(*device, quad(1), kFvfNormalOnly);
        return Read(rt.Get());
    };
    Image packed = drawWith({0, 1, 2});
    Image gaps = drawWith({1, 4, 6});
    // The same lights are handled in the same order, so the two pictures have to match exactly.
    EXPECT_TRUE(ImagesMatch("light-gaps", gaps, packed, 0));
}

TEST_F(GlPixels, ClipPlanesAreWorldSpaceForFixedFunction)
{
    // A point is kept while -x + 20 is not negative: x 19 gives 1 and stays, x 21 gives -1 and
    // goes. Pixel 20 lies on the plane itself and is left unchecked.
    const float plane[4] = {-1, 0, 0, 20}; // keeps x <= 20
    device->SetClipPlane(0, plane);
    device->SetRenderState(RS::ClipPlaneEnable, 1);
    ASSERT_EQ(DrawList(*device, ColorQuad(-0.5f, -0.5f, 63.5f, 63.5f, 0, 0xFFFF0000), kFvfColTex),
              Result::Ok);
    Image image = Read();
    EXPECT_EQ(image.At(19, 32), 0xFFFF0000u);
    EXPECT_EQ(image.At(21, 32), 0xFF000000u);
    // The same plane under a moved camera still cuts at world x = 20.
    Matrix view = Matrix::Identity();
    // The camera moves the picture 10 pixels to the right, so the cut at world x 20 appears at
    // pixel 30, between the checked pixels 29 and 31. The quad starts 10 further left to fill the
    // same pixels.
    view.m[3][0] = 10;
    device->SetTransform(TS::View, view);
    device->Clear(kClearTarget, 0xFF000000, 1, 0);
    ASSERT_EQ(DrawList(*device, ColorQuad(-10.5f, -0.5f, 53.5f, 63.5f, 0, 0xFF00FF00), kFvfColTex),
              Result::Ok);
    image = Read();
    EXPECT_EQ(image.At(29, 32), 0xFF00FF00u);
    EXPECT_EQ(image.At(31, 32), 0xFF000000u);
}

// A plane left over from an earlier clip, with its bit off or clipping
// off, cuts nothing; switched back on, it cuts again.
TEST_F(GlPixels, DisabledClipPlanesCutNothing)
{
    // The plane equation gives -1 for every point, so one such plane in force removes the whole
    // quad.
    const float cutsAll[4] = {0, 0, 0, -1};
    for (uint32_t i = 0; i < 6; ++i)
    {
        device->SetClipPlane(i, cutsAll);
    }
    struct Case
    {
        const char* name;
        uint32_t enable, clipping;
        uint32_t expected;
    };
    // The states carry over from case to case, so the order matters: the last case shows that
    // clipping which has just been at work can be switched off again. The mask 0x3F stands for the
    // six planes set above.
    const Case cases[] = {
        {"no plane enabled", 0, 1, 0xFFFF0000},
        {"planes enabled, clipping off", 0x3F, 0, 0xFFFF0000},
        {"planes enabled", 0x3F, 1, 0xFF000000},
        {"back to none", 0, 1, 0xFFFF0000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        device->SetRenderState(RS::ClipPlaneEnable, c.enable);
        device->SetRenderState(RS::Clipping, c.clipping);
        // Back to black before each case, so red can only come from the draw that follows.
        device->Clear(kClearTarget, 0xFF000000, 1, 0);
        ASSERT_EQ(DrawList(*device, ColorQuad(-0.5f, -0.5f, 63.5f, 63.5f, 0, 0xFFFF0000), kFvfColTex),
                  Result::Ok);
        EXPECT_EQ(Read().At(32, 32), c.expected) << std::hex << Read().At(32, 32);
    }
}

TEST_F(GlPixels, BlendingAndSeparateAlphaMax)
{
    device->Clear(kClearTarget, 0xFF0000FF, 1, 0);
    device->SetRenderState(RS::AlphaBlendEnable, 1);
    device->SetRenderState(RS::SrcBlend, kBlendSrcAlpha);
    device->SetRenderState(RS::DestBlend, kBlendInvSrcAlpha);
    ASSERT_EQ(DrawList(*device, ColorQuad(-0.5f, -0.5f, 63.5f, 63.5f, 0, 0x80FF0000), kFvfColTex),
              Result::Ok);
    // The source alpha is 128 of 255, so red becomes 128 and blue keeps 127. The last argument
    // leaves the alpha out of the comparison.
    EXPECT_LE(ColorDelta(Read().At(32, 32), 0xFF80007F, false), 2u) << std::hex << Read().At(32, 32);

    Ref<Texture> rt = Target(8, 8);
    device->SetRenderState(RS::SeparateAlphaBlendEnable, 1);
    // The maximum ignores the blend factors: over a stored 0x60, a source of 0x30 leaves 0x60 and
    // a source of 0x90 gives 0x90.
    device->SetRenderState(RS::BlendOpAlpha, kBlendOpMax);
    for (uint32_t srcAlpha : {0x30u, 0x90u})
    {
        // Puts the stored alpha back to 0x60; otherwise one round's result would be the starting
        // value of the next.
        device->ColorFill(rt->GetSurfaceLevel(0).Get(), 0x60000000);
        ASSERT_EQ(
            DrawList(*device, ColorQuad(-0.5f, -0.5f, 7.5f, 7.5f, 0, srcAlpha << 24 | 0xFFFFFF), kFvfColTex),
            Result::Ok);
        EXPECT_EQ(Read(rt.Get()).At(4, 4) >> 24, std::max(srcAlpha, 0x60u));
    }
}

TEST_F(GlPixels, PartialLocksAndBaseVertex)
{
    device->SetRenderState(RS::ZEnable, 0);
    std::vector<VtxColTex> vertices = ColorQuad(-0.5f, -0.5f, 31.5f, 63.5f, 0, 0xFFFF0000);
    std::vector<VtxColTex> right = ColorQuad(31.5f, -0.5f, 63.5f, 63.5f, 0, 0xFF00FF00);
    vertices.insert(vertices.end(), right.begin(), right.end());
    Ref<VertexBuffer> vb =
        MakeVertexBuffer(*device, vertices, kFvfColTex, Pool::Default, kUsageDynamic | kUsageWriteOnly);
    device->SetStreamSource(0, vb.Get(), 0, sizeof(VtxColTex));
    device->SetFVF(kFvfColTex);
    ASSERT_EQ(device->DrawPrimitive(Prim::TriangleList, 0, 4), Result::Ok);
    EXPECT_EQ(Read().At(16, 32), 0xFFFF0000u);
    EXPECT_EQ(Read().At(48, 32), 0xFF00FF00u);

    // Rewrite the right quad's colours only.
    void* p = nullptr;
    // Starts at the seventh vertex, and the returned pointer is to the start of the locked range,
    // so v[0] is vertex 6. Only colours are written and no discard is asked for, so the positions
    // already there must survive.
    ASSERT_EQ(vb->Lock(6 * sizeof(VtxColTex), 6 * sizeof(VtxColTex), &p, 0), Result::Ok);
    auto* v = static_cast<VtxColTex*>(p);
    for (int i = 0; i < 6; ++i)
    {
        v[i].color = 0xFF0000FF;
    }
    vb->Unlock();
    ASSERT_EQ(device->DrawPrimitive(Prim::TriangleList, 0, 4), Result::Ok);
    EXPECT_EQ(Read().At(16, 32), 0xFFFF0000u);
    EXPECT_EQ(Read().At(48, 32), 0xFF0000FFu);

    // 16-bit indices with a base vertex pick the second quad.
    Ref<IndexBuffer> ib;
    // Six indices of two bytes make the 12 bytes.
    ASSERT_EQ(device->CreateIndexBuffer(12, kUsageWriteOnly, Format::Index16, Pool::Managed, ib), Result::Ok);
    // A size of zero locks the whole buffer.
    ASSERT_EQ(ib->Lock(0, 0, &p, 0), Result::Ok);
    const uint16_t indices[] = {0, 1, 2, 3, 4, 5};
    std::memcpy(p, indices, sizeof(indices));
    ib->Unlock();
    device->SetIndices(ib.Get());
    device->Clear(kClearTarget, 0xFF000000, 1, 0);
    // The base vertex 6 is added to each index, so 0 to 5 read vertices 6 to 11, the right quad.
    // The left half has to stay black.
    ASSERT_EQ(device->DrawIndexedPrimitive(Prim::TriangleList, 6, 0, 6, 0, 2), Result::Ok);
    EXPECT_EQ(Read().At(16, 32), 0xFF000000u);
    EXPECT_EQ(Read().At(48, 32), 0xFF0000FFu);
}

TEST_F(GlPixels, ResetKeepsManagedContentAndPoisonsNewRenderTargets)
{
    device->EndScene();
    // The fixture's device is let go before another one is made on the shared context.
    device.Reset();
    device = MakeGlDevice(kSize, kSize, true);
    ASSERT_TRUE(device);
    Ref<Texture> managed = MakeTexture(1, 1, {0xFF336699});
    PresentParams params;
    // Half the first size, so the reset can be seen in the back buffer and not just in the
    // returned result.
    params.width = 32;
    params.height = 32;
    // The steps follow the Direct3D order: Present reports the loss, the device becomes
    // restorable, then Reset brings it back. The managed texture is held throughout and not filled
    // again.
    device->SimulateLoss();
    EXPECT_EQ(device->Present(), Result::DeviceLost);
    device->SimulateRestore();
    ASSERT_EQ(device->Reset(params), Result::Ok);
    EXPECT_EQ(device->GetRenderTarget(0)->GetDesc().width, 32u);
    device->BeginScene();
    // The camera, lighting and stage states are set once more because a reset returns states to
    // their defaults.
    ScreenCamera(*device, 32, 32);
    device->SetRenderState(RS::Lighting, 0);
    SelectTexture();
    device->SetTexture(0, managed.Get());
    FullQuadTex(32, 32);
    EXPECT_EQ(Read().At(16, 16), 0xFF336699u);

    Ref<Texture> rt;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, kUsageRenderTarget, Format::A8R8G8B8, Pool::Default, rt),
              Result::Ok);
    // A render target that was neither cleared nor drawn reads as opaque magenta, so a frame that
    // relies on its first contents is easy to notice.
    EXPECT_TRUE(ImagesMatch("poisoned-target", Read(rt.Get()), Image::Filled(4, 4, 0xFFFF00FF), 0));
    EXPECT_EQ(device->Present(), Result::Ok);
}

TEST_F(GlPixels, ResourcesFilledOnAnotherThreadShowInTheNextFrame)
{
    device->EndScene();
    device->Present();
    Ref<Texture> texture;
    Ref<VertexBuffer> vb;
    // The lambda writes to the test's own references, and a failed ASSERT inside it leaves only
    // the lambda. The main thread does not touch the resources until it has joined.
    std::thread loader(
        [&]
        {
            ASSERT_EQ(device->CreateTexture(1, 1, 1, 0, Format::A8R8G8B8, Pool::Managed, texture),
                      Result::Ok);
            LockedRect rect;
            ASSERT_EQ(texture->LockRect(0, rect, 0), Result::Ok);
            *static_cast<uint32_t*>(rect.bits) = 0xFF10C080;
            texture->UnlockRect(0);
            std::vector<VtxTex> quad = TexQuad(-0.5f, -0.5f, 63.5f, 63.5f, 0);
            ASSERT_EQ(device->CreateVertexBuffer(static_cast<uint32_t>(quad.size() * sizeof(VtxTex)),
                                                 kUsageWriteOnly, kFvfTex, Pool::Managed, vb),
                      Result::Ok);
            void* p = nullptr;
            ASSERT_EQ(vb->Lock(0, 0, &p, 0), Result::Ok);
            std::memcpy(p, quad.data(), quad.size() * sizeof(VtxTex));
            vb->Unlock();
        });
    // The join is what orders the two threads: the fills are finished before the first draw reads
    // them, and no other lock is needed in the test.
    loader.join();
    device->BeginScene();
    SelectTexture();
    device->SetTexture(0, texture.Get());
    device->SetStreamSource(0, vb.Get(), 0, sizeof(VtxTex));
    device->SetFVF(kFvfTex);
    ASSERT_EQ(device->DrawPrimitive(Prim::TriangleList, 0, 2), Result::Ok);
    EXPECT_EQ(Read().At(32, 32), 0xFF10C080u);
}

TEST_F(GlPixels, TypicalFrameBuildsABoundedSetOfPrograms)
{
    Ref<Texture> t = MakeTexture(1, 1, {0xFFFFFFFF});
    Ref<Texture> mask = MakeTexture(1, 1, {0x80FFFFFF});
    // Ends with the lights and stage 1 switched off and sets the other states it varies before
    // using them, so a second call asks for the same combinations as the first.
    auto frame = [&]
    {
        // unlit textured geometry and text: MODULATE(TEXTURE, TFACTOR)
        device->SetTexture(0, t.Get());
        device->SetRenderState(RS::Lighting, 0);
        device->SetTextureStageState(0, TSS::ColorArg2, kTaTFactor);
        device->SetTextureStageState(0, TSS::AlphaOp, kTopModulate);
        device->SetTextureStageState(0, TSS::AlphaArg2, kTaTFactor);
        device->SetTextureStageState(0, TSS::TextureTransformFlags, kTtffCount2);
        DrawList(*device, TexQuad(0, 0, 8, 8, 0), kFvfTex);
        // particles: vertex colour, textured and not
        device->SetTextureStageState(0, TSS::ColorArg2, kTaDiffuse);
        device->SetTextureStageState(0, TSS::AlphaArg2, kTaDiffuse);
        DrawList(*device, ColorQuad(0, 0, 8, 8, 0, 0x80FFFFFF), kFvfColTex);
        // The same vertices without a texture make another combination of states, which may need a
        // program of its own.
        device->SetTexture(0, nullptr);
        DrawList(*device, ColorQuad(0, 0, 8, 8, 0, 0x80FFFFFF), kFvfColTex);
        // an alpha mask on stage 1
        device->SetTexture(0, t.Get());
        device->SetTexture(1, mask.Get());
        device->SetTextureStageState(1, TSS::ColorOp, kTopSelectArg1);
        device->SetTextureStageState(1, TSS::ColorArg1, kTaCurrent);
        device->SetTextureStageState(1, TSS::AlphaOp, kTopModulate);
        DrawList(*device, TexQuad(0, 0, 8, 8, 0), kFvfTex);
        device->SetTexture(1, nullptr);
        device->SetTextureStageState(1, TSS::ColorOp, kTopDisable);
        device->SetTextureStageState(1, TSS::AlphaOp, kTopDisable);
        // lit models with one to four lights
        device->SetRenderState(RS::Lighting, 1);
        Light light;
        light.type = LightType::Point;
        light.diffuse = {1, 1, 1, 0};
        light.range = 1000;
        light.attenuation0 = 1;
        // Lights stay on from one step to the next, so the four draws run with one, two, three and
        // four lights.
        for (uint32_t n = 0; n < 4; ++n)
        {
            device->SetLight(n, light);
            device->LightEnable(n, true);
            DrawList(*device,
                     QuadCw<VtxNormal>({0, 0, 0, 0, 0, -1}, {8, 0, 0, 0, 0, -1}, {0, 8, 0, 0, 0, -1},
                                       {8, 8, 0, 0, 0, -1}),
                     kFvfNormalOnly);
        }
        for (uint32_t n = 0; n < 4; ++n)
        {
            device->LightEnable(n, false);
        }
    };
    frame();
    uint64_t built = device->GetStats().programsBuilt;
    EXPECT_GT(built, 0u);
    // The frame makes eight draws: one for text, two for particles, one masked and four lit. The
    // limit leaves room for helper programs but catches programs being built without bound.
    EXPECT_LT(built, 20u);
    frame();
    EXPECT_EQ(device->GetStats().programsBuilt, built) << "the same states build nothing new";
}

// Wraps the shared context and keeps what the window holds just before each swap.
class CapturingContext : public GlContext
{
public:
    // Keeps a reference to the wrapped context, which has to outlive this one. Whether the GL
    // functions could be loaded is kept in a flag, for the test to check before using the object.
    explicit CapturingContext(GlContext& wrapped) : inner(wrapped) { loaded = gl.Load(wrapped); }
    bool MakeCurrent() override { return inner.MakeCurrent(); }
    void DrawableSize(int& width, int& height) const override { inner.DrawableSize(width, height); }
    void* GetProcAddress(const char* name) override { return inner.GetProcAddress(name); }
    // Reads before passing the swap on, since GL leaves the window's back buffer undefined
    // afterwards. The read binding is saved and put back so that the device finds its GL state as
    // it left it.
    void SwapBuffers() override
    {
        int w = 0, h = 0;
        inner.DrawableSize(w, h);
        GLint previous = 0;
        gl.GetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        window.width = static_cast<uint32_t>(w);
        window.height = static_cast<uint32_t>(h);
        window.argb.assign(static_cast<size_t>(w) * h, 0);
        // This format and type pack a pixel into one word as 0xAARRGGBB, the layout the images
        // use, so no conversion is needed.
        gl.ReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, window.argb.data());
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
        inner.SwapBuffers();
    }

    GlContext& inner;
    GlFunctions gl;
    bool loaded = false;
    Image window; // bottom row first, as GL reads it
};

TEST(GlPresent, TheWindowShowsTheBackBufferUpright)
{
    GlContext* shared = SharedGlContext();
    if (!shared)
    {
        if (AllowNoGl())
        {
            GTEST_SKIP();
        }
        FAIL() << "no GL 3.3 core context: " << GlContextError();
    }
    CapturingContext capture(*shared);
    ASSERT_TRUE(capture.loaded);
    int w = 0, h = 0;
    shared->DrawableSize(w, h);
    DeviceDesc desc;
    desc.backend = BackendKind::OpenGL;
    // The device draws through the wrapper. The wrapper is declared before the device and
    // therefore still exists when the device is destroyed.
    desc.context = &capture;
    PresentParams params; // zero size: the drawable's
    Ref<Device> device;
    ASSERT_EQ(Device::Create(desc, params, device), Result::Ok);
    ASSERT_EQ(device->GetRenderTarget(0)->GetDesc().width, static_cast<uint32_t>(w));
    ScreenCamera(*device, static_cast<uint32_t>(w), static_cast<uint32_t>(h));
    device->SetRenderState(RS::Lighting, 0);
    device->BeginScene();
    device->Clear(kClearTarget | kClearZ, 0xFF0000FF, 1, 0);
    // A red band over the top quarter of a blue picture: the two ends differ, so a picture shown
    // upside down cannot pass.
    ASSERT_EQ(
        DrawList(*device, ColorQuad(-0.5f, -0.5f, w - 0.5f, h / 4.0f - 0.5f, 0, 0xFFFF0000), kFvfColTex),
        Result::Ok);
    device->EndScene();
    // Taken before Present, after which the back buffer's contents may be gone.
    Image backBuffer = ReadBack(*device);
    ASSERT_EQ(device->Present(), Result::Ok);
    ASSERT_EQ(capture.window.width, backBuffer.width);
    Image upright = capture.window;
    for (uint32_t y = 0; y < upright.height; ++y)
    {
        // Turns the rows round: GL gives the bottom row first, so with 64 rows, row 0 of the
        // upright picture is row 63 of the captured one.
        std::copy_n(&capture.window.argb[static_cast<size_t>(upright.height - 1 - y) * upright.width],
                    upright.width, &upright.argb[static_cast<size_t>(y) * upright.width]);
    }
    EXPECT_TRUE(ImagesMatch("present", upright, backBuffer, 0, 0, false));
    EXPECT_EQ(upright.At(2, 2) & 0xFFFFFF, 0xFF0000u) << "the red band is at the top of the window";
}

// The back buffer's alpha as the format says, whatever the GL storage:
// without alpha in the format every read and every destination-alpha
// factor sees 1, with it they see what was written.
TEST(GlBackBuffer, DestinationAlphaFollowsTheFormat)
{
    if (!SharedGlContext() && AllowNoGl())
    {
        GTEST_SKIP();
    }
    struct Case
    {
        Format format;
        uint32_t cleared;     // after a clear to 0x40102030
        uint32_t drawn;       // after an unblended quad of 0x20FF0000
        uint32_t destAlpha;   // green over it by DestAlpha / InvDestAlpha, its alpha kept
        uint32_t saturate;    // white over it by SrcAlphaSat / One (colour only)
        uint32_t filledAlpha; // white by DestAlpha / Zero after a ColorFill to 0
    };
    // With stored alpha 0x20, green counts 32/255 and red keeps 223/255, giving 0xDF2000; the
    // alpha written is the source's 0x1F. Without alpha in the format the factor is 1, so green
    // replaces red entirely.
    const Case cases[] = {
        {Format::X8R8G8B8, 0xFF102030, 0xFFFF0000, 0xFF00FF00, 0x0000FF00, 0xFFFFFFFF},
        {Format::A8R8G8B8, 0x40102030, 0x20FF0000, 0x1FDF2000, 0x00FF4020, 0x00000000},
    };
    constexpr uint32_t kSide = 16;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format == Format::X8R8G8B8 ? "X8R8G8B8" : "A8R8G8B8");
        DeviceDesc desc;
        desc.backend = BackendKind::OpenGL;
        desc.context = SharedGlContext();
        PresentParams params;
        params.width = params.height = kSide;
        params.backBufferFormat = c.format;
        Ref<Device> device;
        ASSERT_EQ(Device::Create(desc, params, device), Result::Ok);
        ScreenCamera(*device, kSide, kSide);
        device->SetRenderState(RS::Lighting, 0);
        device->SetRenderState(RS::ZEnable, 0);
        device->BeginScene();
        auto quad = [&](uint32_t argb)
        {
            ASSERT_EQ(
                DrawList(*device, ColorQuad(-0.5f, -0.5f, kSide - 0.5f, kSide - 0.5f, 0, argb), kFvfColTex),
                Result::Ok);
        };
        // Blending stays on once this has been called, so the unblended quad has to be drawn
        // before the first call.
        auto blend = [&](uint32_t source, uint32_t destination)
        {
            device->SetRenderState(RS::AlphaBlendEnable, 1);
            device->SetRenderState(RS::SrcBlend, source);
            device->SetRenderState(RS::DestBlend, destination);
        };
        auto at = [&] { return ReadBack(*device).At(8, 8); };
        device->Clear(kClearTarget, 0x40102030, 1, 0);
        EXPECT_EQ(at(), c.cleared) << std::hex << at();
        quad(0x20FF0000);
        EXPECT_EQ(at(), c.drawn) << std::hex << at();
        blend(kBlendDestAlpha, kBlendInvDestAlpha);
        device->SetRenderState(RS::SeparateAlphaBlendEnable, 1);
        // One and Zero for alpha store the source's alpha as it is, so the next step starts from a
        // known 0x1F.
        device->SetRenderState(RS::SrcBlendAlpha, kBlendOne);
        device->SetRenderState(RS::DestBlendAlpha, kBlendZero);
        quad(0x1F00FF00);
        EXPECT_LE(ColorDelta(at(), c.destAlpha, true), 1u) << std::hex << at();
        device->SetRenderState(RS::SeparateAlphaBlendEnable, 0);
        // The factor is the smaller of the source alpha and one minus the stored alpha. With 0x20
        // and 0x1F stored it is 32/255, which adds 0x20 to each channel: 0xDF2000 becomes
        // 0xFF4020. Where the stored alpha counts as 1 the factor is 0 and nothing is added.
        blend(kBlendSrcAlphaSat, kBlendOne);
        quad(0x20FFFFFF);
        EXPECT_LE(ColorDelta(at(), c.saturate, false), 1u) << std::hex << at();
        // Writes an alpha of 0 into the storage. The format without alpha must still read 1, so
        // white comes through in full; the other one multiplies by 0 and stays empty.
        device->ColorFill(device->GetRenderTarget(0).Get(), 0x00000000);
        blend(kBlendDestAlpha, kBlendZero);
        quad(0xFFFFFFFF);
        EXPECT_EQ(at(), c.filledAlpha) << std::hex << at();
        device->EndScene();
    }
}

} // namespace
} // namespace gfx::test
