// Render targets and post effects on the GL device, through the object
// manager's passes: a forced render target shows what its children would
// have drawn directly, and a post effect changes the frame as its effect
// says, blending the untouched picture back in when it is half faded.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/source/directx/bindings/renderer_bindings.h"
#include "engine/source/directx/device/device_block.h"
#include "engine/source/directx/device/directx_graphics.h"
#include "engine/source/directx/shader/effect_resources.h"
#include "engine/source/object_types/engine_object_types.h"
#include "engine/source/render_objects/render_objects.h"
#include "engine/source/scene/camera_object.h"
#include "engine/source/scene/object_manager.h"
#include "engine/sources/win32/streams/stream.h"
#include "tests/directx/device/renderer_fixture.h"
#include "tests/platform/gfx/gfx_test_util.h"
#include "tests/support/textured_quad_node.h"

namespace
{

// Red and blue change places.
const char kSwapEffect[] = R"(glfx 1
param float4x4 g_mWorldViewProj = identity
param texture  g_Texture0
sampler g_Texture0 AddressU=clamp AddressV=clamp

technique Swap
  pass p0
    vs quad
    fs swap
    state ZEnable=false ZWriteEnable=false CullMode=None AlphaTestEnable=false
    state AlphaBlendEnable=true SrcBlend=SrcAlpha DestBlend=InvSrcAlpha BlendOp=Add

glsl quad
out vec2 uv;
void main()
{
    gl_Position = g_mWorldViewProj * fx_Position;
    uv = fx_TexCoord0.xy;
}
end

glsl swap
in vec2 uv;
void main()
{
    fx_FragColor = texture(g_Texture0, uv).bgra;
}
end
)";

// With the shift a multiple of 8 this picks one byte of an ARGB colour: 0 blue, 8 green, 16 red,
// 24 alpha. Channel(0xFFFF0000, 16) gives 0xFF.
uint32_t Channel(uint32_t argb, int shift)
{
    return (argb >> shift) & 0xFFu;
}

// The loop visits blue, green and red but not alpha, so the 0xFF alpha in the expected colours
// below is never checked; a test that cares about alpha has to ask Channel with shift 24. The
// tolerance holds for each channel separately, not for their sum.
bool Near(uint32_t a, uint32_t b, uint32_t tolerance)
{
    for (int shift : {0, 8, 16})
    {
        // Both sides become signed before the subtraction; as unsigned values, 1 - 2 would wrap to
        // a huge difference instead of -1.
        const int difference = static_cast<int>(Channel(a, shift)) - static_cast<int>(Channel(b, shift));
        if (static_cast<uint32_t>(std::abs(difference)) > tolerance)
        {
            return false;
        }
    }
    return true;
}

class RenderGlTest : public renderer_test::RendererTest
{
protected:
    static constexpr uint32_t kWidth = 128;
    static constexpr uint32_t kHeight = 96;

    // Brings up the device, the bindings, the object types and the camera in that order, and
    // returns null as soon as the device cannot be created. Tests wrap the call in REQUIRE_GL
    // before they touch manager or white, which are set only on success. The mode list holds just
    // the requested size, while the logical screen stays 1024 by 768 whatever the back buffer
    // measures.
    cDirectXGraphics* Start(uint32_t width = kWidth, uint32_t height = kHeight)
    {
        const std::vector<gfx::DisplayMode> modes = {{width, height, 60, gfx::Format::X8R8G8B8}};
        graphics =
            Created(FullScreen(static_cast<int>(width), static_cast<int>(height)), 1280, 1024, modes, true);
        if (graphics == nullptr)
        {
            return nullptr;
        }
        graphics->InitShaders(0x200, 0x200);
        graphics->SetScreenRect(0, 0, 1024, 768);
        InstallRendererBindings();
        manager = cObjectManager::Instance();
        // Creating an object by its type name, as the post effect test does with "posteffect",
        // needs the types registered in this factory first.
        RegisterEngineObjectTypes(manager->factory);
        PlaceScreenCamera(manager->camera->viewCamera);
        // A plain white texture lets the colour set on a quad come through unchanged, so the
        // expected pixels follow directly from the arguments of Quad.
        white = MakeFilledTexture(4, 0xFFFFFFFFu);
        return graphics;
    }

    // The order matters: the manager goes first, while the effects and the white texture its
    // objects were given still exist, and the base class ends last, after everything made on its
    // device has been released. The manager is asked for only if it is alive, since a test whose
    // Start returned null never got that far.
    void TearDown() override
    {
        if (cObjectManager::IsAlive())
        {
            delete cObjectManager::Instance();
        }
        for (auto& effect : effects)
        {
            effect->Unregister();
        }
        effects.clear();
        white.reset();
        renderer_test::RendererTest::TearDown();
    }

