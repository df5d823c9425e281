/*
 * Gathers small triangle-list draws into one vertex array and rewrites their shaders so that each
 * vertex finds its own draw's values by an index. A draw must pass Batchable first, since Add
 * follows its state, stream and index pointers unchecked; a queue that already holds draws must
 * also answer yes to Joins and HasRoom. Add appends to parallel arrays indexed by the draw's
 * number, and the variant makers declare uniform arrays read by that same number. Clear has to
 * come before a new batch begins.
 */
#include "engine/platform/gfx/draw_batch.h"

#include <cstring>
#include <string>

namespace gfx
{

namespace
{

constexpr uint32_t kFactorIndex = static_cast<uint32_t>(RS::TextureFactor);

template <class T>
bool SameBytes(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Replaces the one line `from` with `to`; false when it is not there once.
bool ReplaceLine(std::string& text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    if (at == std::string::npos || text.find(from, at + 1) != std::string::npos)
    {
        return false;
    }
    text.replace(at, from.size(), to);
    return true;
}

// Puts the channels in the order of a shader's vec4, alpha last: 0x80FF0000 becomes 1, 0, 0 and
// about 0.502.
void ArgbToFloats(uint32_t argb, float* out)
{
    out[0] = ((argb >> 16) & 0xFF) / 255.0f;
    out[1] = ((argb >> 8) & 0xFF) / 255.0f;
    out[2] = (argb & 0xFF) / 255.0f;
    out[3] = ((argb >> 24) & 0xFF) / 255.0f;
}

} // namespace

size_t UniformFloats(const ProgramUniform& u)
{
    return static_cast<size_t>(u.components) * u.count;
}

bool PerDrawUniform(const ProgramUniform& u)
{
    // The queue and the shader rewrite both sort uniforms by this test, so a change here reaches
    // both. Arrays, integers and narrower vectors stay shared, and Joins compares their values
    // instead.
    return !u.integer && u.count == 1 && (u.components == 4 || u.components == 16) && u.values != nullptr;
}

// Works by macro: with 4 draws a vec4 u_tint becomes u_tint_batch[4] plus a define of u_tint as
// u_tint_batch[fx_batch], so the shader body stays as written. A false return may leave the texts
// half rewritten; use them only on true.
bool MakeEffectBatchVariant(std::string& vertex, std::string& fragment, const UserProgram& program,
                            uint32_t draws)
{
    const std::string n = std::to_string(draws);
    const std::string version = "#version 330 core\n";
    if (vertex.compare(0, version.size(), version) != 0 || fragment.compare(0, version.size(), version) != 0)
    {
        return false;
    }
    // GLSL wants #version ahead of other code, so the additions go right behind it, which also
    // puts fx_batch before the uniform macros.
    vertex.insert(version.size(),
                  "layout(location = " + std::to_string(kLocBatchIndex) +
                      ") in float fx_batchIndex;\nflat out int fx_batchOut;\n#define fx_batch "
                      "int(fx_batchIndex)\n");
    fragment.insert(version.size(), "flat in int fx_batchOut;\n#define fx_batch fx_batchOut\n");
    if (!ReplaceLine(vertex, "void main()\n{\n    fx_user_main();\n",
                     "void main()\n{\n    fx_batchOut = int(fx_batchIndex);\n    fx_user_main();\n"))
    {
        return false;
    }
    for (const ProgramUniform& u : program.uniforms)
    {
        if (!PerDrawUniform(u))
        {
            continue;
        }
        const std::string type = u.components == 16 ? "mat4" : "vec4";
        const std::string from = "uniform " + type + " " + u.name + ";\n";
        const std::string to = "uniform " + type + " " + u.name + kBatchSuffix + "[" + n + "];\n#define " +
                               u.name + " " + u.name + kBatchSuffix + "[fx_batch]\n";
        if (!ReplaceLine(vertex, from, to) || !ReplaceLine(fragment, from, to))
        {
            return false;
        }
    }
    return true;
}

bool Batchable(const DrawCall& draw)
{
    // The state pointer is tested before it is followed. For an indexed draw vertexCount is the
    // number of indices, as Add writes one vertex per index.
    return draw.prim == Prim::TriangleList && (draw.userProgram != nullptr || draw.key.lighting == 0) &&
           draw.vertexCount > 0 && draw.vertexCount <= kBatchVertexLimit && draw.state != nullptr &&
           draw.state->stream && draw.state->layout && (!draw.indexed || draw.state->indices);
}

bool SameBatchState(const StateBlock& a, const StateBlock& b)
{
    // Two compares step around the texture factor, one for the slots before it and one for those
    // after.
    if (std::memcmp(a.renderStates, b.renderStates, kFactorIndex * sizeof(uint32_t)) != 0 ||
        std::memcmp(a.renderStates + kFactorIndex + 1, b.renderStates + kFactorIndex + 1,
                    (kRenderStateCount - kFactorIndex - 1) * sizeof(uint32_t)) != 0)
    {
        return false;
    }
    if (!SameBytes(a.stageStates, b.stageStates) || !SameBytes(a.samplerStates, b.samplerStates) ||
        !SameBytes(a.view, b.view) || !SameBytes(a.projection, b.projection) ||
        !SameBytes(a.texture, b.texture) || !SameBytes(a.clipPlanes, b.clipPlanes) ||
        !(a.viewport == b.viewport))
    {
        return false;
    }
    for (uint32_t s = 0; s < kStageCount; ++s)
    {
        if (a.textures[s].Get() != b.textures[s].Get())
        {
            return false;
        }
    }
    // The stream, its offset and the index buffer are not compared: Add copies the vertices out,
    // so draws from different buffers can share a batch. Layout and stride must match because the
    // copies lie in one array.
    return a.layout.Get() == b.layout.Get() && a.streamStride == b.streamStride &&
           a.renderTarget.Get() == b.renderTarget.Get() && a.depthStencil.Get() == b.depthStencil.Get();
}

bool MakeBatchVariant(FfSource& source, uint32_t draws)
{
    const std::string n = std::to_string(draws);
    const std::string index = std::to_string(kLocBatchIndex);
    // The vertex stage picks its matrix by the attribute and the fragment stage its factor by the
    // flat v_batch. A failed edit stops the chain but leaves the earlier ones in place.
    return ReplaceLine(source.vertex, "uniform mat4 u_world;\n",
                       "uniform mat4 u_batchWorld[" + n + "];\nlayout(location = " + index +
                           ") in float a_batch;\nflat out int v_batch;\n#define u_world "
                           "u_batchWorld[int(a_batch)]\n") &&
           ReplaceLine(source.vertex, "void main()\n{\n", "void main()\n{\n    v_batch = int(a_batch);\n") &&
           ReplaceLine(source.fragment, "uniform vec4 u_tfactor;",
                       "uniform vec4 u_batchFactor[" + n +
                           "];\nflat in int v_batch;\n#define u_tfactor u_batchFactor[v_batch]\n");
}

bool DrawQueue::Joins(const DrawCall& draw) const
{
    // The empty test has to come first: after Clear, shared has no entries and the loop below
    // would index past it.
    if (draws == 0 || draw.unblended != first.unblended || draw.userProgram != first.userProgram ||
        draw.fxAlphaFunc != first.fxAlphaFunc || !(draw.key == first.key) ||
        !SameBatchState(state, *draw.state))
    {
        return false;
    }
    if (draw.userProgram != nullptr)
    {
        const std::vector<ProgramUniform>& uniforms = draw.userProgram->uniforms;
        for (size_t i = 0; i < uniforms.size(); ++i)
        {
            const ProgramUniform& u = uniforms[i];
            // If the first draw had no value here, shared[i] is empty and the size test refuses a
            // draw that has one.
            if (!PerDrawUniform(u) && u.values != nullptr &&
                (shared[i].size() != UniformFloats(u) ||
                 std::memcmp(shared[i].data(), u.values, shared[i].size() * sizeof(float)) != 0))
            {
                return false;
            }
        }
    }
    return true;
}

const float* DrawQueue::EffectValues(size_t i) const
{
    // Points into the queue's own vectors, so the next Add or Clear may leave it stale; null means
    // no value was stored.
    return perDraw[i].empty() ? (shared[i].empty() ? nullptr : shared[i].data()) : perDraw[i].data();
}

bool DrawQueue::HasRoom(const DrawCall& draw, uint32_t capacity) const
{
    // The total is 16 * 1024 = 16384 vertices: 16 draws of the largest size fill it, while 128
    // draws of 100 need 12800.
    return draws < capacity && vertexCount + draw.vertexCount <= 16 * kBatchVertexLimit;
}

void DrawQueue::Add(const DrawCall& draw)
{
    const StateBlock& s = *draw.state;
    if (draws == 0)
    {
        // The first draw must point at the queue's copy, since the caller's state block may change
        // before the batch is drawn.
        state = s;
        first = draw;
        first.state = &state;
    }
    const uint32_t stride = s.streamStride;
    const uint8_t* base = s.stream->Data() + s.streamOffset;
    const size_t at = vertices.size();
    vertices.resize(at + static_cast<size_t>(draw.vertexCount) * stride);
    uint8_t* out = vertices.data() + at;
    if (draw.indexed)
    {
        // The device has checked every index against the buffers.
        const uint8_t* indices = s.indices->Data() + static_cast<size_t>(draw.startIndex) * 2;
        for (uint32_t i = 0; i < draw.vertexCount; ++i)
        {
            // Indices are 16-bit, low byte first: bytes 0x34 0x12 give 0x1234. The signed 64-bit
            // sum keeps a baseVertex below zero from wrapping.
            const int64_t vertex = int64_t(draw.baseVertex) + (indices[2 * i] | (indices[2 * i + 1] << 8));
            std::memcpy(out + static_cast<size_t>(i) * stride, base + static_cast<size_t>(vertex) * stride,
                        stride);
        }
    }
    else
    {
        std::memcpy(out, base + static_cast<size_t>(draw.startVertex) * stride,
                    static_cast<size_t>(draw.vertexCount) * stride);
    }
    // The count is not yet raised here, so the first draw's vertices get 0.
    batchIndex.insert(batchIndex.end(), draw.vertexCount, static_cast<float>(draws));
    if (draw.userProgram != nullptr)
    {
        const std::vector<ProgramUniform>& uniforms = draw.userProgram->uniforms;
        if (draws == 0)
        {
            program = const_cast<UserProgram*>(draw.userProgram);
            perDraw.assign(uniforms.size(), {});
            shared.assign(uniforms.size(), {});
        }
        for (size_t i = 0; i < uniforms.size(); ++i)
        {
            const ProgramUniform& u = uniforms[i];
            if (u.values == nullptr)
            {
                continue;
            }
            if (PerDrawUniform(u))
            {
                perDraw[i].insert(perDraw[i].end(), u.values, u.values + UniformFloats(u));
            }
            else if (draws == 0)
            {
                shared[i].assign(u.values, u.values + UniformFloats(u));
            }
        }
    }
    worlds.push_back(s.world[0]);
    float factor[4];
    ArgbToFloats(s.renderStates[kFactorIndex], factor);
    factors.insert(factors.end(), factor, factor + 4);
    vertexCount += draw.vertexCount;
    // Raised last, because the code above uses the old count as this draw's number and to
    // recognise the first draw.
    ++draws;
}

void DrawQueue::Clear()
{
    for (Ref<Texture>& t : state.textures)
    {
        t.Reset();
    }
    state.stream.Reset();
    state.layout.Reset();
    state.indices.Reset();
    state.renderTarget.Reset();
    state.depthStencil.Reset();
    vertices.clear();
    batchIndex.clear();
    worlds.clear();
    factors.clear();
    draws = 0;
    vertexCount = 0;
    detached = false;
    program.Reset();
    perDraw.clear();
    shared.clear();
}

bool DrawQueue::Reads(const Resource& buffer) const
{
    // Two or more draws, or a detached one, are drawn from the copies, so a change to the buffer
    // no longer reaches them.
    return draws == 1 && !detached && (state.stream.Get() == &buffer || state.indices.Get() == &buffer);
}

} // namespace gfx
