// Frames per second of 10 000 textured quads drawn through gfx::Device and
// through a minimal hand-written GL batch on the same context, and their ratio.
// The second benchmark draws the quads through the device one draw each,
// with its own world matrix and colour, as scene objects draw, with the
// device's draw batching off and on, against the same hand-written batch.
#include "bench/support/process_clock.h"
#include "engine/platform/gfx/device.h"
#include "engine/platform/gfx/gl_functions.h"
#include "tests/platform/gfx/support/gl_test_context.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{

using namespace gfx;

// Four vertices a quad make 40 000 vertices, which 16-bit indices can still address; above 16 384
// quads the casts in QuadIndices would wrap.
constexpr uint32_t kQuads = 10000;
constexpr uint32_t kTarget = 256;

// 24 bytes without padding: position at 0, colour at 12, texture coordinates at 16. RawPath::Init
// writes these offsets out as numbers, so a change of layout has to be made there too.
struct Vertex
{
    float x, y, z;
    uint32_t color;
    float u, v;
};

// Small quads spread over the target; they move a little every frame so the
// vertex data really changes.
void FillQuads(std::vector<Vertex>& out, uint32_t frame)
{
    out.resize(kQuads * 4);
    for (uint32_t q = 0; q < kQuads; ++q)
    {
        // The remainder is at most 251 and a quad is 3 wide, so none reaches past 254 of 256. Only
        // x moves with the frame: quad 7 starts at x = 259 % 252 = 7, y = 637 % 252 = 133, and is
        // at x = 8 one frame later.
        float x = float((q * 37 + frame) % (kTarget - 4)), y = float((q * 91) % (kTarget - 4));
        // The product wraps modulo 2^32 and its low 24 bits become the colour, repeatable from run
        // to run; the top byte keeps every quad opaque. Quad 1 gets 0xFF3779B1.
        uint32_t c = 0xFF000000 | (q * 2654435761u & 0xFFFFFF);
        Vertex* v = &out[q * 4];
        v[0] = {x, y, 0.5f, c, 0, 0};
        v[1] = {x + 3, y, 0.5f, c, 1, 0};
        v[2] = {x + 3, y + 3, 0.5f, c, 1, 1};
        v[3] = {x, y + 3, 0.5f, c, 0, 1};
    }
}

// Two triangles a quad sharing the diagonal from corner 0 to corner 2, in the corner order
// FillQuads writes: quad 1 gives 4, 5, 6, 6, 7, 4. Both paths draw from this same list.
std::vector<uint16_t> QuadIndices()
{
    std::vector<uint16_t> indices(kQuads * 6);
    for (uint32_t q = 0; q < kQuads; ++q)
    {
        uint16_t b = static_cast<uint16_t>(q * 4);
        uint16_t* i = &indices[q * 6];
        i[0] = b;
        i[1] = static_cast<uint16_t>(b + 1);
        i[2] = static_cast<uint16_t>(b + 2);
        i[3] = static_cast<uint16_t>(b + 2);
        i[4] = static_cast<uint16_t>(b + 3);
        i[5] = b;
    }
    return indices;
}

// Maps x from 0..w to -1..1 and y from 0..h to 1..-1, so y grows downwards. The offsets sit in the
// fourth row, where world matrices here carry theirs too. With w = 256, x = 128 lands on 0.
Matrix Ortho(float w, float h)
{
    Matrix m{};
    m.m[0][0] = 2.0f / w;
    m.m[1][1] = -2.0f / h;
    m.m[2][2] = 1.0f;
    m.m[3][0] = -1.0f;
    m.m[3][1] = 1.0f;
    m.m[3][3] = 1.0f;
    return m;
}

// The device side of the comparison. Init has to succeed before either frame method runs.
// FrameOfDraws leaves the stage arguments on the texture factor, so a later Frame on the same
// object would no longer take its colours from the vertices; each benchmark keeps to one of the
// two.
struct LayerPath
{
    // Declared first, so it is destroyed last: the resource references below are let go before
    // this one.
    Ref<Device> device;
    Ref<VertexBuffer> vb;
    Ref<IndexBuffer> ib;
    Ref<Texture> texture;
    Ref<Texture> target;

    Ref<VertexBuffer> unitQuad;