    // Registers an effect under a name that objects can then be given through their "effect"
    // property. The stream's length is that of the string, without a terminating zero. The effect
    // stays in the effects list until TearDown takes it out of the registry.
    void AddEffect(const std::string& name, const std::string& text)
    {
        auto* stream = new cMemoryStream(reinterpret_cast<const uint8_t*>(text.data()),
                                         static_cast<uint32_t>(text.size()));
        effects.push_back(std::make_unique<cResourceEffect>(name, ResourceSource(stream, "")));
        effects.back()->Register();
    }

    // Loads the effect from the data folder but registers it under the bare name, without folder
    // or extension, because that is how it is looked up.
    void AddDataEffect(const std::string& name)
    {
        effects.push_back(std::make_unique<cResourceEffect>(
            name, ResourceSource::FromPath(std::string(EFFECT_DATA_DIR) + "/" + name + ".fx")));
        effects.back()->Register();
    }

    // Places a tinted quad in logical units, with x and y as its lower left corner because y
    // points up. Quad(parent, 100, 100, 300, 200, ...) covers x 100 to 400 and y 100 to 300, so
    // the probe point (150, 150) lies well inside it. Alpha keeps the default of ObjectColor.
    cTexturedQuadObject* Quad(cGameObject* parent, float x, float y, float width, float height, float red,
                              float green, float blue)
    {
        auto* quad = new cTexturedQuadObject(parent, white.get(), x, y, width, height);
        ObjectColor color;
        color.red = red;
        color.green = green;
        color.blue = blue;
        quad->transform.SetOwnColor(color);
        return quad;
    }

    // Runs one whole frame, a sixtieth of a second long, and returns the back buffer. The update
    // comes first because it decides what the render passes will draw, and the picture is read
    // after those passes but before EndFrame. Each call advances the scene, so two calls are two
    // different frames.
    gfx::test::Image Frame()
    {
        manager->Update(1.0f / 60.0f);
        graphics->BeginFrame();
        manager->Render();
        gfx::test::Image image = gfx::test::ReadBack(*gDeviceBlock.Device, graphics->backBuffer.Get());
        graphics->EndFrame();
        return image;
    }

    // Screen pixel of a logical point (y up).
    static uint32_t At(const gfx::test::Image& image, float x, float y)
    {
        // Point (150, 150) becomes column 18 and row 77 of the 128 by 96 image: 150 * 128 / 1024 =
        // 18.75 and 618 * 96 / 768 = 77.25, both cut down. The row is counted from the top, so y
        // must be above 0, or the result is row 96, one past the last. The scale uses kWidth, so a
        // wider back buffer needs its own mapping.
        return image.At(static_cast<uint32_t>(x * kWidth / 1024.0f),
                        static_cast<uint32_t>((768.0f - y) * kHeight / 768.0f));
    }

    cDirectXGraphics* graphics = nullptr;
    cObjectManager* manager = nullptr;
    std::unique_ptr<cDirectXTexture> white;
    // Owns the registered effects for the length of a test; they must outlive the objects that use
    // them, which is why TearDown clears this only after the manager is gone.
    std::vector<std::unique_ptr<cResourceEffect>> effects;
};

TEST_F(RenderGlTest, ForcedRenderTargetShowsWhatItsChildrenDrawDirectly)
{
    REQUIRE_GL(Start());
    auto* target = new cRenderTargetObject("target", manager->camera);
    Quad(target, 100, 100, 300, 200, 1, 0, 0);
    Quad(target, 600, 400, 200, 300, 0, 1, 0);
    // This quad overlaps the first one at x 300 to 400 and y 250 to 300, so the comparison also
    // covers the drawing order inside the texture.
    Quad(target, 300, 250, 400, 100, 0.5f, 0.5f, 1);
    const gfx::test::Image direct = Frame();
    // The direct picture is checked against known colours first; otherwise two equally empty
    // frames would pass the comparison below.
    ASSERT_TRUE(Near(At(direct, 150, 150), 0xFFFF0000u, 2)) << std::hex << At(direct, 150, 150);
    ASSERT_TRUE(Near(At(direct, 700, 650), 0xFF00FF00u, 2));

    target->state.SetProperty("force", "true");
    const gfx::test::Image captured = Frame();
    ASSERT_FALSE(graphics->renderTargets.empty()) << "drawn through a texture";
    int differing = 0;
    for (uint32_t y = 0; y < kHeight; ++y)
    {
        for (uint32_t x = 0; x < kWidth; ++x)
        {
            // Differing pixels are counted rather than asserted one by one, which gives a single
            // failure with a total instead of up to 12288 messages. The tolerance of 3 leaves room
            // for rounding on the way through the texture.
            differing += Near(direct.At(x, y), captured.At(x, y), 3) ? 0 : 1;
        }
    }
    EXPECT_EQ(differing, 0) << "the texture on its quad matches the direct draw";

    // The texture itself holds the picture upright, top row first.
    const gfx::test::Image texture = gfx::test::ReadBack(
        *gDeviceBlock.Device, graphics->renderTargets[0]->texture->GetSurfaceLevel(0).Get());
    EXPECT_TRUE(Near(At(texture, 150, 150), 0xFFFF0000u, 2)) << std::hex << At(texture, 150, 150);
    EXPECT_TRUE(Near(At(texture, 700, 650), 0xFF00FF00u, 2));
    // No quad covers (900, 100), so the fill colour shows there. Alpha is read on its own because
    // Near leaves it out.
    EXPECT_EQ(Channel(At(texture, 900, 100), 24), 0u) << "the fill colour is transparent";
    EXPECT_EQ(gDeviceBlock.Device->GetViewport().width, kWidth) << "the screen's viewport is back";
}

