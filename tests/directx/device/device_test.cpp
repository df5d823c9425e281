// The renderer's device: display modes, creation, the frame, texture
// filters, the render-target stack, the quad index buffer and the clip box.
#include <algorithm>
#include <cstring>

#include "engine/source/directx/device/render_math.h"
#include "engine/source/settings/settings.h"
#include "engine/sources/win32/application/win32_application.h"
#include "tests/directx/device/renderer_fixture.h"
#include "tests/platform/gfx/gfx_test_util.h"

namespace renderer_test
{
namespace
{

// Exercises the renderer from choosing a display mode to issuing draws. Tests of pure selection
// only prepare a renderer and call it directly; the others also create the device, then compare
// the renderer's fields with the device state and the recorded calls. Much of the state sits in
// the global device block, so the order of steps matters: frame starts reset cached state, and
// clip planes are derived from the matrices current at that moment. Tests that need several
// renderers delete one before they prepare the next.
TEST_F(RendererTest, WindowedModesFitTheDesktop)
{
    struct Case
    {
        uint32_t desktopWidth, desktopHeight;
        int width, height;
        int expectedWidth, expectedHeight;
    };
    // In the first case 1024 - 100 = 924 and 924 * 3 / 4 = 693. In the last one the height
    // decides: 720 - 100 = 620, and 620 * 4 / 3 = 826 with the fraction dropped.
    const Case cases[] = {
        {1024, 768, 1024, 768, 924, 693},   // as wide as the desktop: 100 narrower, 4:3
        {1280, 1024, 1024, 768, 1024, 768}, // fits
        {1280, 720, 1024, 768, 826, 620},   // too high: 100 lower, 4:3
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.desktopWidth << "x" << c.desktopHeight);
        cDirectXGraphics* graphics = Prepare(c.desktopWidth, c.desktopHeight);
        // The mode is selected without creating a device, so the test supplies the desktop size
        // itself.
        graphics->desktopWidth = static_cast<int32_t>(c.desktopWidth);
        graphics->desktopHeight = static_cast<int32_t>(c.desktopHeight);
        const VideoSettings mode = graphics->SelectDisplayMode(Windowed(c.width, c.height));
        EXPECT_EQ(mode.width, c.expectedWidth);
        EXPECT_EQ(mode.height, c.expectedHeight);
        EXPECT_TRUE(mode.window);
        delete graphics;
    }
}

// A 1024 x 768 window does not fit on an 800 x 600 desktop. The renderer switches to full screen
// at the requested size, and the application object has to learn of it too.
TEST_F(RendererTest, SmallDesktopsForceFullScreen)
{
    cDirectXGraphics* graphics = Created(Windowed(1024, 768), 800, 600);
    EXPECT_FALSE(graphics->appliedSettings.window);
    EXPECT_FALSE(graphics->presentParameters.windowed);
    EXPECT_EQ(graphics->presentParameters.width, 1024u);
    EXPECT_TRUE(cWin32Application::Instance()->fullScreen);
}

TEST_F(RendererTest, FullScreenModeFiltersFallBackToTheLargestValue)
{
    using gfx::Format;
    // The widest modes are listed with several heights and out of order, so taking the first or
    // the last entry would give a wrong result.
    const std::vector<gfx::DisplayMode> modes = {
        {1024, 768, 60, Format::X8R8G8B8}, {1024, 768, 85, Format::X8R8G8B8},
        {1152, 720, 60, Format::R5G6B5},   {1152, 864, 75, Format::X1R5G5B5},
        {1152, 864, 60, Format::R5G6B5},   {800, 600, 60, Format::X8R8G8B8},
        {1152, 600, 60, Format::X8R8G8B8},
    };
    struct Case
    {
        int width, height, bpp;
        int expectedWidth, expectedHeight;
    };
    // Width is settled first, then height among the modes of that width. 1280 x 1024 finds no 1280
    // and takes 1152, then finds no 1024 among 720, 864 and 600 and takes 864. A request below
    // every listed width, such as 640, goes up to the largest as well.
    const Case cases[] = {
        {1280, 1024, 32, 1152, 864}, // no 1280: the widest, then its largest height
        {1280, 720, 32, 1152, 720},  // the requested height among the widest
        {1024, 768, 32, 1024, 768},
        {640, 480, 16, 1152, 864},
    };
    cDirectXGraphics* graphics = Prepare(1920, 1200, modes);
    graphics->desktopWidth = 1920;
    graphics->desktopHeight = 1200;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const VideoSettings mode = graphics->SelectDisplayMode(FullScreen(c.width, c.height, c.bpp));
        EXPECT_EQ(mode.width, c.expectedWidth);
        EXPECT_EQ(mode.height, c.expectedHeight);
        // The depth has no part in the choice: 1152 x 864 is listed in 16-bit formats alone, yet a
        // request for 32 keeps its 32.
        EXPECT_EQ(mode.bpp, c.bpp) << "bpp stays as requested";
    }
    // An adapter that lists nothing usable (some drivers list modes without
    // a size) keeps the requested size.
    for (const std::vector<gfx::DisplayMode>& useless :
         {std::vector<gfx::DisplayMode>{}, std::vector<gfx::DisplayMode>{{0, 0, 0, Format::X8R8G8B8}}})
    {
        // Replaces the adapter on the same renderer, so the selection has to read the new list and
        // keep nothing from the old one.
        graphics->SetAdapter(gfx::CreateFakeAdapter(useless, {1920, 1200, 60, Format::X8R8G8B8}));
        const VideoSettings mode = graphics->SelectDisplayMode(FullScreen(1000, 700));
        EXPECT_EQ(mode.width, 1000);
        EXPECT_EQ(mode.height, 700);
    }
}

