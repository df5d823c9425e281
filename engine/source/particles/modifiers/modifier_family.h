/*
 * Turns a channel and a kind, both template arguments, into a modifier that holds a key list and
 * applies it each frame. Constant tables describe the channels, and the class picks its reader,
 * evaluation and write from them at compile time. Emitter kinds evaluate at the emitter's elapsed
 * time and write its channel values, accumulator, life or spawn box. Particle kinds evaluate at
 * normalised ages and write the particle columns, by whole blocks where the list is short and slot
 * by slot otherwise. For those, the jitter blends and the normalised ages must be in their columns
 * before ApplyToParticles reads them.
 */
#pragma once

// The modifier classes, one per channel and kind, written once as a class
// template over both codes. The channel table says which key type a channel
// keeps, which source form it reads and how it writes its value; the kind
// says how the key list is evaluated and whether the emitter or each
// selected particle receives the value.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/source/math/random.h"
#include "engine/source/particles/emitter/particle_emitter.h"
#include "engine/source/particles/modifiers/block_curves.h"
#include "engine/source/particles/modifiers/modifier_curves.h"
#include "engine/source/particles/modifiers/modifier_key_io.h"
#include "engine/source/particles/modifiers/particle_modifier.h"

// How the keys are held in memory. It decides the key struct, and with it the value type that the
// evaluation and the writes work on.
enum class ChannelKeyType
{
    Scalar,
    Vector,
    Color,
};

// How the keys are spelled in the source form, which can differ from how they are held: an angle
// channel is read by its own source reader but ends up as scalar keys.
enum class ChannelSource
{
    Scalar,
    Angle,
    Color,
    Vector,
};

// Adding lets several modifiers of one channel build up a sum within a frame. The setting writes
// replace what was there, so for colour, life and spawn box the modifier applied last decides.
enum class ChannelWrite
{
    // The value is added to a field.
    AddScalar,
    AddVector,
    // A scalar added to one component of a vector field.
    AddComponent,
    // All four components are set.
    SetColor,
    // Into the emitter's accumulator: a rate for curves, a burst per event.
    Emission,
    // The life the emitter gives the particles it spawns from then on.
    SetLife,
    // Box spawning with the absolute values as half extents.
    SetSpawnBox,
};

// One row of the channel table. It is a literal type, so that a row can steer if constexpr and
// template arguments.
struct ChannelInfo
{
    const char* name;
    ChannelKeyType keyType;
    ChannelSource source;
    ChannelWrite write;
    // Which of these pointers are set follows from write: AddScalar needs scalar, AddVector needs
    // vector, and AddComponent needs vector and component together. The other writes use none, and
    // their rows leave them null.
    float EmitterParticle::*scalar = nullptr;
    Vector3 EmitterParticle::*vector = nullptr;
    float Vector3::*component = nullptr;
};

