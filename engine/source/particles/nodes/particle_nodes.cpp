/*
 * Two graphic nodes that drive an effect runtime which they own and which exists only once
 * SetModel or SetEmitter has found its data. Until then the playback calls do nothing and the
 * getters give zero, false or null. Update copies the host's transform into the runtime before
 * advancing it, and Draw shows the result. The particle node passes its clip name on only in Play,
 * while the emitter node acts on a named call only if the name is that of its current system.
 */
#include "engine/source/particles/nodes/particle_nodes.h"

#include "engine/source/directx/device/directx_graphics.h"
#include "engine/source/particles/nodes/particle_node_host.h"

namespace
{

void SetDepthTest(bool on)
{
    if (cDirectXGraphics::IsAlive())
    {
        cDirectXGraphics::Instance()->SetDepthTest(on);
    }
}

} // namespace

cParticleSystemNode::cParticleSystemNode(cGameObject* nodeOwner, cParticleNodeHost* nodeHost)
    : cDefaultGraphicNode(nodeOwner), host(nodeHost)
{
}

cParticleSystemNode::~cParticleSystemNode()
{
    // The instance keeps a raw pointer to the definition inside the resource, so it goes before
    // the handle is released.
    instance.reset();
    particle.Release();
}

float cParticleSystemNode::GetLength()
{
    return instance ? instance->sequenceDuration : 0.0f;
}

// Time left, not time elapsed. A looping instance does not count it down.
float cParticleSystemNode::GetTime()
{
    return instance ? instance->remaining : 0.0f;
}

void cParticleSystemNode::Play(const char* clipName)
{
    if (!instance)
    {
        return;
    }
    // Looked up only here, so a change of emitFromParent takes effect at the next Play. Burst uses
    // the raw pointer later, so the geometry must live that long.
    instance->target = emitFromParent != 0 && host != nullptr ? host->GetParentGeometry() : nullptr;
    instance->previousValid = false;
    instance->Play(clipName != nullptr ? clipName : "");
}

void cParticleSystemNode::SetMode(const char*, int32_t value)
{
    if (instance)
    {
        // Holds until the next successful Play, which takes the flag from the sequence again.
        instance->loop = value != 0;
    }
}

// Freezes nothing: a looping instance plays out one more sequence and a one-shot one carries on
// unchanged.
void cParticleSystemNode::Pause()
{
    if (instance)
    {
        instance->StopLooping();
    }
}

bool cParticleSystemNode::IsPlaying()
{
    return instance && instance->active;
}

bool cParticleSystemNode::GetLoop()
{
    return instance && instance->loop;
}

cParticleSystemInstance* cParticleSystemNode::GetParticleSystem()
{
    return instance.get();
}

void cParticleSystemNode::Draw()
{
    if (!instance)
    {
        return;
    }
    // Depth testing is switched on afterwards whatever it was before.
    SetDepthTest(false);
    instance->DrawBatch();
    SetDepthTest(true);
}

void cParticleSystemNode::Update(float seconds)
{
    if (!skipNextUpdate && instance)
    {
        // Must precede the instance's Update, whose bursts are placed with this matrix.
        instance->world = host != nullptr ? host->GetWorldMatrix() : Matrix4();
        instance->Update(seconds);
    }
    // Cleared even without an instance, so a model set later is not held back by a frame.
    skipNextUpdate = false;
}

void cParticleSystemNode::SetModel(const char* modelName)
{
    particle.Set(modelName);
    instance.reset();
    if (particle)
    {
        instance = std::make_unique<cParticleSystemInstance>(&particle->GetDefinition());
    }
}

// Sets a length, not a rate: 3 on a 5 second sequence leaves 3 seconds from now, with particle
// motion unchanged. The next successful Play overwrites both values.
void cParticleSystemNode::SetAnimationSpeed(const char*, float value)
{
    if (instance)
    {
        instance->sequenceDuration = value;
        instance->remaining = value;
    }
}

