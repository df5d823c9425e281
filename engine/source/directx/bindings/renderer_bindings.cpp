/*
 * Connects the renderer's geometry, post-effect and text code to named texture and effect
 * resources through small adapter classes. Acquiring looks a name up in a registry, takes a
 * reference and gives it back again if the resource has nothing usable; releasing drops that one
 * reference. Geometry receives bare textures, so a locked map leads from each texture back to its
 * resource, while an effect adapter carries its resource itself. InstallRendererBindings hands the
 * adapters and two plain functions to the renderer.
 */
#include "engine/source/directx/bindings/renderer_bindings.h"

#include <map>
#include <mutex>
#include <new>
#include <vector>

#include "engine/source/directx/device/device_block.h"
#include "engine/source/directx/device/directx_graphics.h"
#include "engine/source/directx/geometry/geometry_resources.h"
#include "engine/source/directx/overlay/effect_quad_buffer.h"
#include "engine/source/directx/shader/effect_resources.h"
#include "engine/source/directx/text_draw/graphics_text.h"
#include "engine/source/directx/texture/texture_resources.h"
#include "engine/source/math/matrix4.h"

namespace
{

// A geometry's view of an effect resource it holds one reference to.
class cResourceGeometryEffect : public cGeometryEffect
{
public:
    // Adds no reference: it takes over the one from AcquireEffectResource, and ReleaseEffect gives
    // it back.
    explicit cResourceGeometryEffect(cResourceEffect* resource) : owner(resource) {}

    void SetColor(float red, float green, float blue, float alpha) override
    {
        Effect()->SetColor(red, green, blue, alpha);
    }
    void SetTexture(uint32_t index, cDirectXTexture* texture) override
    {
        Effect()->SetTexture(index, texture);
    }
    bool NextPass() override { return Effect()->NextPass(); }
    bool IsUsable() override { return Effect()->IsUsable(); }
    bool End() override { return Effect()->End(); }
    bool SetMatrixArray(const char* name, const Matrix4* matrices, uint32_t count) override
    {
        // The parameter is looked up by name at each call. An effect without it yields false
        // before any matrix is converted.
        const EffectParam parameter = Effect()->GetParameter(name);
        if (!parameter.IsValid())
        {
            return false;
        }
        std::vector<gfx::Matrix> converted;
        converted.reserve(count);
        for (uint32_t i = 0; i < count; ++i)
        {
            converted.push_back(ToDeviceMatrix(matrices[i]));
        }
        return parameter.SetMatrixArray(converted.data(), converted.size());
    }

    cResourceEffect* GetOwner() const { return owner; }

private:
    // Asked of the resource at each call, so the adapter works with the effect the resource holds
    // at that moment. AcquireEffectResource has checked that there is one before an adapter is
    // made.
    cDirectXShaderEffect* Effect() const { return owner->GetEffect(); }

    cResourceEffect* owner;
};

// Takes a reference to the effect resource of that name; null (and no
// reference) when there is none or its effect did not build, so geometry
// draws through fixed function instead of drawing nothing.
cResourceEffect* AcquireEffectResource(const std::string& name)
{
    // An entry of another resource type under this name fails the cast and counts as not found.
    auto* resource = dynamic_cast<cResourceEffect*>(cResourceEffect::Registry().Find(name));
    if (resource == nullptr)
    {
        return nullptr;
    }
    // The reference is taken before the effect is examined, so the failure branch below must give
    // it back.
    AddRefResource(resource);
    if (resource->GetEffect() == nullptr || !resource->GetEffect()->IsUsable())
    {
        ReleaseResource(resource);
        return nullptr;
    }
    return resource;
}

// Sub-meshes hold the resource's own texture object, which a reload keeps;
// the resource behind each held texture is remembered for the release.
class cResourceGeometryResources : public cGeometryResources
{
public:
    cDirectXTexture* AcquireTexture(const std::string& resourceName) override
    {
        auto* resource = dynamic_cast<cResourceITexture*>(cResourceITexture::Registry().Find(resourceName));
        if (resource == nullptr)
        {
            return nullptr;
        }
        AddRefResource(resource);
        cDirectXTexture* texture = resource->GetTexture();
        if (texture == nullptr)
        {
            ReleaseResource(resource);
            return nullptr;
        }
        // The mutex guards the map alone; the calls on the resource above are made without it.
        std::lock_guard<std::mutex> lock(mutex);
        // A texture seen for the first time gets an entry with count 0. Acquired twice it stands
        // at 2, with two references on the resource; the first release brings it to 1 and the
        // second removes the entry.
        HeldTexture& held = byTexture[texture];
        held.resource = resource;
        ++held.count;
        return texture;
    }