// Indexed by channel code.
inline constexpr ChannelInfo kParticleChannels[kParticleChannelCount] = {
    {"Offset", ChannelKeyType::Vector, ChannelSource::Vector, ChannelWrite::AddVector, nullptr,
     &EmitterParticle::offset},
    {"Velocity", ChannelKeyType::Vector, ChannelSource::Vector, ChannelWrite::AddVector, nullptr,
     &EmitterParticle::velocity},
    {"Acceleration", ChannelKeyType::Vector, ChannelSource::Vector, ChannelWrite::AddVector, nullptr,
     &EmitterParticle::acceleration},
    {"Angle", ChannelKeyType::Scalar, ChannelSource::Angle, ChannelWrite::AddScalar, &EmitterParticle::angle},
    {"Spin", ChannelKeyType::Scalar, ChannelSource::Angle, ChannelWrite::AddScalar, &EmitterParticle::spin},
    {"SpinAcceleration", ChannelKeyType::Scalar, ChannelSource::Angle, ChannelWrite::AddScalar,
     &EmitterParticle::spinAcceleration},
    {"AccelerationFactor", ChannelKeyType::Scalar, ChannelSource::Scalar, ChannelWrite::AddScalar,
     &EmitterParticle::accelerationFactor},
    {"Size", ChannelKeyType::Scalar, ChannelSource::Scalar, ChannelWrite::AddScalar, &EmitterParticle::size},
    {"Color", ChannelKeyType::Color, ChannelSource::Color, ChannelWrite::SetColor},
    {"EmissionRate", ChannelKeyType::Scalar, ChannelSource::Scalar, ChannelWrite::Emission},
    {"Life", ChannelKeyType::Scalar, ChannelSource::Scalar, ChannelWrite::SetLife},
    {"OffsetX", ChannelKeyType::Scalar, ChannelSource::Scalar, ChannelWrite::AddComponent, nullptr,
     &EmitterParticle::offset, &Vector3::x},
    {"OffsetY", ChannelKeyType::Scalar, ChannelSource::Scalar, ChannelWrite::AddComponent, nullptr,
     &EmitterParticle::offset, &Vector3::y},
    {"OffsetZ", ChannelKeyType::Scalar, ChannelSource::Scalar, ChannelWrite::AddComponent, nullptr,
     &EmitterParticle::offset, &Vector3::z},
    {"VelocityX", ChannelKeyType::Scalar, ChannelSource::Scalar, ChannelWrite::AddComponent, nullptr,
     &EmitterParticle::velocity, &Vector3::x},
    {"VelocityY", ChannelKeyType::Scalar, ChannelSource::Scalar, ChannelWrite::AddComponent, nullptr,
     &EmitterParticle::velocity, &Vector3::y},
    {"VelocityZ", ChannelKeyType::Scalar, ChannelSource::Scalar, ChannelWrite::AddComponent, nullptr,
     &EmitterParticle::velocity, &Vector3::z},
    {"AccelerationX", ChannelKeyType::Scalar, ChannelSource::Scalar, ChannelWrite::AddComponent, nullptr,
     &EmitterParticle::acceleration, &Vector3::x},
    {"AccelerationY", ChannelKeyType::Scalar, ChannelSource::Scalar, ChannelWrite::AddComponent, nullptr,
     &EmitterParticle::acceleration, &Vector3::y},
    {"AccelerationZ", ChannelKeyType::Scalar, ChannelSource::Scalar, ChannelWrite::AddComponent, nullptr,
     &EmitterParticle::acceleration, &Vector3::z},
    {"SpawnBox", ChannelKeyType::Vector, ChannelSource::Vector, ChannelWrite::SetSpawnBox},
};

// Indexed by kind code.
inline constexpr const char* kModifierKindNames[kModifierKindCount] = {
    "Curve",         "RandomCurve",         "JitterCurve",         "Event", "RandomEvent", "JitterEvent",
    "ParticleCurve", "ParticleRandomCurve", "ParticleJitterCurve",
};

// The code is used directly as the row number, so the table must stay in the order of the channel
// enum. In a constant expression a code outside the table fails to compile instead of reading past
// its end.
constexpr const ChannelInfo& ChannelInfoOf(ParticleChannel channel)
{
    return kParticleChannels[static_cast<int>(channel)];
}

// Emission, life and the spawn box exist only on the emitter.
constexpr bool HasParticleValue(ParticleChannel channel)
{
    // Callers test this in if constexpr, which keeps the column code from being compiled for
    // channels whose column would be -1.
    const ChannelWrite write = ChannelInfoOf(channel).write;
    return write != ChannelWrite::Emission && write != ChannelWrite::SetLife &&
           write != ChannelWrite::SetSpawnBox;
}

