/*
 * Turns the two modifier lists of one emitter into a form the particle step can run. Read fills
 * the lists and the mask of written channels, then Finalize derives the duration, the random slots
 * and the alternatives from them. InitChannelDefaults and ResetChannels split the channels by that
 * mask: the first sets those that no modifier writes, the second clears those that one does. Both
 * therefore need a definition whose Read succeeded.
 */
#include "engine/source/particles/emitter/emitter_definition.h"

#include <utility>

#include "engine/source/log/log.h"
#include "engine/source/particles/emitter/emitter_field_reader.h"
#include "engine/source/particles/modifiers/modifier_registry.h"

namespace
{

// property, kind, flag and the smallest key list (a count).
constexpr size_t kModifierRecordMin = 4 + 4 + 1 + 4;

constexpr float kDefaultEmissionRate = 100.0f;

// Ties a channel to the particle field behind it and the value that field holds while no modifier
// writes the channel.
struct ScalarDefault
{
    ParticleChannel channel;
    float EmitterParticle::*field;
    float value;
};

size_t Bit(ParticleChannel channel)
{
    return static_cast<size_t>(channel);
}

} // namespace

EmitterDefinition::EmitterDefinition() = default;

EmitterDefinition::~EmitterDefinition() = default;

bool EmitterDefinition::Read(cStream& stream)
{
    // The pointers in channelLists refer to modifiers owned by the particle list, so clearing that
    // list makes them stale until Finalize rebuilds them.
    emitterModifiers.clear();
    particleModifiers.clear();
    channelMask.reset();
    // The lists are read in file order, and the first failure skips the rest, so Finalize sees
    // only complete lists.
    return ReadModifiers(stream, emitterModifiers) && ReadModifiers(stream, particleModifiers) && Finalize();
}

// Appends one list from the stream. Both lists set bits in the same channelMask, so a channel
// counts as written whichever list its modifier is in.
bool EmitterDefinition::ReadModifiers(cStream& stream, std::vector<std::unique_ptr<cParticleModifier>>& list)
{
    cEmitterFieldReader reader(stream);
    const uint32_t count = reader.ReadCount(kModifierRecordMin, "modifier count");
    if (reader.Failed())
    {
        LOGF(2, "Emitter definition: %u modifiers do not fit in the bytes left", count);
        return false;
    }
    // The count has passed the size check by now, which bounds this allocation: a record takes at
    // least 13 bytes, so 130 bytes left allow at most 10 modifiers.
    list.reserve(list.size() + count);
    for (uint32_t i = 0; i < count; ++i)
    {
        const int32_t property = reader.ReadI32("modifier property");
        const int32_t kind = reader.ReadI32("modifier kind");
        const bool flag = reader.ReadU8("modifier flag") != 0;
        // One check covers the three reads above, because a failed reader stays failed and answers
        // zeros.
        if (reader.Failed())
        {
            LOGF(2, "Emitter definition: modifier %u is cut short (%s)", i, reader.GetFailure());
            return false;
        }
        std::unique_ptr<cParticleModifier> modifier =
            cModifierRegistry::Instance()->Create(kind, property, flag);
        if (!modifier)
        {
            LOGF(2, "Emitter definition: modifier %u has no class for kind %d and property %d", i, kind,
                 property);
            return false;
        }
        channelMask.set(static_cast<size_t>(property));
        // The modifier pointer is null after the move into the list, so the object is reached
        // through this reference. It stays valid because the move changes the owner, not the
        // object's address.
        cParticleModifier& added = *modifier;
        list.push_back(std::move(modifier));
        // The modifier takes its keys from the same stream, which must then stand at the next
        // record. The field reader holds no position of its own, so it simply continues from
        // there.
        if (!added.ReadKeys(stream))
        {
            return false;
        }
    }
    return true;
}

bool EmitterDefinition::Finalize()
{
    duration = 0.0f;
    int32_t emitterSlot = 0;
    for (const std::unique_ptr<cParticleModifier>& modifier : emitterModifiers)
    {
        const float keyEnd = modifier->GetDuration();
        // Key ends of 0.5, 2 and 1.5 leave a duration of 2. Particle modifiers do not count
        // towards it.
        duration = duration > keyEnd ? duration : keyEnd;
        const auto kind = static_cast<ModifierKind>(modifier->GetKind());
        // Both random kinds draw on one counter: a RandomCurve, a plain modifier and a RandomEvent
        // give slots 0, none and 1.
        if (kind == ModifierKind::RandomCurve || kind == ModifierKind::RandomEvent)
        {
            if (!modifier->SetRandomSlot(emitterSlot++))
            {
                LOGF(2, "Emitter definition: more than %d random emitter modifiers", kStoredRandomValues);
                return false;
            }
        }
    }
    for (std::vector<const cParticleModifier*>& alternatives : channelLists)
    {
        // Swapping with an empty vector also gives the memory back, which clear would not.
        // Starting empty keeps a repeated Finalize from listing a modifier twice.
        std::vector<const cParticleModifier*>().swap(alternatives);
    }
    // Numbering starts again at 0 because a particle indexes its own random values, not the
    // emitter's.
    int32_t particleSlot = 0;
    for (const std::unique_ptr<cParticleModifier>& modifier : particleModifiers)
    {
        if (modifier->IsAlternative())
        {
            std::vector<const cParticleModifier*>& alternatives = channelLists[modifier->GetProperty()];
            // Taken before the push, so the index equals the modifier's position in the channel's
            // list: the first alternative gets 0, the second 1.
            modifier->SetAlternativeIndex(static_cast<int32_t>(alternatives.size()));
            alternatives.push_back(modifier.get());
        }
        if (static_cast<ModifierKind>(modifier->GetKind()) == ModifierKind::ParticleRandomCurve)
        {
            if (!modifier->SetRandomSlot(particleSlot++))
            {
                LOGF(2, "Emitter definition: more than %d random particle modifiers", kStoredRandomValues);
                return false;
            }
        }
    }
    // Also catches a NaN key time.
    if (!(duration > 0.0f))
    {
        duration = 0.0f;
    }
    return true;
}