// Checks the defaults a new device is given, then the index buffer shared by quad draws.
TEST_F(RendererTest, CreateBuildsTheDeviceAndTheSharedQuadIndices)
{
    cDirectXGraphics* graphics = Created(FullScreen(1024, 768));
    ASSERT_NE(gDeviceBlock.Device, nullptr);
    EXPECT_EQ(graphics->presentParameters.width, 1024u);
    EXPECT_EQ(graphics->presentParameters.height, 768u);
    EXPECT_EQ(graphics->presentParameters.backBufferFormat, gfx::Format::A8R8G8B8);
    EXPECT_FALSE(graphics->presentParameters.windowed);
    EXPECT_EQ(graphics->presentParameters.autoDepthFormat, gfx::Format::D24S8);
    EXPECT_TRUE(gDeviceBlock.DefaultDepthSurface);
    EXPECT_EQ(graphics->screenWidth, 1024);
    EXPECT_EQ(graphics->screenHeight, 768);
    EXPECT_EQ(gDeviceBlock.DefaultTextureFormat, 2);
    EXPECT_EQ(graphics->caps.maxVertexBlendMatrices, 0u);
    EXPECT_TRUE(graphics->depthTest);
    EXPECT_EQ(gDeviceBlock.Device->GetRenderState(gfx::RS::Ambient), 0xFFFFFFFFu);
    // Sampler 3 and stage 2 stand in for the higher ones, to show that the defaults are not
    // limited to the first.
    EXPECT_EQ(gDeviceBlock.Device->GetSamplerState(3, gfx::SAMP::MaxAnisotropy), 4u);
    EXPECT_EQ(gDeviceBlock.Device->GetTextureStageState(2, gfx::TSS::ColorArg2), gfx::kTaTexture);

    cIndexBuffer& quads = graphics->quadIndexBuffer;
    // 30000 quads of six indices each.
    ASSERT_EQ(quads.count, 180000u);
    const auto* indices = static_cast<const uint16_t*>(quads.Lock(0, 0));
    ASSERT_NE(indices, nullptr);
    const uint16_t first[6] = {0, 1, 2, 2, 3, 0};
    EXPECT_EQ(std::memcmp(indices, first, sizeof(first)), 0);
    EXPECT_EQ(indices[6 * 16383], 65532) << "the last quad below the wrap";
    // Quad q starts at vertex 4 * q, kept in 16 bits. Quad 16384 would start at 65536, which
    // becomes 0; its first index is at 16384 * 6 = 98304.
    EXPECT_EQ(indices[98304], 0) << "quad 16384 wraps to 0";
    EXPECT_EQ(indices[98304 + 4], 3);
    // The last quad ends on its own first vertex: 4 * 29999 = 119996, which is 54460 after the
    // wrap.
    EXPECT_EQ(indices[179999], static_cast<uint16_t>(4 * 29999));
    UnlockBuffer(quads);
}