// Left undefined here, so a key type without a specialisation below is a compile error, not a
// wrong default.
template <ChannelKeyType Type>
struct KeyOfType;
template <>
struct KeyOfType<ChannelKeyType::Scalar>
{
    using type = ScalarKey;
};
template <>
struct KeyOfType<ChannelKeyType::Vector>
{
    using type = VectorKey;
};
template <>
struct KeyOfType<ChannelKeyType::Color>
{
    using type = ColorKey;
};

// From channel code to key struct by way of the table: Angle is a Scalar row and gives ScalarKey,
// SpawnBox is a Vector row and gives VectorKey.
template <ParticleChannel C>
using ChannelKey = typename KeyOfType<ChannelInfoOf(C).keyType>::type;

// The channel's write into a record: the emitter's channel values or one
// particle's own values.
template <ParticleChannel C>
void WriteChannelValue(EmitterParticle& target, const typename ChannelKey<C>::Value& value)
{
    // Taken as a constexpr copy so that its fields can select the branch at compile time. A
    // channel that is neither added nor a colour matches no branch and writes nothing;
    // WriteEmitterValue deals with those before it gets here.
    constexpr ChannelInfo info = ChannelInfoOf(C);
    if constexpr (info.write == ChannelWrite::AddScalar)
    {
        target.*info.scalar += value;
    }
    else if constexpr (info.write == ChannelWrite::AddVector)
    {
        target.*info.vector += value;
    }
    else if constexpr (info.write == ChannelWrite::AddComponent)
    {
        (target.*info.vector).*info.component += value;
    }
    else if constexpr (info.write == ChannelWrite::SetColor)
    {
        target.color = value;
    }
}

// The first of the particle arrays a channel writes; -1 for the channels
// only the emitter has.
constexpr int32_t ParticleColumnOf(ParticleChannel channel)
{
    // Vector channels answer with their X column and colour with red, and the caller counts on
    // from there. The component channels name columns inside the same groups, so OffsetY adds into
    // the second column of Offset and the two sum up.
    switch (channel)
    {
    case ParticleChannel::Offset:
        return kColumnOffsetX;
    case ParticleChannel::Velocity:
        return kColumnVelocityX;
    case ParticleChannel::Acceleration:
        return kColumnAccelerationX;
    case ParticleChannel::Angle:
        return kColumnAngle;
    case ParticleChannel::Spin:
        return kColumnSpin;
    case ParticleChannel::SpinAcceleration:
        return kColumnSpinAcceleration;
    case ParticleChannel::AccelerationFactor:
        return kColumnAccelerationFactor;
    case ParticleChannel::Size:
        return kColumnSize;
    case ParticleChannel::Color:
        return kColumnRed;
    case ParticleChannel::OffsetX:
        return kColumnOffsetX;
    case ParticleChannel::OffsetY:
        return kColumnOffsetY;
    case ParticleChannel::OffsetZ:
        return kColumnOffsetZ;
    case ParticleChannel::VelocityX:
        return kColumnVelocityX;
    case ParticleChannel::VelocityY:
        return kColumnVelocityY;
    case ParticleChannel::VelocityZ:
        return kColumnVelocityZ;
    case ParticleChannel::AccelerationX:
        return kColumnAccelerationX;
    case ParticleChannel::AccelerationY:
        return kColumnAccelerationY;
    case ParticleChannel::AccelerationZ:
        return kColumnAccelerationZ;
    default:
        return -1;
    }
}

// The arrays a channel writes (one, three for a vector, four for a colour).
template <ParticleChannel C>
struct ParticleColumnsOf
{
    // The write alone fixes the width, so a component channel is one column wide although its
    // table row points at a whole vector.
    static constexpr ChannelWrite kWrite = ChannelInfoOf(C).write;
    static constexpr int32_t kWidth = kWrite == ChannelWrite::AddVector  ? 3
                                      : kWrite == ChannelWrite::SetColor ? 4
                                                                         : 1;

