/*
 * Keeps the table of resource types and passes its entries to the resource manager. The first
 * eight are registered together; the ninth has a call of its own and shares its type name and
 * extension with the fourth, so it must be registered after them to take over.
 */
#include "engine/source/directx/resource_types/graphics_resource_types.h"

#include <span>

#include "engine/source/directx/geometry/model_data.h"
#include "engine/source/directx/resource_types/resource_particle.h"
#include "engine/source/directx/shader/effect_resources.h"
#include "engine/source/directx/text/resource_font.h"
#include "engine/source/directx/texture/texture_resources.h"
#include "engine/source/resource/resource_manager.h"

namespace
{

// The working effect entry sits after the eight of construction.
constexpr size_t kShaderEffectIndex = 8;

const std::vector<GraphicsResourceType>& AllTypes()
{
    // Built on first use and kept until exit, so the span and the reference handed out below stay
    // valid. An entry inserted before the last one moves it away from kShaderEffectIndex, which
    // must then change too.
    static const std::vector<GraphicsResourceType> types = {
        {"texture", {"gim", "bmp", "jpg", "png", "dds", "tga", "pvr"}, &cResourceTexture::RegisterType},
        {"alpha_texture", {"aimg"}, &cResourceAlphaTexture::RegisterType},
        {"font", {}, &cResourceFont::RegisterType},
        {"fx", {"fx"}, &cResourceNullEffect::RegisterType},
        {"glsl", {"glsl"}, &cResourceGlsl::RegisterType},
        {"model", {"model"}, &cResourceModel::RegisterType},
        {"particle", {"psys"}, &cResourceParticle::RegisterType},
        {"emitter", {"emitter"}, &cResourceEmitter::RegisterType},
        {"fx", {"fx"}, &cResourceEffect::RegisterType},
    };
    return types;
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
    // An entry without a function is skipped whole, its extensions included.
    if (type.registerType == nullptr)
    {
        return;
    }
    type.registerType();
    // The table owns the extensions, whichever class makes the resources.
    cResourceManager* manager = cResourceManager::Instance();
    // For "font" the list is empty, so no extension is claimed for it here.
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