TEST_F(RendererTest, VideoSettingsAreBoundAndSavedInOrder)
{
    // Stored before the renderer exists, so the binding has to take over the text instead of
    // overwriting it with defaults.
    cSettings::Instance()->Set("video.width", "800");
    cSettings::Instance()->Set("video.window", "1");
    cDirectXGraphics* graphics = Prepare(1280, 1024);
    EXPECT_EQ(graphics->requestedSettings.width, 800) << "text stored before the binding is carried in";
    EXPECT_TRUE(graphics->requestedSettings.window);
    // No text was stored for the height, so the default stays.
    EXPECT_EQ(graphics->requestedSettings.height, 768);
    // Writes the plain field and not the settings object. Get still returns the new value, so the
    // setting reads through to the bound field.
    graphics->requestedSettings.bpp = 16;
    EXPECT_EQ(cSettings::Instance()->Get("video.bpp"), "16");
    const std::vector<std::string>& saved = cSettings::Instance()->GetSavedKeys();
    const std::vector<std::string> expected = {"video.x",      "video.y",   "video.width",
                                               "video.height", "video.bpp", "video.window"};
    auto start = std::find(saved.begin(), saved.end(), "video.x");
    ASSERT_NE(start, saved.end());
    // Width and window were stored first, yet the keys come in the fixed order. Searching for the
    // first one lets other settings precede the group.
    EXPECT_EQ(std::vector<std::string>(start, start + 6), expected);
    delete graphics;
    // The bound fields die with the renderer, so the last values must have been kept as text by
    // then.
    EXPECT_EQ(cSettings::Instance()->Get("video.bpp"), "16") << "the text outlives the renderer";
}

TEST_F(RendererTest, ShaderVersionsDecideTheShaderPaths)
{
    gfx::Caps old;
    // Version tokens carry the shader kind in the high word and the version in the low one: vertex
    // shader 1.1 here, pixel shader 1.4 below. Compared as a whole, 0xFFFE0101 would pass for more
    // than 0x200, so the low word has to decide.
    old.vertexShaderVersion = 0xFFFE0101;
    old.pixelShaderVersion = 0xFFFF0104;
    cDirectXGraphics* graphics = Prepare(1280, 1024, DefaultModes(), false, old);
    ASSERT_TRUE(graphics->Create(FullScreen(1024, 768)));
    graphics->InitShaders(0x200, 0x200);
    EXPECT_FALSE(gDeviceBlock.ShadersEnabled);
    // Deleted before the next one is prepared, since both work on the same global device block.
    delete graphics;

    graphics = Prepare(1280, 1024);
    ASSERT_TRUE(graphics->Create(FullScreen(1024, 768)));
    graphics->InitShaders(0x200, 0x200);
    EXPECT_TRUE(gDeviceBlock.ShadersEnabled);
}

TEST_F(RendererTest, TextureFilterIsWrittenOnlyOnChangeAndAfterEachFrameStart)
{
    cDirectXGraphics* graphics = Created(FullScreen(1024, 768));
    // Left open on purpose: the checks append the value and the bracket to match one exact write
    // to sampler 0.
    const std::string minFilter =
        "SetSamplerState(0," + std::to_string(static_cast<int>(gfx::SAMP::MinFilter));
    Calls().Clear();
    // Linear is already set after creation, so this call is the unchanged case.
    graphics->SetTextureFilter(gfx::kFilterLinear);
    EXPECT_EQ(CountCalls("SetSamplerState("), 0u) << "unchanged: nothing written";

    graphics->SetTextureFilter(gfx::kFilterNone);
    EXPECT_EQ(CountCalls("SetSamplerState("), 16u) << "min and mag of eight samplers";
    EXPECT_EQ(gDeviceBlock.Device->GetSamplerState(7, gfx::SAMP::MagFilter), 0u);

    // The main's rule: a 1024 x 768 client area draws unfiltered by default.
    graphics->defaultFilter = gfx::kFilterNone;
    Calls().Clear();
    // The current filter already equals the new default, so comparing alone would skip the write.
    // The frame start has to send it regardless.
    graphics->BeginFrame();
    EXPECT_EQ(CountCalls(minFilter + ",0)"), 1u) << "the default filter always reaches the device";
    graphics->EndFrame();
    Calls().Clear();
    graphics->BeginFrame();
    EXPECT_EQ(CountCalls(minFilter + ",0)"), 1u) << "and again next frame";
    // Flag 3 clears colour and depth, to opaque black and 1, before the scene begins.
    EXPECT_TRUE(Calls().HasCallSequence({"Clear(3,ff000000,1,0)", "BeginScene()"}));
    graphics->EndFrame();
    for (bool inUse : gDeviceBlock.StageInUse)
    {
        EXPECT_FALSE(inUse);
    }
}