    explicit ParticleColumnsOf(cEmitterParticles& particles)
    {
        for (int32_t k = 0; k < kWidth; ++k)
        {
            // Relies on the columns of a group having consecutive numbers in the order x, y, z or
            // red, green, blue, alpha. Reordering the column constants without keeping that would
            // send components to the wrong arrays.
            out[k] = particles.Column(ParticleColumnOf(C) + k);
        }
    }

    // The channel's write into one slot, as WriteChannelValue writes a record.
    void Write(size_t slot, const typename ChannelKey<C>::Value& value) const
    {
        if constexpr (kWrite == ChannelWrite::AddScalar || kWrite == ChannelWrite::AddComponent)
        {
            out[0][slot] += value;
        }
        else if constexpr (kWrite == ChannelWrite::AddVector)
        {
            // The order of out here must match ComponentOf, which feeds the block loops the same
            // components by number.
            out[0][slot] += value.x;
            out[1][slot] += value.y;
            out[2][slot] += value.z;
        }
        else if constexpr (kWrite == ChannelWrite::SetColor)
        {
            out[0][slot] = value.red;
            out[1][slot] = value.green;
            out[2][slot] = value.blue;
            out[3][slot] = value.alpha;
        }
    }

    // Each points at slot 0 of its column, so Write takes a slot number of the whole list and the
    // block loops add their first slot themselves.
    float* out[kWidth];
};

// Component k of a key value, in the order of the channel's arrays.
inline float ComponentOf(float value, int32_t)
{
    // Scalar channels are one column wide, so the index can only be 0 and is ignored.
    return value;
}

inline float ComponentOf(const Vector3& value, int32_t k)
{
    return k == 0 ? value.x : k == 1 ? value.y : value.z;
}

inline float ComponentOf(const ParticleColor& value, int32_t k)
{
    return k == 0 ? value.red : k == 1 ? value.green : k == 2 ? value.blue : value.alpha;
}

// Writes one evaluated value to the emitter. The kind matters only for emission, where it
// separates a rate from a burst; life and spawn box are replaced, and the remaining channels go
// through WriteChannelValue.
template <ParticleChannel C, ModifierKind K>
void WriteEmitterValue(cParticleEmitter& emitter, const typename ChannelKey<C>::Value& value)
{
    constexpr ChannelWrite write = ChannelInfoOf(C).write;
    if constexpr (write == ChannelWrite::Emission)
    {
        if constexpr (IsEventKind(K))
        {
            // An event's value is a number of particles, added once and not scaled by the step.
            emitter.accumulator += value;
        }
        else
        {
            // A rate in particles per second: 30 at a step of 0.1 adds 3. Fractions stay in the
            // accumulator, so a slow rate still spawns after enough frames.
            emitter.accumulator += value * emitter.frameStep;
        }
    }
    else if constexpr (write == ChannelWrite::SetLife)
    {
        emitter.channelValues.life = value;
    }
    else if constexpr (write == ChannelWrite::SetSpawnBox)
    {
        // Nothing here switches back to point spawning, so the box outlasts the frame in which it
        // was set.
        emitter.spawnMode = kSpawnInBox;
        // Half extents are sizes, so the sign is dropped: (-2, 1, 3) gives (2, 1, 3).
        emitter.boxHalfExtents = Vector3(std::fabs(value.x), std::fabs(value.y), std::fabs(value.z));
    }
    else
    {
        WriteChannelValue<C>(emitter.channelValues, value);
    }
}

// One concrete modifier for a channel and kind. The keys are filled by one of the readers; the
// apply methods are const and change only the emitter or the particles passed in. Since if
// constexpr removes the paths that do not fit, even pairs without meaning, such as a particle
// curve for the spawn box, compile and do nothing.
template <ParticleChannel C, ModifierKind K>
class cChannelModifier final : public cParticleModifier
{
public:
    using Key = ChannelKey<C>;
    using Value = typename Key::Value;
    static constexpr ChannelInfo kChannel = ChannelInfoOf(C);

