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

void ArgbToFloats(uint32_t argb, float* out)
{
    out[0] = ((argb >> 16) & 0xFF) / 255.0f;
    out[1] = ((argb >> 8) & 0xFF) / 255.0f;
    out[2] = (argb & 0xFF) / 255.0f;
    out[3] = ((argb >> 24) & 0xFF) / 255.0f;
}

} // namespace

bool Batchable(const DrawCall& draw)
{
    return draw.userProgram == nullptr && draw.prim == Prim::TriangleList && draw.key.lighting == 0 &&
           draw.vertexCount > 0 && draw.vertexCount <= kBatchVertexLimit && draw.state != nullptr &&
           draw.state->stream && draw.state->layout && (!draw.indexed || draw.state->indices);
}

bool SameBatchState(const StateBlock& a, const StateBlock& b)
{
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
    return a.layout.Get() == b.layout.Get() && a.streamStride == b.streamStride &&
           a.renderTarget.Get() == b.renderTarget.Get() && a.depthStencil.Get() == b.depthStencil.Get();
}

bool MakeBatchVariant(FfSource& source, uint32_t draws)
{
    const std::string n = std::to_string(draws);
    const std::string index = std::to_string(kLocBatchIndex);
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
    return draws > 0 && draw.unblended == first.unblended && draw.key == first.key &&
           SameBatchState(state, *draw.state);
}

bool DrawQueue::HasRoom(const DrawCall& draw, uint32_t capacity) const
{
    return draws < capacity && vertexCount + draw.vertexCount <= 16 * kBatchVertexLimit;
}

void DrawQueue::Add(const DrawCall& draw)
{
    const StateBlock& s = *draw.state;
    if (draws == 0)
    {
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
    batchIndex.insert(batchIndex.end(), draw.vertexCount, static_cast<float>(draws));
    worlds.push_back(s.world[0]);
    float factor[4];
    ArgbToFloats(s.renderStates[kFactorIndex], factor);
    factors.insert(factors.end(), factor, factor + 4);
    vertexCount += draw.vertexCount;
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
}

bool DrawQueue::Reads(const Resource& buffer) const
{
    return draws == 1 && !detached && (state.stream.Get() == &buffer || state.indices.Get() == &buffer);
}

} // namespace gfx
