#pragma once

// "particle": a particle-system definition read from a "psys" file into the
// one record the resource embeds; "emitter": the emitter definitions of an
// effect read from an "emitter" file.

#include <memory>
#include <string>

#include "engine/source/directx/particles/particle_system_def.h"
#include "engine/source/particles/emitter/emitter_data.h"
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

    // Reads the source into new data that replaces the old. A damaged file
    // leaves the resource without data (the reader logs why), so no emitter
    // system is built from it.
    bool Load() override;
    // Drops the data.
    void Unload() override;
    void Register() override;
    void Unregister() override;
    std::string GetTypeName() override;

    static ResourceRegistry& Registry();
    // "emitter", extension emitter.
    static void RegisterType();

    // Null before loading, after a failed load and after Unload.
    const EmitterData* GetData() const { return data.get(); }

private:
    std::unique_ptr<EmitterData> data;
};

using ParticleHandle = ResourceHandle<cResourceParticle>;
using EmitterHandle = ResourceHandle<cResourceEmitter>;

cResource* NewResourceParticle(const std::string& name, const ResourceSource& source);
cResource* NewResourceEmitter(const std::string& name, const ResourceSource& source);
