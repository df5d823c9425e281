// Consecutive draws that differ only in what a draw carries for itself,
// drawn as one: for fixed function the world matrix and texture factor, for
// an effect pass its float vectors and matrices. Their vertices are copied,
// each with the index of its draw beside it, and a variant of their program
// reads those values from arrays by that index: the GPU computes every
// position and colour with the same operations as for the draws one by
// one, so the picture is the same bit for bit. Nothing here calls GL.
#pragma once

#include "engine/platform/gfx/backend.h"
#include "engine/platform/gfx/ff_shader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gfx
{

// The attribute location that carries a vertex's draw within its batch;
// generated fixed-function programs read no tangent.
constexpr uint32_t kLocBatchIndex = kLocTangent;
// Most draws a batch holds; the GL back-end may take fewer when the
// driver's uniform space is smaller.
constexpr uint32_t kBatchDrawsMax = 128;
// Larger draws are left as they are: they cost their fill, not their call.
constexpr uint32_t kBatchVertexLimit = 1024;

// Whether a draw could be queued at all: unlit fixed function or an effect
// pass, a triangle list, not too large.
bool Batchable(const DrawCall& draw);

// The effect uniforms that go per draw: one float vector or matrix.
bool PerDrawUniform(const ProgramUniform& uniform);

// Rewrites an effect pass program's stages to read its per-draw uniforms
// from arrays of `draws` (named with kBatchSuffix); false when the text is
// not of the form this expects.
bool MakeEffectBatchVariant(std::string& vertex, std::string& fragment, const UserProgram& program,
                            uint32_t draws);
constexpr const char* kBatchSuffix = "_batch";

// Whether two states agree in everything an unlit fixed-function draw reads
// besides its world matrix and texture factor.
bool SameBatchState(const StateBlock& a, const StateBlock& b);

// Rewrites a generated program to read the world matrix and texture factor
// of draw `batchIndex` from arrays of `draws`; false when the text is not of
// the form this expects (that program is then never batched).
bool MakeBatchVariant(FfSource& source, uint32_t draws);

// The draws queued for one GL draw. The first one's state is kept whole, so
// the queue never looks at the device's state again.
class DrawQueue
{
public:
    bool Empty() const { return draws == 0; }
    uint32_t Draws() const { return draws; }
    // Whether `draw` may join the queued draws, and whether there is room.
    bool Joins(const DrawCall& draw) const;
    bool HasRoom(const DrawCall& draw, uint32_t capacity) const;
    // Copies what the draw needs out of its state and buffers.
    void Add(const DrawCall& draw);
    // Forgets the queued draws and lets go of what their state held.
    void Clear();
    // Whether the first draw, drawn alone, would read `buffer`.
    bool Reads(const Resource& buffer) const;
    // From now on the queue is drawn from its copies even when it holds
    // one draw: the buffers it was drawn from are about to change.
    void Detach() { detached = true; }
    bool Detached() const { return detached; }

    // The first draw, with its state as it was.
    const DrawCall& First() const { return first; }
    const std::vector<uint8_t>& Vertices() const { return vertices; }
    const std::vector<float>& Indices() const { return batchIndex; }
    const std::vector<Matrix>& Worlds() const { return worlds; }
    const std::vector<float>& Factors() const { return factors; }
    // An effect draw's values: uniform `i` of every draw when it goes per
    // draw, else the first draw's.
    const float* EffectValues(size_t i) const;
    uint32_t VertexCount() const { return vertexCount; }

private:
    StateBlock state{};
    DrawCall first;
    std::vector<uint8_t> vertices;
    std::vector<float> batchIndex;
    std::vector<Matrix> worlds;
    std::vector<float> factors; // four per draw, as the shader reads them
    uint32_t draws = 0;
    uint32_t vertexCount = 0;
    bool detached = false;
    // Effect draws: the program, each per-draw uniform's values draw after
    // draw, and the first draw's values of the others, which a draw that
    // joins must have too.
    Ref<UserProgram> program;
    std::vector<std::vector<float>> perDraw;
    std::vector<std::vector<float>> shared;
};

} // namespace gfx