TEST_F(RenderGlTest, PostEffectChangesTheFrameAsItsEffectSays)
{
    REQUIRE_GL(Start());
    AddEffect("swap_channels", kSwapEffect);
    AddDataEffect("pe_default");
    // Made after the effects: the chain finds them by name.
    cObjectFactory& factory = manager->factory;
    SceneNode description;
    description.name = "glow";
    cGameObject* effect =
        factory.Create(factory.GetObjectTypeId("posteffect"), &description, manager->camera);
    ASSERT_NE(effect, nullptr);
    effect->state.SetProperty("effect", "swap_channels");
    // The high key puts the effect behind both quads in the drawing order, so they are already in
    // the picture it works on.
    effect->SetSortKey(100);
    Quad(manager->camera, 100, 100, 300, 200, 1, 0, 0);
    Quad(manager->camera, 600, 400, 200, 300, 0, 1, 0);

    const gfx::test::Image swapped = Frame();
    // Red becomes blue, while green and the uncovered black look the same after the swap. The two
    // unchanged points show that the effect's quad carries the rest of the picture over instead of
    // blanking it.
    EXPECT_TRUE(Near(At(swapped, 150, 150), 0xFF0000FFu, 2)) << std::hex << At(swapped, 150, 150);
    EXPECT_TRUE(Near(At(swapped, 700, 650), 0xFF00FF00u, 2)) << std::hex << At(swapped, 700, 650);
    EXPECT_TRUE(Near(At(swapped, 900, 100), 0xFF000000u, 2)) << std::hex << At(swapped, 900, 100);
    EXPECT_EQ(graphics->renderTargetTop, -1);

    ObjectColor half;
    half.alpha = 0.5f;
    effect->transform.SetOwnColor(half);
    const gfx::test::Image blended = Frame();
    // Half of the swapped blue over half of the untouched red gives about 0x80 in both channels,
    // since the effect blends by source alpha.
    EXPECT_TRUE(Near(At(blended, 150, 150), 0xFF800080u, 3)) << std::hex << At(blended, 150, 150);

    // Not updated: nothing captured, nothing drawn by the effect.
    effect->state.SetProperty("visible", "false");
    const gfx::test::Image plain = Frame();
    // The half fade is still set on the effect, so pure red here means that hiding it removes the
    // blend as well as the swap.
    EXPECT_TRUE(Near(At(plain, 150, 150), 0xFFFF0000u, 2)) << std::hex << At(plain, 150, 150);
}

TEST_F(RenderGlTest, PostEffectInsideARenderTargetWorksOnTheTexture)
{
    REQUIRE_GL(Start());
    AddEffect("swap_channels", kSwapEffect);
    AddDataEffect("pe_default");
    auto* target = new cRenderTargetObject("target", manager->camera);
    target->force = true;
    // The effect is a child of the target here, not of the camera, so the picture it swaps is the
    // one being drawn into the target's texture.
    auto* effect = new cPostEffectObject("glow", target);
    effect->state.SetProperty("effect", "swap_channels");
    effect->SetSortKey(100);
    Quad(target, 100, 100, 300, 200, 1, 0, 0);
    const gfx::test::Image image = Frame();
    EXPECT_EQ(target->pushedCount, 1) << "the effect's capture, redone inside the target";
    // Blue on the screen shows both steps worked: the swap took place inside the texture, and the
    // texture then reached the back buffer.
    EXPECT_TRUE(Near(At(image, 150, 150), 0xFF0000FFu, 2)) << std::hex << At(image, 150, 150);
    EXPECT_EQ(graphics->renderTargetTop, -1);
}

