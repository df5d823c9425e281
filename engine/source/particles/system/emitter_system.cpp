/*
 * Runs a group of particle emitters as one effect and draws them together. SetEmitterData matches
 * the emitters to the definitions, Play rewinds and activates them, Update advances them, and
 * Render gathers their quads for one batch call. Update zeroes liveCount before passing it to the
 * emitters, and Render draws nothing unless the count is positive.
 */
#include "engine/source/particles/system/emitter_system.h"

#include "engine/source/directx/device/device_block.h"
#include "engine/source/directx/device/directx_graphics.h"
#include "engine/source/directx/device/view_camera.h"
#include "engine/source/particles/batch/quad_batch.h"

namespace
{

// GetName returns a reference, so its answer without data needs an object that outlives the call.
const std::string kNoName;

} // namespace

cEmitterSystem::cEmitterSystem(const EmitterData* emitterData)
    : cVertexBuffer(kParticleVertexFormat, nullptr, 0)
{
    SetDynamic(true);
    SetEmitterData(emitterData);
}

cEmitterSystem::~cEmitterSystem()
{
    emitters.clear();
    effect.Release();
    texture.Release();
}

void cEmitterSystem::SetEmitterData(const EmitterData* emitterData)
{
    data = emitterData;
    texture = data != nullptr ? data->GetTexture() : TextureHandle();
    // Ends as the longest definition's duration: 1.5, 4 and 2 give 4. Without data it stays 0 and
    // all emitters are removed below.
    duration = 0.0f;
    const size_t definitions = data != nullptr ? data->definitions.size() : 0;
    for (size_t i = 0; i < definitions; ++i)
    {
        const EmitterDefinition* definition = data->definitions[i].get();
        if (i < emitters.size())
        {
            emitters[i]->SetDefinition(definition);
        }
        else
        {
            emitters.push_back(std::make_unique<cParticleEmitter>(definition));
        }
        duration = definition->duration > duration ? definition->duration : duration;
    }
    if (emitters.size() > definitions)
    {
        emitters.resize(definitions);
    }
}

void cEmitterSystem::Update(float dt, const ParticleColor& color)
{
    if (!active)
    {
        return;
    }
    const float step = speed * dt;
    time += step;
    const BillboardFrame frame = ComputeBillboardAxes(CurrentViewMatrix());
    liveCount = 0;
    busy = false;
    // Stays true when there are no emitters, so an active one-shot system without any stops on its
    // first update.
    bool allDone = true;
    for (const std::unique_ptr<cParticleEmitter>& emitter : emitters)
    {
        emitter->Update(position, frame, step, liveCount, loop, color);
        allDone = allDone && emitter->IsDone();
        busy = busy || !emitter->particles.empty();
    }
    busy = busy || !allDone;
    // A looping effect restarts once every emitter is done, even with particles still alive. A
    // one-shot effect also waits until the last particle is gone.
    if (!allDone || (!loop && busy))
    {
        return;
    }
    for (const std::unique_ptr<cParticleEmitter>& emitter : emitters)
    {
        emitter->Restart();
    }
    time = 0.0f;
    if (!loop)
    {
        active = false;
    }
}

void cEmitterSystem::Render()
{
    if (liveCount <= 0)
    {
        return;
    }
    // Clearing keeps the capacity from earlier frames; the pointers themselves are collected anew
    // for each draw.
    quads.clear();
    for (const std::unique_ptr<cParticleEmitter>& emitter : emitters)
    {
        const cEmitterParticles& particles = emitter->particles;
        for (const uint32_t slot : particles.DrawOrder())
        {
            quads.push_back(particles.Quad(slot));
        }
    }
    cDirectXShaderEffect* shader = nullptr;
    if (effect && gDeviceBlock.ShadersEnabled)
    {
        shader = effect->GetEffect();
    }
    cResourceITexture* held = texture.Get();
    DrawQuadBatches(*this, quads, held != nullptr ? held->GetTexture() : nullptr, shader);
}

bool cEmitterSystem::Play(const std::string& effectName)
{
    if (data == nullptr || effectName != data->name)
    {
        return false;
    }
    active = true;
    for (const std::unique_ptr<cParticleEmitter>& emitter : emitters)
    {
        emitter->Restart();
    }
    return true;
}

const std::string& cEmitterSystem::GetName() const
{
    return data != nullptr ? data->name : kNoName;
}
