// What the device's cache of a frame's unchanged leading draws costs and
// saves: a frame of a full-screen background and many small quads, each its
// own draw with its own world matrix as scene objects draw, on a device with
// the cache and on one without it. "Changing": the first draw moves every
// frame, so nothing can be kept (the menu's and the map's case): the cache
// only describes and compares. "Steady": nothing moves, the whole frame is
// put back as one picture. The processor time counts the raster threads;
// the calling thread's alone is where the cache's own work shows.
#include "bench/support/process_clock.h"
#include "bench/support/thread_clock.h"
#include "engine/platform/gfx/device.h"
#include "tests/platform/gfx/support/gl_test_context.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{

using namespace gfx;

constexpr uint32_t kWidth = 1024, kHeight = 768;
constexpr uint32_t kQuads = 300;

struct Vertex
{
    float x, y, z;
    uint32_t color;
    float u, v;
};
constexpr uint32_t kFvf = kFvfXyz | kFvfDiffuse | kFvfTex1;

Matrix Ortho()
{
    Matrix m{};
    m.m[0][0] = 2.0f / float(kWidth);
    m.m[1][1] = -2.0f / float(kHeight);
    m.m[2][2] = 1.0f;
    m.m[3][0] = -1.0f;
    m.m[3][1] = 1.0f;
    m.m[3][3] = 1.0f;
    return m;
}

void Quad(std::vector<Vertex>& out, float x0, float y0, float x1, float y1, float z, uint32_t colour)
{
    const Vertex q[6] = {{x0, y0, z, colour, 0, 0}, {x1, y0, z, colour, 1, 0}, {x0, y1, z, colour, 0, 1},
                         {x1, y0, z, colour, 1, 0}, {x1, y1, z, colour, 1, 1}, {x0, y1, z, colour, 0, 1}};
    out.insert(out.end(), q, q + 6);
}

void BM_LeadingDrawsFrame(benchmark::State& state)
{
    const bool cache = state.range(0) != 0;
    const bool changing = state.range(1) != 0;
    DeviceDesc desc;
    desc.backend = BackendKind::OpenGL;
    desc.context = test::SharedGlContext(int(kWidth), int(kHeight));
    desc.cacheLeadingDraws = cache;
    PresentParams params;
    params.width = kWidth;
    params.height = kHeight;
    params.autoDepthStencil = true;
    params.autoDepthFormat = Format::D24S8;
    Ref<Device> device;
    if (desc.context == nullptr || Device::Create(desc, params, device) != Result::Ok)
    {
        state.SkipWithError("no GL device");
        return;
    }
    Device& d = *device;
    Ref<Texture> texture;
    d.CreateTexture(64, 64, 1, 0, Format::X8R8G8B8, Pool::Managed, texture);
    LockedRect rect;
    texture->LockRect(0, rect, 0);
    for (uint32_t i = 0; i < 64 * 64; ++i)
    {
        static_cast<uint32_t*>(rect.bits)[i] = 0xFF000000u | (i * 2654435761u >> 8);
    }
    texture->UnlockRect(0);
    std::vector<Vertex> vertices;
    Quad(vertices, 0, 0, float(kWidth), float(kHeight), 0.9f, 0xFFFFFFFF);
    Quad(vertices, 0, 0, 24, 24, 0.5f, 0xFFC08040);
    Ref<VertexBuffer> vb;
    d.CreateVertexBuffer(uint32_t(vertices.size() * sizeof(Vertex)), 0, kFvf, Pool::Managed, vb);
    void* bits = nullptr;
    vb->Lock(0, 0, &bits, 0);
    std::memcpy(bits, vertices.data(), vertices.size() * sizeof(Vertex));
    vb->Unlock();
    d.SetRenderState(RS::Lighting, 0);
    d.SetTransform(TS::Projection, Ortho());
    d.SetTexture(0, texture.Get());
    d.SetSamplerState(0, SAMP::MagFilter, kFilterLinear);
    d.SetSamplerState(0, SAMP::MinFilter, kFilterLinear);
    d.SetStreamSource(0, vb.Get(), 0, sizeof(Vertex));
    d.SetFVF(kFvf);
    uint32_t frame = 0;
    double processor = 0.0;
    double caller = 0.0;
    for (auto _ : state)
    {
        const double start = bench::ProcessMs();
        const double threadStart = bench::ThreadSeconds();
        d.BeginScene();
        d.Clear(kClearTarget | kClearZ, 0xFF102030, 1.0f, 0);
        Matrix world = Matrix::Identity();
        world.m[3][0] = changing ? float(frame % 7) : 0.0f;
        d.SetTransform(TS::World, world);
        d.DrawPrimitive(Prim::TriangleList, 0, 2);
        for (uint32_t q = 0; q < kQuads; ++q)
        {
            world.m[3][0] = float((q * 37) % (kWidth - 24));
            world.m[3][1] = float((q * 91) % (kHeight - 24));
            d.SetTransform(TS::World, world);
            d.DrawPrimitive(Prim::TriangleList, 6, 2);
        }
        d.EndScene();
        d.Present();
        processor += bench::ProcessMs() - start;
        caller += (bench::ThreadSeconds() - threadStart) * 1e3;
        ++frame;
    }
    // Present does not wait for the raster threads; one read waits for all.
    std::vector<uint32_t> pixels;
    d.ReadSurface(d.GetRenderTarget(0).Get(), pixels);
    state.counters["processor_ms"] = processor / double(frame);
    state.counters["caller_ms"] = caller / double(frame);
    state.counters["cached_draws"] = double(d.GetStats().cached) / double(frame);
}
BENCHMARK(BM_LeadingDrawsFrame)
    ->ArgNames({"cache", "changing"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

} // namespace
