/*
 * Decides for each leading clear or draw of a frame whether the caller carries it out or it waits
 * in a list. Clear and Draw turn a call into bytes in the shared scratch buffer; Take compares
 * them with the entry at the same position in last frame's list and appends them to this frame's.
 * The first mismatch goes to Part, which replays the held calls and then moves or drops the
 * picture. Start opens a run, EndRun closes it, and EndFrame swaps the two lists, so the picture
 * covers a prefix of the previous frame's calls.
 */
#include "engine/platform/gfx/frame_cache.h"

#include <algorithm>
#include <cstring>

namespace gfx
{

namespace
{

// Appends the raw bytes, so fields match only when their bits do: 0.0f and -0.0f count as
// different. Pass plain values; a pointer would be written as an address.
template <class T>
void Put(std::vector<uint8_t>& out, const T& value)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

// Writes two 64-bit numbers even for null, so an unbound resource takes the same sixteen bytes and
// later fields stay aligned between two descriptions.
void PutResource(std::vector<uint8_t>& out, const Resource* resource)
{
    Put(out, resource != nullptr ? resource->Serial() : uint64_t{0});
    Put(out, resource != nullptr ? resource->contentVersion : uint64_t{0});
}

// The texture units a draw samples: a generated program's textured stages,
// an effect's sampler units.
template <class Fn>
void ForEachSampled(const DrawCall& draw, const UserProgram* program, Fn&& fn)
{
    const StateBlock& s = *draw.state;
    if (program != nullptr)
    {
        for (const auto& sampler : program->samplers)
        {
            // The range test comes first, so a unit of 8 or more is not used as an index here or
            // in the callback.
            if (sampler.second < kStageCount && s.textures[sampler.second])
            {
                fn(sampler.second, *s.textures[sampler.second]);
            }
        }
        return;
    }
    for (uint32_t unit = 0; unit < draw.key.stageCount && unit < kStageCount; ++unit)
    {
        if (draw.key.stages[unit].textured && s.textures[unit])
        {
            fn(unit, *s.textures[unit]);
        }
    }
}

// Needs a bound render target. A viewport at 0,0 of 1024x768 covers a 1024x768 target; one
// starting at x = 1 does not.
bool WholeTarget(const StateBlock& state)
{
    const SurfaceDesc d = state.renderTarget->GetDesc();
    const Viewport& v = state.viewport;
    return v.x == 0 && v.y == 0 && v.width == d.width && v.height == d.height;
}

} // namespace

void FrameCache::Calls::Clear()
{
    bytes.clear();
    ends.clear();
    stencil.clear();
    firstDraw = SIZE_MAX;
    layouts.clear();
}

bool FrameCache::Calls::Equals(size_t index, const std::vector<uint8_t>& description) const
{
    // Each entry starts where the one before ended: with ends of 40 and 100, entry 1 is the 60
    // bytes from 40. The index must be below Count(), which Take checks first.
    const size_t begin = index == 0 ? 0 : ends[index - 1];
    return ends[index] - begin == description.size() &&
           std::memcmp(bytes.data() + begin, description.data(), description.size()) == 0;
}

// Leaves the kept list and the picture alone, as the new frame is compared with them. A null back
// buffer keeps the run closed, so Clear and Draw hand their calls back to the caller.
void FrameCache::Start(Surface* backBuffer)
{
    target = backBuffer;
    runOpen = backBuffer != nullptr;
    matching = true;
    current.Clear();
    held.clear();
    depth.Reset();
}

bool FrameCache::Eligible(const StateBlock& state) const
{
    if (state.renderTarget.Get() != target || target == nullptr)
    {
        return false;
    }
    if (current.Count() > 0)
    {
        // A picture belongs to one colour and one depth surface, so once the first clear has fixed
        // the depth surface, a call using another one is refused.
        return state.depthStencil.Get() == depth.Get();
    }
    // A depth surface of another size is not attached whole.
    if (Surface* d = state.depthStencil.Get())
    {
        const SurfaceDesc dd = d->GetDesc(), td = target->GetDesc();
        return dd.width == td.width && dd.height == td.height;
    }
    return true;
}

bool FrameCache::Clear(Backend& backend, const StateBlock& state, uint32_t flags, uint32_t argb, float z,
                       uint32_t stencil)
{
    if (!runOpen)
    {
        return false;
    }
    const bool whole = WholeTarget(state);
    const bool first = current.Count() == 0;
    const uint32_t needed = kClearTarget | (state.depthStencil ? kClearZ : 0u);
    // With a depth surface bound, needed is 1 | 2 = 3, so a first clear with flags 1 is refused
    // and one with 7 passes. A stencil clear must cover the whole target because only one stencil
    // value is remembered for the picture.
    if (!Eligible(state) || ((flags & kClearStencil) != 0 && !whole) ||
        (first && (!whole || (flags & needed) != needed)))
    {
        EndRun(backend);
        return false;
    }
    if (first)
    {
        // Set before the description is written, since that includes the depth surface, and
        // Eligible compares later calls with it.
        depth = state.depthStencil;
    }
    scratch.clear();
    // The leading letter keeps a clear's bytes from ever equalling those of a draw, which start
    // with D.
    Put(scratch, 'C');
    Put(scratch, flags);
    Put(scratch, argb);
    Put(scratch, z);
    Put(scratch, stencil);
    Put(scratch, state.viewport);
    PutResource(scratch, target);
    PutResource(scratch, depth.Get());
    // Keeps the low eight bits, so 0x1FF becomes 255; -1 says that this clear leaves the stencil
    // alone, which is why the type is signed and wider than a byte.
    const int16_t stencilClear = (flags & kClearStencil) != 0 ? static_cast<int16_t>(stencil & 0xFF) : -1;
    const Outcome outcome = Take(backend, false, stencilClear);
    if (outcome == Outcome::CarryOut)
    {
        return false;
    }
    Held& h = held.emplace_back();
    h.clear = true;
    h.flags = flags;
    h.argb = argb;
    h.z = z;
    h.stencil = stencil;
    h.state = state;
    if (outcome == Outcome::HoldAndRestore)
    {
        Restore(backend);
    }
    return true;
}

bool FrameCache::Draw(Backend& backend, const DrawCall& draw, UserProgram* program)
{
    if (!runOpen)
    {
        return false;
    }
    bool sampledSafe = true;
    ForEachSampled(draw, program,
                   [&](uint32_t, const Texture& texture)
                   {
                       // Drawn by the GPU, or being written: no version tells.
                       sampledSafe = sampledSafe && !texture.IsRenderTarget() && !texture.Busy();
                   });
    if (current.Count() == 0 || !Eligible(*draw.state) || !sampledSafe)
    {
        EndRun(backend);
        return false;
    }
    DescribeDraw(draw, program);
    const Outcome outcome = Take(backend, true, -1);
    current.layouts.push_back(draw.state->layout);
    if (outcome == Outcome::CarryOut)
    {
        return false;
    }
    Held& h = held.emplace_back();
    h.draw = draw;
    h.state = *draw.state;
    h.program = program;
    if (program != nullptr)
    {
        for (const ProgramUniform& u : program->uniforms)
        {
            // One flag per uniform, set or null, because null ones add nothing to the packed
            // values and Replay needs the flags to find its way through them.
            h.hasValues.push_back(u.values != nullptr ? 1 : 0);
            if (u.values != nullptr)
            {
                h.values.insert(h.values.end(), u.values, u.values + size_t(u.count) * u.components);
            }
        }
    }
    if (outcome == Outcome::HoldAndRestore)
    {
        Restore(backend);
    }
    return true;
}

void FrameCache::DescribeDraw(const DrawCall& draw, const UserProgram* program)
{
    const StateBlock& s = *draw.state;
    scratch.clear();
    Put(scratch, 'D');
    Put(scratch, draw.prim);
    Put(scratch, draw.indexed);
    Put(scratch, draw.startVertex);
    Put(scratch, draw.baseVertex);
    Put(scratch, draw.minIndex);
    Put(scratch, draw.numVertices);
    Put(scratch, draw.startIndex);
    Put(scratch, draw.primCount);
    Put(scratch, draw.vertexCount);
    Put(scratch, draw.unblended);
    Put(scratch, draw.fxAlphaFunc);
    Put(scratch, s.renderStates);
    Put(scratch, s.stageStates);
    Put(scratch, s.world);
    Put(scratch, s.view);
    Put(scratch, s.projection);
    Put(scratch, s.texture);
    for (uint32_t i = 0; i < StateBlock::kLightSlots; ++i)
    {
        // The flag is written for every slot but the light's data only when it is on, so editing a
        // disabled light does not make the frames differ.
        Put(scratch, s.lightEnabled[i]);
        if (s.lightEnabled[i])
        {
            Put(scratch, s.lights[i]);
        }
    }
    Put(scratch, s.material);
    Put(scratch, s.clipPlanes);
    Put(scratch, s.viewport);
    PutResource(scratch, s.stream.Get());
    Put(scratch, s.streamOffset);
    Put(scratch, s.streamStride);
    // The layout by what it holds, not by its address: a layout freed and
    // another made at the same place must not read as the same.
    if (const VertexLayout* layout = s.layout.Get())
    {
        Put(scratch, layout->Fvf());
        Put(scratch, layout->Stride());
        for (const VertexElement& element : layout->Elements())
        {
            Put(scratch, element);
        }
    }
    Put(scratch, 'L');
    PutResource(scratch, draw.indexed ? s.indices.Get() : nullptr);
    ForEachSampled(draw, program,
                   [&](uint32_t unit, const Texture& texture)
                   {
                       Put(scratch, unit);
                       PutResource(scratch, &texture);
                       Put(scratch, s.samplerStates[unit]);
                   });
    PutResource(scratch, target);
    PutResource(scratch, depth.Get());
    Put(scratch, program != nullptr ? program->id : uint64_t{0});
    if (program != nullptr)
    {
        for (const ProgramUniform& u : program->uniforms)
        {
            Put(scratch, u.components);
            Put(scratch, u.count);
            Put(scratch, u.integer);
            Put(scratch, u.values != nullptr);
            if (u.values != nullptr)
            {
                const auto* bytes = reinterpret_cast<const uint8_t*>(u.values);
                scratch.insert(scratch.end(), bytes, bytes + sizeof(float) * u.count * u.components);
            }
        }
    }
}

FrameCache::Outcome FrameCache::Take(Backend& backend, bool isDraw, int16_t stencilClear)
{
    const size_t index = current.Count();
    const bool same = matching && index < kept.Count() && kept.Equals(index, scratch);
    // Part runs before this call is appended, so the current list then holds exactly the calls
    // that matched.
    if (matching && !same)
    {
        // The frames part before this call.
        Part(backend, index);
    }
    current.bytes.insert(current.bytes.end(), scratch.begin(), scratch.end());
    current.ends.push_back(current.bytes.size());
    // Carries the last stencil clear forward: a clear to 5 followed by two draws gives 5, 5, 5.
    // Part can therefore read the value for whatever length the picture gets.
    current.stencil.push_back(stencilClear >= 0 ? stencilClear
                                                : (index > 0 ? current.stencil[index - 1] : -1));
    if (isDraw)
    {
        current.firstDraw = std::min(current.firstDraw, index);
    }
    // With a picture of 3 calls, matching calls 0 and 1 are held, call 2 triggers the restore, and
    // call 3 is carried out on top while the comparison goes on.
    if (!same || index >= pictureLength)
    {
        return Outcome::CarryOut;
    }
    return index + 1 == pictureLength ? Outcome::HoldAndRestore : Outcome::Hold;
}

void FrameCache::Restore(Backend& backend)
{
    backend.RestorePicture(*target, depth.Get(), pictureStencil);
    for (const Held& h : held)
    {
        cachedDraws += h.clear ? 0 : 1;
    }
    held.clear();
}

void FrameCache::Part(Backend& backend, size_t matched)
{
    // Stays false until the next Start or Forget, so later calls of this run are carried out and
    // the picture moves at most once per frame.
    matching = false;
    // The held calls must reach the target first, because the picture is taken from it.
    Replay(backend);
    if (matched == pictureLength)
    {
        return; // the picture went on the target, or there is none
    }
    // A prefix of clears alone is not kept. For clear, clear, draw, firstDraw is 2, so a match of
    // 2 calls keeps nothing while a match of 3 does.
    if (matched > 0 && current.firstDraw < matched && backend.KeepPicture(*target, depth.Get()))
    {
        pictureLength = matched;
        pictureStencil = current.stencil[matched - 1];
        ++picturesKept;
        return;
    }
    if (pictureLength > 0)
    {
        backend.DropPicture();
    }
    pictureLength = 0;
}

void FrameCache::Replay(Backend& backend)
{
    for (Held& h : held)
    {
        if (h.clear)
        {
            backend.Clear(h.state, h.flags, h.argb, h.z, h.stencil);
            continue;
        }
        // Set only now, because entries of the vector may have moved while it grew, and the
        // caller's own state block may have changed since.
        h.draw.state = &h.state;
        // The effect's values as they were at the draw.
        std::vector<const float*> now;
        if (h.program)
        {
            // Walks the packed values: a set uniform of 1x4 floats, a null one, then a set one
            // start at offsets 0, 4 and 4.
            size_t offset = 0;
            std::vector<ProgramUniform>& uniforms = h.program->uniforms;
            for (size_t i = 0; i < uniforms.size() && i < h.hasValues.size(); ++i)
            {
                now.push_back(uniforms[i].values);
                uniforms[i].values = h.hasValues[i] ? h.values.data() + offset : nullptr;
                offset += h.hasValues[i] ? size_t(uniforms[i].count) * uniforms[i].components : 0;
            }
        }
        backend.DrawAlone(h.draw);
        // Puts the program's own pointers back, as the replaced ones point into the held entry,
        // which is freed below.
        for (size_t i = 0; i < now.size(); ++i)
        {
            h.program->uniforms[i].values = now[i];
        }
    }
    held.clear();
}

void FrameCache::EndRun(Backend& backend)
{
    // Before the frame's first clear nothing of the run is on the target.
    if (!runOpen || current.Count() == 0)
    {
        return;
    }
    // If the frames already parted, the picture was settled then; otherwise it is settled here,
    // before the caller goes on to touch the target.
    if (matching)
    {
        Part(backend, current.Count());
    }
    runOpen = false;
    depth.Reset();
}

void FrameCache::EndFrame(Backend& backend, Surface* backBuffer)
{
    EndRun(backend);
    // An empty list is about to become the kept one, so no description would be left to match the
    // picture against.
    if (current.Count() == 0 && pictureLength > 0)
    {
        backend.DropPicture();
        pictureLength = 0;
    }
    std::swap(kept, current);
    Start(backBuffer);
}

void FrameCache::BeforeUploads(Backend& backend, const std::vector<Resource*>& pending)
{
    if (held.empty())
    {
        return;
    }
    auto uploaded = [&](const Resource* r)
    { return r != nullptr && std::find(pending.begin(), pending.end(), r) != pending.end(); };
    for (const Held& h : held)
    {
        if (h.clear)
        {
            continue;
        }
        bool reads = uploaded(h.state.stream.Get()) || (h.draw.indexed && uploaded(h.state.indices.Get()));
        DrawCall draw = h.draw;
        draw.state = &h.state;
        ForEachSampled(draw, h.program.Get(),
                       [&](uint32_t, const Texture& t) { reads = reads || uploaded(&t); });
        if (reads)
        {
            // One affected draw is enough to replay all the held calls, since their order on the
            // target matters.
            Part(backend, current.Count());
            return;
        }
    }
}

void FrameCache::Forget(Backend& backend)
{
    // Held calls are discarded without being drawn, and the run stays closed until the next Start.
    held.clear();
    kept.Clear();
    current.Clear();
    if (pictureLength > 0)
    {
        backend.DropPicture();
    }
    pictureLength = 0;
    runOpen = false;
    matching = true;
    depth.Reset();
    target = nullptr;
}

} // namespace gfx