    bool Init(GlContext& context, bool batched = true)
    {
        DeviceDesc desc;
        desc.backend = BackendKind::OpenGL;
        desc.context = &context;
        desc.batchDraws = batched;
        PresentParams params;
        params.width = kTarget;
        params.height = kTarget;
        if (Device::Create(desc, params, device) != Result::Ok)
        {
            return false;
        }
        device->CreateVertexBuffer(kQuads * 4 * sizeof(Vertex), kUsageDynamic | kUsageWriteOnly, 322,
                                   Pool::Default, vb);
        // 12 bytes a quad: six indices of two bytes.
        device->CreateIndexBuffer(kQuads * 12, kUsageWriteOnly, Format::Index16, Pool::Managed, ib);
        std::vector<uint16_t> indices = QuadIndices();
        void* p = nullptr;
        ib->Lock(0, 0, &p, 0);
        std::memcpy(p, indices.data(), indices.size() * 2);
        ib->Unlock();
        device->CreateTexture(4, 4, 1, 0, Format::A8R8G8B8, Pool::Managed, texture);
        LockedRect rect;
        texture->LockRect(0, rect, 0);
        // 64 bytes are 4 x 4 texels of four bytes, with the rows back to back. All white and
        // opaque, so multiplying by the texture leaves a quad's colour as it was.
        std::memset(rect.bits, 0xFF, 64);
        texture->UnlockRect(0);
        // These states are set once and hold for the device's life; the frame methods do not
        // repeat them. Depth test off and source-alpha blending match what RawPath::Frame sets, so
        // both sides ask for the same kind of pixel work.
        device->SetRenderState(RS::Lighting, 0);
        device->SetRenderState(RS::ZEnable, 0);
        device->SetRenderState(RS::AlphaBlendEnable, 1);
        device->SetRenderState(RS::SrcBlend, kBlendSrcAlpha);
        device->SetRenderState(RS::DestBlend, kBlendInvSrcAlpha);
        device->SetTextureStageState(0, TSS::ColorArg2, kTaDiffuse);
        device->SetTextureStageState(0, TSS::AlphaOp, kTopModulate);
        device->SetTextureStageState(0, TSS::AlphaArg2, kTaDiffuse);
        device->SetTransform(TS::Projection, Ortho(kTarget, kTarget));
        // One quad (0, 0)-(1, 1) for the draws of their own.
        device->CreateVertexBuffer(4 * sizeof(Vertex), kUsageWriteOnly, 322, Pool::Managed, unitQuad);
        // Same corner order as FillQuads, so the first six entries of the shared index buffer fit
        // this quad as well.
        const Vertex corners[4] = {{0, 0, 0.5f, 0xFFFFFFFF, 0, 0},
                                   {1, 0, 0.5f, 0xFFFFFFFF, 1, 0},
                                   {1, 1, 0.5f, 0xFFFFFFFF, 1, 1},
                                   {0, 1, 0.5f, 0xFFFFFFFF, 0, 1}};
        unitQuad->Lock(0, 0, &p, 0);
        std::memcpy(p, corners, sizeof(corners));
        unitQuad->Unlock();
        return true;
    }
    // Each quad its own draw: placed by its world matrix, coloured by the
    // texture factor.
    void FrameOfDraws(const std::vector<Vertex>& vertices)
    {
        device->BeginScene();
        device->Clear(kClearTarget, 0xFF000000, 1, 0);
        device->SetTexture(0, texture.Get());
        device->SetStreamSource(0, unitQuad.Get(), 0, sizeof(Vertex));
        device->SetFVF(322);
        device->SetIndices(ib.Get());
        // The unit quad's vertices are all white, so the colour has to come from the texture
        // factor instead of the vertices.
        device->SetTextureStageState(0, TSS::ColorArg2, kTaTFactor);
        device->SetTextureStageState(0, TSS::AlphaArg2, kTaTFactor);
        Matrix world = Matrix::Identity();
        // Scales the unit quad to the 3 x 3 size of FillQuads. With the offset set below, corner
        // (1, 1) lands on (x + 3, y + 3); z stays at 0.5.
        world.m[0][0] = 3.0f;
        world.m[1][1] = 3.0f;
        for (uint32_t q = 0; q < kQuads; ++q)
        {
            // The first of a quad's four vertices is its smallest corner and so its offset. The
            // colour can be read from it too, as all four carry the same one.
            world.m[3][0] = vertices[q * 4].x;
            world.m[3][1] = vertices[q * 4].y;
            device->SetTransform(TS::World, world);
            device->SetRenderState(RS::TextureFactor, vertices[q * 4].color);
            device->DrawIndexedPrimitive(Prim::TriangleList, 0, 0, 4, 0, 2);
        }
        device->EndScene();
    }
    void Frame(const std::vector<Vertex>& vertices)
    {
        device->BeginScene();
        device->Clear(kClearTarget, 0xFF000000, 1, 0);
        void* p = nullptr;
        vb->Lock(0, 0, &p, 0);
        // The buffer was made for kQuads * 4 vertices, so the vector must not hold more; FillQuads
        // sizes it to exactly that.
        std::memcpy(p, vertices.data(), vertices.size() * sizeof(Vertex));
        vb->Unlock();
        device->SetTexture(0, texture.Get());
        device->SetStreamSource(0, vb.Get(), 0, sizeof(Vertex));
        device->SetFVF(322);
        device->SetIndices(ib.Get());
        // All quads in one call, 40 000 vertices and 20 000 triangles, as the hand-written batch
        // does.
        device->DrawIndexedPrimitive(Prim::TriangleList, 0, 0, kQuads * 4, 0, kQuads * 2);
        device->EndScene();
    }
};