    explicit cChannelModifier(bool alternative) : cParticleModifier(C, K, alternative) {}

    // A particle kind of an emitter-only channel falls through both branches and has no effect.
    void Apply(cParticleEmitter& emitter) const override
    {
        if constexpr (!IsParticleKind(K))
        {
            ApplyToEmitter(emitter);
        }
        else if constexpr (HasParticleValue(C))
        {
            ApplyToEmitterParticles(emitter);
        }
    }

    // Replaces nothing but the key list. The pair flag tells the reader that the range kinds need
    // minimum and maximum keys, and the key type picks the overload that fits the list.
    bool ReadKeys(cStream& stream) override
    {
        const KeyListFormat format = Format(IsRangeKind(K));
        if constexpr (kChannel.keyType == ChannelKeyType::Scalar)
        {
            return ReadScalarKeys(stream, format, keys);
        }
        else if constexpr (kChannel.keyType == ChannelKeyType::Vector)
        {
            return ReadVectorKeys(stream, format, keys);
        }
        else
        {
            return ReadColorKeys(stream, format, keys);
        }
    }

    // Writes the list as it is held, whichever of the two readers filled it.
    void WriteKeys(cStream& stream) const override
    {
        if constexpr (kChannel.keyType == ChannelKeyType::Scalar)
        {
            WriteScalarKeys(stream, keys);
        }
        else if constexpr (kChannel.keyType == ChannelKeyType::Vector)
        {
            WriteVectorKeys(stream, keys);
        }
        else
        {
            WriteColorKeys(stream, keys);
        }
    }

    // Scalar channels share one form with ReadKeys. The others have readers of their own but fill
    // the same list, so evaluation does not depend on where the keys came from.
    bool ReadSourceKeys(cStream& stream) override
    {
        if constexpr (kChannel.source == ChannelSource::Scalar)
        {
            return ReadKeys(stream);
        }
        else if constexpr (kChannel.source == ChannelSource::Angle)
        {
            return ReadAngleSourceKeys(stream, Format(IsRangeKind(K)), keys);
        }
        else if constexpr (kChannel.source == ChannelSource::Color)
        {
            return ReadColorSourceKeys(stream, Format(IsRangeKind(K)), keys);
        }
        else
        {
            // Every kind but the two plain curves gives each axis pairs.
            return ReadVectorSourceKeys(
                stream, Format(K != ModifierKind::Curve && K != ModifierKind::ParticleCurve), keys);
        }
    }

    // The largest key time, or 0 without keys. For the particle kinds this is a normalised age and
    // not seconds, because that is what their keys are evaluated at.
    float GetDuration() const override { return modifier_curves::GetKeysDuration(keys); }

    size_t GetKeyCount() const override { return keys.size(); }

    bool WritesParticles() const override
    {
        if constexpr (IsParticleKind(K) && HasParticleValue(C))
        {
            // Also false for a list too short to evaluate. Ask this before calling
            // ApplyToParticles, which does not check the length again: an empty colour curve would
            // otherwise set its default value.
            return CanEvaluate();
        }
        else
        {
            return false;
        }
    }