    void ReleaseTexture(cDirectXTexture* texture) override
    {
        cResourceITexture* resource = nullptr;
        {
            // The inner block ends the lock before ReleaseResource runs, so the mutex is not held
            // while a resource may be going away.
            std::lock_guard<std::mutex> lock(mutex);
            const auto found = byTexture.find(texture);
            // A texture that did not come from AcquireTexture, or was already fully released, is
            // ignored.
            if (found == byTexture.end())
            {
                return;
            }
            resource = found->second.resource;
            if (--found->second.count <= 0)
            {
                byTexture.erase(found);
            }
        }
        ReleaseResource(resource);
    }

    cGeometryEffect* AcquireEffect(const std::string& resourceName) override
    {
        cResourceEffect* resource = AcquireEffectResource(resourceName);
        if (resource == nullptr)
        {
            return nullptr;
        }
        auto* adapter = new (std::nothrow) cResourceGeometryEffect(resource);
        if (adapter == nullptr)
        {
            // Without an adapter nobody could release the reference later, so it is returned here
            // and the caller gets null.
            ReleaseResource(resource);
        }
        return adapter;
    }

    void ReleaseEffect(cGeometryEffect* effect) override
    {
        auto* adapter = dynamic_cast<cResourceGeometryEffect*>(effect);
        if (adapter == nullptr)
        {
            return;
        }
        // The owner is read from the adapter, so the release comes before the delete.
        ReleaseResource(adapter->GetOwner());
        delete adapter;
    }

private:
    struct HeldTexture
    {
        cResourceITexture* resource = nullptr;
        int count = 0;
    };

    std::mutex mutex;
    std::map<const cDirectXTexture*, HeldTexture> byTexture;
};

// Null for a null resource or one of another type, since dynamic_cast passes null through. The
// methods below rely on this instead of testing their argument.
cDirectXShaderEffect* ShaderOf(cResource* resource)
{
    auto* effect = dynamic_cast<cResourceEffect*>(resource);
    return effect != nullptr ? effect->GetEffect() : nullptr;
}

class cResourcePostEffectAccess : public cPostEffectAccess
{
public:
    // The reference goes to the caller together with the pointer.
    cResource* Acquire(const std::string& name) override { return AcquireEffectResource(name); }

    int GetPassCount(cResource* effect) override
    {
        cDirectXShaderEffect* shader = ShaderOf(effect);
        return shader != nullptr ? static_cast<int>(shader->GetPassCount()) : 0;
    }

    float GetPassAnnotation(cResource* effect, int pass, const char* name, float fallback) override
    {
        cDirectXShaderEffect* shader = ShaderOf(effect);
        // A negative pass must stop here: cast to uint32_t, -1 would ask for pass 4294967295.
        if (shader == nullptr || pass < 0)
        {
            return fallback;
        }
        float value = fallback;
        const EffectParam annotation = shader->GetPassAnnotation(static_cast<uint32_t>(pass), name);
        // The fallback is named again because a failed GetFloat may have changed value.
        return annotation.IsValid() && annotation.GetFloat(value) ? value : fallback;
    }

    void SetTexture(cResource* effect, int index, cDirectXTexture* texture) override
    {
        cDirectXShaderEffect* shader = ShaderOf(effect);
        if (shader != nullptr && index >= 0)
        {
            shader->SetTexture(static_cast<uint32_t>(index), texture);
        }
    }

    void SetColor(cResource* effect, float red, float green, float blue, float alpha) override
    {
        if (cDirectXShaderEffect* shader = ShaderOf(effect))
        {
            shader->SetColor(red, green, blue, alpha);
        }
    }

    bool NextPass(cResource* effect) override
    {
        cDirectXShaderEffect* shader = ShaderOf(effect);
        return shader != nullptr && shader->NextPass();
    }
};

// Takes no reference, so the font must keep its resource for as long as it uses the texture.
cDirectXTexture* ResolveFontTexture(cResource* textureResource)
{
    auto* texture = dynamic_cast<cResourceITexture*>(textureResource);
    return texture != nullptr ? texture->GetTexture() : nullptr;
}

// Never destroyed: geometries and chains may release at exit in any order.
cResourceGeometryResources* GeometryResources()
{
    static cResourceGeometryResources* resources = new cResourceGeometryResources;
    return resources;
}

} // namespace

void InstallRendererBindings()
{
    // Function statics are made once, so a repeated call installs the same objects again.
    static cResourcePostEffectAccess* postEffectAccess = new cResourcePostEffectAccess;
    SetGeometryResources(GeometryResources());
    SetPostEffectAccess(postEffectAccess);
    SetTextTextureResolver(&ResolveFontTexture);
    // Runs when DefaultTextureFormat changes, which can happen as early as
    // cDirectXGraphics::Create.
    SetTextureReloadHook(&cResourceITexture::ReloadAll);
}
