// The renderer's nine resource types: the order and extension map they are
// registered with, the working effect type taking "fx" over, and the
// registries typed handles search.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/source/directx/geometry/model_data.h"
#include "engine/source/directx/resource_types/graphics_resource_types.h"
#include "engine/source/directx/resource_types/resource_particle.h"
#include "engine/source/directx/shader/effect_resources.h"
#include "engine/source/directx/text/resource_font.h"
#include "engine/source/directx/texture/texture_resources.h"
#include "engine/source/resource/resource_manager.h"

namespace
{

// Copies the extensions into strings, so that lists are compared by their text and order.
std::vector<std::string> Extensions(const GraphicsResourceType& type)
{
    return std::vector<std::string>(type.extensions.begin(), type.extensions.end());
}

// What the manager makes for a file of that extension: its type name and
// its class.
std::pair<std::string, std::type_index> MadeFor(const std::string& extension)
{
    // The caller owns what the manager creates, so the probe is deleted on return. The result
    // stays valid: the name is copied into a string, and a type_index refers to type information
    // that lives as long as the program.
    std::unique_ptr<cResource> made(
        cResourceManager::Instance()->CreateResourceByExtension(extension, "probe", ResourceSource()));
    // Applied to a reference to a polymorphic object, typeid gives the class that was really made,
    // not cResource.
    const cResource& resource = *made;
    return {made->GetTypeName(), std::type_index(typeid(resource))};
}

TEST(GraphicsResourceTypes, RegisteredInOrderWithTheirExtensions)
{
    struct Expected
    {
        const char* typeName;
        std::vector<std::string> extensions;
    };
    // Eight types in registration order; the ninth, the working effect, is kept out of this list
    // and checked on its own below. "font" claims no extension, so it can be made by type name
    // only.
    const std::vector<Expected> expected = {
        {"texture", {"gim", "bmp", "jpg", "png", "dds", "tga", "pvr"}},
        {"alpha_texture", {"aimg"}},
        {"font", {}},
        {"fx", {"fx"}},
        {"glsl", {"glsl"}},
        {"model", {"model"}},
        {"particle", {"psys"}},
        {"emitter", {"emitter"}},
    };
    const auto types = GraphicsResourceTypes();
    // Stops here on a different size, because the loop below indexes both lists with the same i.
    ASSERT_EQ(types.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(expected[i].typeName);
        EXPECT_STREQ(types[i].typeName, expected[i].typeName);
        EXPECT_EQ(Extensions(types[i]), expected[i].extensions);
    }
    for (const GraphicsResourceType& type : types)
    {
        EXPECT_NE(type.registerType, nullptr) << type.typeName;
    }
    // Entry 3 is "fx". It shares its name and extension with the working effect type and differs
    // in the function that registers it, which is what lets the later registration take its place.
    EXPECT_EQ(types[3].registerType, &cResourceNullEffect::RegisterType);
    EXPECT_EQ(ShaderEffectResourceType().registerType, &cResourceEffect::RegisterType);
    EXPECT_STREQ(ShaderEffectResourceType().typeName, "fx");
    EXPECT_EQ(Extensions(ShaderEffectResourceType()), std::vector<std::string>{"fx"});
}

TEST(GraphicsResourceTypes, ExtensionMapAndTheEffectTakeover)
{
    // Registers with the singleton manager that MadeFor asks, so this has to come before the first
    // lookup.
    RegisterGraphicsResourceTypes();
    struct Case
    {
        const char* extension;
        const char* typeName;
        std::type_index madeClass;
    };
    const Case cases[] = {
        {"gim", "texture", typeid(cResourceTexture)},
        {"bmp", "texture", typeid(cResourceTexture)},
        {"jpg", "texture", typeid(cResourceTexture)},
        {"png", "texture", typeid(cResourceTexture)},
        {"dds", "texture", typeid(cResourceTexture)},
        {"tga", "texture", typeid(cResourceTexture)},
        {"pvr", "texture", typeid(cResourceTexture)},
        {"aimg", "alpha_texture", typeid(cResourceAlphaTexture)},
        {"fx", "fx", typeid(cResourceNullEffect)},
        {"glsl", "glsl", typeid(cResourceGlsl)},
        {"model", "model", typeid(cResourceModel)},
        {"psys", "particle", typeid(cResourceParticle)},
        {"emitter", "emitter", typeid(cResourceEmitter)},
    };
    // Name and class are both compared, since the name "fx" alone would not tell the fallback
    // effect from the working one.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.extension);
        const auto made = MadeFor(c.extension);
        EXPECT_EQ(made.first, c.typeName);
        EXPECT_EQ(made.second, c.madeClass);
    }
    // An extension that no type claims still gives a resource, of the general type "data".
    EXPECT_EQ(MadeFor("unclaimed").first, "data");
    std::unique_ptr<cResource> font(
        cResourceManager::Instance()->CreateResource("font", "f", ResourceSource()));
    EXPECT_NE(dynamic_cast<cResourceFont*>(font.get()), nullptr);