cEmitterNode::cEmitterNode(cGameObject* nodeOwner, cParticleNodeHost* nodeHost)
    : cDefaultGraphicNode(nodeOwner), host(nodeHost)
{
}

// The data may go with the handle before the system: a system never touches
// its data when it is destroyed.
cEmitterNode::~cEmitterNode()
{
    effectName.clear();
    emitter.Release();
    system.reset();
}

// True only when a system exists, so callers may use system without another check.
bool cEmitterNode::Matches(const char* clipName) const
{
    return system && clipName != nullptr && system->GetName() == clipName;
}

float cEmitterNode::GetLength()
{
    return system ? system->duration * system->speed : 0.0f;
}

float cEmitterNode::GetTime()
{
    return system ? system->time : 0.0f;
}

void cEmitterNode::Play(const char* clipName)
{
    if (Matches(clipName))
    {
        system->Play(clipName);
    }
}

void cEmitterNode::SetMode(const char* clipName, int32_t value)
{
    if (Matches(clipName))
    {
        system->loop = value != 0;
    }
}

void cEmitterNode::Pause()
{
    if (system)
    {
        system->active = false;
    }
}

bool cEmitterNode::IsPlaying()
{
    return system && system->active;
}

bool cEmitterNode::IsPlayingNamed(const char* clipName)
{
    return IsPlaying() && Matches(clipName);
}

bool cEmitterNode::IsCurrent(const char* clipName)
{
    return Matches(clipName);
}

const std::string& cEmitterNode::GetCurrentName()
{
    return system ? system->GetName() : name;
}

bool cEmitterNode::GetLoop()
{
    return system && system->loop;
}

cEmitterSystem* cEmitterNode::GetEmitterSystem()
{
    return system.get();
}

void cEmitterNode::Draw()
{
    if (!system || !system->active || !cDirectXGraphics::IsAlive())
    {
        return;
    }
    // Update left the position in the ancestor's space, so that ancestor's matrix has to bring it
    // back to the world.
    if (attach && host != nullptr)
    {
        worldMatrix = host->GetAncestorWorldMatrix(ancestorLevel);
    }
    cDirectXGraphics::Instance()->SetWorldTransform(worldMatrix);
    system->Render();
}

void cEmitterNode::Update(float seconds)
{
    if (!skipNextUpdate && system)
    {
        if (host != nullptr)
        {
            const Matrix4 world = host->GetWorldMatrix();
            // With pure translations, an owner at x = 12 under an ancestor at x = 10 gives 2,
            // which Draw's matrix turns into 12 again.
            system->position =
                attach ? GetTranslationOf(world * host->GetAncestorInverseWorldMatrix(ancestorLevel))
                       : GetTranslationOf(world);
            system->Update(seconds, host->GetEffectiveColor());
        }
        else
        {
            system->position = Vector3();
            system->Update(seconds, ParticleColor());
        }
    }
    skipNextUpdate = false;
}

void cEmitterNode::SetAnimationSpeed(const char* clipName, float value)
{
    // A zero duration has no speed that would give the length asked for.
    if (Matches(clipName) && system->duration > 0.0f)
    {
        // The inverse of GetLength: a duration of 4 and a wanted length of 6 give speed 1.5, and 4
        // * 1.5 is 6 again.
        system->speed = value / system->duration;
    }
}

void cEmitterNode::SetEmitter(const char* resourceName)
{
    EmitterHandle replacement;
    replacement.Set(resourceName);
    // The system was built on the old handle's data, so it goes before that handle is overwritten.
    system.reset();
    emitter = replacement;
    const EmitterData* data = emitter ? emitter->GetData() : nullptr;
    if (data == nullptr)
    {
        return;
    }
    system = std::make_unique<cEmitterSystem>(data);
    system->loop = data->loop;
    system->effect.Set(effectName.c_str());
}

void cEmitterNode::SetEffectName(const std::string& effect)
{
    // Kept even without a system, because SetEmitter applies it to each system it creates.
    effectName = effect;
    if (system)
    {
        system->effect.Set(effectName.c_str());
    }
}