// Scales 0..256 to -1..1 on both axes. Unlike Ortho it does not negate y, so y = 0 falls on the
// lower clip edge. The locations 0, 4 and 8 must agree with the attribute calls in RawPath::Init.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 4) in vec4 a_color;
layout(location = 8) in vec2 a_uv;
uniform vec2 u_scale;
out vec4 v_color;
out vec2 v_uv;
void main()
{
    v_color = a_color;
    v_uv = a_uv;
    gl_Position = vec4(a_pos.x * u_scale.x - 1.0, a_pos.y * u_scale.y - 1.0, 0.0, 1.0);
}
)";
const char* kFragmentShader = R"(#version 330 core
in vec4 v_color;
in vec2 v_uv;
uniform sampler2D u_tex;
out vec4 o_color;
void main()
{
    o_color = texture(u_tex, v_uv) * v_color;
}
)";

// The hand-written side: one program, one vertex array and an offscreen target of the same size as
// the device's. Init must succeed first, also for timing the device, because both benchmarks wait
// for the GL through this object's Finish.
struct RawPath
{
    GlFunctions gl;
    GLuint program = 0, vao = 0, vbo = 0, ibo = 0, texture = 0, colour = 0, fbo = 0;

    bool Init(GlContext& context)
    {
        if (!gl.Load(context))
        {
            return false;
        }
        auto shader = [&](GLenum type, const char* text)
        {
            GLuint s = gl.CreateShader(type);
            gl.ShaderSource(s, 1, &text, nullptr);
            gl.CompileShader(s);
            return s;
        };
        program = gl.CreateProgram();
        gl.AttachShader(program, shader(GL_VERTEX_SHADER, kVertexShader));
        gl.AttachShader(program, shader(GL_FRAGMENT_SHADER, kFragmentShader));
        gl.LinkProgram(program);
        gl.GenVertexArrays(1, &vao);
        gl.GenBuffers(1, &vbo);
        gl.GenBuffers(1, &ibo);
        // Bound before the buffers and attributes because the vertex array records the attribute
        // set-up and the index buffer binding; Frame gets them back with a single bind.
        gl.BindVertexArray(vao);
        gl.BindBuffer(GL_ARRAY_BUFFER, vbo);
        gl.BufferData(GL_ARRAY_BUFFER, kQuads * 4 * sizeof(Vertex), nullptr, GL_DYNAMIC_DRAW);
        // Each attribute call takes the buffer bound to GL_ARRAY_BUFFER at that moment, so vbo has
        // to be bound by now.
        gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
        // A colour 0xAARRGGBB lies in little-endian memory as B, G, R, A; GL_BGRA puts the
        // channels in order for the shader, and GL_TRUE scales 0..255 to 0..1, which that format
        // requires.
        gl.VertexAttribPointer(4, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                               reinterpret_cast<void*>(12));
        gl.VertexAttribPointer(8, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(16));
        gl.EnableVertexAttribArray(0);
        gl.EnableVertexAttribArray(4);
        gl.EnableVertexAttribArray(8);
        std::vector<uint16_t> indices = QuadIndices();
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2), indices.data(),
                      GL_STATIC_DRAW);
        std::vector<uint32_t> white(16, 0xFFFFFFFF);
        gl.GenTextures(1, &texture);
        gl.BindTexture(GL_TEXTURE_2D, texture);
        // There is only level 0. Without this limit and a filter that needs no mipmaps, the
        // texture would count as incomplete and not sample as white.
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_BGRA, GL_UNSIGNED_BYTE, white.data());
        gl.GenTextures(1, &colour);
        gl.BindTexture(GL_TEXTURE_2D, colour);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        // Null data reserves the storage without filling it; Frame clears it before drawing.
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, kTarget, kTarget, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        gl.GenFramebuffers(1, &fbo);
        gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        return gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    void Frame(const std::vector<Vertex>& vertices)
    {
        // Sets all the state it relies on, since the device draws on the same context and may have
        // left other values. It puts nothing back, which is why the benchmarks keep the two paths
        // apart.
        gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
        gl.Viewport(0, 0, kTarget, kTarget);
        gl.Disable(GL_DEPTH_TEST);
        gl.Disable(GL_CULL_FACE);
        gl.Disable(GL_SCISSOR_TEST);
        gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl.ClearColor(0, 0, 0, 1);
        gl.Clear(GL_COLOR_BUFFER_BIT);
        gl.Enable(GL_BLEND);
        gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl.BlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
        gl.UseProgram(program);
        // Uniforms go to the program in use, so UseProgram has to come first.
        gl.Uniform2f(gl.GetUniformLocation(program, "u_scale"), 2.0f / kTarget, 2.0f / kTarget);
        gl.Uniform1i(gl.GetUniformLocation(program, "u_tex"), 0);
        gl.BindVertexArray(vao);
        gl.ActiveTexture(GL_TEXTURE0);
        gl.BindTexture(GL_TEXTURE_2D, texture);
        // A sampler object left on unit 0 would override the filters set on the texture itself.
        gl.BindSampler(0, 0);
        gl.BindBuffer(GL_ARRAY_BUFFER, vbo);
        // Respecifying the whole store lets the driver hand out fresh memory rather than wait for
        // a draw still reading the old one.
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                      vertices.data(), GL_DYNAMIC_DRAW);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        gl.DrawElements(GL_TRIANGLES, kQuads * 6, GL_UNSIGNED_SHORT, nullptr);
    }
};

