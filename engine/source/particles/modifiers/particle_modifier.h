#pragma once

// A particle modifier drives one channel of an emitter, or of its
// particles, from a list of keys over time. What it drives is its property
// (a channel code), how it drives it is its kind. The concrete classes, one
// per channel and kind, are in modifier_family.h; they are created through
// the registry (modifier_registry.h).

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/source/math/vector3.h"
#include "engine/source/particles/emitter/emitter_particle.h"

class cStream;
class cParticleEmitter;
class cEmitterParticles;

enum class ParticleChannel : int32_t
{
    Offset = 0,
    Velocity = 1,
    Acceleration = 2,
    Angle = 3,
    Spin = 4,
    SpinAcceleration = 5,
    AccelerationFactor = 6,
    Size = 7,
    Color = 8,
    EmissionRate = 9,
    Life = 10,
    OffsetX = 11,
    OffsetY = 12,
    OffsetZ = 13,
    VelocityX = 14,
    VelocityY = 15,
    VelocityZ = 16,
    AccelerationX = 17,
    AccelerationY = 18,
    AccelerationZ = 19,
    SpawnBox = 20,
};

enum class ModifierKind : int32_t
{
    Curve = 0,
    RandomCurve = 1,
    JitterCurve = 2,
    Event = 3,
    RandomEvent = 4,
    JitterEvent = 5,
    ParticleCurve = 6,
    ParticleRandomCurve = 7,
    ParticleJitterCurve = 8,
};

// Channel and kind names in code order, for the names of the modifier classes
// and their factories.
#define PARTICLE_CHANNEL_LIST(X)                                                                             \
    X(Offset)                                                                                                \
    X(Velocity)                                                                                              \
    X(Acceleration)                                                                                          \
    X(Angle)                                                                                                 \
    X(Spin)                                                                                                  \
    X(SpinAcceleration)                                                                                      \
    X(AccelerationFactor)                                                                                    \
    X(Size)                                                                                                  \
    X(Color)                                                                                                 \
    X(EmissionRate)                                                                                          \
    X(Life)                                                                                                  \
    X(OffsetX)                                                                                               \
    X(OffsetY)                                                                                               \
    X(OffsetZ)                                                                                               \
    X(VelocityX)                                                                                             \
    X(VelocityY)                                                                                             \
    X(VelocityZ)                                                                                             \
    X(AccelerationX)                                                                                         \
    X(AccelerationY)                                                                                         \
    X(AccelerationZ)                                                                                         \
    X(SpawnBox)

#define MODIFIER_KIND_LIST(X, channel)                                                                       \
    X(channel, Curve)                                                                                        \
    X(channel, RandomCurve)                                                                                  \
    X(channel, JitterCurve)                                                                                  \
    X(channel, Event)                                                                                        \
    X(channel, RandomEvent)                                                                                  \
    X(channel, JitterEvent)                                                                                  \
    X(channel, ParticleCurve)                                                                                \
    X(channel, ParticleRandomCurve)                                                                          \
    X(channel, ParticleJitterCurve)

constexpr int32_t kModifierKindCount = 9;
static_assert(kParticleChannelCount == static_cast<int32_t>(ParticleChannel::SpawnBox) + 1);

// Kinds whose lists hold (minimum, maximum) pairs of keys at equal times.
constexpr bool IsRangeKind(ModifierKind kind)
{
    return kind == ModifierKind::RandomCurve || kind == ModifierKind::JitterCurve ||
           kind == ModifierKind::RandomEvent || kind == ModifierKind::JitterEvent ||
           kind == ModifierKind::ParticleRandomCurve || kind == ModifierKind::ParticleJitterCurve;
}

constexpr bool IsEventKind(ModifierKind kind)
{
    return kind == ModifierKind::Event || kind == ModifierKind::RandomEvent ||
           kind == ModifierKind::JitterEvent;
}

// Kinds that write each selected particle instead of the emitter; their key
// times are the particle's normalised age.
constexpr bool IsParticleKind(ModifierKind kind)
{
    return kind == ModifierKind::ParticleCurve || kind == ModifierKind::ParticleRandomCurve ||
           kind == ModifierKind::ParticleJitterCurve;
}