    // Writes the slots [first, first + count). It reads normalised ages, and for jitter kinds the
    // blend column, so both must be filled beforehand. The block loops are tried first, and the
    // loop below them handles mixed selections and longer lists.
    void ApplyToParticles(cEmitterParticles& particles, size_t first, size_t count) const override
    {
        if constexpr (IsParticleKind(K) && HasParticleValue(C))
        {
            const int32_t* choice = particles.ChoiceColumn(static_cast<int32_t>(C));
            // Without a choice column only a modifier with index -1 applies, and it does so to the
            // live slots. With one, each slot's choice must equal this modifier's index.
            if (choice == nullptr && alternativeIndex != -1)
            {
                return;
            }
            const float* life = particles.Column(kColumnLife);
            const float* normalisedAge = particles.Column(kColumnNormalisedAge);
            // May be null, which stands for a stored value of 0 in every slot.
            const float* stored = particles.RandomColumn(randomSlot);
            const float* blend = particles.Column(kColumnBlend);
            const ParticleColumnsOf<C> columns(particles);
            // This is handed on from slot 0 of its column: ApplyToWholeBlock adds first itself,
            // after testing for null. Life, choice and age are passed with first already added.
            const float* factor = K == ModifierKind::ParticleRandomCurve   ? stored
                                  : K == ModifierKind::ParticleJitterCurve ? blend
                                                                           : nullptr;
            // The order matters: the selection is tested before anything is written, and a false
            // from ApplyToWholeBlock means nothing was written. The loop below can then add to
            // every slot without counting a value twice.
            if (block_curves::AllSelected(life + first, choice != nullptr ? choice + first : nullptr,
                                          alternativeIndex, count) &&
                ApplyToWholeBlock(columns, normalisedAge + first, factor, first, count))
            {
                return;
            }
            for (size_t i = first; i < first + count; ++i)
            {
                // Written as a negated comparison so that a NaN life is skipped too, matching
                // AllSelected.
                if (!(life[i] > 0.0f) || (choice != nullptr && choice[i] != alternativeIndex))
                {
                    continue;
                }
                const float t = normalisedAge[i];
                if constexpr (K == ModifierKind::ParticleCurve)
                {
                    columns.Write(i, modifier_curves::EvalCurve(keys, t));
                }
                else if constexpr (K == ModifierKind::ParticleRandomCurve)
                {
                    // A blend of 0 picks the minimum: the pair (2, 6) gives 2, while a stored 0.5
                    // gives 4.
                    columns.Write(
                        i, modifier_curves::EvalRangeCurve(keys, t, stored != nullptr ? stored[i] : 0.0f));
                }
                else
                {
                    columns.Write(i, modifier_curves::EvalRangeCurve(keys, t, blend[i]));
                }
            }
        }
        else
        {
            (void)particles;
            (void)first;
            (void)count;
        }
    }

    // A bit mask of the columns this modifier can write, with column n as bit n. A vector channel
    // has width 3, so (1 << 3) - 1 = 7, three adjacent bits, moved up to its first column. Unlike
    // WritesParticles it does not look at the keys, so a list too short to evaluate still reports
    // its columns.
    uint32_t ParticleColumns() const override
    {
        if constexpr (IsParticleKind(K) && HasParticleValue(C))
        {
            return ((1u << ParticleColumnsOf<C>::kWidth) - 1u) << ParticleColumnOf(C);
        }
        else
        {
            return 0;
        }
    }

    // Fills the blend column for the jitter kind and does nothing for others. There is a single
    // blend column, so ApplyToParticles of this modifier must run before another jitter modifier
    // draws over it.
    void DrawParticleBlends(cEmitterParticles& particles) const override
    {
        if constexpr (K == ModifierKind::ParticleJitterCurve && HasParticleValue(C))
        {
            // Returning before any draw means that an unusable list takes no random numbers, and
            // so does not shift those that later modifiers get.
            if (!CanEvaluate())
            {
                return;
            }
            const int32_t* choice = particles.ChoiceColumn(static_cast<int32_t>(C));
            if (choice == nullptr && alternativeIndex != -1)
            {
                return;
            }
            const float* life = particles.Column(kColumnLife);
            float* blend = particles.Column(kColumnBlend);
            // Holds slot numbers. Going through it, and not through the slots in storage order,
            // decides which particle receives which random number.
            const std::vector<uint32_t>& order = particles.DrawOrder();
            const auto selected = [&](uint32_t slot)
            { return life[slot] > 0.0f && (choice == nullptr || choice[slot] == alternativeIndex); };
            // The draws of a run of particles taken at once, in draw order:
            // the numbers one draw per particle gave.
            constexpr size_t kRun = 64;
            // Large enough for a run in which every slot is selected. With 150 particles the runs
            // are 64, 64 and 22.
            float drawn[kRun];
            for (size_t start = 0; start < order.size(); start += kRun)
            {
                const size_t end = std::min(order.size(), start + kRun);
                int count = 0;
                for (size_t i = start; i < end; ++i)
                {
                    // Counted first so that exactly as many numbers are drawn as the second loop
                    // hands out. Both loops must use the same test, or next would run past the
                    // drawn values.
                    count += selected(order[i]) ? 1 : 0;
                }
                RandomUnits(drawn, count);
                int next = 0;
                for (size_t i = start; i < end; ++i)
                {
                    if (selected(order[i]))
                    {
                        // Slots that are not selected keep whatever blend they had. That is
                        // harmless to the result because ApplyToParticles skips them by the same
                        // test.
                        blend[order[i]] = drawn[next++];
                    }
                }
            }
        }
        else
        {
            (void)particles;
        }
    }

