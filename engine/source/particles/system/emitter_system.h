#pragma once

// A running emitter effect: one emitter per definition of its data, the
// frame step scaled by its speed, the loop restart and the stop of a
// finished one-shot effect, and one batched draw of every emitter's
// particles with the effect's texture, through a shader effect when one is
// set and shaders are on.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/source/directx/device/vertex_buffer.h"
#include "engine/source/directx/shader/effect_resources.h"
#include "engine/source/directx/texture/texture_resources.h"
#include "engine/source/math/vector3.h"
#include "engine/source/particles/batch/quad_batch.h"
#include "engine/source/particles/emitter/emitter_data.h"
#include "engine/source/particles/emitter/particle_emitter.h"

class cEmitterSystem : public cVertexBuffer
{
public:
    // Not active until played; the data must outlive the system or be
    // replaced through SetEmitterData first.
    explicit cEmitterSystem(const EmitterData* emitterData);
    cEmitterSystem(const cEmitterSystem&) = delete;
    cEmitterSystem& operator=(const cEmitterSystem&) = delete;
    ~cEmitterSystem() override;

    // Gives the emitters the data's definitions by index: running emitters
    // keep their particles, time and accumulator; missing ones are made,
    // extra ones deleted.
    void SetEmitterData(const EmitterData* emitterData);
    // One frame of an active system; color is the owner's effective colour.
    void Update(float dt, const ParticleColor& color);
    // Draws every emitter's particles with the world transform already set.
    void Render();

    // Active and every emitter back at its start, when the name is the
    // data's playing name; otherwise nothing changes.
    bool Play(const std::string& effectName);
    const std::string& GetName() const;

    Vector3 position;
    std::vector<std::unique_ptr<cParticleEmitter>> emitters;
    const EmitterData* data = nullptr;
    TextureHandle texture;
    EffectHandle effect;
    bool loop = false;
    bool active = false;
    bool busy = true;
    // Scaled seconds since construction or the last restart or stop.
    float time = 0.0f;
    float duration = 0.0f;
    float speed = 1.0f;
    int32_t liveCount = 0;

private:
    std::vector<const EmitterVertex*> quads;
};
