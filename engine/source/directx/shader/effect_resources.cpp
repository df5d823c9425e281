/*
 * Connects the type names "fx" and "glsl" to resource classes. Each RegisterType gives the manager
 * a factory and a file extension; a cResourceEffect made that way turns its source's bytes into a
 * cDirectXShaderEffect in Load and owns it until Unload, the next successful Load or destruction.
 * The working and the null effect register under the same type name, so the order of those two
 * calls matters.
 */
#include "engine/source/directx/shader/effect_resources.h"

#include <new>

#include "engine/source/resource/resource_manager.h"
#include "engine/sources/win32/streams/stream.h"

cResourceEffect::~cResourceEffect()
{
    delete effect;
}

bool cResourceEffect::Load()
{
    cMemoryStream bytes;
    if (!source.ReadAll(bytes))
    {
        return false;
    }
    // The old effect goes only after the new bytes have been read, so a failed read leaves the
    // previous effect in place.
    delete effect;
    // True here means the bytes were read, not that the effect built;
    // cDirectXShaderEffect::IsUsable answers that.
    effect = new cDirectXShaderEffect(bytes, name);
    return true;
}

void cResourceEffect::Unload()
{
    delete effect;
    effect = nullptr;
}

void cResourceEffect::Register()
{
    Registry().Enter(this);
}

void cResourceEffect::Unregister()
{
    if (Registry().GetCount() == 0 || cResourceManager::IsShuttingDown())
    {
        return;
    }
    Registry().Remove(this);
}

std::string cResourceEffect::GetTypeName()
{
    return "fx";
}

ResourceRegistry& cResourceEffect::Registry()
{
    // Never destroyed: groups unregister at exit in any order.
    static ResourceRegistry* registry = new ResourceRegistry;
    return *registry;
}

void cResourceEffect::RegisterType()
{
    cResourceManager::Instance()->RegisterType("fx", &NewResourceEffect);
    cResourceManager::Instance()->RegisterExtension("fx", "fx");
}

bool cResourceNullEffect::Load()
{
    return true;
}

void cResourceNullEffect::Unload() {}

std::string cResourceNullEffect::GetTypeName()
{
    return "fx";
}

void cResourceNullEffect::RegisterType()
{
    cResourceManager::Instance()->RegisterType("fx", &NewResourceNullEffect);
    cResourceManager::Instance()->RegisterExtension("fx", "fx");
}

bool cResourceGlsl::Load()
{
    return true;
}

void cResourceGlsl::Unload() {}

std::string cResourceGlsl::GetTypeName()
{
    return "glsl";
}

void cResourceGlsl::RegisterType()
{
    cResourceManager::Instance()->RegisterType("glsl", &NewResourceGlsl);
    cResourceManager::Instance()->RegisterExtension("glsl", "glsl");
}

cResource* NewResourceEffect(const std::string& name, const ResourceSource& source)
{
    // Without memory this answers null instead of throwing.
    return new (std::nothrow) cResourceEffect(name, source);
}

cResource* NewResourceNullEffect(const std::string& name, const ResourceSource& source)
{
    return new (std::nothrow) cResourceNullEffect(name, source);
}

cResource* NewResourceGlsl(const std::string& name, const ResourceSource& source)
{
    return new (std::nothrow) cResourceGlsl(name, source);
}
