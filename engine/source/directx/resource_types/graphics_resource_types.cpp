#include "engine/source/directx/resource_types/graphics_resource_types.h"

#include <atomic>
#include <mutex>
#include <new>
#include <set>
#include <span>

#include "engine/source/directx/geometry/model_data.h"
#include "engine/source/directx/resource_types/resource_particle.h"
#include "engine/source/directx/text/resource_font.h"
#include "engine/source/log/log.h"
#include "engine/source/resource/resource_manager.h"

namespace
{

// Placeholder factories, one per entry, since a factory gets no type.
template <size_t Index>
cResource* NewPlaceholder(const std::string& name, const ResourceSource& source);

// The working effect entry sits after the eight of construction.
constexpr size_t kShaderEffectIndex = 8;

const std::vector<GraphicsResourceType>& AllTypes()
{
    // Placeholders until their classes exist: the texture kinds and both
    // effect types come with the textures and effects.
    static const std::vector<GraphicsResourceType> types = {
        {"texture", {"gim", "bmp", "jpg", "png", "dds", "tga", "pvr"}, nullptr, "cResourceTexture"},
        {"alpha_texture", {"aimg"}, nullptr, "cResourceAlphaTexture"},
        {"font", {}, &cResourceFont::RegisterType, nullptr},
        {"fx", {"fx"}, nullptr, "cResourceNullEffect"},
        {"glsl", {"glsl"}, nullptr, "cResourceGlsl"},
        {"model", {"model"}, &cResourceModel::RegisterType, nullptr},
        {"particle", {"psys"}, &cResourceParticle::RegisterType, nullptr},
        {"emitter", {"emitter"}, &cResourceEmitter::RegisterType, nullptr},
        {"fx", {"fx"}, nullptr, "cResourceEffect"},
    };
    return types;
}

template <size_t Index>
cResource* NewPlaceholder(const std::string& name, const ResourceSource& source)
{
    return new (std::nothrow) cPlaceholderResource(name, source, AllTypes()[Index]);
}

ResourceFactory PlaceholderFactory(const GraphicsResourceType& type)
{
    static constexpr ResourceFactory factories[] = {
        &NewPlaceholder<0>, &NewPlaceholder<1>, &NewPlaceholder<2>, &NewPlaceholder<3>, &NewPlaceholder<4>,
        &NewPlaceholder<5>, &NewPlaceholder<6>, &NewPlaceholder<7>, &NewPlaceholder<8>,
    };
    const std::vector<GraphicsResourceType>& types = AllTypes();
    static_assert(std::size(factories) == kShaderEffectIndex + 1);
    // Placeholders are known by their place in the table.
    if (&type < types.data() || &type >= types.data() + types.size())
    {
        return nullptr;
    }
    const size_t index = static_cast<size_t>(&type - types.data());
    return index < std::size(factories) ? factories[index] : nullptr;
}

} // namespace

std::span<const GraphicsResourceType> GraphicsResourceTypes()
{
    return std::span<const GraphicsResourceType>(AllTypes().data(), kShaderEffectIndex);
}

const GraphicsResourceType& ShaderEffectResourceType()
{
    return AllTypes()[kShaderEffectIndex];
}

void RegisterGraphicsResourceType(const GraphicsResourceType& type)
{
    cResourceManager* manager = cResourceManager::Instance();
    if (type.registerType != nullptr)
    {
        type.registerType();
    }
    else
    {
        const ResourceFactory factory = PlaceholderFactory(type);
        if (factory == nullptr)
        {
            return;
        }
        manager->RegisterType(type.typeName, factory);
    }
    // The table owns the extensions, whichever class makes the resources.
    for (const char* extension : type.extensions)
    {
        manager->RegisterExtension(extension, type.typeName);
    }
}

void RegisterGraphicsResourceTypes()
{
    for (const GraphicsResourceType& type : GraphicsResourceTypes())
    {
        RegisterGraphicsResourceType(type);
    }
}

void RegisterShaderEffectResourceType()
{
    RegisterGraphicsResourceType(ShaderEffectResourceType());
}

cPlaceholderResource::cPlaceholderResource(const std::string& resourceName,
                                           const ResourceSource& resourceSource,
                                           const GraphicsResourceType& resourceKind)
    : cResource(resourceName, resourceSource), kind(resourceKind)
{
}

bool cPlaceholderResource::Load()
{
    static std::mutex mutex;
    static std::set<const GraphicsResourceType*> said;
    bool first = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        first = said.insert(&kind).second;
    }
    if (first)
    {
        LOGF(1, "Resource ['%s'] of type \"%s\" loads nothing: %s is not written yet", name.c_str(),
             kind.typeName, kind.placeholderFor != nullptr ? kind.placeholderFor : kind.typeName);
    }
    return true;
}

std::string cPlaceholderResource::GetTypeName()
{
    return kind.typeName;
}
