#pragma once

// What the particle and emitter nodes read of their owner object every
// frame. The scene object types that create these nodes give them one; the
// nodes hold no dependency on the scene tree itself.

#include <cstdint>

#include "engine/source/math/matrix4.h"
#include "engine/source/particles/emitter/emitter_particle.h"

class cGeometry;

class cParticleNodeHost
{
public:
    virtual ~cParticleNodeHost() = default;

    virtual Matrix4 GetWorldMatrix() = 0;
    virtual ParticleColor GetEffectiveColor() = 0;
    // The object reached by going up the parent chain `levels` times (the
    // owner for 0): its world matrix and its inverse.
    virtual Matrix4 GetAncestorWorldMatrix(int32_t levels) = 0;
    virtual Matrix4 GetAncestorInverseWorldMatrix(int32_t levels) = 0;
    // The geometry of the parent object's graphic node, or null.
    virtual cGeometry* GetParentGeometry() = 0;
};
