/*
 * Stands in for a GPU back-end by marking resources as uploaded and copying the state of each draw
 * into `recording`. Nothing is rendered: clears and fills leave no trace here, and reading a
 * surface returns the CPU copy its texture keeps. Draws are stored only when recording was
 * switched on at construction, while Sync and ReadSurface work either way.
 */
#include "engine/platform/gfx/recording_backend.h"

#include <algorithm>
#include <cstring>

namespace gfx
{

// Does the bookkeeping of an upload without moving data. An empty dirty range (0, 0) makes the
// buffer's next Unlock start a fresh range instead of growing the old one.
void RecordingBackend::Sync(Resource& resource)
{
    resource.realized = true;
    if (auto* texture = dynamic_cast<Texture*>(&resource))
    {
        texture->dirty = false;
    }
    if (auto* buffer = dynamic_cast<Buffer*>(&resource))
    {
        buffer->dirtyBegin = buffer->dirtyEnd = 0;
    }
}

void RecordingBackend::Clear(const StateBlock&, uint32_t, uint32_t, float, uint32_t) {}

void RecordingBackend::ColorFill(Surface&, uint32_t) {}

// Takes a snapshot, because the state block belongs to the caller and may change before the next
// draw. `draw.state` must not be null while recording.
void RecordingBackend::Draw(const DrawCall& draw)
{
    if (!record)
    {
        return;
    }
    const StateBlock& s = *draw.state;
    RecordedDraw r{};
    r.prim = draw.prim;
    r.indexed = draw.indexed;
    r.startVertex = draw.startVertex;
    r.minIndex = draw.minIndex;
    r.numVertices = draw.numVertices;
    r.startIndex = draw.startIndex;
    r.primCount = draw.primCount;
    r.baseVertex = draw.baseVertex;
    r.stream = s.stream.Get();
    r.indices = s.indices.Get();
    r.layout = s.layout.Get();
    for (uint32_t i = 0; i < kStageCount; ++i)
    {
        r.textures[i] = s.textures[i].Get();
        r.texture[i] = s.texture[i];
    }
    r.renderTarget = s.renderTarget.Get();
    r.depthStencil = s.depthStencil.Get();
    r.viewport = s.viewport;
    // The size comes from the destination, so the arrays in StateBlock must be at least as large
    // as those in RecordedDraw.
    std::memcpy(r.renderStates, s.renderStates, sizeof(r.renderStates));
    std::memcpy(r.stageStates, s.stageStates, sizeof(r.stageStates));
    std::memcpy(r.samplerStates, s.samplerStates, sizeof(r.samplerStates));
    // Only the first world matrix is kept.
    r.world = s.world[0];
    r.view = s.view;
    r.projection = s.projection;
    std::memcpy(r.clipPlanes, s.clipPlanes, sizeof(r.clipPlanes));
    r.key = draw.key;
    r.frame = recording.frame;
    recording.draws.push_back(r);
}

// Works only for surfaces that are a level of a texture with a CPU copy. A standalone surface has
// no container and a render target keeps no copy, so both give NotAvailable.
Result RecordingBackend::ReadSurface(Surface& surface, std::vector<uint32_t>& argb)
{
    Texture* texture = surface.Container();
    if (texture && texture->ReadLevel0Argb(argb))
    {
        return Result::Ok;
    }
    return Result::NotAvailable;
}

} // namespace gfx
