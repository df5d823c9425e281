#pragma once

// The state of one running emitter that its definition's modifiers read and
// write every frame: the emitter's time and frame step, its own channel
// values, the emission accumulator, the spawn box and its live particles;
// and the frame that spawns, applies the modifiers, steps the particles,
// builds their camera-facing quads and sorts them by depth.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/source/math/billboard.h"
#include "engine/source/math/matrix4.h"
#include "engine/source/math/vector3.h"
#include "engine/source/particles/emitter/emitter_particle.h"

struct EmitterDefinition;

// The most particles one emitter keeps alive (two full draw batches): an
// emission rate far beyond it would otherwise spawn until memory runs out.
// What does not fit is not spawned, and not owed to later frames either.
constexpr size_t kMaxEmitterParticles = 32768;

// Spawn modes.
constexpr int32_t kSpawnAtPoint = 0;
constexpr int32_t kSpawnInBox = 1;

// One frame of a particle under the emitter's values: ages it, combines its
// channels with the emitter's, writes its quad and depth key. False when it
// dies.
bool StepEmitterParticle(EmitterParticle& particle, const EmitterParticle& emitterValues,
                         const BillboardFrame& frame, float dt);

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
    // Owned; each particle is a heap object of its own.
    std::vector<std::unique_ptr<EmitterParticle>> particles;
    // Particles owed and not yet spawned.
    float accumulator = 0.0f;
    const EmitterDefinition* definition = nullptr;
    int32_t spawnMode = kSpawnAtPoint;
    Vector3 boxHalfExtents;
};