// The library's own time covers only the device's frames, as the hand-written ones run after its
// loop. The counters therefore come from the clock readings taken here around both loops.
void BM_TenThousandQuads(benchmark::State& state)
{
    GlContext* context = test::SharedGlContext();
    if (!context)
    {
        state.SkipWithError(test::GlContextError());
        return;
    }
    LayerPath layer;
    RawPath raw;
    if (!layer.Init(*context) || !raw.Init(*context))
    {
        state.SkipWithError("GL set-up failed");
        return;
    }
    std::vector<Vertex> vertices;
    using Clock = std::chrono::steady_clock;
    // Counts the iterations the library chose, so the second loop can replay the same number of
    // frames with the same vertex data.
    uint32_t frames = 0;
    // The layer first, then the same frames by hand: the hand-written path
    // changes GL state behind the layer's back, so the two never interleave.
    Clock::time_point t0 = Clock::now();
    for (auto _ : state)
    {
        // Filling is timed on both sides, so its cost is in both frame rates and draws their ratio
        // towards 1.
        FillQuads(vertices, frames++);
        layer.Frame(vertices);
        // Waits until the GL has carried out the frame; without it the clock would mostly measure
        // handing over commands.
        raw.gl.Finish();
    }
    Clock::time_point t1 = Clock::now();
    for (uint32_t f = 0; f < frames; ++f)
    {
        FillQuads(vertices, f);
        raw.Frame(vertices);
        raw.gl.Finish();
    }
    Clock::time_point t2 = Clock::now();
    Clock::duration layerTime = t1 - t0, rawTime = t2 - t1;
    uint32_t frame = frames;
    double layerFps = frame / std::chrono::duration<double>(layerTime).count();
    double rawFps = frame / std::chrono::duration<double>(rawTime).count();
    state.counters["layer_fps"] = layerFps;
    state.counters["gl_fps"] = rawFps;
    // Above 1 the device is faster: 400 against 500 frames per second gives 0.8.
    state.counters["layer_over_gl"] = layerFps / rawFps;
}