// The vector holds the textures ever made, while renderTargetTop tells how many levels are in use.
// Popping lowers the index and keeps the texture for the next push to that level.
TEST_F(RendererTest, RenderTargetStackPushesPopsAndReusesItsTextures)
{
    cDirectXGraphics* graphics = Created(FullScreen(1024, 768));
    gfx::Device& device = *gDeviceBlock.Device;
    EXPECT_EQ(graphics->PopRenderTarget(), nullptr) << "empty: nothing happens";
    EXPECT_EQ(graphics->renderTargetTop, -1);

    Calls().Clear();
    graphics->PushRenderTarget();
    graphics->PushRenderTarget();
    graphics->PushRenderTarget();
    ASSERT_EQ(graphics->renderTargets.size(), 3u);
    EXPECT_EQ(CountCalls("ColorFill(303030)"), 3u) << "each new level is filled dark grey, alpha 0";
    cDirectXTexture* third = graphics->renderTargets[2];
    ASSERT_TRUE(third->texture);
    EXPECT_EQ(third->texture->GetLevelDesc(0).width, 1024u) << "the size of the target it was pushed over";
    // The device must draw into the texture's own top level, not into a copy.
    EXPECT_EQ(device.GetRenderTarget(0).Get(), third->texture->GetSurfaceLevel(0).Get());

    // Returns the level that was left, and the one beneath it becomes the device's target.
    EXPECT_EQ(graphics->PopRenderTarget(), third);
    EXPECT_EQ(device.GetRenderTarget(0).Get(), graphics->renderTargets[1]->texture->GetSurfaceLevel(0).Get());
    Calls().Clear();
    graphics->PushRenderTarget();
    EXPECT_EQ(graphics->renderTargets[2], third) << "the third level's texture is reused";
    EXPECT_EQ(CountCalls("ColorFill("), 0u) << "without refilling it";

    // Null stands for the current top of the stack, not for the back buffer.
    graphics->SetRenderTarget(nullptr);
    EXPECT_EQ(device.GetRenderTarget(0).Get(), third->texture->GetSurfaceLevel(0).Get());

    graphics->BeginFrame();
    graphics->EndFrame();
    // Three levels are still pushed when the frame ends, so this covers pushes that were never
    // popped.
    EXPECT_EQ(graphics->renderTargetTop, -1) << "the frame end returns to the back buffer";
    EXPECT_EQ(device.GetRenderTarget(0), graphics->backBuffer);
    EXPECT_EQ(graphics->renderTargets.size(), 3u);
}

