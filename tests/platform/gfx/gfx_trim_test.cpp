// The work the GL device leaves out must not change a pixel: every scene
// here is drawn on a device that trims (the default) and on one that runs
// each draw as its states say, and the two pictures must be the same.
#include "engine/platform/gfx/draw_trim.h"
#include "engine/platform/gfx/effect/effect_runtime.h"
#include "tests/platform/gfx/gfx_test_util.h"
#include "tests/platform/gfx/support/gl_test_context.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace gfx::test
{
namespace
{

constexpr uint32_t kSize = 32;

struct Drawn
{
    Image target; // an A8R8G8B8 render target, so alpha shows too
    GfxStats stats;
};

// The scene on a fresh device over a background of every colour and alpha.
Drawn DrawScene(bool trimmed, const std::function<void(Device&)>& scene)
{
    Drawn drawn;
    DeviceDesc desc;
    desc.trimDraws = trimmed;
    Ref<Device> device = MakeGlDevice(desc, kSize, kSize, false);
    if (!device)
    {
        return drawn;
    }
    Ref<Texture> rt = BeginOverBands(*device, kSize);
    if (!rt)
    {
        return drawn;
    }
    device->SetRenderState(RS::ZEnable, 1);
    const GfxStats before = device->GetStats();
    scene(*device);
    drawn.stats = device->GetStats();
    drawn.stats.unblended -= before.unblended;
    drawn.stats.dropped -= before.dropped;
    drawn.target = ReadBack(*device, rt->GetSurfaceLevel(0).Get());
    device->EndScene();
    return drawn;
}

Ref<Texture> FilledTexture(Device& device, Format format, uint32_t argb, uint32_t oddTexel)
{
    Ref<Texture> texture;
    EXPECT_EQ(device.CreateTexture(4, 4, 1, 0, format, Pool::Managed, texture), Result::Ok);
    LockedRect rect;
    EXPECT_EQ(texture->LockRect(0, rect, 0), Result::Ok);
    auto* texels = static_cast<uint32_t*>(rect.bits);
    for (uint32_t i = 0; i < 16; ++i)
    {
        texels[i] = (argb & 0xFF000000u) | ((argb + i * 0x0B0703u) & 0xFFFFFFu);
    }
    texels[5] = oddTexel;
    texture->UnlockRect(0);
    return texture;
}

// Texture times vertex colour times the texture factor, blended.
void TexturedQuad(Device& device, Texture* texture, uint32_t vertexColour, uint32_t tfactor, float z = 0.25f)
{
    device.SetTexture(0, texture);
    device.SetRenderState(RS::TextureFactor, tfactor);
    device.SetTextureStageState(0, TSS::ColorOp, kTopModulate);
    device.SetTextureStageState(0, TSS::ColorArg1, kTaTexture);
    device.SetTextureStageState(0, TSS::ColorArg2, kTaDiffuse);
    device.SetTextureStageState(0, TSS::AlphaOp, kTopModulate);
    device.SetTextureStageState(0, TSS::AlphaArg1, kTaTexture);
    device.SetTextureStageState(0, TSS::AlphaArg2, kTaDiffuse);
    device.SetTextureStageState(1, TSS::ColorOp, kTopModulate);
    device.SetTextureStageState(1, TSS::ColorArg1, kTaCurrent);
    device.SetTextureStageState(1, TSS::ColorArg2, kTaTFactor);
    device.SetTextureStageState(1, TSS::AlphaOp, kTopModulate);
    device.SetTextureStageState(1, TSS::AlphaArg1, kTaCurrent);
    device.SetTextureStageState(1, TSS::AlphaArg2, kTaTFactor);
    ASSERT_EQ(DrawList(device, ColorQuad(3.5f, 3.5f, 27.5f, 27.5f, z, vertexColour), kFvfColTex), Result::Ok);
}

TEST(GfxTrim, OpaqueDrawsGoUnblendedAndDrawTheSame)
{
    struct Case
    {
        const char* name;
        Format format;
        uint32_t texel, oddTexel, vertexColour, tfactor;
        bool unblended;
    };
    const Case cases[] = {
        {"opaque texture, colour and factor", Format::A8R8G8B8, 0xFF80C040, 0xFF123456, 0xFFFFC080,
         0xFFFFFFFF, true},
        {"a format without alpha", Format::X8R8G8B8, 0x00336699, 0x00FFFFFF, 0xFF808080, 0xFFFFFFFF, true},
        {"one texel short of opaque", Format::A8R8G8B8, 0xFF80C040, 0xFE123456, 0xFFFFFFFF, 0xFFFFFFFF,
         false},
        {"vertex alpha below one", Format::A8R8G8B8, 0xFF80C040, 0xFF123456, 0xFEFFFFFF, 0xFFFFFFFF, false},
        {"factor alpha below one", Format::X8R8G8B8, 0xFF80C040, 0xFF123456, 0xFFFFFFFF, 0x80FFFFFF, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto scene = [&](Device& device)
        {
            Ref<Texture> texture = FilledTexture(device, c.format, c.texel, c.oddTexel);
            TexturedQuad(device, texture.Get(), c.vertexColour, c.tfactor);
        };
        const Drawn trimmed = DrawScene(true, scene);
        const Drawn general = DrawScene(false, scene);
        EXPECT_TRUE(ImagesMatch("unblended", trimmed.target, general.target, 0));
        EXPECT_EQ(trimmed.stats.unblended, c.unblended ? 1u : 0u);
        EXPECT_EQ(general.stats.unblended, 0u);
    }
}

TEST(GfxTrim, FullyTransparentDrawsAreLeftOutWhenNothingWouldChange)
{
    struct Case
    {
        const char* name;
        uint32_t vertexColour, tfactor;
        bool depthWrites, alphaTest;
        bool dropped;
    };
    const Case cases[] = {
        {"factor alpha 0, no depth writes", 0xFFFFFFFF, 0x00FFFFFF, false, false, true},
        {"vertex alpha 0, no depth writes", 0x00FFFFFF, 0xFFFFFFFF, false, false, true},
        {"alpha 0 with depth writes the alpha test throws away", 0x00FFFFFF, 0xFFFFFFFF, true, true, true},
        // Its depth keeps the later quad behind it out, so it must be drawn.
        {"alpha 0 writing depth", 0x00FFFFFF, 0xFFFFFFFF, true, false, false},
        {"almost transparent", 0x01FFFFFF, 0xFFFFFFFF, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto scene = [&](Device& device)
        {
            Ref<Texture> texture = FilledTexture(device, Format::A8R8G8B8, 0xFF80C040, 0xFF123456);
            device.SetRenderState(RS::ZWriteEnable, c.depthWrites ? 1 : 0);
            device.SetRenderState(RS::AlphaTestEnable, c.alphaTest ? 1 : 0);
            device.SetRenderState(RS::AlphaFunc, kCmpGreater);
            device.SetRenderState(RS::AlphaRef, 0);
            TexturedQuad(device, texture.Get(), c.vertexColour, c.tfactor);
            // Behind the first one: shows only where its depth did not land.
            device.SetRenderState(RS::ZWriteEnable, 1);
            device.SetRenderState(RS::AlphaTestEnable, 0);
            device.SetTexture(0, nullptr);
            device.SetTextureStageState(1, TSS::ColorOp, kTopDisable);
            device.SetTextureStageState(1, TSS::AlphaOp, kTopDisable);
            ASSERT_EQ(DrawList(device, ColorQuad(7.5f, 7.5f, 23.5f, 23.5f, 0.4f, 0xFFFF0000), kFvfColTex),
                      Result::Ok);
        };
        const Drawn trimmed = DrawScene(true, scene);
        const Drawn general = DrawScene(false, scene);
        EXPECT_TRUE(ImagesMatch("transparent", trimmed.target, general.target, 0));
        EXPECT_EQ(trimmed.stats.dropped, c.dropped ? 1u : 0u);
        EXPECT_EQ(general.stats.dropped, 0u);
    }
}

// Random blend, alpha-test and depth states on small quads, and an opaque
// quad behind them all that shows wherever they left no depth:
// what the trimming leaves out must not change a pixel.
TEST(GfxTrim, RandomStatesDrawTheSameTrimmed)
{
    struct BlendPair
    {
        uint32_t src, dst;
    };
    // The pairs that keep the source or the destination at alpha 0 or 1,
    // and some that blend.
    const BlendPair pairs[] = {
        {kBlendSrcAlpha, kBlendInvSrcAlpha},
        {kBlendInvSrcAlpha, kBlendSrcAlpha},
        {kBlendZero, kBlendOne},
        {kBlendOne, kBlendZero},
        {kBlendOne, kBlendOne},
        {kBlendZero, kBlendZero},
        {kBlendSrcColor, kBlendInvSrcColor},
        {kBlendBothSrcAlpha, kBlendZero},
        {kBlendBothInvSrcAlpha, kBlendOne},
        {kBlendDestAlpha, kBlendInvSrcAlpha},
    };
    const uint32_t ops[] = {kBlendOpAdd,      kBlendOpAdd, kBlendOpRevSubtract, kBlendOpRevSubtract,
                            kBlendOpSubtract, kBlendOpMax, kBlendOpMin};
    const uint32_t alphas[] = {0x00, 0xFF, 0xFF, 0x80};
    const uint32_t refs[] = {0x00, 0x01, 0x80, 0xFE, 0xFF};
    constexpr uint32_t kCell = 4;
    constexpr uint32_t kCells = kSize / kCell;
    struct Quad
    {
        BlendPair colour, alpha;
        uint32_t op, alphaOp, vertexColour, alphaFunc, alphaRef;
        bool separate, alphaTest, depthWrites;
    };
    std::mt19937 random(63);
    auto pick = [&random](const auto& table) { return table[random() % std::size(table)]; };
    uint32_t dropped = 0;
    for (int scene = 0; scene < 12; ++scene)
    {
        std::vector<Quad> quads(kCells * kCells);
        for (Quad& q : quads)
        {
            q.colour = pick(pairs);
            q.alpha = pick(pairs);
            q.op = pick(ops);
            q.alphaOp = pick(ops);
            q.separate = random() % 4 == 0;
            q.vertexColour = pick(alphas) << 24 | (random() & 0xFFFFFFu);
            q.alphaTest = random() % 4 != 0;
            q.alphaFunc = kCmpNever + random() % 8;
            q.alphaRef = pick(refs);
            q.depthWrites = random() % 4 != 0;
        }
        auto draw = [&quads](Device& device)
        {
            device.SetTexture(0, nullptr);
            device.SetTextureStageState(0, TSS::ColorOp, kTopSelectArg1);
            device.SetTextureStageState(0, TSS::ColorArg1, kTaDiffuse);
            device.SetTextureStageState(0, TSS::AlphaOp, kTopSelectArg1);
            device.SetTextureStageState(0, TSS::AlphaArg1, kTaDiffuse);
            device.SetTextureStageState(1, TSS::ColorOp, kTopDisable);
            device.SetTextureStageState(1, TSS::AlphaOp, kTopDisable);
            for (uint32_t i = 0; i < quads.size(); ++i)
            {
                const Quad& q = quads[i];
                const float x = float(i % kCells * kCell) - 0.5f, y = float(i / kCells * kCell) - 0.5f;
                device.SetRenderState(RS::SrcBlend, q.colour.src);
                device.SetRenderState(RS::DestBlend, q.colour.dst);
                device.SetRenderState(RS::BlendOp, q.op);
                device.SetRenderState(RS::SeparateAlphaBlendEnable, q.separate ? 1 : 0);
                device.SetRenderState(RS::SrcBlendAlpha, q.alpha.src);
                device.SetRenderState(RS::DestBlendAlpha, q.alpha.dst);
                device.SetRenderState(RS::BlendOpAlpha, q.alphaOp);
                device.SetRenderState(RS::AlphaTestEnable, q.alphaTest ? 1 : 0);
                device.SetRenderState(RS::AlphaFunc, q.alphaFunc);
                device.SetRenderState(RS::AlphaRef, q.alphaRef);
                device.SetRenderState(RS::ZWriteEnable, q.depthWrites ? 1 : 0);
                ASSERT_EQ(DrawList(device, ColorQuad(x, y, x + kCell, y + kCell, 0.25f, q.vertexColour),
                                   kFvfColTex),
                          Result::Ok);
            }
            // Behind them, opaque and plainly blended.
            device.SetRenderState(RS::SrcBlend, kBlendSrcAlpha);
            device.SetRenderState(RS::DestBlend, kBlendInvSrcAlpha);
            device.SetRenderState(RS::BlendOp, kBlendOpAdd);
            device.SetRenderState(RS::SeparateAlphaBlendEnable, 0);
            device.SetRenderState(RS::AlphaTestEnable, 0);
            device.SetRenderState(RS::ZWriteEnable, 1);
            ASSERT_EQ(DrawList(device, ColorQuad(-0.5f, -0.5f, kSize - 0.5f, kSize - 0.5f, 0.4f, 0xFFFF0000),
                               kFvfColTex),
                      Result::Ok);
        };
        const Drawn trimmed = DrawScene(true, draw);
        const Drawn general = DrawScene(false, draw);
        ASSERT_EQ(trimmed.target.argb.size(), size_t(kSize * kSize));
        ASSERT_EQ(general.target.argb.size(), size_t(kSize * kSize));
        dropped += trimmed.stats.dropped;
        for (uint32_t i = 0; i < quads.size(); ++i)
        {
            const Quad& q = quads[i];
            const uint32_t x = i % kCells * kCell, y = i / kCells * kCell;
            bool same = true;
            for (uint32_t py = y; py < y + kCell; ++py)
            {
                for (uint32_t px = x; px < x + kCell; ++px)
                {
                    same = same && trimmed.target.At(px, py) == general.target.At(px, py);
                }
            }
            EXPECT_TRUE(same) << "scene " << scene << " quad " << i << ": blend " << q.colour.src << "/"
                              << q.colour.dst << " op " << q.op << (q.separate ? " separate alpha " : "")
                              << (q.separate
                                      ? std::to_string(q.alpha.src) + "/" + std::to_string(q.alpha.dst) +
                                            " op " + std::to_string(q.alphaOp)
                                      : std::string())
                              << ", colour " << std::hex << q.vertexColour << std::dec << ", alpha test "
                              << (q.alphaTest
                                      ? std::to_string(q.alphaFunc) + " ref " + std::to_string(q.alphaRef)
                                      : std::string("off"))
                              << (q.depthWrites ? ", depth writes" : "");
        }
    }
    // The trimming had work to do.
    EXPECT_GT(dropped, 0u);
}

// Programs built for the clip planes and alpha test in use draw as the
// general ones, which write every plane and read the test from uniforms.
TEST(GfxTrim, ProgramsBuiltForTheDrawMatchTheGeneralOnes)
{
    struct Case
    {
        const char* name;
        bool effect;
        uint32_t clipPlanes;
        bool alphaTest;
    };
    const Case cases[] = {
        {"fixed function, no plane", false, 0, false},   {"fixed function, plane 1 of 2", false, 2, false},
        {"effect, no plane, no test", true, 0, false},   {"effect, plane 0, alpha test", true, 1, true},
        {"effect, no plane, alpha test", true, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto scene = [&](Device& device)
        {
            // Alpha from 0 to 255 across the texture, so the test cuts it.
            Ref<Texture> texture;
            ASSERT_EQ(device.CreateTexture(8, 1, 1, 0, Format::A8R8G8B8, Pool::Managed, texture), Result::Ok);
            LockedRect rect;
            ASSERT_EQ(texture->LockRect(0, rect, 0), Result::Ok);
            for (uint32_t i = 0; i < 8; ++i)
            {
                static_cast<uint32_t*>(rect.bits)[i] = (i * 0x24u) << 24 | 0x00C08040u;
            }
            texture->UnlockRect(0);
            // x <= 16 as the first and second plane: in world space for fixed
            // function, in clip space for effects.
            const float world[4] = {-1.0f, 0.0f, 0.0f, 16.0f};
            const float clip[4] = {-1.0f, 0.0f, 0.0f, 0.0f};
            device.SetClipPlane(0, c.effect ? clip : world);
            device.SetClipPlane(1, c.effect ? clip : world);
            // Unblended, so what the alpha test throws away shows.
            device.SetRenderState(RS::AlphaBlendEnable, 0);
            device.SetRenderState(RS::ClipPlaneEnable, c.clipPlanes);
            device.SetRenderState(RS::AlphaTestEnable, c.alphaTest ? 1 : 0);
            device.SetRenderState(RS::AlphaFunc, kCmpGreaterEqual);
            device.SetRenderState(RS::AlphaRef, 0x80);
            device.SetSamplerState(0, SAMP::MinFilter, kFilterPoint);
            device.SetSamplerState(0, SAMP::MagFilter, kFilterPoint);
            if (!c.effect)
            {
                TexturedQuad(device, texture.Get(), 0xFFFFFFFF, 0xFFFFFFFF);
                return;
            }
            std::string errors;
            std::unique_ptr<Effect> effect = Effect::Create(&device, kShadeEffect, "shade", errors);
            ASSERT_NE(effect, nullptr) << errors;
            effect->SetMatrix(effect->GetParameterByName("g_mWorldViewProj"),
                              OrthoOffCenterLH(0, float(kSize), float(kSize), 0, 0, 1));
            const float tint[4] = {1.0f, 0.5f, 1.0f, 1.0f};
            effect->SetVector(effect->GetParameterByName("g_cColor"), tint);
            effect->SetTexture(effect->GetParameterByName("g_Texture0"), texture.Get());
            uint32_t passes = 0;
            ASSERT_TRUE(effect->Begin(passes));
            ASSERT_TRUE(effect->Pass(0));
            ASSERT_EQ(DrawList(device, TexQuad(3.5f, 3.5f, 27.5f, 27.5f, 0.25f), kFvfTex), Result::Ok);
            effect->End();
        };
        const Drawn trimmed = DrawScene(true, scene);
        const Drawn general = DrawScene(false, scene);
        EXPECT_TRUE(ImagesMatch("specialised", trimmed.target, general.target, 0));
        // The cuts are really there: where they fall the background shows.
        const uint32_t background = trimmed.target.At(1, 16);
        EXPECT_EQ(trimmed.target.At(26, 16) == background, c.clipPlanes != 0) << "the plane";
        EXPECT_EQ(trimmed.target.At(5, 16) == background, c.alphaTest) << "the alpha test";
    }
}

TEST(GfxTrim, BlendOutcomesOfTheStates)
{
    Ref<Device> device = MakeRecordingDevice();
    device->SetRenderState(RS::AlphaBlendEnable, 1);
    device->SetRenderState(RS::SrcBlend, kBlendSrcAlpha);
    device->SetRenderState(RS::DestBlend, kBlendInvSrcAlpha);
    const uint32_t* rs = device->State().renderStates;
    EXPECT_EQ(BlendOutcomeFor(rs, AlphaClass::One), BlendOutcome::Source);
    EXPECT_EQ(BlendOutcomeFor(rs, AlphaClass::Zero), BlendOutcome::Destination);
    EXPECT_EQ(BlendOutcomeFor(rs, AlphaClass::Other), BlendOutcome::Blends);
    // Alpha kept at its maximum: opaque still writes the source, clear keeps the destination.
    device->SetRenderState(RS::SeparateAlphaBlendEnable, 1);
    device->SetRenderState(RS::BlendOpAlpha, kBlendOpMax);
    EXPECT_EQ(BlendOutcomeFor(rs, AlphaClass::One), BlendOutcome::Source);
    EXPECT_EQ(BlendOutcomeFor(rs, AlphaClass::Zero), BlendOutcome::Destination);
    device->SetRenderState(RS::BlendOpAlpha, kBlendOpMin);
    EXPECT_EQ(BlendOutcomeFor(rs, AlphaClass::One), BlendOutcome::Blends) << "min(1, d) is d";
    device->SetRenderState(RS::SeparateAlphaBlendEnable, 0);
    // Additive: an opaque source still adds to what is there.
    device->SetRenderState(RS::DestBlend, kBlendOne);
    EXPECT_EQ(BlendOutcomeFor(rs, AlphaClass::One), BlendOutcome::Blends);
    EXPECT_EQ(BlendOutcomeFor(rs, AlphaClass::Zero), BlendOutcome::Destination);
    device->SetRenderState(RS::BlendOp, kBlendOpSubtract);
    EXPECT_EQ(BlendOutcomeFor(rs, AlphaClass::Zero), BlendOutcome::Blends) << "0 - d clamps to 0";
}

// A depth clear takes along a stencil that holds one value everywhere,
// cleared to that value; after a stencil clear of a part to another value
// it clears depth alone. Each step's depth shows in a quad drawn behind or
// in front of it, the same with trimming on and off.
TEST(GfxTrim, DepthClearsTakeAlongAStencilThatHoldsOneValue)
{
    constexpr uint32_t kHalf = kSize / 2;
    struct Step
    {
        const char* name;
        uint32_t flags;
        float z;
        uint32_t stencil;
        bool leftHalfOnly;
        bool takesStencil;
        bool leftDrawn, rightDrawn; // a quad at depth 0.5 after the step
    };
    const Step steps[] = {
        {"the first depth clear: a new stencil is taken as 0", kClearZ, 1.0f, 0, false, true, true, true},
        {"depth in front of the quad", kClearZ, 0.25f, 0, false, true, false, false},
        {"stencil of one half to another value", kClearStencil, 0.0f, 5, true, false, false, false},
        {"depth over an uneven stencil", kClearZ, 1.0f, 0, false, false, true, true},
        {"depth and stencil together", kClearZ | kClearStencil, 0.25f, 7, false, false, false, false},
        {"depth over the stencil of 7", kClearZ, 1.0f, 0, false, true, true, true},
        {"stencil of one half to the same value", kClearStencil, 0.0f, 7, true, false, true, true},
        {"depth of one half in front", kClearZ, 0.25f, 0, true, true, false, true},
    };
    for (bool trimmed : {true, false})
    {
        SCOPED_TRACE(trimmed ? "trimmed" : "every call as made");
        DeviceDesc desc;
        desc.trimDraws = trimmed;
        Ref<Device> device = MakeGlDevice(desc, kSize, kSize, true);
        if (!device)
        {
            return;
        }
        ScreenCamera(*device, kSize, kSize);
        device->SetRenderState(RS::Lighting, 0);
        device->SetRenderState(RS::ZEnable, 1);
        device->SetRenderState(RS::ZWriteEnable, 0);
        device->BeginScene();
        for (const Step& step : steps)
        {
            SCOPED_TRACE(step.name);
            Viewport whole;
            whole.width = whole.height = kSize;
            Viewport part = whole;
            part.width = step.leftHalfOnly ? kHalf : kSize;
            ASSERT_EQ(device->Clear(kClearTarget, 0xFF000000, 1.0f, 0), Result::Ok);
            const uint64_t before = device->GetStats().clearsWhole;
            ASSERT_EQ(device->SetViewport(part), Result::Ok);
            ASSERT_EQ(device->Clear(step.flags, 0, step.z, step.stencil), Result::Ok);
            ASSERT_EQ(device->SetViewport(whole), Result::Ok);
            ASSERT_EQ(DrawList(*device, ColorQuad(-0.5f, -0.5f, kSize - 0.5f, kSize - 0.5f, 0.5f, 0xFFFF0000),
                               kFvfColTex),
                      Result::Ok);
            const Image image = ReadBack(*device);
            EXPECT_EQ(device->GetStats().clearsWhole - before, trimmed && step.takesStencil ? 1u : 0u);
            EXPECT_EQ(image.At(kHalf / 2, kHalf) & 0xFFFFFF, step.leftDrawn ? 0xFF0000u : 0u);
            EXPECT_EQ(image.At(kHalf + kHalf / 2, kHalf) & 0xFFFFFF, step.rightDrawn ? 0xFF0000u : 0u);
        }
        device->EndScene();
    }
}

} // namespace
} // namespace gfx::test