    // Sorted by time; for the range kinds (minimum, maximum) pairs.
    std::vector<Key> keys;

private:
    static KeyListFormat Format(bool pairs)
    {
        return KeyListFormat{kChannel.name, kModifierKindNames[static_cast<int>(K)], pairs};
    }

    // The block loops for one key, two keys or one pair when every slot of
    // the block is selected; false, with nothing written, for other lists.
    // t and factor start at the block's first slot; factor is the blend of
    // the range kinds, null when the stored values are all 0.
    bool ApplyToWholeBlock(const ParticleColumnsOf<C>& columns, const float* t, const float* factor,
                           size_t first, size_t count) const
    {
        // Colour replaces the column and the other channels add to it, as ParticleColumnsOf::Write
        // does for a single slot.
        constexpr bool kSets = ParticleColumnsOf<C>::kWrite == ChannelWrite::SetColor;
        if constexpr (K == ModifierKind::ParticleCurve)
        {
            if (keys.size() == 1)
            {
                // Goes column by column instead of slot by slot. The components do not depend on
                // each other, so the result is the same.
                for (int32_t k = 0; k < ParticleColumnsOf<C>::kWidth; ++k)
                {
                    const float value = ComponentOf(keys[0].value, k);
                    kSets ? block_curves::SetConstant(columns.out[k] + first, count, value)
                          : block_curves::AddConstant(columns.out[k] + first, count, value);
                }
                return true;
            }
            if (keys.size() != 2)
            {
                // An empty list or one of three or more keys goes back to the caller's loop, where
                // EvalCurve searches per particle.
                return false;
            }
            for (int32_t k = 0; k < ParticleColumnsOf<C>::kWidth; ++k)
            {
                const float v0 = ComponentOf(keys[0].value, k);
                const float v1 = ComponentOf(keys[1].value, k);
                // The output is moved to the block by first, but t is not, since it already starts
                // at the block.
                kSets ? block_curves::SetTwoKeyColorCurve(columns.out[k] + first, t, count, keys[0].time,
                                                          keys[1].time, v0, v1)
                      : block_curves::AddTwoKeyCurve(columns.out[k] + first, t, count, keys[0].time,
                                                     keys[1].time, v0, v1);
            }
            return true;
        }
        else
        {
            // Three or more keys need a search by age, and a missing factor means a blend of 0,
            // which the caller's loop supplies.
            if (keys.size() != 2 || factor == nullptr)
            {
                return false;
            }
            // The ages are not used: with a single pair EvalRangeCurve gives the same minimum and
            // maximum at any t, so only the factor differs between slots.
            for (int32_t k = 0; k < ParticleColumnsOf<C>::kWidth; ++k)
            {
                const float v0 = ComponentOf(keys[0].value, k);
                const float v1 = ComponentOf(keys[1].value, k);
                kSets ? block_curves::SetColorBlend(columns.out[k] + first, factor + first, count, v0, v1)
                      : block_curves::AddBlend(columns.out[k] + first, factor + first, count, v0, v1);
            }
            return true;
        }
    }

