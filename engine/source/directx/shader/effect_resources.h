#pragma once

// The effect resource types: "fx" as a working effect, "fx" as the fallback
// that loads nothing (no shaders), and "glsl", which nothing uses.

#include <string>

#include "engine/source/directx/shader/directx_shader_effect.h"
#include "engine/source/resource/resource.h"

class cResourceEffect : public cResource
{
public:
    using cResource::cResource;
    ~cResourceEffect() override;

    bool Load() override;
    void Unload() override;
    void Register() override;
    void Unregister() override;
    std::string GetTypeName() override;

    // Null before loading or when nothing was built.
    cDirectXShaderEffect* GetEffect() const { return effect; }

    static ResourceRegistry& Registry();
    // Type "fx", extension fx: takes over from the fallback.
    static void RegisterType();

private:
    cDirectXShaderEffect* effect = nullptr;
};

// "fx" without shader support: loads nothing and stays in the base
// registry, so effect handles set by its names stay empty.
class cResourceNullEffect : public cResource
{
public:
    using cResource::cResource;

    bool Load() override;
    void Unload() override;
    std::string GetTypeName() override;

    static void RegisterType();
};

class cResourceGlsl : public cResource
{
public:
    using cResource::cResource;

    bool Load() override;
    void Unload() override;
    std::string GetTypeName() override;

    // Type "glsl", extension glsl.
    static void RegisterType();
};

cResource* NewResourceEffect(const std::string& name, const ResourceSource& source);
cResource* NewResourceNullEffect(const std::string& name, const ResourceSource& source);
cResource* NewResourceGlsl(const std::string& name, const ResourceSource& source);

using EffectHandle = ResourceHandle<cResourceEffect>;
