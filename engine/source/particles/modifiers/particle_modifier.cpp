#include "engine/source/particles/modifiers/particle_modifier.h"

#include "engine/source/math/packed_color.h"
#include "engine/source/particles/modifiers/modifier_curves.h"

namespace
{

// Byte b / 255, the same quotient the division gives, read from a table
// built at compile time (so usable from any static constructor).
struct ByteFractions
{
    float values[256] = {};
    constexpr ByteFractions()
    {
        for (int b = 0; b < 256; ++b)
        {
            values[b] = static_cast<float>(b) / 255.0f;
        }
    }
};

constexpr ByteFractions kByteFractions;

} // namespace

ParticleColor UnpackArgb(uint32_t argb)
{
    ParticleColor color;
    color.alpha = kByteFractions.values[(argb >> 24) & 0xFF];
    color.red = kByteFractions.values[(argb >> 16) & 0xFF];
    color.green = kByteFractions.values[(argb >> 8) & 0xFF];
    color.blue = kByteFractions.values[argb & 0xFF];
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