TEST_F(RendererTest, ViewportIsACentredColumnOnWideBackBuffers)
{
    struct Case
    {
        int width, height;
        uint32_t x, viewportWidth;
        bool pillarbox;
    };
    // The column is 4:3 of the height, centred: 1050 * 4 / 3 = 1400, and (1680 - 1400) / 2 = 140.
    // For 1280 x 1024 it would need 1365 pixels, more than there are, so the whole width is used.
    const Case cases[] = {
        {1680, 1050, 140, 1400, true}, // 16:10
        {1280, 720, 160, 960, true},   // 16:9
        {1280, 1024, 0, 1280, false},  // 5:4
        {1024, 768, 0, 1024, false},   // 4:3
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        // The adapter lists exactly the requested size, so the mode selection cannot replace it.
        const std::vector<gfx::DisplayMode> modes = {
            {static_cast<uint32_t>(c.width), static_cast<uint32_t>(c.height), 60, gfx::Format::X8R8G8B8}};
        cDirectXGraphics* graphics = Created(FullScreen(c.width, c.height), 1920, 1200, modes);
        EXPECT_EQ(gDeviceBlock.Viewport.x, c.x);
        EXPECT_EQ(gDeviceBlock.Viewport.width, c.viewportWidth);
        EXPECT_EQ(gDeviceBlock.Viewport.height, static_cast<uint32_t>(c.height));
        EXPECT_EQ(graphics->pillarbox, c.pillarbox);
        // The reset ends on the back buffer, whose viewport is all of it; the
        // frame start puts the column on the device.
        graphics->BeginFrame();
        EXPECT_EQ(gDeviceBlock.Device->GetViewport(), gDeviceBlock.Viewport);
        const BoundingBox box = graphics->GetViewportBox();
        graphics->EndFrame();
        EXPECT_EQ(box.min.x, static_cast<float>(c.x));
        EXPECT_EQ(box.max.x, static_cast<float>(c.x + c.viewportWidth));
        EXPECT_EQ(box.max.z, 1.0f);
        // Drops the column on request, so even a wide back buffer is used in full.
        graphics->SetFullViewport(true);
        EXPECT_EQ(gDeviceBlock.Viewport.width, static_cast<uint32_t>(c.width));
        EXPECT_FALSE(graphics->pillarbox);
        delete graphics;
    }
}

TEST_F(RendererTest, PillarboxFrameBlanksTheSideBars)
{
    // A 96 x 60 (16:10) back buffer: a 80-pixel column at x 8.
    const std::vector<gfx::DisplayMode> modes = {{96, 60, 60, gfx::Format::X8R8G8B8}};
    cDirectXGraphics* graphics = Created(FullScreen(96, 60), 1920, 1200, modes, true);
    REQUIRE_GL(graphics);
    gfx::Device& device = *gDeviceBlock.Device;
    // 60 * 4 / 3 = 80 pixels, with (96 - 80) / 2 = 8 left on either side.
    ASSERT_EQ(gDeviceBlock.Viewport.x, 8u);
    ASSERT_EQ(gDeviceBlock.Viewport.width, 80u);
    // Red shows up wherever the frame start fails to clear, since the new buffer might happen to
    // be black already.
    ASSERT_EQ(device.ColorFill(graphics->backBuffer.Get(), 0xFFFF0000), gfx::Result::Ok);

    graphics->BeginFrame();
    EXPECT_EQ(device.GetViewport(), gDeviceBlock.Viewport) << "the column is back after the clear";
    // A clear is confined to the viewport, so white marks exactly the area that draws can reach.
    device.Clear(gfx::kClearTarget, 0xFFFFFFFF, 1.0f, 0); // marks the column
    gfx::test::Image image = gfx::test::ReadBack(device, graphics->backBuffer.Get());
    graphics->EndFrame();
    // Top, middle and bottom rows, each tested on both sides of the edges: 7 and 8 on the left, 87
    // and 88 on the right, as the column ends before 8 + 80.
    for (uint32_t y : {0u, 30u, 59u})
    {
        EXPECT_EQ(image.At(0, y), 0xFF000000u) << "left bar, row " << y;
        EXPECT_EQ(image.At(7, y), 0xFF000000u);
        EXPECT_EQ(image.At(8, y), 0xFFFFFFFFu) << "column";
        EXPECT_EQ(image.At(87, y), 0xFFFFFFFFu);
        EXPECT_EQ(image.At(88, y), 0xFF000000u) << "right bar";
        EXPECT_EQ(image.At(95, y), 0xFF000000u);
    }
}

