// One frame of an emitter's modifiers: eight modifiers (three on the
// emitter, five on the particles) applied to 10 000 live particles, with
// the per-frame reset of the particles' own values before them.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/source/particles/emitter/particle_emitter.h"
#include "engine/source/particles/modifiers/modifier_registry.h"
#include "engine/sources/win32/streams/stream.h"

namespace
{

// Builds the bytes a modifier reads its keys from: a 32-bit key count, then the floats of the keys
// in call order. The count is not checked against the floats added, so the caller must keep the
// two in step.
class cKeyBytes
{
public:
    explicit cKeyBytes(uint32_t count) { U32(count); }
    cKeyBytes& F(float value)
    {
        uint32_t bits;
        // Copies the bit pattern instead of converting the value: 1.0f becomes 0x3F800000 and is
        // stored as 00 00 80 3F.
        std::memcpy(&bits, &value, sizeof(bits));
        U32(bits);
        return *this;
    }
    std::vector<uint8_t> bytes;

private:
    void U32(uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
        {
            bytes.push_back(static_cast<uint8_t>(value >> shift));
        }
    }
};

// Creates a modifier through the registry and fills it from the key bytes. Returns null when the
// keys are refused, which ApplyModifiers checks before it times anything.
std::unique_ptr<cParticleModifier> Make(ParticleChannel channel, ModifierKind kind, const cKeyBytes& keys)
{
    std::unique_ptr<cParticleModifier> modifier = cModifierRegistry::Instance()->Create(
        static_cast<int32_t>(kind), static_cast<int32_t>(channel), false);
    cMemoryStream stream(keys.bytes.data(), static_cast<uint32_t>(keys.bytes.size()));
    if (!modifier->ReadKeys(stream))
    {
        return nullptr;
    }
    return modifier;
}

// The list's order is the order in which the modifiers are applied each frame. The keys start with
// their time, followed by one value or one per component, so a single SpawnBox key takes four
// floats.
std::vector<std::unique_ptr<cParticleModifier>> MakeModifiers()
{
    std::vector<std::unique_ptr<cParticleModifier>> list;
    list.push_back(
        Make(ParticleChannel::EmissionRate, ModifierKind::Curve, cKeyBytes(2).F(0).F(60).F(0.6f).F(60)));
    list.push_back(Make(ParticleChannel::Life, ModifierKind::Curve, cKeyBytes(1).F(0).F(0.8f)));
    list.push_back(Make(ParticleChannel::SpawnBox, ModifierKind::Curve, cKeyBytes(1).F(0).F(20).F(20).F(0)));
    list.push_back(Make(ParticleChannel::Velocity, ModifierKind::ParticleRandomCurve,
                        cKeyBytes(2).F(0).F(-60).F(40).F(0).F(0).F(60).F(120).F(0)));
    list.push_back(Make(ParticleChannel::Color, ModifierKind::ParticleCurve,
                        cKeyBytes(2).F(0).F(1).F(1).F(0.9f).F(0.5f).F(1).F(0).F(1).F(0.5f).F(0)));
    // Eight evenly spaced keys from time 0 to 1, with the size falling by 2 at each: 24 at the
    // first, 22 at 1/7 and 10 at the last.
    cKeyBytes sizes(8);
    for (int i = 0; i < 8; ++i)
    {
        sizes.F(static_cast<float>(i) / 7.0f).F(24.0f - 2.0f * static_cast<float>(i));
    }
    list.push_back(Make(ParticleChannel::Size, ModifierKind::ParticleCurve, sizes));
    list.push_back(
        Make(ParticleChannel::Spin, ModifierKind::ParticleJitterCurve, cKeyBytes(2).F(0).F(-1).F(0).F(1)));
    list.push_back(
        Make(ParticleChannel::OffsetY, ModifierKind::ParticleCurve, cKeyBytes(2).F(0).F(0).F(1).F(30)));
    return list;
}

void ApplyModifiers(benchmark::State& state)
{
    const std::vector<std::unique_ptr<cParticleModifier>> modifiers = MakeModifiers();
    for (const std::unique_ptr<cParticleModifier>& modifier : modifiers)
    {
        if (modifier == nullptr)
        {
            state.SkipWithError("a modifier's keys were refused");
            return;
        }
    }
    cParticleEmitter emitter;
    const int64_t count = state.range(0);
    for (int64_t i = 0; i < count; ++i)
    {
        EmitterParticle particle;
        particle.Init(Vector3(), kStoredRandomValues, 0.8f);
        // Spreads the ages evenly over the life so that the curves are sampled along their whole
        // length: of 10000 particles, number 5000 starts at 0.4 of its 0.8 seconds.
        particle.age = 0.8f * static_cast<float>(i) / static_cast<float>(count);
        emitter.particles.push_back(particle);
    }
    const float dt = 1.0f / 60.0f;
    for (auto _ : state)
    {
        emitter.frameStep = dt;
        emitter.elapsed += dt;
        // Has to come before the modifiers, which work on the values reset here.
        emitter.particles.ResetFrameValues(0, emitter.particles.size());
        float* age = emitter.particles.Column(kColumnAge);
        const float* life = emitter.particles.Column(kColumnLife);
        for (size_t i = 0; i < emitter.particles.size(); ++i)
        {
            age[i] += dt;
            if (age[i] > life[i])
            {
                // A particle past its life starts over instead of dying, which keeps the count
                // constant. Subtracting the life keeps the remainder, so an age of 0.81 goes on at
                // 0.01 and the spread of ages is preserved.
                age[i] -= life[i];
            }
        }
        for (const std::unique_ptr<cParticleModifier>& modifier : modifiers)
        {
            modifier->Apply(emitter);
        }
        benchmark::DoNotOptimize(emitter.particles.Column(kColumnSize)[0]);
        // Makes the compiler treat memory as read here, so the modifiers' writes to the columns
        // are really carried out.
        benchmark::ClobberMemory();
    }
    state.counters["particles"] = static_cast<double>(count);
    state.counters["modifiers"] = static_cast<double>(modifiers.size());
    state.SetLabel("time per frame");
}
// The argument is the particle count that ApplyModifiers reads as range(0).
BENCHMARK(ApplyModifiers)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
