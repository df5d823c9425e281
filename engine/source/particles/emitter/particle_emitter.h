#pragma once

// The state of one running emitter that its definition's modifiers read and
// write every frame: the emitter's time and frame step, its own channel
// values, the emission accumulator, the spawn box and its live particles;
// and the frame that spawns, applies the modifiers, steps the particles,
// builds their camera-facing quads and sorts them by depth.

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/source/math/billboard.h"
#include "engine/source/math/matrix4.h"
#include "engine/source/math/vector3.h"
#include "engine/source/particles/emitter/emitter_particle.h"
#include "engine/source/particles/emitter/emitter_particles.h"

struct EmitterDefinition;

// The most particles one emitter keeps alive (two full draw batches): an
// emission rate far beyond it would otherwise spawn until memory runs out.
// What does not fit is not spawned, and not owed to later frames either.
constexpr size_t kMaxEmitterParticles = 32768;

// Spawn modes.
constexpr int32_t kSpawnAtPoint = 0;
constexpr int32_t kSpawnInBox = 1;

// The rotation about the camera's forward axis that turns a quad by its
// angle (Matrix4::SetRotationAxis), with the axis normalised once for all the
// particles of a frame rather than once for each.
class BillboardAxis
{
public:
    explicit BillboardAxis(const Vector3& axis);
    Matrix4 Rotation(float angle) const
    {
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        const float t = 1.0f - c;
        // clang-format off
        return Matrix4(t * n.x * n.x + c, t * n.x * n.y + s * n.z, t * n.x * n.z - s * n.y, 0.0f,
                       t * n.x * n.y - s * n.z, t * n.y * n.y + c, t * n.y * n.z + s * n.x, 0.0f,
                       t * n.x * n.z + s * n.y, t * n.y * n.z - s * n.x, t * n.z * n.z + c, 0.0f,
                       0.0f, 0.0f, 0.0f, 1.0f);
        // clang-format on
    }

private:
    Vector3 n;
};

// One frame of a particle under the emitter's values: ages it, combines its
// channels with the emitter's, writes its quad and depth key. False when it
// dies.
bool StepEmitterParticle(EmitterParticle& particle, const EmitterParticle& emitterValues,
                         const BillboardFrame& frame, float dt);
// The same with the frame's forward axis already normalised.
bool StepEmitterParticle(EmitterParticle& particle, const EmitterParticle& emitterValues,
                         const BillboardFrame& frame, const BillboardAxis& axis, float dt);

// The start of a frame for a particle's own channel values: 0, white.
void ResetParticleValues(EmitterParticle& particle);

class cParticleModifier;

class cParticleEmitter
{
public:
    // Time 0, no particles, point spawning; the channel values hold 32 random
    // values drawn now and kept for the emitter's life, and life 3.
    cParticleEmitter();
    // As above, then SetDefinition.
    explicit cParticleEmitter(const EmitterDefinition* emitterDefinition);
    cParticleEmitter(const cParticleEmitter&) = delete;
    cParticleEmitter& operator=(const cParticleEmitter&) = delete;
    ~cParticleEmitter();

    // A new definition for a running emitter: its defaults and duration,
    // point spawning. Time, accumulator, random values, box and particles
    // stay.
    void SetDefinition(const EmitterDefinition* emitterDefinition);

    // One frame at the system's position; dt is already scaled by the
    // system's speed. Adds the live particles to liveCount.
    void Update(const Vector3& position, const BillboardFrame& frame, float dt, int32_t& liveCount, bool loop,
                const ParticleColor& color);
    // Spawns the whole particles the accumulator owes at the point (or in
    // the box around it), up to kMaxEmitterParticles live ones.
    void Spawn(const Vector3& point);
    // Back to the start of the emitter's time.
    void Restart() { elapsed = 0.0f; }

    bool IsDone() const { return duration <= elapsed; }

    float duration = 0.0f;
    // Emitter time in seconds since the start or the last loop wrap.
    float elapsed = 0.0f;
    // The step this frame's modifiers see.
    float frameStep = 0.0f;
    EmitterParticle channelValues;
    // In draw order from outside.
    cEmitterParticles particles;
    // Particles owed and not yet spawned.
    float accumulator = 0.0f;
    const EmitterDefinition* definition = nullptr;
    int32_t spawnMode = kSpawnAtPoint;
    Vector3 boxHalfExtents;

private:
    // Lists the particle list's modifiers that write particles; false when
    // one pass would not give what the passes modifier by modifier give.
    bool CollectParticleWriters();
    // Each particle reset, written by every listed modifier, stepped, and
    // dropped when dead, in one pass.
    void UpdateParticlesInOnePass(const BillboardFrame& frame, float dt);
    // The particle list applied modifier by modifier, then the step.
    void UpdateParticlesByModifier(const BillboardFrame& frame, float dt);
    // The step of the slots [first, first + count); the dead are listed.
    // Without Rare, the particles' own offset, acceleration, angle, spin
    // acceleration and acceleration factor are all 0 and not read.
    template <bool Rare>
    void StepSlots(size_t first, size_t count, const BillboardFrame& frame, const BillboardAxis& axis,
                   float dt);
    void SortByDepth();

    // Scratch kept between frames so a frame allocates nothing.
    std::vector<const cParticleModifier*> particleWriters;
    std::vector<uint32_t> dead;
};
