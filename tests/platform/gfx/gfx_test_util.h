// Small helpers shared by the layer's tests: vertex types, matrices, quads.
#pragma once

#include "engine/platform/gfx/device.h"
#include "tests/platform/gfx/support/image_compare.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace gfx::test
{

struct VtxTex // FVF 258
{
    float x, y, z, u, v;
};
struct VtxColTex // FVF 322
{
    float x, y, z;
    uint32_t color;
    float u, v;
};
struct VtxNormal // XYZ | NORMAL
{
    float x, y, z, nx, ny, nz;
};
constexpr uint32_t kFvfTex = kFvfXyz | kFvfTex1;
constexpr uint32_t kFvfColTex = kFvfXyz | kFvfDiffuse | kFvfTex1;
constexpr uint32_t kFvfNormalOnly = kFvfXyz | kFvfNormal;

// A textured effect of two techniques: "Tint", the texture times g_cColor
// (the first, so the one in use unless another is set), and "Invert", one
// minus that.
inline constexpr const char* kShadeEffect = R"(glfx 1
param float4x4 g_mWorldViewProj = identity
param float4   g_cColor = 1 1 1 1
param texture  g_Texture0
technique Tint
  pass p0
    vs main
    fs main
technique Invert
  pass p0
    vs main
    fs invert
glsl main
#ifdef FX_VERTEX
out vec2 uv;
void main()
{
    gl_Position = g_mWorldViewProj * fx_Position;
    uv = fx_TexCoord0.xy;
}
#else
in vec2 uv;
void main()
{
    fx_FragColor = texture(g_Texture0, uv) * g_cColor;
}
#endif
end
glsl invert
in vec2 uv;
void main()
{
    fx_FragColor = vec4(1.0) - texture(g_Texture0, uv) * g_cColor;
}
end
)";

inline Matrix OrthoOffCenterLH(float l, float r, float b, float t, float zn, float zf)
{
    Matrix m{};
    m.m[0][0] = 2.0f / (r - l);
    m.m[1][1] = 2.0f / (t - b);
    m.m[2][2] = 1.0f / (zf - zn);
    m.m[3][0] = (l + r) / (l - r);
    m.m[3][1] = (t + b) / (b - t);
    m.m[3][2] = zn / (zn - zf);
    m.m[3][3] = 1.0f;
    return m;
}

// Screen coordinates, y down, pixel centres on integers, z in [0, 1].
inline void ScreenCamera(Device& device, uint32_t width, uint32_t height)
{
    device.SetTransform(TS::Projection, OrthoOffCenterLH(0, float(width), float(height), 0, 0, 1));
    device.SetTransform(TS::View, Matrix::Identity());
    device.SetTransform(TS::World, Matrix::Identity());
}

// Two triangles, clockwise as seen on screen.
template <class V>
std::vector<V> QuadCw(V tl, V tr, V bl, V br)
{
    return {tl, tr, bl, tr, br, bl};
}

inline std::vector<VtxColTex> ColorQuad(float x0, float y0, float x1, float y1, float z, uint32_t color)
{
    return QuadCw<VtxColTex>({x0, y0, z, color, 0, 0}, {x1, y0, z, color, 1, 0}, {x0, y1, z, color, 0, 1},
                             {x1, y1, z, color, 1, 1});
}

// Four horizontal bands of different colours and alphas over a size x size
// target: a background that shows any change in blending or order.
inline std::vector<VtxColTex> BackgroundBands(uint32_t size)
{
    std::vector<VtxColTex> background;
    for (uint32_t row = 0; row < 4; ++row)
    {
        const float y = float(row * size / 4) - 0.5f;
        const uint32_t colour =
            (0x30u + row * 0x40u) << 24 | (0x20u * row) << 16 | 0xA0u << 8 | (0xF0u - 0x30u * row);
        const std::vector<VtxColTex> band =
            ColorQuad(-0.5f, y, float(size) - 0.5f, y + size / 4, 0.5f, colour);
        background.insert(background.end(), band.begin(), band.end());
    }
    return background;
}

inline std::vector<VtxTex> TexQuad(float x0, float y0, float x1, float y1, float z)
{
    return QuadCw<VtxTex>({x0, y0, z, 0, 0}, {x1, y0, z, 1, 0}, {x0, y1, z, 0, 1}, {x1, y1, z, 1, 1});
}

template <class V>
Ref<VertexBuffer> MakeVertexBuffer(Device& device, const std::vector<V>& vertices, uint32_t fvf,
                                   Pool pool = Pool::Managed, uint32_t usage = kUsageWriteOnly)
{
    Ref<VertexBuffer> vb;
    uint32_t bytes = static_cast<uint32_t>(vertices.size() * sizeof(V));
    EXPECT_EQ(device.CreateVertexBuffer(bytes, usage, fvf, pool, vb), Result::Ok);
    void* data = nullptr;
    EXPECT_EQ(vb->Lock(0, 0, &data, 0), Result::Ok);
    std::memcpy(data, vertices.data(), bytes);
    EXPECT_EQ(vb->Unlock(), Result::Ok);
    return vb;
}

// Draws a triangle list from a fresh managed buffer.
template <class V>
Result DrawList(Device& device, const std::vector<V>& vertices, uint32_t fvf)
{
    Ref<VertexBuffer> vb = MakeVertexBuffer(device, vertices, fvf);
    device.SetStreamSource(0, vb.Get(), 0, sizeof(V));
    device.SetFVF(fvf);
    return device.DrawPrimitive(Prim::TriangleList, 0, static_cast<uint32_t>(vertices.size() / 3));
}

inline Image ReadBack(Device& device, Surface* surface = nullptr)
{
    Ref<Surface> target = surface ? Ref<Surface>(surface) : device.GetRenderTarget(0);
    Image image;
    SurfaceDesc d = target->GetDesc();
    image.width = d.width;
    image.height = d.height;
    EXPECT_EQ(device.ReadSurface(target.Get(), image.argb), Result::Ok);
    return image;
}

// A size x size A8R8G8B8 render target (so alpha shows too) made the
// device's target, its scene begun over the background bands (cleared, drawn
// unlit without depth test), then source-alpha blending on. Null when the
// target cannot be made.
inline Ref<Texture> BeginOverBands(Device& device, uint32_t size)
{
    Ref<Texture> target;
    EXPECT_EQ(
        device.CreateTexture(size, size, 1, kUsageRenderTarget, Format::A8R8G8B8, Pool::Default, target),
        Result::Ok);
    if (!target)
    {
        return target;
    }
    device.SetRenderTarget(0, target->GetSurfaceLevel(0).Get());
    ScreenCamera(device, size, size);
    device.BeginScene();
    device.Clear(kClearTarget | kClearZ, 0x40102030, 1.0f, 0);
    device.SetRenderState(RS::Lighting, 0);
    device.SetRenderState(RS::ZEnable, 0);
    EXPECT_EQ(DrawList(device, BackgroundBands(size), kFvfColTex), Result::Ok);
    device.SetRenderState(RS::AlphaBlendEnable, 1);
    device.SetRenderState(RS::SrcBlend, kBlendSrcAlpha);
    device.SetRenderState(RS::DestBlend, kBlendInvSrcAlpha);
    return target;
}

} // namespace gfx::test
