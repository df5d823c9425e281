#pragma once

// The graphic nodes of the particle effects: the particle-system node owns
// one particle-system instance built from a "particle" resource, the emitter
// node one emitter system built from an "emitter" resource. Both skip their
// first update, so a freshly built object is drawn in its start state.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/source/directx/node/graphic_node.h"
#include "engine/source/directx/resource_types/resource_particle.h"
#include "engine/source/particles/psystem/particle_system_instance.h"
#include "engine/source/particles/system/emitter_system.h"

class cParticleNodeHost;

class cParticleSystemNode : public cDefaultGraphicNode
{
public:
    // host may be null: the owner then counts as at the origin.
    cParticleSystemNode(cGameObject* nodeOwner, cParticleNodeHost* nodeHost);
    ~cParticleSystemNode() override;

    float GetLength() override;
    float GetTime() override;
    void Play(const char* clipName) override;
    void SetMode(const char* clipName, int32_t value) override;
    void Pause() override;
    bool IsPlaying() override;
    bool GetLoop() override;
    cParticleSystemInstance* GetParticleSystem() override;
    void Draw() override;
    void Update(float seconds) override;
    void SetModel(const char* modelName) override;
    void SetAnimationSpeed(const char* clipName, float value) override;

    std::unique_ptr<cParticleSystemInstance> instance;
    ParticleHandle particle;
    // Non-zero: bursts spread over the parent object's geometry.
    int32_t emitFromParent = 0;
    bool skipNextUpdate = true;

private:
    cParticleNodeHost* host;
};

class cEmitterNode : public cDefaultGraphicNode
{
public:
    // host may be null: the owner then counts as at the origin and white.
    cEmitterNode(cGameObject* nodeOwner, cParticleNodeHost* nodeHost);
    ~cEmitterNode() override;

    float GetLength() override;
    float GetTime() override;
    void Play(const char* clipName) override;
    void SetMode(const char* clipName, int32_t value) override;
    void Pause() override;
    bool IsPlaying() override;
    bool IsPlayingNamed(const char* clipName) override;
    bool IsCurrent(const char* clipName) override;
    const std::string& GetCurrentName() override;
    bool GetLoop() override;
    cEmitterSystem* GetEmitterSystem() override;
    void Draw() override;
    void Update(float seconds) override;
    void SetAnimationSpeed(const char* clipName, float value) override;

    // The owner's "emitter" setting: the resource by name and a new system
    // from its data (none when it holds none), with the data's loop flag
    // and the node's effect.
    void SetEmitter(const char* resourceName);
    // The owner's "shader" setting.
    void SetEffectName(const std::string& effect);

    std::unique_ptr<cEmitterSystem> system;
    EmitterHandle emitter;
    bool skipNextUpdate = true;
    Matrix4 worldMatrix;
    std::string effectName = "default_color_attr";
    // Simulated in the space of the ancestor `ancestorLevel` parents up.
    bool attach = false;
    int32_t ancestorLevel = 0;

private:
    bool Matches(const char* clipName) const;

    cParticleNodeHost* host;
};
