#pragma once

// The registry through which the emitter file reader creates a modifier
// from the kind and property codes stored in the file, and the factory of
// every modifier class.

#include <cstdint>
#include <map>
#include <memory>

#include "engine/source/core/singleton.h"
#include "engine/source/particles/modifiers/particle_modifier.h"

using ModifierFactory = std::unique_ptr<cParticleModifier> (*)(bool isAlternative);

class cModifierRegistry : public cSingletonOf<cModifierRegistry>
{
public:
    ~cModifierRegistry() override;

    // A new modifier of the kind and property with the flag, slot 0, index
    // -1 and no keys; null when either code has no class.
    std::unique_ptr<cParticleModifier> Create(int32_t kind, int32_t property, bool isAlternative) const;

private:
    friend class cSingletonOf<cModifierRegistry>;
    cModifierRegistry();

    // kind -> property -> factory.
    std::map<int32_t, std::map<int32_t, ModifierFactory>> factories;
};

// CreateOffsetCurveModifier ... CreateSpawnBoxParticleJitterCurveModifier.
#define PARTICLE_MODIFIER_FACTORY(channel, kind)                                                             \
    std::unique_ptr<cParticleModifier> Create##channel##kind##Modifier(bool isAlternative);
#define PARTICLE_MODIFIER_FACTORIES(channel) MODIFIER_KIND_LIST(PARTICLE_MODIFIER_FACTORY, channel)
PARTICLE_CHANNEL_LIST(PARTICLE_MODIFIER_FACTORIES)
#undef PARTICLE_MODIFIER_FACTORIES
#undef PARTICLE_MODIFIER_FACTORY
