#include "engine/source/particles/emitter/particle_emitter.h"

namespace
{

constexpr float kInitialLife = 3.0f;

} // namespace

cParticleEmitter::cParticleEmitter()
{
    channelValues.Init(Vector3(), kStoredRandomValues, kInitialLife);
}

cParticleEmitter::~cParticleEmitter() = default;