BENCHMARK(BM_TenThousandQuads)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Turns of the hand-written batch, the draws one by one with batching off
// and with it on. Every turn of the device gets a fresh device, so the
// state the hand-written path leaves in GL never meets a device that
// thinks it knows it.
void BM_TenThousandQuadDraws(benchmark::State& state)
{
    constexpr int kTurns = 3;
    constexpr uint32_t kFrames = 10;
    GlContext* context = test::SharedGlContext();
    if (!context)
    {
        state.SkipWithError(test::GlContextError());
        return;
    }
    RawPath raw;
    if (!raw.Init(*context))
    {
        state.SkipWithError("GL set-up failed");
        return;
    }
    std::vector<Vertex> vertices;
    // Wall and processor milliseconds per frame: hand-written, off, on.
    std::vector<double> wall[3], processor[3];
    uint64_t joined = 0;
    for (auto _ : state)
    {
        // Taking the three paths in turn spreads a slow spell of the machine over all of them
        // instead of charging it to one.
        for (int turn = 0; turn < kTurns; ++turn)
        {
            for (int path = 0; path < 3; ++path)
            {
                // Path 0 is the hand-written batch and leaves this object empty; 1 is batching
                // off, 2 on. It goes out of scope at the end of each pass.
                LayerPath layer;
                if (path > 0 && !layer.Init(*context, path == 2))
                {
                    state.SkipWithError("GL set-up failed");
                    return;
                }
                // A fresh device builds its programs in its first frame, and the
                // driver its own in the hand-written path's first.
                FillQuads(vertices, 0);
                if (path > 0)
                {
                    layer.FrameOfDraws(vertices);
                }
                else
                {
                    raw.Frame(vertices);
                }
                // Drains the warm-up frame, so none of its work runs into the timed ones.
                raw.gl.Finish();
                // Read after the warm-up frame, so that frame's joined draws are not counted. Path
                // 0 has no device to ask.
                const uint64_t joinedBefore = path > 0 ? layer.device->GetStats().joined : 0;
                const double cpu0 = bench::ProcessMs();
                const auto t0 = std::chrono::steady_clock::now();
                for (uint32_t f = 0; f < kFrames; ++f)
                {
                    FillQuads(vertices, f);
                    if (path == 0)
                    {
                        raw.Frame(vertices);
                    }
                    else
                    {
                        layer.FrameOfDraws(vertices);
                    }
                    raw.gl.Finish();
                }
                const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - t0;
                wall[path].push_back(spent.count() / kFrames);
                processor[path].push_back((bench::ProcessMs() - cpu0) / kFrames);
                if (path == 2)
                {
                    // Whole-number average over the timed frames; each turn overwrites the last,
                    // so the final turn's figure is reported.
                    joined = (layer.device->GetStats().joined - joinedBefore) / kFrames;
                }
            }
        }
    }
    for (int turn = 0; turn < kTurns; ++turn)
    {
        std::printf(
            "  turn %d  hand-written %.2f ms (processor %.2f), batching off %.2f ms (%.2f), on %.2f ms "
            "(%.2f)\n",
            turn + 1, wall[0][turn], processor[0][turn], wall[1][turn], processor[1][turn], wall[2][turn],
            processor[2][turn]);
    }
    const double gl = bench::Median(wall[0]), off = bench::Median(wall[1]), on = bench::Median(wall[2]);
    const double glCpu = bench::Median(processor[0]), offCpu = bench::Median(processor[1]),
                 onCpu = bench::Median(processor[2]);
    state.counters["gl_ms"] = gl;
    state.counters["off_ms"] = off;
    state.counters["on_ms"] = on;
    // A ratio is reported as 0 when its divisor is 0, as a coarse clock could give.
    state.counters["off_over_gl"] = gl > 0.0 ? off / gl : 0.0;
    state.counters["on_over_gl"] = gl > 0.0 ? on / gl : 0.0;
    state.counters["off_over_gl_processor"] = glCpu > 0.0 ? offCpu / glCpu : 0.0;
    state.counters["on_over_gl_processor"] = glCpu > 0.0 ? onCpu / glCpu : 0.0;
    state.counters["joined_per_frame"] = static_cast<double>(joined);
}
// One iteration, because the body repeats the work itself: 3 turns of 3 paths with 10 timed frames
// each. Further iterations would append to the same lists, while the table prints just the first
// three turns.
BENCHMARK(BM_TenThousandQuadDraws)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
