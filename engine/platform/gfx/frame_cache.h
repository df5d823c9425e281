// The first draws of a frame on the back buffer that are the same as the
// last frame's: kept as a picture (colour and depth) and put back with one
// copy instead of being drawn again. Each clear and draw is written down in
// full (its states, transforms, lights, the identity and content version of
// every resource it reads, an effect's values), so two descriptions that
// are equal byte for byte draw the same pixels. While this frame's leading
// draws equal the kept ones, they are held back; at the kept length the
// picture goes on the target in their place. At the first that differs the
// held ones are drawn after all, and the picture is taken again at the
// point where the frames parted.
#pragma once

#include "engine/platform/gfx/backend.h"

#include <cstdint>
#include <vector>

namespace gfx
{

class FrameCache
{
public:
    // A frame begins on this back buffer (after Present, a reset, creation).
    void Start(Surface* backBuffer);
    // True when the call was taken: held back or covered by the picture, so
    // the caller does not carry it out.
    bool Clear(Backend& backend, const StateBlock& state, uint32_t flags, uint32_t argb, float z,
               uint32_t stencil);
    bool Draw(Backend& backend, const DrawCall& draw, UserProgram* program);
    // Something else reads or writes the frame (a read, a fill of the back
    // buffer): the leading draws end here.
    void EndRun(Backend& backend);
    // Present: this frame's leading draws become the ones the next is
    // compared with.
    void EndFrame(Backend& backend, Surface* backBuffer);
    // These resources are about to be uploaded: held draws that read one
    // are drawn first, from what the driver holds now.
    void BeforeUploads(Backend& backend, const std::vector<Resource*>& pending);
    // Forgets the picture and everything held (a reset, a lost device).
    void Forget(Backend& backend);

    uint64_t CachedDraws() const { return cachedDraws; }
    uint64_t PicturesKept() const { return picturesKept; }

private:
    // The descriptions of a frame's leading calls, one after the other.
    struct Calls
    {
        std::vector<uint8_t> bytes;
        std::vector<size_t> ends;
        // Per call: the value of the last whole stencil clear up to it, or -1.
        std::vector<int16_t> stencil;
        size_t firstDraw = SIZE_MAX;
        // Pins the layouts whose addresses the descriptions hold.
        std::vector<Ref<VertexLayout>> layouts;

        size_t Count() const { return ends.size(); }
        void Clear();
        bool Equals(size_t index, const std::vector<uint8_t>& description) const;
    };
    // A call held back, with what it needs to be made later.
    struct Held
    {
        bool clear = false;
        uint32_t flags = 0, argb = 0, stencil = 0;
        float z = 0.0f;
        DrawCall draw;
        StateBlock state;
        Ref<UserProgram> program;
        std::vector<float> values; // the program's uniforms, one after the other
        std::vector<uint8_t> hasValues;
    };

    // Whether the call may be one of the leading draws; the first must be
    // a clear of the whole target (and depth) so nothing before it shows.
    bool Eligible(const StateBlock& state) const;
    void DescribeDraw(const DrawCall& draw, const UserProgram* program);
    enum class Outcome : uint8_t
    {
        CarryOut,
        Hold,
        HoldAndRestore, // the last the picture holds: it goes on the target now
    };
    // Notes the call described in `scratch` and says what becomes of it.
    Outcome Take(Backend& backend, bool isDraw, int16_t stencilClear);
    void Restore(Backend& backend);
    // The frames part after `matched` calls: what is held is drawn and the
    // picture taken there.
    void Part(Backend& backend, size_t matched);
    void Replay(Backend& backend);

    Calls kept;               // last frame's
    Calls current;            // this frame's so far
    size_t pictureLength = 0; // calls of `kept` the picture holds; 0: none
    int16_t pictureStencil = -1;
    bool runOpen = false;
    bool matching = true;
    Surface* target = nullptr; // the device's back buffer
    Ref<Surface> depth;        // the first clear's, while the run lasts
    std::vector<Held> held;
    std::vector<uint8_t> scratch;
    uint64_t cachedDraws = 0;
    uint64_t picturesKept = 0;
};

} // namespace gfx
