#include "engine/source/particles/emitter/emitter_particle.h"

#include "engine/source/math/random.h"

namespace
{

constexpr float kCornerU[4] = {1.0f, 1.0f, 0.0f, 0.0f};
constexpr float kCornerV[4] = {1.0f, 0.0f, 0.0f, 1.0f};

} // namespace

EmitterParticle::EmitterParticle()
{
    for (int32_t& choice : channelChoices)
    {
        choice = -1;
    }
    for (int corner = 0; corner < 4; ++corner)
    {
        vertices[corner].u = kCornerU[corner];
        vertices[corner].v = kCornerV[corner];
    }
}

void EmitterParticle::Init(const Vector3& position, int32_t count, float lifeSeconds)
{
    offset = Vector3();
    velocity = Vector3();
    acceleration = Vector3();
    spawnPoint = position;
    angle = 0.0f;
    spin = 0.0f;
    spinAcceleration = 0.0f;
    size = 0.0f;
    accelerationFactor = 0.0f;
    life = lifeSeconds;
    age = 0.0f;
    color = ParticleColor();
    for (int corner = 0; corner < 4; ++corner)
    {
        vertices[corner].color = 0xFFFFFFFF;
        vertices[corner].u = kCornerU[corner];
        vertices[corner].v = kCornerV[corner];
    }
    depthKey = 0.0f;
    const int32_t drawn = Clamp(count, 0, kStoredRandomValues);
    for (int32_t i = 0; i < drawn; ++i)
    {
        randomValues[i] = RandomUnit();
    }
    for (int32_t& choice : channelChoices)
    {
        choice = -1;
    }
}
