#pragma once

// The renderer's nine resource types, registered with the resource manager
// in a fixed order: a later registration of a type or an extension replaces
// an earlier one, so the working "fx" type registered once shaders are
// known to work takes over from the fallback.

#include <span>
#include <string>
#include <vector>

#include "engine/source/resource/resource.h"

struct GraphicsResourceType
{
    const char* typeName;
    // Lower case, without the dot, in the order they are claimed.
    std::vector<const char*> extensions;
    // The class's own registration.
    void (*registerType)();
};

// The eight types the renderer registers at construction, in order:
// texture, alpha_texture, font, the fallback "fx", glsl, model, particle,
// emitter.
std::span<const GraphicsResourceType> GraphicsResourceTypes();
// The working "fx" type, registered once the shader versions suffice.
const GraphicsResourceType& ShaderEffectResourceType();

// Called by the renderer's constructor.
void RegisterGraphicsResourceTypes();
// Called when the shaders are enabled.
void RegisterShaderEffectResourceType();

// Registers one entry of the two lists above: its class's RegisterType,
// then the entry's extensions.
void RegisterGraphicsResourceType(const GraphicsResourceType& type);