TEST_F(RenderGlTest, ClippingReturnsAfterARenderTarget)
{
    REQUIRE_GL(Start());
    // The box spans x 0 to 512 over the full height, which is the left half of the logical screen.
    manager->camera->viewCamera.SetClipBox(true, BoundingBox(Vector3(0, 0, -1000), Vector3(512, 768, 1000)));
    auto* target = new cRenderTargetObject("target", manager->camera);
    target->force = true;
    // Drawn after the target under the same camera: still clipped.
    cTexturedQuadObject* after = Quad(manager->camera, 600, 100, 300, 200, 0, 1, 0);
    after->SetSortKey(10);
    const gfx::test::Image image = Frame();
    manager->camera->viewCamera.SetClipBox(false, BoundingBox());
    // The quad lies at x 600 to 900, wholly outside the box, so green at (800, 150) would mean
    // that drawing the empty target had left clipping switched off.
    EXPECT_TRUE(Near(At(image, 800, 150), 0xFF000000u, 2)) << std::hex << At(image, 800, 150);
}

TEST_F(RenderGlTest, ForcedRenderTargetUnderAClipBoxShowsItsChildren)
{
    REQUIRE_GL(Start());
    manager->camera->viewCamera.SetClipBox(true, BoundingBox(Vector3(0, 0, -1000), Vector3(512, 768, 1000)));
    auto* target = new cRenderTargetObject("target", manager->camera);
    target->force = true;
    // The quad ends at x 400, inside the box, so clipping has no reason to remove it, neither
    // while the texture is filled nor when it is drawn to the screen.
    Quad(target, 100, 100, 300, 200, 1, 0, 0);
    const gfx::test::Image image = Frame();
    manager->camera->viewCamera.SetClipBox(false, BoundingBox());
    EXPECT_TRUE(Near(At(image, 150, 150), 0xFFFF0000u, 2)) << std::hex << At(image, 150, 150);
}

