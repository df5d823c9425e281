// Draw batching must not change a pixel: every scene here is drawn on a
// device that batches (the default) and on one that makes each draw its own
// GL draw, and the pictures, the last one and any read in the middle, must
// be the same bit for bit.
#include "engine/platform/gfx/draw_batch.h"
#include "engine/platform/gfx/effect/effect_runtime.h"
#include "tests/platform/gfx/gfx_test_util.h"
#include "tests/platform/gfx/support/gl_test_context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace gfx::test::batching
{
namespace
{

// Draws small scenes twice, once on a batching device and once with batching off, and compares the
// pictures and the number of joined draws. A scene is a function that gets a device prepared by
// DrawScene: a target in place, stage 0 set to texture times vertex colour, stage 1 multiplying in
// the texture factor. It draws, often through Quads or EffectQuads, and may push pictures of its
// own; DrawScene then appends the final target and the statistics. Cases pairs the scenes with
// whether joins are expected. Three further tests cover objects held by the queue across a reset,
// the state comparison, and the text of the batch programs.
constexpr uint32_t kSize = 64;

// The result of one run of a scene. A scene that reads nothing back yields one picture and a scene
// with one readback yields two; pictures of the two runs are paired by index.
struct Drawn
{
    std::vector<Image> pictures; // read in the middle, then the target at the end
    GfxStats stats;
};

using Scene = std::function<void(Device&, std::vector<Image>&)>;

// The scene on a fresh device over a background of every colour and alpha.
Drawn DrawScene(bool batched, const Scene& scene)
{
    Drawn drawn;
    DeviceDesc desc;
    // The one setting in which the two runs differ. Device, target and stage states are otherwise
    // set up by the same calls.
    desc.batchDraws = batched;
    Ref<Device> device = MakeGlDevice(desc, kSize, kSize, true);
    if (!device)
    {
        // A failed set-up returns with no pictures. The caller compares the picture counts before
        // it indexes into them.
        return drawn;
    }
    Ref<Texture> rt = BeginOverBands(*device, kSize);
    if (!rt)
    {
        return drawn;
    }
    // Texture times vertex colour times the texture factor.
    device->SetTextureStageState(0, TSS::ColorOp, kTopModulate);
    device->SetTextureStageState(0, TSS::ColorArg1, kTaTexture);
    device->SetTextureStageState(0, TSS::ColorArg2, kTaDiffuse);
    device->SetTextureStageState(0, TSS::AlphaOp, kTopModulate);
    device->SetTextureStageState(0, TSS::AlphaArg1, kTaTexture);
    device->SetTextureStageState(0, TSS::AlphaArg2, kTaDiffuse);
    // Stage 1 multiplies the result of stage 0 by the factor, which Quads changes for each draw.
    // White vertices leave the texel as it is, so a texel alpha of 0x70 under a factor alpha of
    // 0x80 ends as about 0x38.
    device->SetTextureStageState(1, TSS::ColorOp, kTopModulate);
    device->SetTextureStageState(1, TSS::ColorArg1, kTaCurrent);
    device->SetTextureStageState(1, TSS::ColorArg2, kTaTFactor);
    device->SetTextureStageState(1, TSS::AlphaOp, kTopModulate);
    device->SetTextureStageState(1, TSS::AlphaArg1, kTaCurrent);
    device->SetTextureStageState(1, TSS::AlphaArg2, kTaTFactor);
    // Taken after BeginOverBands, so that joins counted during set-up can be subtracted and do not
    // pass for joins of the scene.
    const GfxStats before = device->GetStats();
    scene(*device, drawn.pictures);
    // The final picture goes in after whatever the scene pushed, so it is the last entry. It is
    // read before EndScene, while the target is still the one the scene drew to.
    drawn.pictures.push_back(ReadBack(*device, rt->GetSurfaceLevel(0).Get()));
    device->EndScene();
    drawn.stats = device->GetStats();
    // Only this field is made relative to the start of the scene; the others stay as the device
    // reports them.
    drawn.stats.joined -= before.joined;
    return drawn;
}

// A 4 x 4 texture, every texel its own colour and alpha.
Ref<Texture> PatternTexture(Device& device, uint32_t seed)
{
    Ref<Texture> texture;
    EXPECT_EQ(device.CreateTexture(4, 4, 1, 0, Format::A8R8G8B8, Pool::Managed, texture), Result::Ok);
    LockedRect rect;
    EXPECT_EQ(texture->LockRect(0, rect, 0), Result::Ok);
    // The sixteen texels are written as one run without looking at the pitch, which relies on rows
    // of 4 x 4 = 16 bytes with no padding.
    auto* texels = static_cast<uint32_t*>(rect.bits);
    for (uint32_t i = 0; i < 16; ++i)
    {
        // The products wrap modulo 2^32, which is fine for a pattern. The OR sets two alpha bits,
        // so no texel has an alpha below 0x30 and every one leaves a trace when blended. Seed 1
        // gives 0xBE3779B1 for texel 0 and 0xFAA66D23 for texel 1.
        texels[i] = (seed * 0x9E3779B1u + i * 0x3C6EF372u) | 0x30000000u;
    }
    texture->UnlockRect(0);
    return texture;
}

// The unit quad (0, 0)-(1, 1), white, as six vertices.
Ref<VertexBuffer> UnitQuad(Device& device)
{
    // The caller owns the buffer. In a call such as Quads(d, UnitQuad(d).Get(), ...) the Ref is a
    // temporary that lives until that statement ends, so it covers the whole call but nothing
    // after it.
    return MakeVertexBuffer(device, ColorQuad(0, 0, 1, 1, 0.5f, 0xFFFFFFFF), kFvfColTex);
}

// Draw `i`'s world: turned, scaled and moved so that the products are
// not exact.
Matrix Placement(uint32_t i, float z = 0.0f)
{
    // The values depend on the index alone, so both runs place draw i identically. For i = 3 the
    // angle is 1.21, the scale 9 + 3 * 1.7 = 14.1, and the position (6.3 + 69 % 50, 5.7 + 123 %
    // 50) = (25.3, 28.7).
    const float angle = 0.37f * float(i) + 0.1f;
    const float scale = 9.0f + float(i % 5) * 1.7f;
    Matrix m = Matrix::Identity();
    // Row-vector layout: rows 0 and 1 hold the turned and scaled axes and row 3 the move, so a
    // vertex (x, y) lands at x * row 0 + y * row 1 + row 3.
    m.m[0][0] = std::cos(angle) * scale;
    m.m[0][1] = std::sin(angle) * scale;
    m.m[1][0] = -std::sin(angle) * scale;
    m.m[1][1] = std::cos(angle) * scale;
    m.m[3][0] = 6.3f + float((i * 23) % 50);
    m.m[3][1] = 5.7f + float((i * 41) % 50);
    m.m[3][2] = z;
    return m;
}

// `count` quads from `vb`, each placed by its own world and coloured by its
// own factor; `between` runs before each.
void Quads(Device& device, VertexBuffer* vb, uint32_t first, uint32_t count,
           const std::function<void(uint32_t)>& between = nullptr)
{
    for (uint32_t i = first; i < first + count; ++i)
    {
        // The callback runs ahead of the draw's own state calls, so what it sets for i already
        // applies to draw i.
        if (between)
        {
            between(i);
        }
        // Stream, vertex format, world and factor are set again for every draw. A callback cannot
        // change these four, and the function also works after an effect or another buffer was in
        // use.
        device.SetStreamSource(0, vb, 0, sizeof(VtxColTex));
        device.SetFVF(kFvfColTex);
        device.SetTransform(TS::World, Placement(i));
        // The small step shifts the colour and the i % 3 term moves alpha in three levels: draw 0
        // gets 0x80FFFFFF, draw 1 gets 0xB10D130A, draw 2 gets 0xE11A2615. Draws that were given a
        // neighbour's factor would therefore differ visibly.
        device.SetRenderState(RS::TextureFactor, 0x80FFFFFFu + i * 0x0D130Bu + (i % 3) * 0x30000000u);
        // Two triangles use up the six vertices of UnitQuad. A failed ASSERT leaves only this
        // function; the scene that called it carries on.
        ASSERT_EQ(device.DrawPrimitive(Prim::TriangleList, 0, 2), Result::Ok);
    }
}

// Per-draw matrices and colours in both stages, a shared array and an
// integer.
const char* const kPlacedEffect = R"(glfx 1
param float4x4 g_mWorldViewProj = identity
param float4   g_cColor = 1 1 1 1
param float4   g_vShift[2]
param int      g_iFlip = 0
param texture  g_Texture0
technique Placed
  pass p0
    vs main
    fs main
glsl main
#ifdef FX_VERTEX
out vec2 uv;
out vec4 tint;
void main()
{
    gl_Position = g_mWorldViewProj * (fx_Position + g_vShift[1]);
    uv = fx_TexCoord0.xy;
    tint = g_cColor.bgra;
}
#else
in vec2 uv;
in vec4 tint;
void main()
{
    vec4 t = texture(g_Texture0, g_iFlip != 0 ? uv.yx : uv);
    fx_FragColor = t * mix(tint, g_cColor, 0.5);
}
#endif
end
)";

// `count` quads through the effect, each with its own matrix and colour;
// `between` runs before each.
void EffectQuads(Device& device, Effect& effect, VertexBuffer* vb, uint32_t first, uint32_t count,
                 const std::function<void(uint32_t)>& between = nullptr)
{
    // Maps pixels to clip space with y pointing down: top is 0 and bottom is kSize. Placement's
    // pixel positions thus mean the same here as in the fixed-function scenes.
    const Matrix screen = OrthoOffCenterLH(0, float(kSize), float(kSize), 0, 0, 1);
    uint32_t passes = 0;
    // Begin comes before Pass, and both come before the loop: the parameters are changed inside
    // the open pass, with no call between setting them and drawing. A batch must therefore pick up
    // values that change while the pass stays open.
    ASSERT_TRUE(effect.Begin(passes));
    ASSERT_TRUE(effect.Pass(0));
    for (uint32_t i = first; i < first + count; ++i)
    {
        if (between)
        {
            between(i);
        }
        device.SetStreamSource(0, vb, 0, sizeof(VtxColTex));
        device.SetFVF(kFvfColTex);
        // World first, then projection, as row vectors require. The effect has one combined
        // matrix, so this is where a draw's placement enters.
        effect.SetMatrix(effect.GetParameterByName("g_mWorldViewProj"), Multiply(Placement(i), screen));
        // Each component follows its own rhythm so that neighbours differ. Draw 8 gets 0.46, 0.87,
        // 0.6 and an alpha of 0.7. The program reads the colour in both of its stages, so both
        // need the value of the right draw.
        const float colour[4] = {0.3f + 0.02f * float(i), 0.9f - 0.03f * float(i % 7), 0.6f,
                                 0.4f + 0.1f * float(i % 5)};
        effect.SetVector(effect.GetParameterByName("g_cColor"), colour);
        ASSERT_EQ(device.DrawPrimitive(Prim::TriangleList, 0, 2), Result::Ok);
    }
    // Closes what Begin opened, so that fixed-function draws or another EffectQuads can follow.
    effect.End();
}

// Returns null, with the compile errors reported, when the effect cannot be made; callers check
// before use. Only the texture is set here, so g_iFlip keeps its declared default of 0 until a
// scene changes it.
std::unique_ptr<Effect> PlacedEffect(Device& device, Texture* texture)
{
    std::string errors;
    std::unique_ptr<Effect> effect = Effect::Create(&device, kPlacedEffect, "placed", errors);
    EXPECT_NE(effect, nullptr) << errors;
    if (effect)
    {
        effect->SetTexture(effect->GetParameterByName("g_Texture0"), texture);
    }
    return effect;
}

// One row of the table. A scene must be repeatable, as it runs once on each of the two devices and
// its pictures are compared by position.
struct BatchCase
{
    const char* name;
    Scene scene;
    bool joins; // whether the batching device should join any draws
};

// Where a scene changes state, an expression such as (i / 3) % 2 holds a value for three draws and
// then flips: draws 0 to 2 get 0, draws 3 to 5 get 1. One scene thus has neighbours that may join
// and neighbours that must not.
std::vector<BatchCase> Cases()
{
    std::vector<BatchCase> cases;
    // The plainest case: the 40 draws share texture, buffer and states, and differ only in the two
    // values Quads gives each of them.
    cases.push_back({"world matrices and factors differ",
                     [](Device& d, std::vector<Image>&)
                     {
                         Ref<Texture> t = PatternTexture(d, 1);
                         d.SetTexture(0, t.Get());
                         Quads(d, UnitQuad(d).Get(), 0, 40);
                     },
                     true});
    cases.push_back({"the texture changes between draws",
                     [](Device& d, std::vector<Image>&)
                     {
                         Ref<Texture> a = PatternTexture(d, 2), b = PatternTexture(d, 3);
                         Quads(d, UnitQuad(d).Get(), 0, 30,
                               [&](uint32_t i) { d.SetTexture(0, (i / 3) % 2 ? b.Get() : a.Get()); });
                     },
                     true});
    // The three states flip at multiples of 4, 5 and 7, so the runs have uneven lengths: draws 0
    // to 3 agree, draw 4 stands alone, 5 and 6 agree, 7 stands alone again. A write mask of 0x7
    // leaves out the alpha channel.
    cases.push_back({"render states change between draws",
                     [](Device& d, std::vector<Image>&)
                     {
                         Ref<Texture> t = PatternTexture(d, 4);
                         d.SetTexture(0, t.Get());
                         Quads(d, UnitQuad(d).Get(), 0, 30,
                               [&](uint32_t i)
                               {
                                   d.SetRenderState(RS::DestBlend,
                                                    (i / 4) % 2 ? kBlendOne : kBlendInvSrcAlpha);
                                   d.SetRenderState(RS::ColorWriteEnable, (i / 5) % 2 ? 0x7u : 0xFu);
                                   d.SetRenderState(RS::CullMode, (i / 7) % 2 ? kCullCw : kCullNone);
                               });
                     },
                     true});
    // The operation flips every third draw and the filter every fourth. In the runs with kTopAdd
    // the factor's colour is added instead of multiplied, while its alpha is still multiplied.
    cases.push_back(
        {"stage states and samplers change between draws",
         [](Device& d, std::vector<Image>&)
         {
             Ref<Texture> t = PatternTexture(d, 5);
             d.SetTexture(0, t.Get());
             Quads(d, UnitQuad(d).Get(), 0, 30,
                   [&](uint32_t i)
                   {
                       d.SetTextureStageState(1, TSS::ColorOp, (i / 3) % 2 ? kTopAdd : kTopModulate);
                       d.SetSamplerState(0, SAMP::MagFilter, (i / 4) % 2 ? kFilterLinear : kFilterPoint);
                   });
         },
         true});
    // View and viewport are set before every draw, mostly to the value they already have. The
    // joins expected here therefore need draws to be compared by value, not by whether a setter
    // ran in between. Draw 4 has the view moved by 3 at full height; draw 7 has it moved and the
    // height halved to 32.
    cases.push_back({"view, projection and viewport change",
                     [](Device& d, std::vector<Image>&)
                     {
                         Ref<Texture> t = PatternTexture(d, 6);
                         d.SetTexture(0, t.Get());
                         Quads(d, UnitQuad(d).Get(), 0, 30,
                               [&](uint32_t i)
                               {
                                   Matrix view = Matrix::Identity();
                                   view.m[3][0] = (i / 4) % 2 ? 3.0f : 0.0f;
                                   d.SetTransform(TS::View, view);
                                   d.SetViewport({0, 0, kSize, (i / 6) % 2 ? kSize / 2 : kSize, 0.0f, 1.0f});
                               });
                     },
                     true});
    cases.push_back({"a readback in the middle",
                     [](Device& d, std::vector<Image>& pictures)
                     {
                         Ref<Texture> t = PatternTexture(d, 7);
                         d.SetTexture(0, t.Get());
                         Ref<VertexBuffer> vb = UnitQuad(d);
                         Quads(d, vb.Get(), 0, 12);
                         // This picture must show the first twelve quads and none of the later
                         // ones, so draws still waiting have to reach the target before it is
                         // read.
                         pictures.push_back(ReadBack(d, d.GetRenderTarget(0).Get()));
                         Quads(d, vb.Get(), 12, 12);
                     },
                     true});
    cases.push_back({"a clear and a fill in the middle",
                     [](Device& d, std::vector<Image>&)
                     {
                         Ref<Texture> t = PatternTexture(d, 8);
                         d.SetTexture(0, t.Get());
                         Ref<VertexBuffer> vb = UnitQuad(d);
                         Quads(d, vb.Get(), 0, 12);
                         // The fill covers the target, so the twelve quads before it must not show
                         // afterwards. A queued quad that was drawn late would appear on top of
                         // the fill.
                         d.ColorFill(d.GetRenderTarget(0).Get(), 0x80402010);
                         Quads(d, vb.Get(), 12, 12);
                         // A clear is limited to the viewport, so only the 20 x 20 square at (8,
                         // 8) turns green. The full viewport has to be back before the last twelve
                         // quads, or they would be cut to that square.
                         d.SetViewport({8, 8, 20, 20, 0.0f, 1.0f});
                         d.Clear(kClearTarget, 0xFF00FF00, 1.0f, 0);
                         d.SetViewport({0, 0, kSize, kSize, 0.0f, 1.0f});
                         Quads(d, vb.Get(), 24, 12);
                     },
                     true});
    cases.push_back({"the render target changes and is sampled",
                     [](Device& d, std::vector<Image>&)
                     {
                         Ref<Texture> t = PatternTexture(d, 9);
                         Ref<Texture> other;
                         ASSERT_EQ(d.CreateTexture(kSize, kSize, 1, kUsageRenderTarget, Format::A8R8G8B8,
                                                   Pool::Default, other),
                                   Result::Ok);
                         // Keeps hold of the first target, which is needed again once the other
                         // one has been filled.
                         Ref<Surface> main = d.GetRenderTarget(0);
                         Ref<VertexBuffer> vb = UnitQuad(d);
                         d.SetTexture(0, t.Get());
                         d.SetRenderTarget(0, other->GetSurfaceLevel(0).Get());
                         ScreenCamera(d, kSize, kSize);
                         Quads(d, vb.Get(), 0, 10);
                         d.SetRenderTarget(0, main.Get());
                         ScreenCamera(d, kSize, kSize);
                         Quads(d, vb.Get(), 10, 10);
                         // The texture sampled here is the one the first ten quads were drawn
                         // into. Those quads must have been carried out by now, and on that
                         // target, or the last ten show the wrong contents.
                         d.SetTexture(0, other.Get());
                         Quads(d, vb.Get(), 20, 10);
                     },
                     true});
    cases.push_back({"a texture rewritten between draws",
                     [](Device& d, std::vector<Image>&)
                     {
                         Ref<Texture> t = PatternTexture(d, 10);
                         d.SetTexture(0, t.Get());
                         Ref<VertexBuffer> vb = UnitQuad(d);
                         Quads(d, vb.Get(), 0, 10);
                         LockedRect rect;
                         ASSERT_EQ(t->LockRect(0, rect, 0), Result::Ok);
                         // 64 bytes are the 16 texels at 4 bytes each, so every texel becomes
                         // 0xC0C0C0C0. The ten quads before the lock must still show the old
                         // pattern and the ten after it the flat grey.
                         std::memset(rect.bits, 0xC0, 64);
                         t->UnlockRect(0);
                         Quads(d, vb.Get(), 10, 10);
                     },
                     true});
    cases.push_back({"the vertex buffer rewritten between draws",
                     [](Device& d, std::vector<Image>&)
                     {
                         Ref<Texture> a = PatternTexture(d, 11), b = PatternTexture(d, 21);
                         Ref<VertexBuffer> vb = UnitQuad(d);
                         // One draw queued, then several, then one again before each rewrite;
                         // the texture changes after it, so a single queued draw is drawn alone.
                         for (uint32_t round = 0; round < 6; ++round)
                         {
                             d.SetTexture(0, round % 2 ? b.Get() : a.Get());
                             // Even rounds draw four quads and odd rounds one. The first index is
                             // round * 3, so round 0 draws 0 to 3 and round 1 draws 3 again, now
                             // with the rewritten quad.
                             Quads(d, vb.Get(), round * 3, round % 2 ? 1 : 4);
                             void* data = nullptr;
                             ASSERT_EQ(vb->Lock(0, 0, &data, 0), Result::Ok);
                             // Round 0 writes a quad 1.0 wide, round 1 one of 1.3, and so on, each
                             // with a slightly different colour. Draws of a round use what the
                             // round before it wrote. The last rewrite is used by no later draw,
                             // but would show if the queued draw of round 5 read the buffer too
                             // late.
                             const std::vector<VtxColTex> quad =
                                 ColorQuad(0, 0, 1.0f + 0.3f * float(round), 1, 0.5f, 0xFF40FF80u + round);
                             std::memcpy(data, quad.data(), quad.size() * sizeof(VtxColTex));
                             ASSERT_EQ(vb->Unlock(), Result::Ok);
                         }
                     },
                     true});
    cases.push_back({"buffers and textures released as soon as drawn",
                     [](Device& d, std::vector<Image>&)
                     {
                         for (uint32_t group = 0; group < 4; ++group)
                         {
                             Ref<Texture> t = PatternTexture(d, 12 + group);
                             d.SetTexture(0, t.Get());
                             for (uint32_t i = 0; i < 5; ++i)
                             {
                                 // Each draw has a buffer of its own, whose Ref ends with this
                                 // statement. No two draws of the scene share a buffer, so the
                                 // joins expected here have to reach across buffers.
                                 Quads(d, UnitQuad(d).Get(), group * 5 + i, 1);
                             }
                             // Takes the texture and the last buffer out of the device's bindings
                             // before t goes out of scope. Draws still in the queue then depend on
                             // the references the queue itself holds.
                             d.SetTexture(0, nullptr);
                             d.SetStreamSource(0, nullptr, 0, 0);
                         }
                     },
                     true});
    // The reference value flips every six draws and is a state the program depends on for which
    // pixels survive. A final alpha of 0x38 passes against 0x18 and fails against 0x40, so a draw
    // joined under the wrong reference changes the picture.
    cases.push_back({"the alpha test",
                     [](Device& d, std::vector<Image>&)
                     {
                         Ref<Texture> t = PatternTexture(d, 13);
                         d.SetTexture(0, t.Get());
                         d.SetRenderState(RS::AlphaTestEnable, 1);
                         d.SetRenderState(RS::AlphaFunc, kCmpGreater);
                         Quads(d, UnitQuad(d).Get(), 0, 30,
                               [&](uint32_t i)
                               { d.SetRenderState(RS::AlphaRef, (i / 6) % 2 ? 0x40 : 0x18); });
                     },
                     true});
    // Draws 0 to 9 and 20 to 29 use less-or-equal and draws 10 to 19 use greater. What survives
    // depends on the depth left by earlier draws, so draws carried out in another order would
    // show.
    cases.push_back({"depth test and writes",
                     [](Device& d, std::vector<Image>&)
                     {
                         Ref<Texture> t = PatternTexture(d, 14);
                         d.SetTexture(0, t.Get());
                         d.SetRenderState(RS::ZEnable, 1);
                         d.SetRenderState(RS::ZWriteEnable, 1);
                         Ref<VertexBuffer> vb = UnitQuad(d);
                         for (uint32_t i = 0; i < 30; ++i)
                         {
                             d.SetRenderState(RS::ZFunc, (i / 10) == 1 ? kCmpGreater : kCmpLessEqual);
                             d.SetStreamSource(0, vb.Get(), 0, sizeof(VtxColTex));
                             // Quads places everything at one depth, so this scene has its own
                             // loop. The offset jumps about between -0.3 and 0.1: draw 0 gets
                             // -0.3, draw 4 gets -0.25, draw 5 gets 0.1.
                             d.SetTransform(TS::World, Placement(i, 0.05f * float((i * 7) % 9) - 0.3f));
                             d.SetRenderState(RS::TextureFactor, 0xFF808080u + i * 0x030507u);
                             ASSERT_EQ(d.DrawPrimitive(Prim::TriangleList, 0, 2), Result::Ok);
                         }
                     },
                     true});
    cases.push_back({"indexed draws with base vertices",
                     [](Device& d, std::vector<Image>&)
                     {
                         Ref<Texture> t = PatternTexture(d, 15);
                         d.SetTexture(0, t.Get());
                         std::vector<VtxColTex> corners;
                         // Three quads of four corners each, with widths 1.0, 1.25 and 1.5 and
                         // colours 0xFFFFFFFF, 0xFFDFDFFF and 0xFFBFBFFF. A wrong base vertex
                         // shows as a wrong size and tint.
                         for (uint32_t k = 0; k < 3; ++k)
                         {
                             const float w = 1.0f + 0.25f * float(k);
                             const uint32_t c = 0xFFFFFFFFu - k * 0x202000u;
                             corners.push_back({0, 0, 0.5f, c, 0, 0});
                             corners.push_back({w, 0, 0.5f, c, 1, 0});
                             corners.push_back({0, 1, 0.5f, c, 0, 1});
                             corners.push_back({w, 1, 0.5f, c, 1, 1});
                         }
                         Ref<VertexBuffer> vb = MakeVertexBuffer(d, corners, kFvfColTex);
                         // The second six indices are the same two triangles wound the other way,
                         // so the start index matters as well as the base vertex.
                         const uint16_t order[12] = {0, 1, 2, 1, 3, 2, 2, 1, 0, 2, 3, 1};
                         Ref<IndexBuffer> ib;
                         ASSERT_EQ(d.CreateIndexBuffer(sizeof(order), 0, Format::Index16, Pool::Managed, ib),
                                   Result::Ok);
                         void* data = nullptr;
                         ASSERT_EQ(ib->Lock(0, 0, &data, 0), Result::Ok);
                         std::memcpy(data, order, sizeof(order));
                         ASSERT_EQ(ib->Unlock(), Result::Ok);
                         d.SetIndices(ib.Get());
                         d.SetStreamSource(0, vb.Get(), 0, sizeof(VtxColTex));
                         d.SetFVF(kFvfColTex);
                         for (uint32_t i = 0; i < 24; ++i)
                         {
                             d.SetTransform(TS::World, Placement(i));
                             d.SetRenderState(RS::TextureFactor, 0xA0FFFFFFu - i * 0x050301u);
                             // Draw 4 has base vertex 4 * (4 % 3) = 4 and start index 6, so its
                             // first triangle reads 2, 1, 0 and uses vertices 6, 5, 4. The base
                             // changes with every draw, so neighbours never share it.
                             ASSERT_EQ(d.DrawIndexedPrimitive(Prim::TriangleList, int32_t(4 * (i % 3)), 0, 4,
                                                              (i / 3) % 2 ? 6 : 0, 2),
                                       Result::Ok);
                         }
                         // Plain draws between indexed ones.
                         Quads(d, UnitQuad(d).Get(), 24, 6);
                     },
                     true});
    cases.push_back({"clip planes",
                     [](Device& d, std::vector<Image>&)
                     {
                         Ref<Texture> t = PatternTexture(d, 16);
                         d.SetTexture(0, t.Get());
                         d.SetRenderState(RS::ClipPlaneEnable, 1);
                         Quads(d, UnitQuad(d).Get(), 0, 30,
                               [&](uint32_t i)
                               {
                                   // The plane is in world space and keeps points where 0.6x -
                                   // 0.8y + d is not negative. The point (10, 10) gives -2 + d:
                                   // kept with d = 9, cut with d = -4. The value flips every five
                                   // draws.
                                   const float plane[4] = {0.6f, -0.8f, 0.0f, (i / 5) % 2 ? 9.0f : -4.0f};
                                   d.SetClipPlane(0, plane);
                               });
                     },
                     true});
    cases.push_back({"an effect's matrices and colours differ",
                     [](Device& d, std::vector<Image>&)
                     {
                         Ref<Texture> t = PatternTexture(d, 30);
                         std::unique_ptr<Effect> effect = PlacedEffect(d, t.Get());
                         ASSERT_NE(effect, nullptr);
                         EffectQuads(d, *effect, UnitQuad(d).Get(), 0, 40);
                     },
                     true});
    cases.push_back({"an effect's shared values change between draws",
                     [](Device& d, std::vector<Image>&)
                     {
                         Ref<Texture> t = PatternTexture(d, 31);
                         std::unique_ptr<Effect> effect = PlacedEffect(d, t.Get());
                         ASSERT_NE(effect, nullptr);
                         EffectQuads(
                             d, *effect, UnitQuad(d).Get(), 0, 30,
                             [&](uint32_t i)
                             {
                                 // The program reads only the second element. Up to draw 19 its
                                 // shift holds for four draws at a time; from draw 20 it
                                 // alternates, so neighbours there differ each time. The shift is
                                 // applied before the matrix: 0.2 at draw 5, with scale 9, moves
                                 // the quad by 1.8 pixels.
                                 const float shift[2][4] = {
                                     {0, 0, 0, 0}, {0.2f * float(i < 20 ? (i / 4) % 2 : i % 2), 0, 0, 0}};
                                 effect->SetVectorArray(effect->GetParameterByName("g_vShift"), shift, 2);
                                 // The integer parameter is set through a float vector, of which x
                                 // carries the value. It swaps u and v in runs of six draws.
                                 const float flip[4] = {float((i / 6) % 2), 0, 0, 0};
                                 effect->SetVector(effect->GetParameterByName("g_iFlip"), flip);
                             });
                     },
                     true});
    cases.push_back({"an effect's texture changes, and fixed function between",
                     [](Device& d, std::vector<Image>&)
                     {
                         Ref<Texture> a = PatternTexture(d, 32), b = PatternTexture(d, 33);
                         std::unique_ptr<Effect> effect = PlacedEffect(d, a.Get());
                         ASSERT_NE(effect, nullptr);
                         Ref<VertexBuffer> vb = UnitQuad(d);
                         EffectQuads(d, *effect, vb.Get(), 0, 20,
                                     [&](uint32_t i) {
                                         effect->SetTexture(effect->GetParameterByName("g_Texture0"),
                                                            (i / 3) % 2 ? b.Get() : a.Get());
                                     });
                         // Fixed-function draws take the texture from the device, not from the
                         // effect's parameter. They sit between two uses of the same effect, so
                         // the batches must end at each change of program.
                         d.SetTexture(0, a.Get());
                         Quads(d, vb.Get(), 20, 5);
                         EffectQuads(d, *effect, vb.Get(), 25, 5);
                     },
                     true});
    // The one case that expects no joins: the test requires a count of exactly zero for it.
    cases.push_back({"lit draws are left alone",
                     [](Device& d, std::vector<Image>&)
                     {
                         Ref<Texture> t = PatternTexture(d, 17);
                         d.SetTexture(0, t.Get());
                         d.SetRenderState(RS::Lighting, 1);
                         d.SetRenderState(RS::Ambient, 0xFF806040);
                         Quads(d, UnitQuad(d).Get(), 0, 20);
                     },
                     false});
    return cases;
}

TEST(GfxBatch, PicturesAreTheSameWithAndWithoutBatching)
{
    for (const BatchCase& c : Cases())
    {
        SCOPED_TRACE(c.name);
        const Drawn batched = DrawScene(true, c.scene);
        const Drawn alone = DrawScene(false, c.scene);
        // Stops here on a mismatch, since the loop below indexes both vectors with one counter.
        ASSERT_EQ(batched.pictures.size(), alone.pictures.size());
        for (size_t i = 0; i < batched.pictures.size(); ++i)
        {
            EXPECT_TRUE(ImagesMatch(std::string("batch_") + std::to_string(i), batched.pictures[i],
                                    alone.pictures[i], 0));
        }
        // Shows that the reference pictures really come from separate draws. If both devices
        // batched, a fault common to both would go unseen.
        EXPECT_EQ(alone.stats.joined, 0u);
        if (c.joins)
        {
            // Without this, a scene in which nothing joined would compare two unbatched pictures
            // and pass without testing anything.
            EXPECT_GT(batched.stats.joined, 0u) << "nothing was batched";
        }
        else
        {
            EXPECT_EQ(batched.stats.joined, 0u);
        }
    }
}

// A queued draw holds on to what it draws with; a reset must not find
// default-pool objects its owner has let go of still alive in the queue.
TEST(GfxBatch, QueuedDrawsDoNotKeepReleasedObjectsFromAReset)
{
    Ref<Device> device = MakeGlDevice(kSize, kSize);
    ASSERT_TRUE(device);
    PresentParams params;
    params.width = kSize;
    params.height = kSize;
    ScreenCamera(*device, kSize, kSize);
    device->SetRenderState(RS::Lighting, 0);
    {
        const std::vector<VtxColTex> quad = ColorQuad(0, 0, 1, 1, 0.5f, 0xFFFFFFFF);
        // Default-pool objects must be gone before a reset can succeed, which is why the buffer
        // and the texture are made there and not in the managed pool.
        Ref<VertexBuffer> vb =
            MakeVertexBuffer(*device, quad, kFvfColTex, Pool::Default, kUsageWriteOnly | kUsageDynamic);
        Ref<Texture> rt;
        ASSERT_EQ(
            device->CreateTexture(kSize, kSize, 1, kUsageRenderTarget, Format::A8R8G8B8, Pool::Default, rt),
            Result::Ok);
        device->SetTexture(0, rt.Get());
        device->SetStreamSource(0, vb.Get(), 0, sizeof(VtxColTex));
        device->SetFVF(kFvfColTex);
        for (uint32_t i = 0; i < 3; ++i)
        {
            device->SetTransform(TS::World, Placement(i));
            ASSERT_EQ(device->DrawPrimitive(Prim::TriangleList, 0, 2), Result::Ok);
        }
        // Clears the bindings, and the end of the block drops the test's own references. After
        // that a queued draw is what could still hold the two objects.
        device->SetTexture(0, nullptr);
        device->SetStreamSource(0, nullptr, 0, 0);
    }
    // Confirms that the draws were batched; otherwise the reset below would say nothing about the
    // queue.
    EXPECT_GT(device->GetStats().joined, 0u);
    device->SimulateLoss();
    device->SimulateRestore();
    EXPECT_EQ(device->Reset(params), Result::Ok);
    EXPECT_TRUE(device->OutstandingDefaultPoolObjects().empty());
}

// Everything a draw reads but its world and factor keeps it out of the
// batch before it.
TEST(GfxBatch, StatesDifferingInAnythingButWorldAndFactorDoNotJoin)
{
    // The numeric value of a state is its index in the array of render states.
    const auto rsIndex = [](RS s) { return static_cast<uint32_t>(s); };
    // Starts from zeroes, so each row below changes one field against a known base and the result
    // can be put down to that field.
    StateBlock base{};
    base.viewport = {0, 0, 64, 64, 0.0f, 1.0f};
    struct Change
    {
        const char* name;
        std::function<void(StateBlock&)> apply;
        bool joins;
    };
    // Several rows touch high or final elements, such as the last render state, stage 7 and clip
    // plane 5, so a comparison that stops short of the end of an array is caught.
    const Change changes[] = {
        {"world", [](StateBlock& s) { s.world[0].m[3][0] = 1.0f; }, true},
        {"texture factor", [&](StateBlock& s) { s.renderStates[rsIndex(RS::TextureFactor)] = 7; }, true},
        {"a render state", [&](StateBlock& s) { s.renderStates[rsIndex(RS::AlphaRef)] = 7; }, false},
        {"the last render state", [](StateBlock& s) { s.renderStates[kRenderStateCount - 1] = 7; }, false},
        {"a stage state", [](StateBlock& s) { s.stageStates[7][3] = 1; }, false},
        {"a sampler state", [](StateBlock& s) { s.samplerStates[5][2] = 1; }, false},
        {"view", [](StateBlock& s) { s.view.m[2][1] = 1.0f; }, false},
        {"projection", [](StateBlock& s) { s.projection.m[0][0] = 2.0f; }, false},
        {"a texture matrix", [](StateBlock& s) { s.texture[3].m[1][1] = 2.0f; }, false},
        {"a clip plane", [](StateBlock& s) { s.clipPlanes[5][3] = 1.0f; }, false},
        {"the viewport", [](StateBlock& s) { s.viewport.maxZ = 0.5f; }, false},
        {"the stride", [](StateBlock& s) { s.streamStride = 24; }, false},
    };
    for (const Change& c : changes)
    {
        SCOPED_TRACE(c.name);
        // A fresh copy for each row keeps one change from leaking into the next.
        StateBlock changed = base;
        c.apply(changed);
        EXPECT_EQ(SameBatchState(base, changed), c.joins);
    }
}

// The batch form is made from the generated program's text; a program that
// no longer has the expected form would silently never batch.
TEST(GfxBatch, GeneratedProgramsHaveABatchForm)
{
    // The states are plain arrays here, so the program text is made and rewritten without a
    // device.
    uint32_t rs[kRenderStateCount] = {};
    uint32_t ss[kStageCount][kStageStateCount] = {};
    rs[static_cast<uint32_t>(RS::AlphaFunc)] = kCmpAlways;
    ss[0][static_cast<uint32_t>(TSS::ColorOp)] = kTopModulate;
    ss[0][static_cast<uint32_t>(TSS::ColorArg1)] = kTaTexture;
    ss[0][static_cast<uint32_t>(TSS::ColorArg2)] = kTaTFactor;
    ss[0][static_cast<uint32_t>(TSS::AlphaOp)] = kTopModulate;
    ss[0][static_cast<uint32_t>(TSS::AlphaArg1)] = kTaTexture;
    ss[0][static_cast<uint32_t>(TSS::AlphaArg2)] = kTaTFactor;
    // Ends the cascade after stage 0, so the generated program depends on that stage alone.
    for (uint32_t s = 1; s < kStageCount; ++s)
    {
        ss[s][static_cast<uint32_t>(TSS::ColorOp)] = kTopDisable;
        ss[s][static_cast<uint32_t>(TSS::AlphaOp)] = kTopDisable;
    }
    for (const bool alphaTest : {false, true})
    {
        for (const bool textured : {false, true})
        {
            SCOPED_TRACE(std::string(alphaTest ? "alpha test" : "no alpha test") +
                         (textured ? ", textured" : ", untextured"));
            rs[static_cast<uint32_t>(RS::AlphaTestEnable)] = alphaTest ? 1 : 0;
            // The function changes together with the enable flag, so the two forms with the test
            // on really contain a comparison.
            rs[static_cast<uint32_t>(RS::AlphaFunc)] = alphaTest ? kCmpGreater : kCmpAlways;
            FfInputs in{};
            in.renderStates = rs;
            in.stageStates = ss;
            in.textureBound[0] = textured;
            in.hasDiffuse = true;
            in.texCoordDim[0] = 2;
            FfSource source = GenerateFfShader(BuildFfKey(in));
            // Rewrites the source in place, which is why the searches below look in the same
            // object. The 16 becomes the length of both arrays: the vertex text holds one world
            // and the fragment text one factor for each place in the batch.
            EXPECT_TRUE(MakeBatchVariant(source, 16));
            EXPECT_NE(source.vertex.find("u_batchWorld[16]"), std::string::npos);
            EXPECT_NE(source.fragment.find("u_batchFactor[16]"), std::string::npos);
        }
    }
}

} // namespace
} // namespace gfx::test::batching
