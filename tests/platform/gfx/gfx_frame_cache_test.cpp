// A device that puts a frame's unchanged leading draws back as the picture
// they drew must show every frame as a device that draws them again: long
// random runs of frames, with every kind of change at random points of the
// leading draws and moving draws on top, are drawn on both and compared
// pixel for pixel, frame after frame.
#include "engine/platform/gfx/effect/effect_runtime.h"
#include "tests/platform/gfx/gfx_test_util.h"
#include "tests/platform/gfx/support/gl_test_context.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace gfx::test
{
namespace
{

// LeadQuad sets lead i at depth 0.2 + 0.17 * i, so five leads end at 0.88. A sixth would land at
// 1.05, behind the far plane at 1, and draw nothing. DrawLead also ties roles to the index: odd
// leads are indexed, lead 2 is lit and the last goes through the effect.
constexpr uint32_t kLeads = 5;
constexpr uint32_t kTextures = 2;
constexpr uint32_t kQuadVertices = 6;

// The values serve as array indexes for ChangeName and Frames::made, and DrawRun casts a random
// number below Count to a Change. A new entry goes before Count, with its name at the same place
// in ChangeName and a case in Apply.
enum class Change
{
    ClearColour,
    ClearDepth,
    TextureBound,
    TextureTexels,
    VertexData,
    IndexData,
    Blending,
    Cull,
    Sampler,
    StageOp,
    TextureFactor,
    World,
    View,
    EffectValue,
    EffectTechnique,
    Viewport,
    Material,
    TargetSwitch,
    Resize,
    LossAndReset,
    Count,
};

// Indexes the table directly, so the change must lie below Change::Count and the names must keep
// the order of the enum.
const char* ChangeName(Change change)
{
    static const char* const names[] = {
        "clear colour", "clear depth", "texture bound", "texels", "vertices", "indices", "blending",
        "cull mode",    "sampler",     "stage op",      "factor", "world",    "view",    "effect value",
        "technique",    "viewport",    "material",      "target", "resize",   "loss"};
    return names[static_cast<int>(change)];
}

// One of the leading draws: a textured quad, some indexed, one lit, the
// last through an effect.
struct Lead
{
    // Index into Rig::textures. The TextureBound change steps it modulo kTextures, which keeps it
    // in range.
    uint32_t texture = 0;
    uint32_t tfactor = 0xFFFFFFFF;
    // Offset in pixels, since the projection maps one unit to one pixel. DrawLead puts it in the
    // translation row of the world matrix.
    float dx = 0.0f, dy = 0.0f;
    bool blend = false;
    bool linear = false;
    bool add = false;
    uint32_t cull = kCullNone;
};

// What both devices draw; the changes move it.
struct Scene
{
    uint32_t clearColour = 0xFF203040;
    float clearDepth = 1.0f;
    Lead leads[kLeads];
    // Colour for the effect's g_cColor. The EffectValue change picks one of the first three
    // values, so the fourth stays 1.
    float tint[4] = {1.0f, 0.8f, 0.6f, 1.0f};
    int technique = 0;
    // Sideways camera offset. The fixed-function leads get it from the view transform set in
    // DrawRun, the effect lead from the matrix that DrawLead multiplies together itself.
    float viewX = 0.0f;
    bool smallViewport = false;
    bool throughTarget = false;
    float emissive = 0.3f;
    uint32_t width = 48, height = 40;
};

// The quad of lead `i`, z from near to far, overlapping its neighbours.
std::vector<VtxColTex> LeadQuad(uint32_t i, float shift)
{
    // Neighbours are 7 pixels apart across and 5 down but 20 by 17 in size, so they overlap: lead
    // 0 covers x 2 to 22 and lead 1 covers x 9 to 29. The last lead reaches x 50 and is cut by the
    // edge of a 48 wide target.
    const float x = 2.0f + 7.0f * float(i) + shift, y = 3.0f + 5.0f * float(i);
    // The depths are 0.2, 0.37, 0.54, 0.71 and 0.88, so a depth clear to 0.6 hides leads 3 and 4.
    // The subtraction gives each lead its own colour without borrowing from alpha: lead 4 gets
    // 0xFF7F3FBF.
    return ColorQuad(x, y, x + 20.0f, y + 17.0f, 0.2f + 0.17f * float(i), 0xFFFFFFFF - i * 0x00203010u);
}

// Writes 64 texels as one run, so the texture has to be 8 by 8 with four bytes a texel and no
// padding between its rows. The same seed gives the same texels, which keeps both devices alike.
void FillTexels(Texture& texture, uint32_t seed)
{
    LockedRect rect;
    ASSERT_EQ(texture.LockRect(0, rect, 0), Result::Ok);
    auto* texels = static_cast<uint32_t*>(rect.bits);
    for (uint32_t i = 0; i < 64; ++i)
    {
        // The shift leaves 24 bits of the product for the colour, so the alpha stays at 0xC0.
        // Being below full, it makes a change of blending visible.
        texels[i] = 0xC0000000u | (((i * 37u + seed * 101u) * 0x9E3779B1u) >> 8);
    }
    texture.UnlockRect(0);
}

// The offset counts bytes, not elements, and the offset plus the data must fit in the buffer. What
// lies outside the locked range keeps its contents.
template <class T>
void Rewrite(Buffer& buffer, const std::vector<T>& data, uint32_t offset)
{
    void* bits = nullptr;
    const auto bytes = static_cast<uint32_t>(data.size() * sizeof(T));
    ASSERT_EQ(buffer.Lock(offset, bytes, &bits, 0), Result::Ok);
    std::memcpy(bits, data.data(), bytes);
    buffer.Unlock();
}

// One device and what it draws with.
struct Rig
{
    // Declared first, so it is destroyed last: members go in reverse order, and the effect, the
    // target and the buffers let go before this reference does.
    Ref<Device> device;
    Ref<Texture> textures[kTextures];
    Ref<VertexBuffer> leads, moving;
    Ref<IndexBuffer> indices;
    Ref<Texture> target; // of the default pool: let go before a reset
    std::unique_ptr<Effect> effect;

    // Builds the same resources with the same contents on either kind of device; the caching flag
    // is the one difference. On false DrawRun returns an empty run, which the frame count check in
    // the test then reports.
    bool Make(bool caching, const Scene& scene)
    {
        DeviceDesc desc;
        desc.cacheLeadingDraws = caching;
        device = MakeGlDevice(desc, scene.width, scene.height, true);
        if (!device)
        {
            return false;
        }
        for (uint32_t t = 0; t < kTextures; ++t)
        {
            // Managed textures and buffers keep their contents over a device reset, which is why
            // ResetTo releases the render target alone and refills nothing.
            EXPECT_EQ(device->CreateTexture(8, 8, 1, 0, Format::A8R8G8B8, Pool::Managed, textures[t]),
                      Result::Ok);
            FillTexels(*textures[t], t);
        }
        std::vector<VtxColTex> quads;
        // The quads share one buffer, six vertices each, so lead i starts at vertex i * 6.
        // DrawLead and the VertexData change both count on this layout.
        for (uint32_t i = 0; i < kLeads; ++i)
        {
            const std::vector<VtxColTex> quad = LeadQuad(i, 0.0f);
            quads.insert(quads.end(), quad.begin(), quad.end());
        }
        leads = MakeVertexBuffer(*device, quads, kFvfColTex);
        moving = MakeVertexBuffer(*device, std::vector<VtxColTex>(2 * kQuadVertices), kFvfColTex);
        EXPECT_EQ(
            device->CreateIndexBuffer(kLeads * kQuadVertices * 2, 0, Format::Index16, Pool::Managed, indices),
            Result::Ok);
        // Index n names vertex n at first, so an indexed lead shows its own quad until an
        // IndexData change points it at another one.
        std::vector<uint16_t> order(kLeads * kQuadVertices);
        for (uint16_t i = 0; i < order.size(); ++i)
        {
            order[i] = i;
        }
        Rewrite(*indices, order, 0);
        std::string errors;
        effect = Effect::Create(device.Get(), kShadeEffect, "shade", errors);
        EXPECT_NE(effect, nullptr) << errors;
        return effect != nullptr;
    }

    void Projection(const Scene& scene)
    {
        // Top is 0 and bottom is the height, so y runs downwards in pixels. The matrix depends on
        // the scene's size and has to be set again after a resize; DrawLead builds the same one
        // for the effect.
        device->SetTransform(TS::Projection,
                             OrthoOffCenterLH(0, float(scene.width), float(scene.height), 0, 0, 1));
    }

    // Sets the states that differ between leads or that DrawMoving changes, whatever was set
    // before, so a lead looks the same wherever it falls in the run. It expects the view and the
    // viewport from DrawRun.
    void DrawLead(const Scene& scene, uint32_t i)
    {
        Device& d = *device;
        const Lead& lead = scene.leads[i];
        Matrix world = Matrix::Identity();
        world.m[3][0] = lead.dx;
        world.m[3][1] = lead.dy;
        d.SetTransform(TS::World, world);
        d.SetRenderState(RS::AlphaBlendEnable, lead.blend ? 1 : 0);
        d.SetRenderState(RS::SrcBlend, kBlendSrcAlpha);
        d.SetRenderState(RS::DestBlend, kBlendInvSrcAlpha);
        d.SetRenderState(RS::CullMode, lead.cull);
        d.SetRenderState(RS::TextureFactor, lead.tfactor);
        d.SetRenderState(RS::Lighting, i == 2 ? 1 : 0);
        d.SetSamplerState(0, SAMP::MagFilter, lead.linear ? kFilterLinear : kFilterPoint);
        d.SetSamplerState(0, SAMP::MinFilter, lead.linear ? kFilterLinear : kFilterPoint);
        // Lead 1 samples the target when the scene asks for it, so DrawTarget must have run
        // earlier in the same frame to make sure the target exists.
        d.SetTexture(0, i == 1 && scene.throughTarget ? target.Get() : textures[lead.texture].Get());
        d.SetTextureStageState(0, TSS::ColorOp, lead.add ? kTopAdd : kTopModulate);
        d.SetTextureStageState(0, TSS::ColorArg1, kTaTexture);
        d.SetTextureStageState(0, TSS::ColorArg2, kTaDiffuse);
        d.SetTextureStageState(0, TSS::AlphaOp, kTopModulate);
        d.SetTextureStageState(0, TSS::AlphaArg1, kTaTexture);
        d.SetTextureStageState(0, TSS::AlphaArg2, kTaDiffuse);
        // Stage 1 multiplies the colour by the texture factor and passes the alpha on. The
        // starting factor is white and leaves the colour alone, so a TextureFactor change shows in
        // the picture.
        d.SetTextureStageState(1, TSS::ColorOp, kTopModulate);
        d.SetTextureStageState(1, TSS::ColorArg1, kTaCurrent);
        d.SetTextureStageState(1, TSS::ColorArg2, kTaTFactor);
        d.SetTextureStageState(1, TSS::AlphaOp, kTopSelectArg1);
        d.SetTextureStageState(1, TSS::AlphaArg1, kTaCurrent);
        Material material;
        material.diffuse = {0.5f, 0.5f, 0.5f, 1.0f};
        material.ambient = {0.6f, 0.4f, 0.2f, 1.0f};
        material.emissive = {scene.emissive, 0.1f, 0.2f, 0.0f};
        d.SetMaterial(material);
        d.SetRenderState(RS::DiffuseMaterialSource, kMcsMaterial);
        // No light is enabled, so lead 2 gets ambient and emissive light only: red is 0.6 * 0x80 /
        // 255 + 0.3, about 0.6, before the texture. The Material change moves the emissive part.
        d.SetRenderState(RS::Ambient, 0xFF808080);
        d.SetStreamSource(0, leads.Get(), 0, sizeof(VtxColTex));
        d.SetFVF(kFvfColTex);
        d.SetIndices(indices.Get());
        if (i + 1 < kLeads)
        {
            if (i % 2 == 1)
            {
                // Leads 1 and 3 come here, starting at index 6 and 18. The vertex range spans the
                // whole buffer because an IndexData change may point a lead at another lead's
                // vertices.
                ASSERT_EQ(d.DrawIndexedPrimitive(Prim::TriangleList, 0, 0, kLeads * kQuadVertices,
                                                 i * kQuadVertices, 2),
                          Result::Ok);
            }
            else
            {
                ASSERT_EQ(d.DrawPrimitive(Prim::TriangleList, i * kQuadVertices, 2), Result::Ok);
            }
            return;
        }
        Matrix view = Matrix::Identity();
        view.m[3][0] = scene.viewX;
        const Matrix proj = OrthoOffCenterLH(0, float(scene.width), float(scene.height), 0, 0, 1);
        effect->SetTechnique(effect->GetTechniqueByName(scene.technique == 0 ? "Tint" : "Invert"));
        // The effect takes its transform from this parameter, so world and view changes must be
        // multiplied in here. World comes first because translations sit in the last row and
        // vectors multiply from the left.
        effect->SetMatrix(effect->GetParameterByName("g_mWorldViewProj"),
                          Multiply(Multiply(world, view), proj));
        effect->SetVector(effect->GetParameterByName("g_cColor"), scene.tint);
        effect->SetTexture(effect->GetParameterByName("g_Texture0"), textures[lead.texture].Get());
        uint32_t passes = 0;
        ASSERT_TRUE(effect->Begin(passes));
        ASSERT_TRUE(effect->Pass(0));
        ASSERT_EQ(d.DrawPrimitive(Prim::TriangleList, i * kQuadVertices, 2), Result::Ok);
        effect->End();
    }

    // Plain row by column product. The result has to start at zero because the inner loop adds to
    // it.
    static Matrix Multiply(const Matrix& a, const Matrix& b)
    {
        Matrix r{};
        for (int i = 0; i < 4; ++i)
        {
            for (int j = 0; j < 4; ++j)
            {
                for (int k = 0; k < 4; ++k)
                {
                    r.m[i][j] += a.m[i][k] * b.m[k][j];
                }
            }
        }
        return r;
    }

    // A texture drawn in every frame (a new colour each time), which lead 1
    // then samples; between the leads only made the target and left again,
    // but when it is new there, as in the frame that begins to use it.
    void DrawTarget(uint32_t frame, bool draw)
    {
        Device& d = *device;
        if (!target)
        {
            // A target just made holds nothing this test has drawn, so it is cleared even when the
            // caller asked only for the switch; otherwise lead 1 would sample undefined texels.
            draw = true;
            ASSERT_EQ(d.CreateTexture(16, 16, 1, kUsageRenderTarget, Format::A8R8G8B8, Pool::Default, target),
                      Result::Ok);
        }
        Ref<Surface> back = d.GetRenderTarget(0);
        const Viewport viewport = d.GetViewport();
        d.SetRenderTarget(0, target->GetSurfaceLevel(0).Get());
        if (draw)
        {
            d.Clear(kClearTarget, 0xFF000000u | (frame * 0x0B1D2Fu), 1.0f, 0);
        }
        d.SetRenderTarget(0, back.Get());
        // Setting a render target resets the viewport to the whole of it, so the saved viewport
        // goes back after the target, not before.
        d.SetViewport(viewport);
    }

    // Two quads that move every frame, depth-tested against the leads.
    void DrawMoving(uint32_t frame)
    {
        Device& d = *device;
        const float x = float(frame % 29);
        std::vector<VtxColTex> quads = ColorQuad(x, 6.0f, x + 12.0f, 30.0f, 0.45f, 0xFF40C0E0);
        // The first quad, at 0.45, passes behind leads 0 and 1 and in front of the others, so its
        // picture depends on the depth the leads left and not just on their colours. This one, at
        // 0.05, lies in front of them.
        const std::vector<VtxColTex> second =
            ColorQuad(30.0f - x, 15.0f, 40.0f - x, 24.0f, 0.05f, 0x80FF2020 + frame);
        quads.insert(quads.end(), second.begin(), second.end());
        Rewrite(*moving, quads, 0);
        d.SetTransform(TS::World, Matrix::Identity());
        d.SetRenderState(RS::Lighting, 0);
        // The blend factors are not set here: they are the source alpha pair that DrawLead has
        // set. The view is likewise the one the leads used.
        d.SetRenderState(RS::AlphaBlendEnable, 1);
        d.SetRenderState(RS::CullMode, kCullNone);
        d.SetTexture(0, nullptr);
        d.SetTextureStageState(0, TSS::ColorOp, kTopSelectArg2);
        d.SetTextureStageState(0, TSS::AlphaOp, kTopSelectArg2);
        d.SetTextureStageState(1, TSS::ColorOp, kTopDisable);
        d.SetStreamSource(0, moving.Get(), 0, sizeof(VtxColTex));
        d.SetFVF(kFvfColTex);
        ASSERT_EQ(d.DrawPrimitive(Prim::TriangleList, 0, 4), Result::Ok);
    }
};

// A change of the scene, and the same change on a rig's resources.
struct Planned
{
    Change change;
    uint32_t at;   // before which lead (kLeads: after the last)
    uint32_t lead; // which lead it touches
    // A full-range random number; the cases in Apply bring it into range, mostly by a remainder.
    uint32_t value;
};

struct Frames
{
    std::vector<Image> frames;
    // False for a frame in which the device was lost. The test skips such a frame.
    std::vector<bool> compared;
    GfxStats stats;
    uint32_t made[static_cast<int>(Change::Count)] = {};
};

// Changes to the scene show in the leads drawn from here on, while texels, buffers and effect
// values change on the rig at once. A resize only alters the scene; DrawRun resets the device when
// it sees the new width. The lost flag is set here but not cleared.
void Apply(const Planned& p, Scene& scene, Rig& rig, bool& lost)
{
    Lead& lead = scene.leads[p.lead];
    switch (p.change)
    {
    case Change::ClearColour:
        scene.clearColour = 0xFF000000u | (p.value * 0x3B1D07u);
        break;
    case Change::ClearDepth:
        // The far leads fall behind a nearer clear.
        scene.clearDepth = scene.clearDepth == 1.0f ? 0.6f : 1.0f;
        break;
    case Change::TextureBound:
        lead.texture = (lead.texture + 1) % kTextures;
        break;
    case Change::TextureTexels:
        FillTexels(*rig.textures[p.value % kTextures], p.value);
        break;
    case Change::VertexData:
        // The quad is built from its home position, shifted by -2 to 2 pixels, so repeated changes
        // do not add up.
        Rewrite(*rig.leads, LeadQuad(p.lead, float(p.value % 5) - 2.0f),
                p.lead * kQuadVertices * sizeof(VtxColTex));
        break;
    case Change::IndexData:
    {
        // The lead's quad drawn from another lead's vertices.
        std::vector<uint16_t> quad(kQuadVertices);
        const uint32_t from = p.value % kLeads;
        for (uint16_t k = 0; k < kQuadVertices; ++k)
        {
            quad[k] = static_cast<uint16_t>(from * kQuadVertices + k);
        }
        Rewrite(*rig.indices, quad, p.lead * kQuadVertices * 2);
        break;
    }
    case Change::Blending:
        lead.blend = !lead.blend;
        break;
    case Change::Cull:
        // The leads are wound clockwise on the screen, so kCullCw makes the lead vanish and the
        // next change brings it back.
        lead.cull = lead.cull == kCullNone ? kCullCw : kCullNone;
        break;
    case Change::Sampler:
        lead.linear = !lead.linear;
        break;
    case Change::StageOp:
        lead.add = !lead.add;
        break;
    case Change::TextureFactor:
        lead.tfactor = 0xFF000000u | (p.value * 0x1F3D5Bu);
        break;
    case Change::World:
        lead.dx = float(p.value % 7) - 3.0f;
        lead.dy = float(p.value % 3);
        break;
    case Change::View:
        scene.viewX = float(p.value % 5) - 2.0f;
        break;
    case Change::EffectValue:
        scene.tint[p.value % 3] = float(p.value % 11) / 10.0f;
        // The runtime's copy moves at once, even under draws already made.
        rig.effect->SetVector(rig.effect->GetParameterByName("g_cColor"), scene.tint);
        break;
    case Change::EffectTechnique:
        scene.technique = 1 - scene.technique;
        break;
    case Change::Viewport:
        scene.smallViewport = !scene.smallViewport;
        break;
    case Change::Material:
        scene.emissive = float(p.value % 9) / 10.0f;
        break;
    case Change::TargetSwitch:
        scene.throughTarget = !scene.throughTarget;
        // Dropped in both directions, so switching on again starts with a new target that
        // DrawTarget creates and clears.
        rig.target.Reset();
        break;
    case Change::Resize:
        // Width and height switch together between 48 by 40 and 40 by 36, which lets DrawRun
        // notice a resize by the width alone.
        scene.width = scene.width == 48 ? 40 : 48;
        scene.height = scene.height == 40 ? 36 : 40;
        break;
    case Change::LossAndReset:
        rig.device->SimulateLoss();
        lost = true;
        break;
    case Change::Count:
        break;
    }
}

// The order matters: a default pool resource still held would make Reset fail, and a lost device
// must be restored before it can be reset. A resize takes the same path without a loss.
void ResetTo(Rig& rig, const Scene& scene)
{
    rig.target.Reset();
    rig.device->SimulateRestore();
    PresentParams params;
    params.width = scene.width;
    params.height = scene.height;
    params.autoDepthStencil = true;
    params.autoDepthFormat = Format::D24S8;
    ASSERT_EQ(rig.device->Reset(params), Result::Ok);
}

// Frames on one device from one seed: the same seed gives the same calls.
Frames DrawRun(bool caching, uint32_t seed, uint32_t frameCount)
{
    Frames run;
    Scene scene;
    Rig rig;
    if (!rig.Make(caching, scene))
    {
        return run;
    }
    // Both runs must draw the same numbers in the same order, so nothing taken from this generator
    // may depend on the caching flag or on what a device returns.
    std::mt19937 random(seed);
    for (uint32_t frame = 0; frame < frameCount; ++frame)
    {
        // Most frames change nothing; the others one or two things, anywhere.
        std::vector<Planned> planned;
        const uint32_t roll = random() % 8;
        // Rolls 0 to 4 give no change, 5 gives one, 6 gives two and 7 gives three, which the loop
        // cuts to two. Five frames in eight are thus left as they were.
        const uint32_t changes = roll < 5 ? 0 : roll - 4;
        for (uint32_t c = 0; c < changes && c < 2; ++c)
        {
            Planned p;
            p.change = static_cast<Change>(random() % static_cast<uint32_t>(Change::Count));
            p.at = random() % (kLeads + 1);
            p.lead = random() % kLeads;
            p.value = random();
            planned.push_back(p);
        }
        bool lost = false;
        Device& d = *rig.device;
        d.BeginScene();
        rig.Projection(scene);
        d.SetViewport(Viewport{0, 0, scene.width, scene.height, 0.0f, 1.0f});
        d.SetRenderState(RS::ZEnable, 1);
        if (scene.throughTarget && rig.target)
        {
            // Before the frame's clear, where nothing tells the target's
            // new contents but that it is one.
            rig.DrawTarget(frame, true);
        }
        d.Clear(kClearTarget | kClearZ, scene.clearColour, scene.clearDepth, 0);
        for (uint32_t i = 0; i <= kLeads; ++i)
        {
            for (const Planned& p : planned)
            {
                if (p.at == i)
                {
                    const uint32_t width = scene.width;
                    Apply(p, scene, rig, lost);
                    ++run.made[static_cast<int>(p.change)];
                    if (scene.width != width)
                    {
                        // A new size begins the frame again.
                        d.EndScene();
                        // A reset puts states back to their defaults, so the projection, the depth
                        // test and the clear are repeated. Leads before this point are not drawn
                        // again, on either device.
                        ResetTo(rig, scene);
                        d.BeginScene();
                        rig.Projection(scene);
                        d.SetRenderState(RS::ZEnable, 1);
                        d.Clear(kClearTarget | kClearZ, scene.clearColour, scene.clearDepth, 0);
                    }
                }
            }
            // The loop runs one step past the last lead so that changes planned for kLeads are
            // still made, after the leads and before the moving quads.
            if (i == kLeads)
            {
                break;
            }
            if (i == 1 && scene.throughTarget)
            {
                rig.DrawTarget(frame, false);
            }
            Matrix view = Matrix::Identity();
            view.m[3][0] = scene.viewX;
            d.SetTransform(TS::View, view);
            d.SetViewport(scene.smallViewport ? Viewport{4, 2, scene.width - 8, scene.height - 6, 0.0f, 1.0f}
                                              : Viewport{0, 0, scene.width, scene.height, 0.0f, 1.0f});
            rig.DrawLead(scene, i);
        }
        d.SetViewport(Viewport{0, 0, scene.width, scene.height, 0.0f, 1.0f});
        rig.DrawMoving(frame);
        d.EndScene();
        // A lost device's frame shows nothing of its own.
        run.compared.push_back(!lost);
        // Read before Present, because the back buffer's contents need not survive it.
        run.frames.push_back(ReadBack(d));
        d.Present();
        if (lost)
        {
            ResetTo(rig, scene);
        }
    }
    run.stats = rig.device->GetStats();
    return run;
}

TEST(GfxFrameCache, EveryFrameShowsAsDrawnAgain)
{
    constexpr uint32_t kFrames = 400;
    for (uint32_t seed : {1u, 2u, 3u})
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const Frames cached = DrawRun(true, seed, kFrames);
        const Frames drawn = DrawRun(false, seed, kFrames);
        // An empty run from a failed Make stops here, before the frames are indexed.
        ASSERT_EQ(cached.frames.size(), kFrames);
        ASSERT_EQ(drawn.frames.size(), kFrames);
        int differing = 0;
        for (uint32_t f = 0; f < kFrames && differing < 3; ++f)
        {
            if (!drawn.compared[f])
            {
                continue;
            }
            const ::testing::AssertionResult same =
                ImagesMatch("frame " + std::to_string(f), cached.frames[f], drawn.frames[f], 0);
            if (!same)
            {
                ADD_FAILURE() << same.message();
                ++differing;
            }
        }
        // The cache was really used, and only where asked.
        EXPECT_GT(cached.stats.cached, kFrames / 2) << "draws taken from kept pictures";
        EXPECT_GT(cached.stats.picturesKept, 10u);
        EXPECT_EQ(drawn.stats.cached, 0u);
        EXPECT_EQ(drawn.stats.picturesKept, 0u);
        for (int c = 0; c < static_cast<int>(Change::Count); ++c)
        {
            // The rolls give 5/8 of a change per frame on average, so 400 frames make about 250,
            // or 12 of each of the 20 kinds. Three is a low bar that still shows each kind was
            // tried.
            EXPECT_GE(cached.made[c], 3u) << ChangeName(static_cast<Change>(c)) << " made too rarely";
        }
    }
}

} // namespace
} // namespace gfx::test