    // Lists the readers refuse are never evaluated.
    bool CanEvaluate() const { return keys.size() >= (IsRangeKind(K) ? 2u : 1u); }

    // Evaluates at the emitter's time and writes at most one value per call. Event kinds return
    // without writing when no key falls in this frame's window.
    void ApplyToEmitter(cParticleEmitter& emitter) const
    {
        if (!CanEvaluate())
        {
            return;
        }
        const float t = emitter.elapsed;
        const float dt = emitter.frameStep;
        Value value;
        if constexpr (K == ModifierKind::Curve)
        {
            value = modifier_curves::EvalCurve(keys, t);
        }
        else if constexpr (K == ModifierKind::RandomCurve)
        {
            // The stored random value is the same each frame, so the result follows one steady
            // line between minimum and maximum.
            value = modifier_curves::EvalRangeCurve(keys, t, emitter.channelValues.randomValues[randomSlot]);
        }
        else if constexpr (K == ModifierKind::JitterCurve)
        {
            // A new draw per call, so the value jumps about between minimum and maximum from frame
            // to frame.
            value = modifier_curves::EvalRangeCurve(keys, t, RandomUnit());
        }
        else if constexpr (K == ModifierKind::Event)
        {
            // The window is open at its start, so a key on the border of two frames fires once.
            // With a step of 0.1, a key at 0.25 fires in the frame that reaches 0.3 and not in
            // those at 0.2 or 0.4. If one window holds several keys, only the first is used.
            if (!modifier_curves::FindEvent(keys, t, dt, value))
            {
                return;
            }
        }
        else if constexpr (K == ModifierKind::RandomEvent)
        {
            if (!modifier_curves::FindRangeEvent(keys, t, dt, emitter.channelValues.randomValues[randomSlot],
                                                 value))
            {
                return;
            }
        }
        else
        {
            // Drawn before the window is searched, also when it holds no key.
            const float blend = RandomUnit();
            // The random number is used up whether or not a key is found, so the numbers drawn
            // afterwards do not depend on the event's timing.
            if (!modifier_curves::FindRangeEvent(keys, t, dt, blend, value))
            {
                return;
            }
        }
        // Not reached by an event that did not fire, so a life or colour set earlier is left as it
        // is.
        WriteEmitterValue<C, K>(emitter, value);
    }

    // Each live particle that chose this modifier for its channel, at its
    // normalised age.
    void ApplyToEmitterParticles(cParticleEmitter& emitter) const
    {
        if (!CanEvaluate())
        {
            return;
        }
        // Blends and ages come first because ApplyToParticles reads both columns. The range is the
        // whole list here, whereas ApplyToParticles itself also accepts smaller blocks.
        DrawParticleBlends(emitter.particles);
        emitter.particles.ComputeNormalisedAges(0, emitter.particles.size());
        ApplyToParticles(emitter.particles, 0, emitter.particles.size());
    }
};

// cOffsetCurveModifier ... cSpawnBoxParticleJitterCurveModifier.
#define PARTICLE_MODIFIER_CLASS(channel, kind)                                                               \
    using c##channel##kind##Modifier = cChannelModifier<ParticleChannel::channel, ModifierKind::kind>;
// Runs the kind list once for a given channel, so the two lists together name every combination.
#define PARTICLE_MODIFIER_CLASSES(channel) MODIFIER_KIND_LIST(PARTICLE_MODIFIER_CLASS, channel)
// Adding a channel or kind to its list also adds the class names here. These are only aliases: a
// class template instance is created where one of them is used.
PARTICLE_CHANNEL_LIST(PARTICLE_MODIFIER_CLASSES)
#undef PARTICLE_MODIFIER_CLASSES
#undef PARTICLE_MODIFIER_CLASS
