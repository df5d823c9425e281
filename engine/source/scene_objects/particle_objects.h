#pragma once

// "psystem" and "emitter": scene objects around the particle-system node and
// the emitter node, which read the owner's place, colour and parent through
// the host the object gives them.

#include <cstdint>
#include <string>

#include "engine/source/particles/nodes/particle_node_host.h"
#include "engine/source/particles/nodes/particle_nodes.h"
#include "engine/source/scene/game_object.h"

// The owner object as the particle nodes see it.
class cParticleObjectHost : public cParticleNodeHost
{
public:
    explicit cParticleObjectHost(cGameObject* hostOwner) : owner(hostOwner) {}

    Matrix4 GetWorldMatrix() override;
    ParticleColor GetEffectiveColor() override;
    Matrix4 GetAncestorWorldMatrix(int32_t levels) override;
    Matrix4 GetAncestorInverseWorldMatrix(int32_t levels) override;
    cGeometry* GetParentGeometry() override;

private:
    // The owner for 0; the topmost object when the chain is shorter.
    cGameObject* Ancestor(int32_t levels) const;

    cGameObject* owner;
};

class cPSystemObject : public cGameObject
{
public:
    cPSystemObject(const std::string& objectName, cGameObject* parent);
    ~cPSystemObject() override;

    const char* GetTypeName() const override;

    cParticleObjectHost host{this};
    cParticleSystemNode* node;

private:
    int SetParticles(intptr_t value);
    int SetEmitMode(intptr_t value);
};

class cEmitterObject : public cGameObject
{
public:
    cEmitterObject(const std::string& objectName, cGameObject* parent);
    ~cEmitterObject() override;

    void OnCreated() override;
    const char* GetTypeName() const override;

    cParticleObjectHost host{this};
    cEmitterNode* node;

private:
    int SetEmitterName(intptr_t value);
    int SetShaderName(intptr_t value);
};