TEST_F(RendererTest, ClipBoxPlanesKeepTheInside)
{
    cDirectXGraphics* graphics = Created(FullScreen(1024, 768));
    const BoundingBox box(Vector3(0, 0, 0), Vector3(10, 20, 5));
    graphics->SetClipBox(true, box);
    EXPECT_EQ(gDeviceBlock.Device->GetRenderState(gfx::RS::ClipPlaneEnable), 15u);
    // Signed distance to a plane, positive on the side that is kept.
    auto side = [](const Plane& p, const Vector3& v) { return p.a * v.x + p.b * v.y + p.c * v.z + p.d; };
    // y >= 0, x <= 10, y <= 20, x >= 0; the depth is not clipped.
    const Vector3 outside[4] = {{5, -1, 2}, {11, 10, 2}, {5, 21, 2}, {-1, 10, 2}};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        // The point has z = 100, far outside the box's 0 to 5, and still counts as inside.
        EXPECT_GT(side(graphics->worldClipPlanes[i], Vector3(5, 10, 100)), 0.0f);
        EXPECT_LT(side(graphics->worldClipPlanes[i], outside[i]), 0.0f);
        EXPECT_NEAR(side(graphics->worldClipPlanes[i], outside[i]), -1.0f, 1e-5f) << "unit normals";
    }

    // With shaders the device gets the planes in clip space: through an
    // orthographic camera a point inside stays inside in clip coordinates.
    gDeviceBlock.ShadersEnabled = true;
    // Has to be set before SetClipBox, which converts the planes with the matrix current at that
    // moment.
    gDeviceBlock.ViewProjectionMatrix = OrthoOffCenterLH(0, 100, 0, 100, 0, 10);
    graphics->SetClipBox(true, box);
    const Vector3 clipInside = TransformCoord(Vector3(5, 10, 2), gDeviceBlock.ViewProjectionMatrix);
    const Vector3 clipOutside = TransformCoord(Vector3(11, 10, 2), gDeviceBlock.ViewProjectionMatrix);
    // Plane 1 is x <= 10. The projection maps x from 0..100 to -1..1, so the limit becomes -0.8,
    // with 5 at -0.9 inside and 11 at -0.78 outside.
    EXPECT_GT(side(graphics->clipPlanes[1], clipInside), 0.0f);
    EXPECT_LT(side(graphics->clipPlanes[1], clipOutside), 0.0f);
    Calls().Clear();
    graphics->EnableClipPlanes(true, false);
    // Enabling sends the planes again, not just the enable mask.
    EXPECT_EQ(CountCalls("SetClipPlane("), 4u);
    graphics->SetClipBox(false, box);
    EXPECT_EQ(gDeviceBlock.Device->GetRenderState(gfx::RS::ClipPlaneEnable), 0u);
    EXPECT_FALSE(graphics->clipBoxEnabled);
}