    // Once the shaders work, the working effect type claims "fx" for every
    // resource made afterwards.
    RegisterShaderEffectResourceType();
    // Compares the class, because the type name is "fx" before and after the takeover. The table
    // above expects the fallback class, so it has to run before this registration.
    EXPECT_EQ(MadeFor("fx").second, std::type_index(typeid(cResourceEffect)));
    // Making a resource by type name is a second way in, and it has to lead to the new class as
    // well.
    std::unique_ptr<cResource> effect(
        cResourceManager::Instance()->CreateResource("fx", "e", ResourceSource()));
    EXPECT_NE(dynamic_cast<cResourceEffect*>(effect.get()), nullptr);
}

TEST(GraphicsResourceTypes, RegistriesReachTheirOwnTypesOnly)
{
    // The registries hand back the addresses of these local objects, so the test takes them out
    // again before they go out of scope.
    cResourceParticle particle("smoke", ResourceSource());
    cResourceEmitter emitter("sparks", ResourceSource());
    cResourceNullEffect nullEffect("water", ResourceSource());
    particle.Register();
    emitter.Register();
    nullEffect.Register();

    ParticleHandle particles;
    particles.Set("smoke");
    EXPECT_EQ(particles.Get(), &particle);
    EXPECT_TRUE(particle.IsLoaded()) << "the first reference loads (nothing to read: the record stays empty)";
    EXPECT_TRUE(particle.GetDefinition().colorKeys.empty());
    // Pointing the handle at another name gives up "smoke" even though the new name finds nothing,
    // so the particle's reference count is back to 0.
    particles.Set("sparks");
    EXPECT_FALSE(particles) << "an emitter is not a particle system";
    EXPECT_EQ(particle.GetReferenceCount(), 0);

    EmitterHandle emitters;
    emitters.Set("sparks");
    EXPECT_EQ(emitters.Get(), &emitter);
    EXPECT_TRUE(emitter.IsLoaded()) << "it loads nothing, and says so";
    // Lets go of the emitter while it is still registered and alive.
    emitters.Release();

    // The fallback effect sits in the base registry, which effect lookups
    // never search.
    EXPECT_EQ(cResource::Registry().Find("water"), &nullEffect);
    // "water" is registered at this point, so finding nothing here shows that the derived
    // registries do not fall back to the base one.
    EXPECT_EQ(cResourceParticle::Registry().Find("water"), nullptr);
    EXPECT_EQ(cResourceEmitter::Registry().Find("water"), nullptr);
    EffectHandle effects;
    effects.Set("water");
    EXPECT_FALSE(effects) << "effect handles stay empty without shaders";

    particle.Unregister();
    emitter.Unregister();
    nullEffect.Unregister();
    // Once unregistered, a name can no longer be found, although the object itself still exists.
    EXPECT_EQ(cResourceParticle::Registry().Find("smoke"), nullptr);
    EXPECT_EQ(cResourceEmitter::Registry().Find("sparks"), nullptr);
}

} // namespace
