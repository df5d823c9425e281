#pragma once

// The live particles of one emitter, each field in an array of its own.
// Particles sit in dense slots 0..size-1 that the frame walks in order; a
// separate list gives the draw order (back to front after the depth sort),
// which is the order the particles are numbered in from outside. Removing a
// particle moves the last slot into its place and keeps the draw order of
// the others.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/source/particles/emitter/emitter_particle.h"

// The float fields of a particle. The first block is the particle's own
// channel values, reset every frame before the modifiers write them; colour
// in the order of ParticleColor.
enum ParticleColumn : int32_t
{
    kColumnOffsetX,
    kColumnOffsetY,
    kColumnOffsetZ,
    kColumnVelocityX,
    kColumnVelocityY,
    kColumnVelocityZ,
    kColumnAccelerationX,
    kColumnAccelerationY,
    kColumnAccelerationZ,
    kColumnAngle,
    kColumnSpin,
    kColumnSpinAcceleration,
    kColumnAccelerationFactor,
    kColumnSize,
    kColumnRed,
    kColumnGreen,
    kColumnBlue,
    kColumnAlpha,
    kColumnSpawnX,
    kColumnSpawnY,
    kColumnSpawnZ,
    kColumnLife,
    kColumnAge,
    kColumnDepth,
    // This frame's random draw of the particle jitter modifier running.
    kColumnBlend,
    // Age over life, for the modifiers' curves of the frame.
    kColumnNormalisedAge,
    kParticleColumnCount,
};

constexpr int32_t kFirstFrameColumn = kColumnOffsetX;
constexpr int32_t kFrameColumnEnd = kColumnSpawnX;
constexpr uint32_t kAllFrameColumns = (1u << kFrameColumnEnd) - 1u;

class cEmitterParticles
{
public:
    size_t size() const { return order.size(); }
    bool empty() const { return order.empty(); }
    void clear();
    void reserve(size_t count);

    // The particle at the draw position, as a record.
    EmitterParticle operator[](size_t index) const;
    // Writes every field of the record into the particle at the draw position.
    void Set(size_t index, const EmitterParticle& particle);
    // A new last particle in draw order.
    void push_back(const EmitterParticle& particle);
    // Keeps the first count particles of the draw order; new ones are
    // default records.
    void resize(size_t count);

    // count new slots, last in draw order: spawn point 0, the life, age 0,
    // white, the corner texture coordinates, no random values and no
    // choices. The caller writes those it has. Returns the first.
    size_t AddSlots(size_t count, float life);

    float* Column(int32_t column) { return block.data() + static_cast<size_t>(column) * stride; }
    const float* Column(int32_t column) const { return block.data() + static_cast<size_t>(column) * stride; }
    // The stored random value's array, or null when no particle has one
    // there (the value is then 0 for all).
    float* RandomColumn(int32_t index) { return index < randomWidth ? random[index].data() : nullptr; }
    const float* RandomColumn(int32_t index) const
    {
        return index < randomWidth ? random[index].data() : nullptr;
    }
    // Makes the first count random value arrays exist.
    void WidenRandom(int32_t count);
    // The channel's choices, or null when every particle's is -1.
    int32_t* ChoiceColumn(int32_t channel)
    {
        return choices[channel].empty() ? nullptr : choices[channel].data();
    }
    const int32_t* ChoiceColumn(int32_t channel) const
    {
        return choices[channel].empty() ? nullptr : choices[channel].data();
    }
    // Makes the channel's choices exist, -1 for every particle.
    int32_t* MakeChoiceColumn(int32_t channel);
    EmitterVertex* Quad(size_t slot) { return vertices.data() + slot * 4; }
    const EmitterVertex* Quad(size_t slot) const { return vertices.data() + slot * 4; }

    // Slots in draw order.
    const std::vector<uint32_t>& DrawOrder() const { return order; }
    std::vector<uint32_t>& DrawOrder() { return order; }

    // The own channel values of the slots [first, first + count): 0, white;
    // only the columns of the mask (bit = column) when one is given.
    void ResetFrameValues(size_t first, size_t count, uint32_t columnMask = kAllFrameColumns);
    // The own channel values that may differ from their reset: those the
    // last frame's modifiers wrote and those written from outside since.
    uint32_t DirtyFrameColumns() const { return dirtyFrameColumns; }
    void SetDirtyFrameColumns(uint32_t columnMask) { dirtyFrameColumns = columnMask; }
    // The normalised ages of the slots [first, first + count).
    void ComputeNormalisedAges(size_t first, size_t count);
    // Removes the listed slots (ascending); the others keep their draw order.
    void RemoveSlots(const std::vector<uint32_t>& dead);

private:
    void Resize(size_t slots);
    // Room for the slots in every float column, the live ones kept.
    void Regrow(size_t slots);
    void MoveSlot(size_t from, size_t to);

    // The float columns one after another, capacity slots each, stride
    // apart: a cache line more than the capacity, so the columns a loop
    // walks together do not fall on the same cache sets.
    std::vector<float> block;
    size_t capacity = 0;
    size_t stride = 0;
    size_t slotCount = 0;
    std::vector<float> random[kStoredRandomValues];
    int32_t randomWidth = 0;
    uint32_t dirtyFrameColumns = 0;
    std::vector<int32_t> choices[kParticleChannelCount];
    std::vector<EmitterVertex> vertices;
    std::vector<uint32_t> order;
    // Scratch of RemoveSlots.
    std::vector<uint32_t> origin;
    std::vector<uint32_t> remap;
};