// A back buffer of 2:1 shows the 4:3 screen in a centred column with black
// bars on both sides; what goes through a texture keeps to the column too.
TEST_F(RenderGlTest, PillarboxKeepsCapturesInTheColumn)
{
    constexpr uint32_t kWide = 192;
    constexpr uint32_t kColumnX = 32;
    // A 4:3 picture 96 pixels high is 128 wide, which leaves (192 - 128) / 2 = 32 pixels for each
    // bar.
    constexpr uint32_t kColumnWidth = 128;
    REQUIRE_GL(Start(kWide, kHeight));
    ASSERT_TRUE(graphics->pillarbox);
    AddEffect("swap_channels", kSwapEffect);
    AddDataEffect("pe_default");
    auto* target = new cRenderTargetObject("target", manager->camera);
    // The corners are multiples of 8 because one pixel of the column spans 8 logical units; the
    // edges therefore fall between pixels, for example x 96 at column pixel 12 and x 400 at 50.
    Quad(target, 96, 96, 304, 200, 1, 0, 0);
    // Reaches the screen's right edge, next to the right bar.
    Quad(target, 704, 400, 320, 368, 0, 1, 0);
    auto* effect = new cPostEffectObject("glow", manager->camera);
    effect->state.SetProperty("effect", "swap_channels");
    effect->SetSortKey(100);
    // The reference picture is taken with the effect hidden and the target not forced, so nothing
    // in it has passed through a texture.
    effect->state.SetProperty("visible", "false");
    const gfx::test::Image direct = Frame();
    // Screen pixel of a logical point inside the column.
    auto at = [&](const gfx::test::Image& image, float x, float y)
    {
        return image.At(kColumnX + static_cast<uint32_t>(x * kColumnWidth / 1024.0f),
                        static_cast<uint32_t>((768.0f - y) * kHeight / 768.0f));
    };
    ASSERT_TRUE(Near(at(direct, 150, 150), 0xFFFF0000u, 2)) << std::hex << at(direct, 150, 150);
    ASSERT_TRUE(Near(at(direct, 1000, 700), 0xFF00FF00u, 2)) << std::hex << at(direct, 1000, 700);

    struct Case
    {
        const char* name;
        bool force, effect;
    };
    const Case cases[] = {{"render target", true, false}, {"post effect", false, true}, {"both", true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        target->force = c.force;
        effect->state.SetProperty("visible", c.effect ? "true" : "false");
        Frame(); // a shown effect captures from its first update on
        const gfx::test::Image image = Frame();
        EXPECT_EQ(graphics->renderTargetTop, -1);
        const gfx::Viewport viewport = gDeviceBlock.Device->GetViewport();
        EXPECT_EQ(viewport.x, kColumnX);
        EXPECT_EQ(viewport.width, kColumnWidth);
        int differing = 0;
        int lit = 0;
        for (uint32_t y = 0; y < kHeight; ++y)
        {
            for (uint32_t x = 0; x < kWide; ++x)
            {
                uint32_t expected = direct.At(x, y);
                if (c.effect)
                {
                    // Exchanges the red and blue bytes and keeps alpha and green, as the effect's
                    // shader does: 0xFFFF0000 becomes 0xFF0000FF. The right shift binds tighter
                    // than the mask, so red is moved down before it is masked.
                    expected = (expected & 0xFF00FF00u) | (expected >> 16 & 0xFFu) | (expected & 0xFFu) << 16;
                }
                const bool bar = x < kColumnX || x >= kColumnX + kColumnWidth;
                // Bar pixels must be exactly black, with neither tolerance nor the edge exception,
                // so a picture leaking one column past the border is counted.
                if (bar && (image.At(x, y) & 0xFFFFFFu) != 0)
                {
                    ++lit;
                }
                // Edges are left alone: the small screen is not drawn 1:1.
                bool edge = false;
                // Looks at the pixel and its neighbours in the direct picture, up to 3 by 3, and
                // marks it as an edge if one of them differs. The range is cut at the image
                // border; without the test for 0 the unsigned y - 1 would wrap and the loop would
                // not run.
                for (uint32_t ny = y == 0 ? 0 : y - 1; ny <= std::min(y + 1, kHeight - 1); ++ny)
                {
                    for (uint32_t nx = x == 0 ? 0 : x - 1; nx <= std::min(x + 1, kWide - 1); ++nx)
                    {
                        edge = edge || direct.At(nx, ny) != direct.At(x, y);
                    }
                }
                // The conditional applies to the whole "edge or near" test, so a pixel counts as
                // differing only when it is neither an edge nor close to the expected colour.
                differing += edge || Near(expected, image.At(x, y), 3) ? 0 : 1;
            }
        }
        EXPECT_EQ(lit, 0) << "the side bars stay black";
        EXPECT_EQ(differing, 0) << "the picture matches the direct draw";
        if (differing != 0 || lit != 0)
        {
            // The file number is the position in cases, 0 to 2; the subtraction works because c is
            // a reference into the array, not a copy.
            gfx::test::SavePng(
                gfx::test::FailureFolder() + "/pillarbox-" + std::to_string(&c - cases) + ".png", image);
        }
    }
}

TEST_F(RenderGlTest, PostEffectQuadsKeepToTheClipBox)
{
    REQUIRE_GL(Start());
    AddEffect("swap_channels", kSwapEffect);
    AddDataEffect("pe_default");
    auto* effect = new cPostEffectObject("glow", manager->camera);
    effect->state.SetProperty("effect", "swap_channels");
    effect->SetSortKey(100);
    cTexturedQuadObject* left = Quad(manager->camera, 100, 100, 300, 200, 1, 0, 0);
    cTexturedQuadObject* right = Quad(manager->camera, 600, 100, 300, 200, 1, 0, 0);
    const gfx::test::Image unclipped = Frame();
    ASSERT_TRUE(Near(At(unclipped, 800, 150), 0xFF0000FFu, 2)) << std::hex << At(unclipped, 800, 150);

    // Only the left half may change now: the effect's quad is clipped to it.
    manager->camera->viewCamera.SetClipBox(true, BoundingBox(Vector3(0, 0, -1000), Vector3(512, 768, 1000)));
    ObjectColor green;
    // Only red is taken away and the other channels keep their defaults, so both quads turn cyan.
    green.red = 0.0f;
    for (cTexturedQuadObject* quad : {left, right})
    {
        quad->transform.SetOwnColor(green);
    }
    const gfx::test::Image clipped = Frame();
    manager->camera->viewCamera.SetClipBox(false, BoundingBox());
    // Cyan with red and blue exchanged is yellow, 0xFFFFFF00. On the right the blue of the
    // unclipped frame must still stand: neither the quad, now cyan, nor the effect's own quad may
    // write there.
    EXPECT_TRUE(Near(At(clipped, 150, 150), 0xFFFFFF00u, 2))
        << "cyan swapped" << std::hex << At(clipped, 150, 150);
    EXPECT_TRUE(Near(At(clipped, 800, 150), 0xFF0000FFu, 2))
        << "outside the box the last frame stays, " << std::hex << At(clipped, 800, 150);
}

} // namespace
