// Frames per second of 10 000 textured quads drawn through gfx::Device and
// through a minimal hand-written GL batch on the same context, and their ratio.
#include "engine/platform/gfx/device.h"
#include "engine/platform/gfx/gl_functions.h"
#include "tests/platform/gfx/support/gl_test_context.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace
{

using namespace gfx;

constexpr uint32_t kQuads = 10000;
constexpr uint32_t kTarget = 256;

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
        float x = float((q * 37 + frame) % (kTarget - 4)), y = float((q * 91) % (kTarget - 4));
        uint32_t c = 0xFF000000 | (q * 2654435761u & 0xFFFFFF);
        Vertex* v = &out[q * 4];
        v[0] = {x, y, 0.5f, c, 0, 0};
        v[1] = {x + 3, y, 0.5f, c, 1, 0};
        v[2] = {x + 3, y + 3, 0.5f, c, 1, 1};
        v[3] = {x, y + 3, 0.5f, c, 0, 1};
    }
}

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

struct LayerPath
{
    Ref<Device> device;
    Ref<VertexBuffer> vb;
    Ref<IndexBuffer> ib;
    Ref<Texture> texture;
    Ref<Texture> target;

    bool Init(GlContext& context)
    {
        DeviceDesc desc;
        desc.backend = BackendKind::OpenGL;
        desc.context = &context;
        PresentParams params;
        params.width = kTarget;
        params.height = kTarget;
        if (Device::Create(desc, params, device) != Result::Ok)
        {
            return false;
        }
        device->CreateVertexBuffer(kQuads * 4 * sizeof(Vertex), kUsageDynamic | kUsageWriteOnly, 322,
                                   Pool::Default, vb);
        device->CreateIndexBuffer(kQuads * 12, kUsageWriteOnly, Format::Index16, Pool::Managed, ib);
        std::vector<uint16_t> indices = QuadIndices();
        void* p = nullptr;
        ib->Lock(0, 0, &p, 0);
        std::memcpy(p, indices.data(), indices.size() * 2);
        ib->Unlock();
        device->CreateTexture(4, 4, 1, 0, Format::A8R8G8B8, Pool::Managed, texture);
        LockedRect rect;
        texture->LockRect(0, rect, 0);
        std::memset(rect.bits, 0xFF, 64);
        texture->UnlockRect(0);
        device->SetRenderState(RS::Lighting, 0);
        device->SetRenderState(RS::ZEnable, 0);
        device->SetRenderState(RS::AlphaBlendEnable, 1);
        device->SetRenderState(RS::SrcBlend, kBlendSrcAlpha);
        device->SetRenderState(RS::DestBlend, kBlendInvSrcAlpha);
        device->SetTextureStageState(0, TSS::ColorArg2, kTaDiffuse);
        device->SetTextureStageState(0, TSS::AlphaOp, kTopModulate);
        device->SetTextureStageState(0, TSS::AlphaArg2, kTaDiffuse);
        device->SetTransform(TS::Projection, Ortho(kTarget, kTarget));
        return true;
    }
    void Frame(const std::vector<Vertex>& vertices)
    {
        device->BeginScene();
        device->Clear(kClearTarget, 0xFF000000, 1, 0);
        void* p = nullptr;
        vb->Lock(0, 0, &p, 0);
        std::memcpy(p, vertices.data(), vertices.size() * sizeof(Vertex));
        vb->Unlock();
        device->SetTexture(0, texture.Get());
        device->SetStreamSource(0, vb.Get(), 0, sizeof(Vertex));
        device->SetFVF(322);
        device->SetIndices(ib.Get());
        device->DrawIndexedPrimitive(Prim::TriangleList, 0, 0, kQuads * 4, 0, kQuads * 2);
        device->EndScene();
    }
};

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
        gl.BindVertexArray(vao);
        gl.BindBuffer(GL_ARRAY_BUFFER, vbo);
        gl.BufferData(GL_ARRAY_BUFFER, kQuads * 4 * sizeof(Vertex), nullptr, GL_DYNAMIC_DRAW);
        gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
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
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_BGRA, GL_UNSIGNED_BYTE, white.data());
        gl.GenTextures(1, &colour);
        gl.BindTexture(GL_TEXTURE_2D, colour);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, kTarget, kTarget, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        gl.GenFramebuffers(1, &fbo);
        gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        return gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    void Frame(const std::vector<Vertex>& vertices)
    {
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
        gl.Uniform2f(gl.GetUniformLocation(program, "u_scale"), 2.0f / kTarget, 2.0f / kTarget);
        gl.Uniform1i(gl.GetUniformLocation(program, "u_tex"), 0);
        gl.BindVertexArray(vao);
        gl.ActiveTexture(GL_TEXTURE0);
        gl.BindTexture(GL_TEXTURE_2D, texture);
        gl.BindSampler(0, 0);
        gl.BindBuffer(GL_ARRAY_BUFFER, vbo);
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                      vertices.data(), GL_DYNAMIC_DRAW);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        gl.DrawElements(GL_TRIANGLES, kQuads * 6, GL_UNSIGNED_SHORT, nullptr);
    }
};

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
    uint32_t frames = 0;
    // The layer first, then the same frames by hand: the hand-written path
    // changes GL state behind the layer's back, so the two never interleave.
    Clock::time_point t0 = Clock::now();
    for (auto _ : state)
    {
        FillQuads(vertices, frames++);
        layer.Frame(vertices);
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
    state.counters["layer_over_gl"] = layerFps / rawFps;
}

BENCHMARK(BM_TenThousandQuads)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