// Fixed function reads the planes in world space; shaders in clip space.
TEST_F(RendererTest, FixedFunctionDrawsInsideAClipBoxUseTheWorldPlanes)
{
    cDirectXGraphics* graphics = Created(FullScreen(1024, 768));
    gfx::Device& device = *gDeviceBlock.Device;
    gDeviceBlock.ShadersEnabled = true;
    gDeviceBlock.ViewProjectionMatrix = OrthoOffCenterLH(0, 100, 0, 100, 0, 10);
    graphics->BeginFrame();
    graphics->SetClipBox(true, BoundingBox(Vector3(0, 0, 0), Vector3(10, 20, 5)));
    // If both sets were equal, the draws below could not show which one was used.
    ASSERT_NE(graphics->clipPlanes[1].a, graphics->worldClipPlanes[1].a) << "the two sets differ";
    // Bound to the device, this program is what marks a draw as part of an effect pass.
    gfx::Ref<gfx::UserProgram> program(new gfx::UserProgram);
    cVertexBuffer vertices(0x002, nullptr, 0); // XYZ
    const float corners[12] = {0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0};
    vertices.Assign(corners, 4);
    vertices.Bind();
    graphics->quadIndexBuffer.Bind();
    struct Case
    {
        const char* what;
        bool effectPass;
        bool indexed;
        const Plane* expected;
    };
    // Both draw functions are run with and without a program, as each has to choose its planes for
    // itself.
    const Case cases[] = {
        {"indexed triangles", false, true, graphics->worldClipPlanes},
        {"triangles", false, false, graphics->worldClipPlanes},
        {"indexed triangles in an effect pass", true, true, graphics->clipPlanes},
        {"triangles in an effect pass", true, false, graphics->clipPlanes},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Without a program the draw is fixed function, even though shaders are enabled in the
        // device block.
        device.SetUserProgram(c.effectPass ? program.Get() : nullptr);
        Calls().Clear();
        if (c.indexed)
        {
            graphics->DrawIndexedTriangles(4, 2);
        }
        else
        {
            graphics->DrawTriangles(0, 2, 1, 1, 1, 1);
        }
        ASSERT_EQ(Calls().draws.size(), 1u);
        for (int i = 0; i < 4; ++i)
        {
            // The log keeps the planes as they stood during the draw. Reading the device
            // afterwards would miss them, since the renderer has put its other set back by then.
            EXPECT_EQ(Calls().draws[0].clipPlanes[i][0], c.expected[i].a) << "plane " << i;
            EXPECT_EQ(Calls().draws[0].clipPlanes[i][3], c.expected[i].d) << "plane " << i;
        }
        EXPECT_EQ(device.State().clipPlanes[1][0], graphics->clipPlanes[1].a) << "the clip-space set is back";
        EXPECT_EQ(device.GetRenderState(gfx::RS::ClipPlaneEnable), 15u);
    }
    device.SetUserProgram(nullptr);
    graphics->SetClipBox(false, BoundingBox());
    // The flag is global and would otherwise stay set for whatever runs next.
    gDeviceBlock.ShadersEnabled = false;
    graphics->EndFrame();
}

TEST_F(RendererTest, DrawsSetTheirStatesAndCount)
{
    cDirectXGraphics* graphics = Created(FullScreen(1024, 768));
    gfx::Device& device = *gDeviceBlock.Device;
    graphics->BeginFrame();
    Calls().Clear();
    // The arguments are the vertex count and the triangle count.
    graphics->DrawIndexedTriangles(4, 2);
    graphics->DrawIndexedTriangles(8, 4);
    // 2 + 4 triangles from two calls.
    EXPECT_EQ(gDeviceBlock.TriangleCount, 6);
    EXPECT_EQ(gDeviceBlock.DrawCallCount, 2);
    // Primitive type 4 is a triangle list. The second draw reaches the device with 8 vertices and
    // 4 triangles, starting at index 0.
    EXPECT_TRUE(Calls().HasCallSequence({"DrawIndexedPrimitive(4,0,0,8,0,4)"}));
    EXPECT_EQ(device.GetRenderState(gfx::RS::DiffuseMaterialSource), static_cast<uint32_t>(gfx::kMcsColor1));

    graphics->DrawTriangles(0, 2, 1.0f, 0.5f, 0.0f, 2.0f);
    // Packed as alpha, red, green, blue: alpha 2.0 is limited to FF, red 1.0 is FF, green 0.5 *
    // 255 = 127.5 is cut to 7F, and blue is 00.
    EXPECT_EQ(device.GetRenderState(gfx::RS::TextureFactor), 0xFFFF7F00u) << "packed, clamped to 0..1";
    EXPECT_EQ(device.GetTextureStageState(0, gfx::TSS::ColorArg2), gfx::kTaTFactor);
    // With lighting on, the colour travels through the material instead of the texture factor, so
    // the stage takes its alpha from the lit diffuse value.
    graphics->SetLighting(true);
    graphics->DrawTriangles(0, 2, 0.25f, 0.5f, 0.75f, 1.0f);
    EXPECT_EQ(device.GetMaterial().ambient.b, 0.75f);
    EXPECT_EQ(device.GetTextureStageState(0, gfx::TSS::AlphaArg2), gfx::kTaDiffuse);
    EXPECT_EQ(gDeviceBlock.DrawCallCount, 2) << "DrawTriangles leaves the counters";
    graphics->EndFrame();
    graphics->BeginFrame();
    // The counters cover one frame and start again at its beginning, so they can still be read
    // after EndFrame.
    EXPECT_EQ(gDeviceBlock.TriangleCount, 0);
    graphics->EndFrame();
}

} // namespace
} // namespace renderer_test