// Writes only fields that ResetChannels leaves alone or sets to the same 0, so the two agree on
// every offset, velocity and acceleration axis.
void EmitterDefinition::InitChannelDefaults(EmitterParticle& values) const
{
    const ScalarDefault defaults[] = {
        {ParticleChannel::AccelerationFactor, &EmitterParticle::accelerationFactor, 1.0f},
        {ParticleChannel::Size, &EmitterParticle::size, 100.0f},
        {ParticleChannel::Life, &EmitterParticle::life, 1.0f},
        {ParticleChannel::Angle, &EmitterParticle::angle, 0.0f},
        {ParticleChannel::Spin, &EmitterParticle::spin, 0.0f},
        {ParticleChannel::SpinAcceleration, &EmitterParticle::spinAcceleration, 0.0f},
    };
    for (const ScalarDefault& scalar : defaults)
    {
        if (!Writes(scalar.channel))
        {
            values.*scalar.field = scalar.value;
        }
    }
    struct VectorChannel
    {
        Vector3 EmitterParticle::*field;
        ParticleChannel whole;
        ParticleChannel first;
    };
    const VectorChannel vectors[] = {
        {&EmitterParticle::offset, ParticleChannel::Offset, ParticleChannel::OffsetX},
        {&EmitterParticle::velocity, ParticleChannel::Velocity, ParticleChannel::VelocityX},
        {&EmitterParticle::acceleration, ParticleChannel::Acceleration, ParticleChannel::AccelerationX},
    };
    for (const VectorChannel& vector : vectors)
    {
        // A modifier on the whole vector covers all three axes, so none of them needs a constant.
        if (Writes(vector.whole))
        {
            continue;
        }
        Vector3& value = values.*vector.field;
        float* components[3] = {&value.x, &value.y, &value.z};
        for (size_t axis = 0; axis < 3; ++axis)
        {
            // Relies on the Y and Z codes following the X code directly. With only OffsetX and
            // OffsetZ written, offset.y alone is set to 0.
            if (!channelMask.test(Bit(vector.first) + axis))
            {
                *components[axis] = 0.0f;
            }
        }
    }
}

void EmitterDefinition::ResetChannels(EmitterParticle& values, float& accumulator, float step,
                                      const ParticleColor& color) const
{
    // A vector counts as written when its whole channel or any single axis is. Clearing all three
    // components is then right, since an unwritten axis has the constant 0 anyway.
    const auto anyWritten = [this](ParticleChannel whole, ParticleChannel first)
    {
        return channelMask.test(Bit(whole)) || channelMask.test(Bit(first)) ||
               channelMask.test(Bit(first) + 1) || channelMask.test(Bit(first) + 2);
    };
    if (anyWritten(ParticleChannel::Offset, ParticleChannel::OffsetX))
    {
        values.offset = Vector3();
    }
    if (anyWritten(ParticleChannel::Velocity, ParticleChannel::VelocityX))
    {
        values.velocity = Vector3();
    }
    if (anyWritten(ParticleChannel::Acceleration, ParticleChannel::AccelerationX))
    {
        values.acceleration = Vector3();
    }
    const std::pair<ParticleChannel, float EmitterParticle::*> scalars[] = {
        {ParticleChannel::Angle, &EmitterParticle::angle},
        {ParticleChannel::Spin, &EmitterParticle::spin},
        {ParticleChannel::SpinAcceleration, &EmitterParticle::spinAcceleration},
        {ParticleChannel::AccelerationFactor, &EmitterParticle::accelerationFactor},
        {ParticleChannel::Size, &EmitterParticle::size},
        {ParticleChannel::Life, &EmitterParticle::life},
    };
    for (const auto& [channel, field] : scalars)
    {
        // An unwritten channel must be skipped here, or its constant, such as size 100, would be
        // lost.
        if (Writes(channel))
        {
            values.*field = 0.0f;
        }
    }
    if (!Writes(ParticleChannel::EmissionRate))
    {
        // A step of 0.02 adds 0.02 * 100 = 2. The sum is added to what the accumulator already
        // holds, so fractions from earlier steps are kept.
        accumulator += step * kDefaultEmissionRate;
    }
    // Set whatever the mask says, so colour has no constant in InitChannelDefaults.
    values.color = color;
}
