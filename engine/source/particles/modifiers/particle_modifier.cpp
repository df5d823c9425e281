#include "engine/source/particles/modifiers/particle_modifier.h"

#include "engine/source/math/packed_color.h"
#include "engine/source/particles/modifiers/modifier_curves.h"

ParticleColor UnpackArgb(uint32_t argb)
{
    ParticleColor color;
    color.alpha = static_cast<float>((argb >> 24) & 0xFF) / 255.0f;
    color.red = static_cast<float>((argb >> 16) & 0xFF) / 255.0f;
    color.green = static_cast<float>((argb >> 8) & 0xFF) / 255.0f;
    color.blue = static_cast<float>(argb & 0xFF) / 255.0f;
    return color;
}

ParticleColor LerpColorQuantized(const ParticleColor& from, const ParticleColor& to, float f)
{
    const float red = from.red + f * (to.red - from.red);
    const float green = from.green + f * (to.green - from.green);
    const float blue = from.blue + f * (to.blue - from.blue);
    const float alpha = from.alpha + f * (to.alpha - from.alpha);
    return UnpackArgb(PackColor(alpha, red, green, blue));
}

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
