#pragma once

// The renderer's nine resource types, registered with the resource manager
// in a fixed order: a later registration of a type or an extension replaces
// an earlier one, so the working "fx" type registered once shaders are
// known to work takes over from the fallback.
//
// Types whose classes are not written yet are registered through
// placeholders: they claim their type name and extensions, enter the base
// registry (so no typed handle finds them), load nothing and say so in the
// log. Each placeholder is replaced by pointing its entry's registerType at
// the real class's RegisterType.

#include <span>
#include <string>
#include <vector>

#include "engine/source/resource/resource.h"

struct GraphicsResourceType
{
    const char* typeName;
    // Lower case, without the dot, in the order they are claimed.
    std::vector<const char*> extensions;
    // The class's own registration; null: registered as a placeholder.
    void (*registerType)();
    // What the placeholder stands for, for the log.
    const char* placeholderFor;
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

// Registers one entry of the two lists above: its class's RegisterType, or
// the placeholder under its type name and extensions.
void RegisterGraphicsResourceType(const GraphicsResourceType& type);

// A resource of a type whose class is not written yet.
class cPlaceholderResource : public cResource
{
public:
    cPlaceholderResource(const std::string& name, const ResourceSource& source,
                         const GraphicsResourceType& kind);

    // Nothing is loaded; the first load of each type says so in the log.
    bool Load() override;
    void Unload() override {}
    std::string GetTypeName() override;

    const GraphicsResourceType& GetKind() const { return kind; }

private:
    const GraphicsResourceType& kind;
};