struct ScalarKey
{
    using Value = float;
    float value = 0.0f;
    float time = 0.0f;

    constexpr bool operator==(const ScalarKey& other) const = default;
};

struct VectorKey
{
    using Value = Vector3;
    Vector3 value;
    float time = 0.0f;

    constexpr bool operator==(const VectorKey& other) const = default;
};

struct ColorKey
{
    using Value = ParticleColor;
    ParticleColor value;
    float time = 0.0f;

    constexpr bool operator==(const ColorKey& other) const = default;
};

class cParticleModifier
{
public:
    cParticleModifier(const cParticleModifier&) = delete;
    cParticleModifier& operator=(const cParticleModifier&) = delete;

    virtual ~cParticleModifier();
    // Writes this frame's value into the emitter or its particles. Changes
    // nothing in the modifier, so one modifier serves every emitter of its
    // definition. A list that cannot be evaluated (one the readers refuse)
    // writes nothing.
    virtual void Apply(cParticleEmitter& emitter) const = 0;
    // The stored form. False, with a log record and the list unchanged, when
    // the bytes do not hold a list that can be evaluated: cut short, no keys,
    // or an odd number of keys for a kind that takes pairs. The stream is
    // left after the keys it read.
    virtual bool ReadKeys(cStream& stream) = 0;
    virtual void WriteKeys(cStream& stream) const = 0;
    // The authoring form (degrees, packed colours, vectors as three axis
    // curves), converted into the stored form. Refuses as ReadKeys does.
    virtual bool ReadSourceKeys(cStream& stream) = 0;
    // The largest key time; 0 without keys.
    virtual float GetDuration() const = 0;

    virtual size_t GetKeyCount() const = 0;

    // True for a kind that writes particles on a channel that has a particle
    // value, with a list that can be evaluated: Apply then comes down to
    // ApplyToParticles over all the emitter's particles, which lets the
    // emitter run all such modifiers block by block in its one pass.
    virtual bool WritesParticles() const { return false; }
    // This modifier's write into each selected particle (life above 0, the
    // choice of this modifier's channel is its index) of the slots
    // [first, first + count), at the normalised ages computed for them.
    virtual void ApplyToParticles(cEmitterParticles& particles, size_t first, size_t count) const
    {
        (void)particles;
        (void)first;
        (void)count;
    }
    // The particle arrays ApplyToParticles writes, one bit per column.
    virtual uint32_t ParticleColumns() const { return 0; }
    // For a kind that draws for each particle: this frame's draw of every
    // particle it selects, in draw order, kept for ApplyToParticles.
    virtual void DrawParticleBlends(cEmitterParticles& particles) const { (void)particles; }
    // Whether Apply may draw from the shared random generator.
    bool DrawsRandom() const
    {
        return kind == static_cast<int32_t>(ModifierKind::JitterCurve) ||
               kind == static_cast<int32_t>(ModifierKind::JitterEvent) ||
               kind == static_cast<int32_t>(ModifierKind::ParticleJitterCurve);
    }

    int32_t GetProperty() const { return property; }
    int32_t GetKind() const { return kind; }
    bool IsAlternative() const { return isAlternative; }
    int32_t GetRandomSlot() const { return randomSlot; }
    int32_t GetAlternativeIndex() const { return alternativeIndex; }

    // The index of the stored random value kinds 1, 4 and 7 blend by. There
    // are kStoredRandomValues of them: a slot outside them is refused (false,
    // the slot unchanged) and the definition must not be used, so the slot
    // always indexes a stored value.
    bool SetRandomSlot(int32_t slot);
    // The position among the flagged modifiers of its channel.
    void SetAlternativeIndex(int32_t index) { alternativeIndex = index; }

protected:
    cParticleModifier(ParticleChannel channel, ModifierKind modifierKind, bool alternative);

    int32_t randomSlot = 0;
    int32_t alternativeIndex = -1;
    int32_t property;
    int32_t kind;
    bool isAlternative;
};
