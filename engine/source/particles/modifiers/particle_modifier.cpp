/*
 * Keeps a modifier's channel and kind as integer codes and accepts a random slot only from 0 to
 * kStoredRandomValues - 1, leaving the old slot on refusal.
 */
#include "engine/source/particles/modifiers/particle_modifier.h"

#include "engine/source/particles/modifiers/modifier_curves.h"

cParticleModifier::cParticleModifier(ParticleChannel channel, ModifierKind modifierKind, bool alternative)
    : property(static_cast<int32_t>(channel)), kind(static_cast<int32_t>(modifierKind)),
      isAlternative(alternative)
{
}

cParticleModifier::~cParticleModifier() = default;

bool cParticleModifier::SetRandomSlot(int32_t slot)
{
    if (slot < 0 || slot >= kStoredRandomValues)
    {
        return false;
    }
    randomSlot = slot;
    return true;
}
