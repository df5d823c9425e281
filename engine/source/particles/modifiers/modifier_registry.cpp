/*
 * Defines one factory function for each pair of channel and kind and lets a modifier be created
 * from two integer codes. The channel and kind lists are expanded twice, first into the functions
 * and then into a constant table of their addresses. The constructor copies that table into nested
 * maps, which Create searches by kind and then by property.
 */
#include "engine/source/particles/modifiers/modifier_registry.h"

#include "engine/source/particles/modifiers/modifier_family.h"

// Relies on a class named from the channel and kind with a constructor taking the flag; Offset and
// Curve give cOffsetCurveModifier.
#define PARTICLE_MODIFIER_FACTORY(channel, kind)                                                             \
    std::unique_ptr<cParticleModifier> Create##channel##kind##Modifier(bool isAlternative)                   \
    {                                                                                                        \
        return std::make_unique<c##channel##kind##Modifier>(isAlternative);                                  \
    }
#define PARTICLE_MODIFIER_FACTORIES(channel) MODIFIER_KIND_LIST(PARTICLE_MODIFIER_FACTORY, channel)
PARTICLE_CHANNEL_LIST(PARTICLE_MODIFIER_FACTORIES)
#undef PARTICLE_MODIFIER_FACTORIES
#undef PARTICLE_MODIFIER_FACTORY

namespace
{

struct FactoryEntry
{
    ParticleChannel channel;
    ModifierKind kind;
    ModifierFactory factory;
};

#define PARTICLE_MODIFIER_ENTRY(channel, kind)                                                               \
    {ParticleChannel::channel, ModifierKind::kind, &Create##channel##kind##Modifier},
#define PARTICLE_MODIFIER_ENTRIES(channel) MODIFIER_KIND_LIST(PARTICLE_MODIFIER_ENTRY, channel)
// Built from the same lists as the functions, so a factory cannot be left out of the table.
constexpr FactoryEntry kFactories[] = {PARTICLE_CHANNEL_LIST(PARTICLE_MODIFIER_ENTRIES)};
#undef PARTICLE_MODIFIER_ENTRIES
#undef PARTICLE_MODIFIER_ENTRY

// 21 channels by 9 kinds make 189 entries; a name added to a list without its enum code and count
// stops the build.
static_assert(std::size(kFactories) == kParticleChannelCount * kModifierKindCount);

// Each vector channel followed by its three component channels, then the
// scalar channels, colour, emission, life and the spawn box.
constexpr ParticleChannel kRegistrationOrder[] = {
    ParticleChannel::Offset,
    ParticleChannel::OffsetX,
    ParticleChannel::OffsetY,
    ParticleChannel::OffsetZ,
    ParticleChannel::Velocity,
    ParticleChannel::VelocityX,
    ParticleChannel::VelocityY,
    ParticleChannel::VelocityZ,
    ParticleChannel::Acceleration,
    ParticleChannel::AccelerationX,
    ParticleChannel::AccelerationY,
    ParticleChannel::AccelerationZ,
    ParticleChannel::Angle,
    ParticleChannel::Spin,
    ParticleChannel::SpinAcceleration,
    ParticleChannel::AccelerationFactor,
    ParticleChannel::Size,
    ParticleChannel::Color,
    ParticleChannel::EmissionRate,
    ParticleChannel::Life,
    ParticleChannel::SpawnBox,
};

// Checks the number only, so each channel must still be listed once: one left out would have no
// factories in the maps.
static_assert(std::size(kRegistrationOrder) == kParticleChannelCount);

} // namespace

cModifierRegistry::cModifierRegistry()
{
    for (const ParticleChannel channel : kRegistrationOrder)
    {
        // Each channel picks its nine entries out of the whole table. The maps sort by code, so
        // the registration order does not affect what Create finds.
        for (const FactoryEntry& entry : kFactories)
        {
            if (entry.channel == channel)
            {
                factories[static_cast<int32_t>(entry.kind)][static_cast<int32_t>(channel)] = entry.factory;
            }
        }
    }
}

cModifierRegistry::~cModifierRegistry()
{
    factories.clear();
}

std::unique_ptr<cParticleModifier> cModifierRegistry::Create(int32_t kind, int32_t property,
                                                             bool isAlternative) const
{
    // Looked up with find, so an unknown code adds no entry. Kind 3 with property 12 reaches
    // CreateOffsetYEventModifier.
    const auto byKind = factories.find(kind);
    if (byKind == factories.end())
    {
        return nullptr;
    }
    const auto byProperty = byKind->second.find(property);
    if (byProperty == byKind->second.end())
    {
        return nullptr;
    }
    return byProperty->second(isAlternative);
}
