#pragma once

// The state of one running emitter that its definition's modifiers read and
// write every frame: the emitter's time and frame step, its own channel
// values, the emission accumulator, the spawn box and its live particles.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/source/math/vector3.h"
#include "engine/source/particles/emitter/emitter_particle.h"

struct EmitterDefinition;

// Spawn modes.
constexpr int32_t kSpawnAtPoint = 0;
constexpr int32_t kSpawnInBox = 1;

class cParticleEmitter
{
public:
    // Time 0, no particles, point spawning; the channel values hold 32 random
    // values drawn now and kept for the emitter's life, and life 3.
    cParticleEmitter();
    cParticleEmitter(const cParticleEmitter&) = delete;
    cParticleEmitter& operator=(const cParticleEmitter&) = delete;
    ~cParticleEmitter();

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
