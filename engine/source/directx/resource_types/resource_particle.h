#pragma once

// "particle": a particle-system definition read from a "psys" file into the
// one record the resource embeds; "emitter": emitter definitions, whose
// reader comes with the particle effects (until then an emitter loads
// nothing).

#include <string>

#include "engine/source/directx/particles/particle_system_def.h"
#include "engine/source/resource/resource.h"

class cResourceParticle : public cResource
{
public:
    cResourceParticle(const std::string& name, const ResourceSource& source);
    ~cResourceParticle() override;

    // Reads the source into the record; a second load reads over it.
    bool Load() override;
    // The record stays.
    void Unload() override {}
    void Register() override;
    void Unregister() override;
    std::string GetTypeName() override;

    static ResourceRegistry& Registry();
    // "particle", extension psys.
    static void RegisterType();

    const ParticleSystemDef& GetDefinition() const { return definition; }

private:
    ParticleSystemDef definition;
};

class cResourceEmitter : public cResource
{
public:
    cResourceEmitter(const std::string& name, const ResourceSource& source);
    ~cResourceEmitter() override;

    // Loads nothing until the emitter reader exists, and says so once.
    bool Load() override;
    void Unload() override {}
    void Register() override;
    void Unregister() override;
    std::string GetTypeName() override;

    static ResourceRegistry& Registry();
    // "emitter", extension emitter.
    static void RegisterType();
};

using ParticleHandle = ResourceHandle<cResourceParticle>;
using EmitterHandle = ResourceHandle<cResourceEmitter>;

cResource* NewResourceParticle(const std::string& name, const ResourceSource& source);
cResource* NewResourceEmitter(const std::string& name, const ResourceSource& source);
