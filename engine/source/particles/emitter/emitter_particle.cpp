/*
 * Puts a particle record into its starting state. The constructor makes a fresh record usable, and
 * Init makes the same record ready for another particle, so it sets again whatever an earlier life
 * may have changed.
 */
#include "engine/source/particles/emitter/emitter_particle.h"

#include "engine/source/math/billboard.h"
#include "engine/source/math/random.h"

EmitterParticle::EmitterParticle()
{
    for (int32_t& choice : channelChoices)
    {
        // 0 is a real index into a channel's alternatives, so -1 marks that none is chosen.
        choice = -1;
    }
    for (int corner = 0; corner < 4; ++corner)
    {
        vertices[corner].u = kBillboardCornerU[corner];
        vertices[corner].v = kBillboardCornerV[corner];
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
        vertices[corner].u = kBillboardCornerU[corner];
        vertices[corner].v = kBillboardCornerV[corner];
    }
    depthKey = 0.0f;
    // Keeps the draw inside randomValues: a count of 40 draws 32, and -3 draws none.
    const int32_t drawn = Clamp(count, 0, kStoredRandomValues);
    RandomUnits(randomValues, drawn);
    for (int32_t& choice : channelChoices)
    {
        choice = -1;
    }
}
