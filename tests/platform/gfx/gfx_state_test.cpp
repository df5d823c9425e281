// The device's state machine, resources and loss rules on the recording
// back-end (no GPU).
#include "engine/platform/gfx/adapter.h"
#include "tests/platform/gfx/gfx_test_util.h"
#include "tests/platform/gfx/support/gl_test_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace gfx::test
{
namespace
{

// One row of expected state. The table below feeds both ExpectDefaults and the loop that
// overwrites each listed state before Reset, so a new row is checked at creation and after Reset
// with no further code.
struct RenderStateDefault
{
    RS state;
    uint32_t value;
};

// The Direct3D 9 defaults callers rely on without ever writing them.
const RenderStateDefault kRenderDefaults[] = {
    {RS::ZEnable, 1},
    {RS::ZWriteEnable, 1},
    {RS::CullMode, kCullCcw},
    {RS::ZFunc, kCmpLessEqual},
    {RS::AlphaTestEnable, 0},
    {RS::AlphaFunc, kCmpAlways},
    {RS::AlphaRef, 0},
    {RS::AlphaBlendEnable, 0},
    {RS::SrcBlend, kBlendOne},
    {RS::DestBlend, kBlendZero},
    {RS::BlendOp, kBlendOpAdd},
    {RS::SeparateAlphaBlendEnable, 0},
    {RS::SrcBlendAlpha, kBlendOne},
    {RS::DestBlendAlpha, kBlendZero},
    {RS::BlendOpAlpha, kBlendOpAdd},
    {RS::FogEnable, 0},
    {RS::SpecularEnable, 0},
    {RS::Lighting, 1},
    {RS::Ambient, 0},
    {RS::ColorVertex, 1},
    {RS::NormalizeNormals, 0},
    {RS::DiffuseMaterialSource, kMcsColor1},
    {RS::SpecularMaterialSource, kMcsColor2},
    {RS::AmbientMaterialSource, kMcsMaterial},
    {RS::EmissiveMaterialSource, kMcsMaterial},
    {RS::ColorWriteEnable, 0xF},
    {RS::StencilEnable, 0},
    {RS::ScissorTestEnable, 0},
    {RS::FillMode, 3},
    {RS::ShadeMode, 2},
    {RS::Clipping, 1},
    {RS::ClipPlaneEnable, 0},
    {RS::TextureFactor, 0xFFFFFFFF},
    {RS::VertexBlend, 0},
    {RS::IndexedVertexBlendEnable, 0},
};

// Checks the full default state with EXPECT rather than ASSERT, so one run reports every mismatch,
// and the traces name the moment and the stage. It dereferences render target 0, so the device
// must have one bound.
void ExpectDefaults(Device& d, const char* when)
{
    SCOPED_TRACE(when);
    for (const RenderStateDefault& e : kRenderDefaults)
    {
        EXPECT_EQ(d.GetRenderState(e.state), e.value) << "render state " << static_cast<uint32_t>(e.state);
    }
    for (uint32_t s = 0; s < kStageCount; ++s)
    {
        SCOPED_TRACE("stage " + std::to_string(s));
        // Stage 0 is the only active stage by default: it modulates colour and takes alpha from
        // its first argument, while later stages start disabled.
        EXPECT_EQ(d.GetTextureStageState(s, TSS::ColorOp), s == 0 ? kTopModulate : kTopDisable);
        EXPECT_EQ(d.GetTextureStageState(s, TSS::AlphaOp), s == 0 ? kTopSelectArg1 : kTopDisable);
        EXPECT_EQ(d.GetTextureStageState(s, TSS::ColorArg1), kTaTexture);
        EXPECT_EQ(d.GetTextureStageState(s, TSS::ColorArg2), kTaCurrent);
        EXPECT_EQ(d.GetTextureStageState(s, TSS::AlphaArg1), kTaTexture);
        EXPECT_EQ(d.GetTextureStageState(s, TSS::AlphaArg2), kTaCurrent);
        // The default is the stage's own number, not a constant: stage 3 reads texture coordinate
        // set 3.
        EXPECT_EQ(d.GetTextureStageState(s, TSS::TexCoordIndex), s);
        EXPECT_EQ(d.GetTextureStageState(s, TSS::TextureTransformFlags), kTtffDisable);
        EXPECT_EQ(d.GetTextureStageState(s, TSS::ResultArg), kTaCurrent);
        EXPECT_EQ(d.GetSamplerState(s, SAMP::MinFilter), kFilterPoint);
        EXPECT_EQ(d.GetSamplerState(s, SAMP::MagFilter), kFilterPoint);
        EXPECT_EQ(d.GetSamplerState(s, SAMP::MipFilter), kFilterNone);
        EXPECT_EQ(d.GetSamplerState(s, SAMP::AddressU), kAddressWrap);
        EXPECT_EQ(d.GetSamplerState(s, SAMP::AddressV), kAddressWrap);
        EXPECT_EQ(d.GetSamplerState(s, SAMP::MaxAnisotropy), 1u);
        EXPECT_EQ(d.GetTexture(s), nullptr);
        // Direct3D numbers the texture transforms from 16, so 16 + s is the matrix of stage s.
        EXPECT_TRUE(d.GetTransform(static_cast<TS>(16 + s)) == Matrix::Identity());
    }
    EXPECT_TRUE(d.GetTransform(TS::World) == Matrix::Identity());
    EXPECT_TRUE(d.GetTransform(TS::View) == Matrix::Identity());
    EXPECT_TRUE(d.GetTransform(TS::Projection) == Matrix::Identity());
    for (uint32_t i = 0; i < 8; ++i)
    {
        EXPECT_FALSE(d.GetLightEnable(i));
    }
    // The viewport is compared with the size of the bound target instead of fixed numbers, so the
    // same check serves the 64x48 device and the 32x16 one after Reset.
    Viewport v = d.GetViewport();
    SurfaceDesc bb = d.GetRenderTarget(0)->GetDesc();
    EXPECT_EQ(v, (Viewport{0, 0, bb.width, bb.height, 0.0f, 1.0f}));
    // A depth surface is expected even when the caller's PresentParams set nothing but width and
    // height, as the Reset below does.
    EXPECT_NE(d.GetDepthStencilSurface().Get(), nullptr);
}

// Moves the states that ExpectDefaults reads away from their defaults, resets, and checks again. A
// state added to ExpectDefaults also needs a changed value here, or a Reset that forgets it would
// still pass.
TEST(GfxState, DefaultsHoldAtCreationAndReturnAfterReset)
{
    Ref<Device> d = MakeRecordingDevice(64, 48);
    ExpectDefaults(*d, "after creation");

    for (const RenderStateDefault& e : kRenderDefaults)
    {
        // Adding 3 always gives a different value, even where it wraps: TextureFactor goes from
        // 0xFFFFFFFF to 2. The results need not be meaningful states, since nothing is drawn with
        // them.
        d->SetRenderState(e.state, e.value + 3);
    }
    Ref<Texture> texture;
    // The texture is managed because this reference stays alive across Reset, and a default-pool
    // object still held by its owner would make Reset fail.
    ASSERT_EQ(d->CreateTexture(4, 4, 1, 0, Format::A8R8G8B8, Pool::Managed, texture), Result::Ok);
    for (uint32_t s = 0; s < kStageCount; ++s)
    {
        d->SetTextureStageState(s, TSS::ColorOp, kTopAdd);
        d->SetTextureStageState(s, TSS::AlphaOp, kTopAdd);
        d->SetTextureStageState(s, TSS::ColorArg1, kTaDiffuse);
        d->SetTextureStageState(s, TSS::ColorArg2, kTaTFactor);
        d->SetTextureStageState(s, TSS::AlphaArg1, kTaDiffuse);
        d->SetTextureStageState(s, TSS::AlphaArg2, kTaTFactor);
        // 7 - s never equals the default s, because that would need s = 3.5: stage 3 gets 4 and
        // stage 4 gets 3.
        d->SetTextureStageState(s, TSS::TexCoordIndex, 7 - s);
        d->SetTextureStageState(s, TSS::TextureTransformFlags, kTtffCount2);
        d->SetTextureStageState(s, TSS::ResultArg, kTaTemp);
        d->SetSamplerState(s, SAMP::MinFilter, kFilterLinear);
        d->SetSamplerState(s, SAMP::MagFilter, kFilterAnisotropic);
        d->SetSamplerState(s, SAMP::MipFilter, kFilterLinear);
        d->SetSamplerState(s, SAMP::AddressU, kAddressClamp);
        d->SetSamplerState(s, SAMP::AddressV, kAddressMirror);
        d->SetSamplerState(s, SAMP::MaxAnisotropy, 4);
        d->SetTexture(s, texture.Get());
        Matrix m = Matrix::Identity();
        m.m[3][0] = 0.5f;
        d->SetTransform(static_cast<TS>(16 + s), m);
    }
    Matrix scaled = Matrix::Identity();
    scaled.m[0][0] = 2.0f;
    d->SetTransform(TS::World, scaled);
    d->SetTransform(TS::View, scaled);
    d->SetTransform(TS::Projection, scaled);
    for (uint32_t i = 0; i < 8; ++i)
    {
        d->LightEnable(i, true);
    }
    // This rectangle would also fit the 32x16 target used below, so a Reset that merely kept a
    // viewport that still fits would be caught.
    ASSERT_EQ(d->SetViewport({2, 2, 10, 10, 0.25f, 0.5f}), Result::Ok);

    PresentParams params;
    params.width = 32;
    params.height = 16;
    ASSERT_EQ(d->Reset(params), Result::Ok);
    ExpectDefaults(*d, "after Reset");
    // ExpectDefaults only compares the viewport with the target, so these fixed sizes are what
    // prove that Reset resized the back buffer and the depth surface.
    EXPECT_EQ(d->GetRenderTarget(0)->GetDesc().width, 32u);
    EXPECT_EQ(d->GetDepthStencilSurface()->GetDesc().height, 16u);
}

TEST(GfxState, RenderTargetChangeResetsViewportAndViewportMustFit)
{
    Ref<Device> d = MakeRecordingDevice(64, 64);
    // The rectangle ends at 8 + 16 = 24 on both axes, so it still fits the 32x24 target bound
    // next. The viewport must therefore be replaced on every target change, not just when it no
    // longer fits.
    ASSERT_EQ(d->SetViewport({8, 8, 16, 16, 0, 1}), Result::Ok);
    Ref<Texture> rt;
    ASSERT_EQ(d->CreateTexture(32, 24, 1, kUsageRenderTarget, Format::A8R8G8B8, Pool::Default, rt),
              Result::Ok);
    Ref<Surface> level = rt->GetSurfaceLevel(0);
    ASSERT_EQ(d->SetRenderTarget(0, level.Get()), Result::Ok);
    EXPECT_EQ(d->GetViewport(), (Viewport{0, 0, 32, 24, 0, 1}));
    // One column too wide is enough for a refusal: 0 + 33 exceeds the width of 32, while the
    // height of 24 fits exactly.
    EXPECT_EQ(d->SetViewport({0, 0, 33, 24, 0, 1}), Result::InvalidCall);
    EXPECT_EQ(d->GetRenderTarget(0).Get(), level.Get());

    Ref<Surface> bb = d->GetRenderTarget(0);
    // Slot 0 must always have a target, so null is refused there, and slot 1 is refused even with
    // a valid surface.
    EXPECT_EQ(d->SetRenderTarget(0, nullptr), Result::InvalidCall);
    EXPECT_EQ(d->SetRenderTarget(1, level.Get()), Result::InvalidCall);
    EXPECT_EQ(rt->GetSurfaceLevel(0).Get(), level.Get()) << "level 0 is one object";
}

TEST(GfxState, FvfAndDeclarationLayouts)
{
    struct Case
    {
        uint32_t fvf;
        uint32_t stride;
    };
    // Strides are sums of packed parts: position 12 bytes, normal 12, each colour 4, each blend
    // weight 4, a default texture coordinate 8. The XyzB4 row is 12 + 16 + 12 + 8 = 48, as the
    // UByte4 indices take the room of the fourth weight. The row with explicit sizes is 12 + 3 * 4
    // + 1 * 4 = 28.
    const Case cases[] = {
        {kFvfXyz | kFvfTex1, 20},
        {kFvfXyz | kFvfDiffuse | kFvfTex1, 24},
        {kFvfXyz | kFvfNormal | kFvfTex1, 32},
        {kFvfXyz | kFvfNormal | kFvfDiffuse | kFvfSpecular | kFvfTex2, 48},
        {kFvfXyzB4 | kFvfLastBetaUByte4 | kFvfNormal | kFvfTex1, 48},
        {kFvfXyzB2 | kFvfNormal, 32},
        {kFvfXyz | kFvfTex2 | FvfTexCoordSize3(0) | FvfTexCoordSize1(1), 28},
        {kFvfXyzRhw | kFvfDiffuse, 20},
        {kFvfXyz | kFvfPSize, 16},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(GetFvfVertexSize(c.fvf), c.stride) << "fvf 0x" << std::hex << c.fvf;
    }
    // 322 is position (2), diffuse (64) and one texture coordinate set (256). Position fills bytes
    // 0 to 11, so the colour lands at 12 and the coordinates at 16.
    Ref<VertexLayout> colTex = VertexLayout::FromFvf(322);
    ASSERT_NE(colTex->Find(kLocColor0), nullptr);
    EXPECT_EQ(colTex->Find(kLocColor0)->offset, 12);
    EXPECT_EQ(colTex->Find(kLocTexCoord0)->offset, 16);

    // Elements keep their own offsets, and every type has its size.
    const VertexElement elements[] = {
        {0, 0, kDeclFloat3, 0, kUsagePosition, 0},
        {0, 16, kDeclD3dColor, 0, kUsageColor, 0},
        {0, 20, kDeclFloat2, 0, kUsageTexCoord, 0},
        {0, 28, kDeclShort4N, 0, kUsageTexCoord, 1},
        kDeclEnd,
    };
    Ref<VertexLayout> decl;
    Ref<Device> d = MakeRecordingDevice();
    ASSERT_EQ(d->CreateVertexDeclaration(elements, decl), Result::Ok);
    // The stride is the end of the last element: offset 28 plus four 16-bit values gives 36. The
    // unused bytes 12 to 15 stay in the layout and are not packed away.
    EXPECT_EQ(decl->Stride(), 36u);
    EXPECT_EQ(decl->Find(kLocColor0)->offset, 16);
    EXPECT_EQ(decl->TexCoordDimension(1), 4u);
    // The count includes the closing kDeclEnd: four real elements plus the terminator.
    EXPECT_EQ(decl->Elements().size(), 5u);
    EXPECT_EQ(d->FvfLayout(322).Get(), d->FvfLayout(322).Get()) << "FVF layouts are cached";
}

TEST(GfxState, BufferLocksReadBackAndCheckBounds)
{
    Ref<Device> d = MakeRecordingDevice();
    Ref<VertexBuffer> vb;
    ASSERT_EQ(d->CreateVertexBuffer(100, kUsageWriteOnly, 258, Pool::Managed, vb), Result::Ok);
    void* p = nullptr;
    // The arguments are offset then size, so this opens bytes 10 to 29. The checks on bytes 9 and
    // 30 below show that the pointer starts at the offset and that unwritten bytes read as zero.
    ASSERT_EQ(vb->Lock(10, 20, &p, 0), Result::Ok);
    std::memset(p, 0xAB, 20);
    ASSERT_EQ(vb->Unlock(), Result::Ok);
    // A write-only managed buffer still reads back what was written.
    ASSERT_EQ(vb->Lock(0, 0, &p, 0), Result::Ok);
    const auto* bytes = static_cast<const uint8_t*>(p);
    EXPECT_EQ(bytes[9], 0);
    EXPECT_EQ(bytes[10], 0xAB);
    EXPECT_EQ(bytes[29], 0xAB);
    EXPECT_EQ(bytes[30], 0);
    ASSERT_EQ(vb->Unlock(), Result::Ok);

    struct Case
    {
        uint32_t offset, bytes;
        Result result;
    };
    // Limits for the 100-byte buffer. An offset equal to the size is accepted with no bytes asked
    // for, but 101 is not. In the last row 4 + 0xFFFFFFFF wraps to 3 in 32 bits, so a bounds check
    // that adds the two as uint32_t would wrongly let it through.
    const Case cases[] = {
        {0, 100, Result::Ok},
        {99, 1, Result::Ok},
        {100, 0, Result::Ok},
        {100, 1, Result::InvalidCall},
        {50, 51, Result::InvalidCall},
        {101, 0, Result::InvalidCall},
        {4, 0xFFFFFFFF, Result::InvalidCall},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(vb->Lock(c.offset, c.bytes, &p, 0), c.result) << c.offset << "+" << c.bytes;
        // Only a successful lock is undone, so each row starts unlocked and the final Unlock after
        // the loop really has nothing to release.
        if (c.result == Result::Ok)
        {
            vb->Unlock();
        }
        else
        {
            // p still holds the pointer from an earlier lock, so null here means that the failing
            // Lock itself cleared it.
            EXPECT_EQ(p, nullptr);
        }
    }
    EXPECT_EQ(vb->Unlock(), Result::InvalidCall) << "unlock without lock";

    Ref<IndexBuffer> ib;
    // An index buffer accepts index formats only, so a colour format is refused.
    EXPECT_EQ(d->CreateIndexBuffer(12, kUsageWriteOnly, Format::A8R8G8B8, Pool::Managed, ib),
              Result::InvalidCall);
    // A buffer of zero bytes is refused at creation.
    EXPECT_EQ(d->CreateVertexBuffer(0, 0, 258, Pool::Managed, vb), Result::InvalidCall);
}

// Draws are checked against the actual buffer contents: the vertex range, the index range, and the
// value of each index plus the base. Refusal must come back as InvalidCall before anything is
// read.
TEST(GfxState, DrawsThatWouldReadOutsideTheirBuffersAreRefused)
{
    Ref<Device> d = MakeRecordingDevice();
    std::vector<VtxTex> quad = TexQuad(0, 0, 4, 4, 0); // 6 vertices
    Ref<VertexBuffer> vb = MakeVertexBuffer(*d, quad, kFvfTex);
    Ref<IndexBuffer> ib;
    // 12 bytes hold exactly six 16-bit indices, enough for two triangles.
    ASSERT_EQ(d->CreateIndexBuffer(12, kUsageWriteOnly, Format::Index16, Pool::Managed, ib), Result::Ok);
    void* p = nullptr;
    ib->Lock(0, 0, &p, 0);
    const uint16_t indices[] = {0, 1, 2, 3, 4, 5};
    std::memcpy(p, indices, sizeof(indices));
    ib->Unlock();

    EXPECT_EQ(d->DrawPrimitive(Prim::TriangleList, 0, 2), Result::InvalidCall) << "no layout yet";
    d->SetStreamSource(0, vb.Get(), 0, sizeof(VtxTex));
    d->SetFVF(kFvfTex);
    d->SetIndices(ib.Get());
    struct Case
    {
        bool indexed;
        int32_t base;
        uint32_t start, prims;
        Result result;
    };
    // A triangle list uses three vertices per primitive. A plain draw from 1 with two triangles
    // needs vertices 1 to 6, but the last one is 5; from 3 with one triangle it needs 3 to 5 and
    // passes. An indexed draw from 3 with two triangles needs index entries 3 to 8 of the six.
    // Zero primitives is a valid empty draw.
    const Case cases[] = {
        {false, 0, 0, 2, Result::Ok},          {false, 0, 1, 2, Result::InvalidCall},
        {false, 0, 3, 1, Result::Ok},          {true, 0, 0, 2, Result::Ok},
        {true, 1, 0, 2, Result::InvalidCall}, // index 5 + 1 is past the 6 vertices
        {true, 0, 3, 1, Result::Ok},           {true, 0, 3, 2, Result::InvalidCall}, // past the index buffer
        {true, -1, 0, 1, Result::InvalidCall},                                       // index 0 - 1 < 0
        {true, 0, 0, 0, Result::Ok},
    };
    for (const Case& c : cases)
    {
        // base has no effect on plain rows, and start counts vertices for a plain draw but index
        // entries for an indexed one.
        Result r = c.indexed ? d->DrawIndexedPrimitive(Prim::TriangleList, c.base, 0, 6, c.start, c.prims)
                             : d->DrawPrimitive(Prim::TriangleList, c.start, c.prims);
        EXPECT_EQ(r, c.result) << (c.indexed ? "indexed" : "plain") << " base " << c.base << " start "
                               << c.start << " prims " << c.prims;
    }
    // This repeats the first row, which succeeded, so the lock is the only thing that can cause
    // the refusal.
    ASSERT_EQ(vb->Lock(0, 0, &p, 0), Result::Ok);
    EXPECT_EQ(d->DrawPrimitive(Prim::TriangleList, 0, 2), Result::InvalidCall) << "buffer still locked";
    vb->Unlock();
}

TEST(GfxState, TextureLockPitchAndDecodingPerFormat)
{
    struct Case
    {
        Format format;
        std::vector<uint8_t> texel; // one texel in the Direct3D memory layout
        uint32_t argb;
        int32_t pitch; // of a 3-texel-wide texture
    };
    // Texels are little-endian: bytes 21 43 form 0x4321, and doubling each nibble gives
    // 0x44332211. Formats without alpha decode as opaque, whatever their unused bits hold. The
    // pitch is the packed row size, so three R8G8B8 texels take 9 bytes with no rounding to 4. DXT
    // rows count 4x4 blocks: a width of 3 needs one block, of 8 or 16 bytes.
    const Case cases[] = {
        {Format::A8R8G8B8, {0x33, 0x22, 0x11, 0x80}, 0x80112233, 12},
        {Format::X8R8G8B8, {0x33, 0x22, 0x11, 0x00}, 0xFF112233, 12},
        {Format::R8G8B8, {0x33, 0x22, 0x11}, 0xFF112233, 9},
        {Format::R5G6B5, {0x1F, 0xF8}, 0xFFFF00FF, 6}, // red 31, blue 31
        {Format::A1R5G5B5, {0x00, 0x80}, 0xFF000000, 6},
        {Format::A1R5G5B5, {0xFF, 0x7F}, 0x00FFFFFF, 6},
        {Format::X1R5G5B5, {0x00, 0x7C}, 0xFFFF0000, 6},
        {Format::A4R4G4B4, {0x21, 0x43}, 0x44332211, 6},
        {Format::DXT1, {}, 0, 8},
        {Format::DXT3, {}, 0, 16},
    };
    Ref<Device> d = MakeRecordingDevice();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(FormatName(c.format));
        Ref<Texture> t;
        ASSERT_EQ(d->CreateTexture(3, 2, 1, 0, c.format, Pool::Managed, t), Result::Ok);
        LockedRect rect;
        ASSERT_EQ(t->LockRect(0, rect, 0), Result::Ok);
        EXPECT_EQ(rect.pitch, c.pitch);
        LockedRect again;
        EXPECT_EQ(t->LockRect(0, again, 0), Result::InvalidCall) << "locked twice";
        // The DXT rows carry no texel and check only pitch and locking; DxtBlocksDecode covers
        // decoding for DXT1.
        if (!c.texel.empty())
        {
            // The texel goes to row 1, column 1, which needs both the pitch and the texel size to
            // be right. In the 3-wide result that is index 1 * 3 + 1 = 4.
            std::memcpy(static_cast<uint8_t*>(rect.bits) + rect.pitch + c.texel.size(), c.texel.data(),
                        c.texel.size());
        }
        ASSERT_EQ(t->UnlockRect(0), Result::Ok);
        if (!c.texel.empty())
        {
            std::vector<uint32_t> argb;
            ASSERT_TRUE(t->ReadLevel0Argb(argb));
            EXPECT_EQ(argb[4], c.argb) << std::hex << argb[4];
        }
    }
    Ref<Texture> rt;
    ASSERT_EQ(d->CreateTexture(8, 8, 1, kUsageRenderTarget, Format::A8R8G8B8, Pool::Default, rt), Result::Ok);
    LockedRect rect;
    EXPECT_EQ(rt->LockRect(0, rect, 0), Result::InvalidCall) << "render targets are read through ReadSurface";
    // Render targets must live in the default pool, so the same request with Pool::Managed is
    // refused.
    EXPECT_EQ(d->CreateTexture(8, 8, 1, kUsageRenderTarget, Format::A8R8G8B8, Pool::Managed, rt),
              Result::InvalidCall);
}

TEST(GfxState, DxtBlocksDecode)
{
    Ref<Device> d = MakeRecordingDevice();
    Ref<Texture> t;
    ASSERT_EQ(d->CreateTexture(4, 4, 1, 0, Format::DXT1, Pool::Managed, t), Result::Ok);
    LockedRect rect;
    ASSERT_EQ(t->LockRect(0, rect, 0), Result::Ok);
    // c0 = pure blue <= c1 = pure red: three colours plus transparent black.
    const uint8_t block[8] = {0x1F, 0x00, 0x00, 0xF8, 0b11100100, 0, 0, 0};
    // The fifth byte holds the first row's 2-bit indices, lowest bits first, so 0b11100100 reads
    // as 0, 1, 2, 3 from left to right and one row shows the whole palette.
    std::memcpy(rect.bits, block, 8);
    t->UnlockRect(0);
    std::vector<uint32_t> argb;
    ASSERT_TRUE(t->ReadLevel0Argb(argb));
    EXPECT_EQ(argb[0], 0xFF0000FFu);
    EXPECT_EQ(argb[1], 0xFFFF0000u);
    // Index 2 is the average of the two end colours: 255 / 2 rounds down to 0x7F in both red and
    // blue.
    EXPECT_EQ(argb[2], 0xFF7F007Fu);
    EXPECT_EQ(argb[3], 0x00000000u);
    EXPECT_EQ(argb[4], 0xFF0000FFu) << "index 0 on the second row";
}

TEST(GfxState, LossStateMachine)
{
    Ref<Device> d = MakeRecordingDevice();
    PresentParams params;
    params.width = 64;
    params.height = 64;
    // enter moves a freshly reset device into the state under test. The three results are what
    // TestCooperativeLevel, Present and Reset must then return, and after is the state once that
    // Reset has been tried.
    struct Row
    {
        const char* name;
        void (*enter)(Device&);
        Result tcl, present, reset;
        DeviceState after;
    };
    // A lost device refuses Reset until SimulateRestore makes it resettable. Present reports
    // DeviceLost in both of those states, so only TestCooperativeLevel tells a caller when Reset
    // is worth trying.
    const Row rows[] = {
        {"operational", [](Device&) {}, Result::Ok, Result::Ok, Result::Ok, DeviceState::Operational},
        {"lost", [](Device& x) { x.SimulateLoss(); }, Result::DeviceLost, Result::DeviceLost,
         Result::DeviceLost, DeviceState::Lost},
        {"not reset",
         [](Device& x)
         {
             x.SimulateLoss();
             x.SimulateRestore();
         },
         Result::DeviceNotReset, Result::DeviceLost, Result::Ok, DeviceState::Operational},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Gives each row an operational device. It relies on the SimulateRestore at the end of the
        // loop, because the "lost" row leaves the device lost and Reset would fail here.
        ASSERT_EQ(d->Reset(params), Result::Ok);
        row.enter(*d);
        EXPECT_EQ(d->TestCooperativeLevel(), row.tcl);
        EXPECT_EQ(d->BeginScene(), Result::Ok) << "scene brackets work in every state";
        // Clear also succeeds on a lost device, so frame code can run to its end and learn of the
        // loss from Present.
        EXPECT_EQ(d->Clear(kClearTarget | kClearZ, 0, 1, 0), Result::Ok);
        EXPECT_EQ(d->EndScene(), Result::Ok);
        EXPECT_EQ(d->Present(), row.present);
        EXPECT_EQ(d->Reset(params), row.reset);
        EXPECT_EQ(d->GetState(), row.after);
        d->SimulateRestore();
    }

    // Full-screen focus loss loses the device; regaining focus makes it resettable at once.
    ASSERT_EQ(d->Reset(params), Result::Ok);
    // The first argument says whether the window has focus, the second whether it is full-screen.
    d->OnWindowFocus(false, false);
    EXPECT_EQ(d->TestCooperativeLevel(), Result::Ok) << "windowed focus loss keeps the device";
    d->OnWindowFocus(false, true);
    EXPECT_EQ(d->TestCooperativeLevel(), Result::DeviceLost);
    d->OnWindowFocus(true, true);
    EXPECT_EQ(d->TestCooperativeLevel(), Result::DeviceNotReset);

    // The next two Resets fail with NotAvailable and leave the device resettable, so a caller can
    // simply retry; the third succeeds.
    d->InjectResetFailures(2);
    EXPECT_EQ(d->Reset(params), Result::NotAvailable);
    EXPECT_EQ(d->Reset(params), Result::NotAvailable);
    EXPECT_EQ(d->TestCooperativeLevel(), Result::DeviceNotReset);
    EXPECT_EQ(d->Reset(params), Result::Ok);
    EXPECT_EQ(d->TestCooperativeLevel(), Result::Ok);
}

TEST(GfxState, SoakKnobLosesTheDeviceEveryNFrames)
{
    // The variables must be set before the device is made. They are removed straight after, so the
    // later losses show that the device keeps the values it read at creation, and devices in other
    // tests are not affected.
    setenv("GFX_LOSS_EVERY_N_FRAMES", "2", 1);
    setenv("GFX_LOSS_RESTORE_AFTER_MS", "0", 1);
    Ref<Device> d = MakeRecordingDevice();
    unsetenv("GFX_LOSS_EVERY_N_FRAMES");
    unsetenv("GFX_LOSS_RESTORE_AFTER_MS");
    PresentParams params;
    params.width = 64;
    params.height = 64;
    EXPECT_EQ(d->Present(), Result::Ok);
    EXPECT_EQ(d->TestCooperativeLevel(), Result::Ok);
    // With a count of 2, the second Present still returns Ok and the loss only shows afterwards.
    EXPECT_EQ(d->Present(), Result::Ok);
    // GetState has to be read first: it still says Lost even with a zero delay, while the
    // TestCooperativeLevel call that follows reports DeviceNotReset.
    EXPECT_EQ(d->GetState(), DeviceState::Lost);
    EXPECT_EQ(d->TestCooperativeLevel(), Result::DeviceNotReset) << "restorable after 0 ms";
    EXPECT_EQ(d->Reset(params), Result::Ok);
    EXPECT_EQ(d->TestCooperativeLevel(), Result::Ok);
}

TEST(GfxState, ResetIsRefusedWhileDefaultPoolObjectsLive)
{
    Ref<Device> d = MakeRecordingDevice();
    PresentParams params;
    params.width = 64;
    params.height = 64;
    Ref<VertexBuffer> dynamic;
    ASSERT_EQ(d->CreateVertexBuffer(64, kUsageDynamic | kUsageWriteOnly, 258, Pool::Default, dynamic),
              Result::Ok);
    // OutstandingDefaultPoolObjects reports this name, which is how a blocker can be traced to its
    // owner.
    dynamic->SetDebugName("text buffer");
    Ref<Texture> managed;
    ASSERT_EQ(d->CreateTexture(2, 1, 1, 0, Format::A8R8G8B8, Pool::Managed, managed), Result::Ok);
    LockedRect rect;
    managed->LockRect(0, rect, 0);
    static_cast<uint32_t*>(rect.bits)[1] = 0x12345678;
    managed->UnlockRect(0);
    // A caller's extra reference to the back buffer blocks Reset just like a default-pool resource
    // it created.
    Ref<Surface> extraBackBuffer = d->GetRenderTarget(0);
    d->SetTexture(0, managed.Get());

    // The refused Reset is not free of effects: the device was operational before, and must now
    // report DeviceNotReset until a Reset succeeds.
    EXPECT_EQ(d->Reset(params), Result::InvalidCall);
    std::vector<std::string> blockers = d->OutstandingDefaultPoolObjects();
    // Sorted so that the test does not depend on the order in which the device lists its objects.
    std::sort(blockers.begin(), blockers.end());
    EXPECT_EQ(blockers, (std::vector<std::string>{"back buffer", "text buffer"}));
    EXPECT_EQ(d->TestCooperativeLevel(), Result::DeviceNotReset);

    // Reset on a Ref only drops that reference; it is unrelated to Device::Reset. With both gone,
    // nothing held by a caller blocks any more.
    dynamic.Reset();
    extraBackBuffer.Reset();
    // A default-pool texture bound to a stage but released by its owner does not block.
    Ref<Texture> rt;
    ASSERT_EQ(d->CreateTexture(8, 8, 1, kUsageRenderTarget, Format::A8R8G8B8, Pool::Default, rt), Result::Ok);
    d->SetTexture(1, rt.Get());
    rt.Reset();
    EXPECT_TRUE(d->OutstandingDefaultPoolObjects().empty());
    ASSERT_EQ(d->Reset(params), Result::Ok);
    // The managed texture did not block the Reset, but its binding is cleared like other state and
    // must be set again by the caller.
    EXPECT_EQ(d->GetTexture(0), nullptr);
    std::vector<uint32_t> argb;
    ASSERT_TRUE(managed->ReadLevel0Argb(argb));
    EXPECT_EQ(argb[1], 0x12345678u) << "managed contents survive a reset";
}

TEST(GfxState, CallLogAndResolvedDraws)
{
    Ref<Device> d = MakeRecordingDevice();
    ScreenCamera(*d, 64, 64);
    d->BeginScene();
    d->SetRenderState(RS::ZEnable, 0);
    d->SetRenderState(RS::Lighting, 0);
    ASSERT_EQ(DrawList(*d, ColorQuad(0, 0, 8, 8, 0, 0xFFFF0000), kFvfColTex), Result::Ok);
    d->EndScene();
    d->Present();
    const Recording* rec = d->GetRecording();
    ASSERT_NE(rec, nullptr);
    // The list omits the Lighting call made between ZEnable and the draw, so entries must appear
    // in order but need not be adjacent. In the draw entry, 4 is the triangle list, 0 the first
    // vertex and 2 the primitive count.
    EXPECT_TRUE(rec->HasCallSequence({"BeginScene()", "SetRenderState(ZEnable,0)", "SetFVF(322)",
                                      "DrawPrimitive(4,0,2)", "EndScene()", "Present()"}));
    // The reversed pair must fail, which shows that the match depends on order and not just on
    // presence.
    EXPECT_FALSE(rec->HasCallSequence({"Present()", "BeginScene()"}));
    ASSERT_EQ(rec->draws.size(), 1u);
    const RecordedDraw& draw = rec->draws[0];
    EXPECT_EQ(draw.primCount, 2u);
    EXPECT_EQ(draw.renderStates[static_cast<uint32_t>(RS::ZEnable)], 0u);
    // The draw came before the first Present, so it belongs to frame 0.
    EXPECT_EQ(draw.frame, 0u);
    EXPECT_EQ(draw.key.hasDiffuse, 1);
    EXPECT_EQ(draw.key.lighting, 0);
    // Stage 0 reads an unbound texture, so it passes the vertex colour on.
    EXPECT_EQ(draw.key.stages[0].colorOp, kTopSelectArg1);
    // At stage 0 there is no earlier stage, so the current colour is the vertex's diffuse colour.
    EXPECT_EQ(draw.key.stages[0].colorArg1, kTaCurrent);
}

// The thread that makes the device owns it. Another thread may create and fill resources, but they
// stay unrealized until the owner next begins a scene.
TEST(GfxState, ResourcesMadeOnAnotherThreadAreQueuedForTheOwner)
{
    Ref<Device> d = MakeRecordingDevice();
    Ref<Texture> texture;
    Ref<VertexBuffer> vb;
    std::thread worker(
        [&]
        {
            // A failing ASSERT in here leaves only the lambda, not the test.
            ASSERT_EQ(d->CreateTexture(4, 4, 1, 0, Format::A8R8G8B8, Pool::Managed, texture), Result::Ok);
            LockedRect rect;
            ASSERT_EQ(texture->LockRect(0, rect, 0), Result::Ok);
            // 64 bytes is the whole level: 4 x 4 texels of 4 bytes.
            std::memset(rect.bits, 0x7F, 64);
            texture->UnlockRect(0);
            ASSERT_EQ(d->CreateVertexBuffer(40, 0, 258, Pool::Managed, vb), Result::Ok);
            void* p;
            vb->Lock(0, 0, &p, 0);
            std::memset(p, 1, 40);
            vb->Unlock();
            d->FlushPending(); // not the owner: does nothing
        });
    worker.join();
    // These flags are read after the join, so the worker can no longer be changing them. They must
    // still be false although the worker called FlushPending.
    EXPECT_FALSE(texture->realized);
    EXPECT_FALSE(vb->realized);
    d->BeginScene();
    EXPECT_TRUE(texture->realized);
    EXPECT_TRUE(vb->realized);
    d->EndScene();
}

TEST(GfxState, OnlyTheOwningThreadDrawsOrPresents)
{
    Ref<Device> d = MakeRecordingDevice();
    Ref<VertexBuffer> vb = MakeVertexBuffer(*d, TexQuad(0, 0, 4, 4, 0), kFvfTex);
    // Everything the draw needs is bound on the owning thread first, so the refusal in the lambda
    // can come only from the calling thread. The identical draw after the join succeeds.
    d->SetStreamSource(0, vb.Get(), 0, sizeof(VtxTex));
    d->SetFVF(kFvfTex);
    std::thread other(
        [&]
        {
            EXPECT_EQ(d->DrawPrimitive(Prim::TriangleList, 0, 2), Result::InvalidCall);
            EXPECT_EQ(d->Clear(kClearTarget, 0, 1, 0), Result::InvalidCall);
            EXPECT_EQ(d->Present(), Result::InvalidCall);
            EXPECT_EQ(d->SetRenderState(RS::ZEnable, 0), Result::Ok) << "state setters are fine anywhere";
        });
    other.join();
    EXPECT_EQ(d->DrawPrimitive(Prim::TriangleList, 0, 2), Result::Ok);
    // The refused draw from the other thread is not counted.
    EXPECT_EQ(d->GetStats().draws, 1u);
}

TEST(GfxState, FakeAdapterListsModesPerFormat)
{
    std::vector<DisplayMode> modes = {
        {800, 600, 60, Format::X8R8G8B8}, {1024, 768, 60, Format::X8R8G8B8}, {1024, 768, 75, Format::R5G6B5}};
    std::unique_ptr<Adapter> adapter = CreateFakeAdapter(modes, {1024, 768, 60, Format::X8R8G8B8});
    EXPECT_EQ(adapter->ModeCount(Format::X8R8G8B8), 2u);
    EXPECT_EQ(adapter->ModeCount(Format::R8G8B8), 0u);
    // The index counts only modes of the given format: 1 is the second X8R8G8B8 entry, and 0 for
    // R5G6B5 below is the third entry of the whole list.
    EXPECT_EQ(adapter->Mode(Format::X8R8G8B8, 1).width, 1024u);
    EXPECT_EQ(adapter->Mode(Format::R5G6B5, 0).refreshRate, 75u);
    EXPECT_EQ(adapter->Mode(Format::R5G6B5, 1).width, 0u) << "out of range gives a zero mode";
    // The desktop mode comes from the second argument of CreateFakeAdapter, not from the mode
    // list.
    EXPECT_EQ(adapter->Desktop().height, 768u);
    EXPECT_EQ(adapter->DeviceCaps().maxVertexBlendMatrices, 0u);
}

} // namespace
} // namespace gfx::test
