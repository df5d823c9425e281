#pragma once

// One particle of an emitter, and the shape of the emitter's own channel
// values. The channel fields of a particle hold its own contribution, which
// the step combines with the emitter's; life, age, spawn point, random values
// and channel choices are the particle's own. An emitter keeps its particles
// in arrays (emitter_particles.h); this record is their form one by one.

#include <cstdint>

#include "engine/source/math/vector3.h"

// Random values a particle (and an emitter) keeps; a modifier's random slot
// indexes them.
constexpr int32_t kStoredRandomValues = 32;
// One choice per particle channel code.
constexpr int32_t kParticleChannelCount = 21;

// Position, packed ARGB colour (alpha highest) and one texture coordinate
// pair: 24 bytes, copied as they are into the vertex buffer.
struct EmitterVertex
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    uint32_t color = 0xFFFFFFFF;
    float u = 0.0f;
    float v = 0.0f;
};

static_assert(sizeof(EmitterVertex) == 24);

// Red, green, blue and alpha as fractions 0..1.
struct ParticleColor
{
    float red = 1.0f;
    float green = 1.0f;
    float blue = 1.0f;
    float alpha = 1.0f;

    constexpr bool operator==(const ParticleColor& other) const = default;
};

struct EmitterParticle
{
    Vector3 offset;
    Vector3 velocity;
    Vector3 acceleration;
    Vector3 spawnPoint;
    float angle = 0.0f;
    float spin = 0.0f;
    float spinAcceleration = 0.0f;
    float size = 0.0f;
    float accelerationFactor = 0.0f;
    float life = 0.0f;
    float age = 0.0f;
    ParticleColor color;
    float randomValues[kStoredRandomValues] = {};
    int32_t channelChoices[kParticleChannelCount] = {};
    EmitterVertex vertices[4];
    float depthKey = 0.0f;

    EmitterParticle();

    // A new particle at the position: every channel 0, white, the texture
    // coordinates of the quad, the first count random values drawn (count is
    // limited to the values kept; the others stay as they were) and every
    // channel choice -1 until the spawn picks them.
    void Init(const Vector3& position, int32_t count, float lifeSeconds);
};
