/*
 * Two resource classes that read their whole source into memory and parse it, one into a particle
 * definition and one into emitter data. Each class has its own registry, and its RegisterType
 * gives the manager a factory function and an extension. They differ when parsing fails: the
 * particle resource keeps its previous record, the emitter resource drops its data.
 */
#include "engine/source/directx/resource_types/resource_particle.h"

#include <memory>
#include <new>
#include <utility>

#include "engine/source/log/log.h"
#include "engine/source/resource/resource_manager.h"
#include "engine/sources/win32/streams/stream.h"

namespace
{

// Groups unregister at exit, in any order: the registries are never destroyed.
ResourceRegistry& NewRegistry()
{
    return *new ResourceRegistry;
}

void Unregister(ResourceRegistry& registry, cResource* resource)
{
    // During shutdown the removal is skipped, as is a search through a registry that holds
    // nothing.
    if (registry.GetCount() == 0 || IsResourceSystemShuttingDown())
    {
        return;
    }
    registry.Remove(resource);
}

} // namespace

cResourceParticle::cResourceParticle(const std::string& resourceName, const ResourceSource& resourceSource)
    : cResource(resourceName, resourceSource)
{
}

cResourceParticle::~cResourceParticle() = default;

bool cResourceParticle::Load()
{
    cMemoryStream bytes;
    if (!source.ReadAll(bytes))
    {
        return false;
    }
    // The definition is assigned only if the parse succeeds, so on false it still holds what the
    // last good load put there.
    return definition.Read(bytes.GetData(), bytes.GetSize(), name.c_str());
}

void cResourceParticle::Register()
{
    Registry().Enter(this);
}

// The leading :: is needed because inside the class the member of the same name hides the helper
// function.
void cResourceParticle::Unregister()
{
    ::Unregister(Registry(), this);
}

std::string cResourceParticle::GetTypeName()
{
    return "particle";
}

ResourceRegistry& cResourceParticle::Registry()
{
    // The static reference makes NewRegistry run once for this class; the emitter class has its
    // own static and so a separate registry.
    static ResourceRegistry& registry = NewRegistry();
    return registry;
}

void cResourceParticle::RegisterType()
{
    cResourceManager* manager = cResourceManager::Instance();
    manager->RegisterType("particle", &NewResourceParticle);
    manager->RegisterExtension("psys", "particle");
}

cResourceEmitter::cResourceEmitter(const std::string& resourceName, const ResourceSource& resourceSource)
    : cResource(resourceName, resourceSource)
{
}

cResourceEmitter::~cResourceEmitter() = default;

bool cResourceEmitter::Load()
{
    cMemoryStream bytes;
    if (!source.ReadAll(bytes))
    {
        return false;
    }
    auto read = std::make_unique<EmitterData>();
    const bool readWhole = read->Read(bytes, name.c_str());
    // The old data goes whether or not the parse succeeded, so a pointer taken from GetData before
    // this point must not be used afterwards.
    data.reset();
    if (readWhole)
    {
        data = std::move(read);
    }
    return readWhole;
}

void cResourceEmitter::Unload()
{
    data.reset();
}

void cResourceEmitter::Register()
{
    Registry().Enter(this);
}

void cResourceEmitter::Unregister()
{
    ::Unregister(Registry(), this);
}

std::string cResourceEmitter::GetTypeName()
{
    return "emitter";
}

ResourceRegistry& cResourceEmitter::Registry()
{
    static ResourceRegistry& registry = NewRegistry();
    return registry;
}

void cResourceEmitter::RegisterType()
{
    cResourceManager* manager = cResourceManager::Instance();
    manager->RegisterType("emitter", &NewResourceEmitter);
    manager->RegisterExtension("emitter", "emitter");
}

cResource* NewResourceParticle(const std::string& name, const ResourceSource& source)
{
    // If memory for the object cannot be allocated the result is null and not an exception, so the
    // caller has to check it.
    return new (std::nothrow) cResourceParticle(name, source);
}

cResource* NewResourceEmitter(const std::string& name, const ResourceSource& source)
{
    return new (std::nothrow) cResourceEmitter(name, source);
}
