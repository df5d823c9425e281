/*
 * Checks particle modifiers from creation to the values they write. The registry builds a modifier
 * from a kind and a property code, keys are loaded into it, and Apply then reads the emitter's
 * time and writes either to the emitter's channelValues or to its live particles, depending on the
 * kind. The tests share one emitter per test, so values add up from one Apply to the next unless
 * they are reset. Tests of drawn numbers seed the generator, note the numbers, and seed it again
 * before Apply, so the order and count of draws are part of what is checked.
 */
#include "engine/source/particles/modifiers/modifier_family.h"

#include <cmath>
#include <cstring>
#include <functional>

#include "engine/source/math/random.h"
#include "engine/source/particles/emitter/particle_emitter.h"
#include "tests/particles/modifiers/modifier_test_support.h"

namespace
{

using Registry = ModifierTest;

TEST_F(Registry, EveryKindAndPropertyCreatesAFreshModifierWithThoseCodes)
{
    for (int32_t kind = 0; kind < kModifierKindCount; ++kind)
    {
        for (int32_t property = 0; property < kParticleChannelCount; ++property)
        {
            for (const bool flag : {false, true})
            {
                // A new modifier must start neutral: random slot 0, alternative index -1 and no
                // keys, whose duration is 0. The flag shows up only in IsAlternative and does not
                // set an index.
                const std::unique_ptr<cParticleModifier> modifier =
                    cModifierRegistry::Instance()->Create(kind, property, flag);
                ASSERT_NE(modifier, nullptr) << kind << " " << property;
                EXPECT_EQ(modifier->GetKind(), kind);
                EXPECT_EQ(modifier->GetProperty(), property);
                EXPECT_EQ(modifier->IsAlternative(), flag);
                EXPECT_EQ(modifier->GetRandomSlot(), 0);
                EXPECT_EQ(modifier->GetAlternativeIndex(), -1);
                EXPECT_EQ(modifier->GetKeyCount(), 0u);
                EXPECT_EQ(modifier->GetDuration(), 0.0f);
            }
        }
    }
}

TEST_F(Registry, CodesOutsideTheFamilyCreateNothing)
{
    // Kind 9 and property 21 lie just past the highest codes, 8 and 20, and -1 lies just below the
    // lowest. One bad code is enough to get a null pointer, even if the other is valid.
    const int32_t codes[][2] = {{9, 0}, {-1, 0}, {0, 21}, {0, -1}, {9, 21}, {1000, 3}};
    for (const auto& code : codes)
    {
        EXPECT_EQ(cModifierRegistry::Instance()->Create(code[0], code[1], false), nullptr)
            << code[0] << " " << code[1];
    }
}

TEST_F(Registry, TheNamedClassesAndFactoriesAreThoseOfTheCodes)
{
    const std::unique_ptr<cParticleModifier> offset =
        MakeModifier(ParticleChannel::Offset, ModifierKind::Curve);
    // The registry returns the base type, so the dynamic_cast shows that the object behind it
    // really is the named class and not merely one that reports the same codes.
    EXPECT_NE(dynamic_cast<cOffsetCurveModifier*>(offset.get()), nullptr);
    const std::unique_ptr<cParticleModifier> box = CreateSpawnBoxParticleJitterCurveModifier(true);
    EXPECT_NE(dynamic_cast<cSpawnBoxParticleJitterCurveModifier*>(box.get()), nullptr);
    EXPECT_EQ(box->GetProperty(), 20);
    EXPECT_EQ(box->GetKind(), 8);
    EXPECT_TRUE(box->IsAlternative());
    EXPECT_EQ(CreateEmissionRateEventModifier(false)->GetKind(), 3);
}

TEST_F(Registry, DestroyingItClearsItsAliveFlag)
{
    // Called only to make sure that the registry exists before it is destroyed. The static IsAlive
    // is then asked without going through Instance again.
    cModifierRegistry::Instance();
    EXPECT_TRUE(cModifierRegistry::IsAlive());
    cSingleton::DestroyAll();
    EXPECT_FALSE(cModifierRegistry::IsAlive());
}

TEST_F(Registry, ARandomSlotMustIndexAStoredValue)
{
    const std::unique_ptr<cParticleModifier> modifier =
        MakeModifier(ParticleChannel::Size, ModifierKind::RandomCurve);
    // Slots run from 0 to 31. A refused slot must leave the earlier one in place, which is why 31
    // is still expected after 32 and -1.
    EXPECT_TRUE(modifier->SetRandomSlot(31));
    EXPECT_FALSE(modifier->SetRandomSlot(32));
    EXPECT_FALSE(modifier->SetRandomSlot(-1));
    EXPECT_EQ(modifier->GetRandomSlot(), 31);
}

// Every record of an emitter, compared byte for byte.
bool SameEmitter(const cParticleEmitter& a, const cParticleEmitter& b)
{
    // The live particles are not part of this comparison, so the callers compare those themselves.
    // Comparing bytes also tells -0 from +0, which == would take as equal.
    return std::memcmp(&a.channelValues, &b.channelValues, sizeof(EmitterParticle)) == 0 &&
           a.accumulator == b.accumulator && a.spawnMode == b.spawnMode &&
           a.boxHalfExtents == b.boxHalfExtents;
}

TEST_F(Registry, AModifierWithoutKeysWritesNothing)
{
    cParticleEmitter emitter;
    // Time and step are not 0 and the particle has a life of 1, so a modifier that wrote something
    // in spite of having no keys would have a real window, rate and particle to work on.
    emitter.elapsed = 0.5f;
    emitter.frameStep = 0.5f;
    EmitterParticle particleBefore;
    particleBefore.Init(Vector3(), 32, 1.0f);
    emitter.particles.push_back(particleBefore);
    cParticleEmitter before;
    // Copied so that the byte comparison starts from equal records and does not rely on two
    // emitters being built alike. The other compared fields keep their defaults in both.
    before.channelValues = emitter.channelValues;
    for (int32_t kind = 0; kind < kModifierKindCount; ++kind)
    {
        for (int32_t property = 0; property < kParticleChannelCount; ++property)
        {
            cModifierRegistry::Instance()->Create(kind, property, false)->Apply(emitter);
        }
    }
    EXPECT_TRUE(SameEmitter(emitter, before));
    const EmitterParticle particleAfter = emitter.particles[0];
    EXPECT_EQ(std::memcmp(&particleAfter, &particleBefore, sizeof(EmitterParticle)), 0);
}

// Sets up an emitter at time 1 with a step of 0.1 and one particle halfway through its life: age 1
// of 2 gives the normalised age 0.5.
class ChannelWrites : public ModifierTest
{
protected:
    void SetUp() override
    {
        ModifierTest::SetUp();
        emitter.elapsed = 1.0f;
        emitter.frameStep = 0.1f;
        EmitterParticle added;
        added.Init(Vector3(), 32, 2.0f);
        added.age = 1.0f;
        emitter.particles.push_back(added);
    }

    // Returns a copy, so a change to it reaches the emitter only through particles.Set.
    EmitterParticle particle() const { return emitter.particles[0]; }

    cParticleEmitter emitter;
};

struct ScalarChannelCase
{
    ParticleChannel channel;
    // The emitter's channelValues and a particle have the same type, so one accessor serves to
    // check both targets.
    std::function<float&(EmitterParticle&)> field;
};

TEST_F(ChannelWrites, ScalarAndComponentChannelsAddToTheirField)
{
    const ScalarChannelCase cases[] = {
        {ParticleChannel::Angle, [](EmitterParticle& p) -> float& { return p.angle; }},
        {ParticleChannel::Spin, [](EmitterParticle& p) -> float& { return p.spin; }},
        {ParticleChannel::SpinAcceleration, [](EmitterParticle& p) -> float& { return p.spinAcceleration; }},
        {ParticleChannel::AccelerationFactor,
         [](EmitterParticle& p) -> float& { return p.accelerationFactor; }},
        {ParticleChannel::Size, [](EmitterParticle& p) -> float& { return p.size; }},
        {ParticleChannel::OffsetX, [](EmitterParticle& p) -> float& { return p.offset.x; }},
        {ParticleChannel::OffsetY, [](EmitterParticle& p) -> float& { return p.offset.y; }},
        {ParticleChannel::OffsetZ, [](EmitterParticle& p) -> float& { return p.offset.z; }},
        {ParticleChannel::VelocityX, [](EmitterParticle& p) -> float& { return p.velocity.x; }},
        {ParticleChannel::VelocityY, [](EmitterParticle& p) -> float& { return p.velocity.y; }},
        {ParticleChannel::VelocityZ, [](EmitterParticle& p) -> float& { return p.velocity.z; }},
        {ParticleChannel::AccelerationX, [](EmitterParticle& p) -> float& { return p.acceleration.x; }},
        {ParticleChannel::AccelerationY, [](EmitterParticle& p) -> float& { return p.acceleration.y; }},
        {ParticleChannel::AccelerationZ, [](EmitterParticle& p) -> float& { return p.acceleration.z; }},
    };
    for (const ScalarChannelCase& c : cases)
    {
        const int code = static_cast<int>(c.channel);
        // The starting values differ, 0.5 for the emitter and 0.25 for the particle, so a write to
        // the wrong target shows. Each modifier is applied twice to tell adding from setting: 0.5
        // + 2 + 2 = 4.5 and 0.25 + 2 + 2 = 4.25.
        c.field(emitter.channelValues) = 0.5f;
        EmitterParticle own = particle();
        c.field(own) = 0.25f;
        emitter.particles.Set(0, own);
        for (const ModifierKind kind : {ModifierKind::Curve, ModifierKind::ParticleCurve})
        {
            // ScalarList takes the time first and then the value, the reverse of a ScalarKey.
            const auto modifier = WithKeys(c.channel, kind, ScalarList({{0.0f, 2.0f}}));
            modifier->Apply(emitter);
            modifier->Apply(emitter);
        }
        EXPECT_FLOAT_EQ(c.field(emitter.channelValues), 4.5f) << code;
        own = particle();
        EXPECT_FLOAT_EQ(c.field(own), 4.25f) << code;
    }
}

TEST_F(ChannelWrites, VectorChannelsAndTheirComponentsAddIntoOneVector)
{
    WithKeys(ParticleChannel::Offset, ModifierKind::Curve, VectorList({{0.0f, Vector3(1.0f, 2.0f, 3.0f)}}))
        ->Apply(emitter);
    // A component channel writes into the same vector as the whole channel: x becomes 1 + 10 = 11
    // while y and z stay at 2 and 3.
    WithKeys(ParticleChannel::OffsetX, ModifierKind::Curve, ScalarList({{0.0f, 10.0f}}))->Apply(emitter);
    WithKeys(ParticleChannel::Velocity, ModifierKind::Curve, VectorList({{0.0f, Vector3(0.0f, -1.0f, 0.0f)}}))
        ->Apply(emitter);
    WithKeys(ParticleChannel::Acceleration, ModifierKind::ParticleCurve,
             VectorList({{0.0f, Vector3(0.0f, 0.0f, 9.0f)}}))
        ->Apply(emitter);
    EXPECT_EQ(emitter.channelValues.offset, Vector3(11.0f, 2.0f, 3.0f));
    EXPECT_EQ(emitter.channelValues.velocity, Vector3(0.0f, -1.0f, 0.0f));
    EXPECT_EQ(particle().acceleration, Vector3(0.0f, 0.0f, 9.0f));
    EXPECT_EQ(emitter.channelValues.acceleration, Vector3());
}

TEST_F(ChannelWrites, ColoursAreSetAndTheLastOneAppliedWins)
{
    emitter.channelValues.color = ParticleColor{0.5f, 0.5f, 0.5f, 0.5f};
    WithKeys(ParticleChannel::Color, ModifierKind::Curve, ColorList({{0.0f, 1.0f, 1.0f, 0.0f, 0.0f}}))
        ->Apply(emitter);
    // ColorList rows are time, alpha, red, green, blue, while ParticleColor has alpha last. This
    // row therefore ends up as green 1 with alpha 0.25, and nothing of the red before it or of the
    // starting 0.5 remains.
    WithKeys(ParticleChannel::Color, ModifierKind::Curve, ColorList({{0.0f, 0.25f, 0.0f, 1.0f, 0.0f}}))
        ->Apply(emitter);
    EXPECT_EQ(emitter.channelValues.color, (ParticleColor{0.0f, 1.0f, 0.0f, 0.25f}));
    WithKeys(ParticleChannel::Color, ModifierKind::ParticleCurve, ColorList({{0.0f, 1.0f, 0.0f, 0.0f, 1.0f}}))
        ->Apply(emitter);
    EXPECT_EQ(particle().color, (ParticleColor{0.0f, 0.0f, 1.0f, 1.0f}));
}

TEST_F(ChannelWrites, EmissionRateCurvesAreRatesAndEventsAreBursts)
{
    // A rate is multiplied by the frame step, so the two curves together add (10 + 20) * 0.1 = 3
    // particles for this frame.
    WithKeys(ParticleChannel::EmissionRate, ModifierKind::Curve, ScalarList({{0.0f, 10.0f}}))->Apply(emitter);
    WithKeys(ParticleChannel::EmissionRate, ModifierKind::Curve, ScalarList({{0.0f, 20.0f}}))->Apply(emitter);
    EXPECT_FLOAT_EQ(emitter.accumulator, 30.0f * 0.1f);

    emitter.accumulator = 0.0f;
    const auto event =
        WithKeys(ParticleChannel::EmissionRate, ModifierKind::Event, ScalarList({{1.0f, 5.0f}}));
    // Three frames in a row with the windows (0.8, 0.9], (0.9, 1.0] and (1.0, 1.1]. Only the
    // second holds the key at 1, and its 5 is added whole, not scaled by the step.
    emitter.elapsed = 0.9f;
    event->Apply(emitter);
    EXPECT_EQ(emitter.accumulator, 0.0f);
    emitter.elapsed = 1.0f;
    event->Apply(emitter);
    EXPECT_EQ(emitter.accumulator, 5.0f);
    emitter.elapsed = 1.1f;
    event->Apply(emitter);
    EXPECT_EQ(emitter.accumulator, 5.0f);
}

// The second curve replaces the first; if lives were added, the result would be 1.3.
TEST_F(ChannelWrites, LifeIsSet)
{
    WithKeys(ParticleChannel::Life, ModifierKind::Curve, ScalarList({{0.0f, 0.8f}}))->Apply(emitter);
    WithKeys(ParticleChannel::Life, ModifierKind::Curve, ScalarList({{0.0f, 0.5f}}))->Apply(emitter);
    EXPECT_FLOAT_EQ(emitter.channelValues.life, 0.5f);
}

TEST_F(ChannelWrites, SpawnBoxSwitchesToBoxModeWithAbsoluteHalfExtents)
{
    // The negative half extent tells the absolute value from a plain copy. The offset is checked
    // because the box must not be added to it as a vector channel would be.
    WithKeys(ParticleChannel::SpawnBox, ModifierKind::Curve, VectorList({{0.0f, Vector3(-2.0f, 3.0f, 0.0f)}}))
        ->Apply(emitter);
    EXPECT_EQ(emitter.spawnMode, kSpawnInBox);
    EXPECT_EQ(emitter.boxHalfExtents, Vector3(2.0f, 3.0f, 0.0f));
    EXPECT_EQ(emitter.channelValues.offset, Vector3());
}

TEST_F(ChannelWrites, EmitterOnlyChannelsOfParticleKindsChangeNothingButStillHaveADuration)
{
    // Keys come two to a time because the random and jitter kinds read them as pairs; the plain
    // particle curve accepts the same list. The duration is the largest key time, 4, even though
    // applying has no effect.
    const std::vector<uint8_t> pairs =
        ScalarList({{0.0f, 50.0f}, {0.0f, 60.0f}, {4.0f, 50.0f}, {4.0f, 60.0f}});
    const std::vector<uint8_t> boxPairs =
        VectorList({{0.0f, Vector3(1.0f, 1.0f, 1.0f)}, {0.0f, Vector3(2.0f, 2.0f, 2.0f)}});
    cParticleEmitter before;
    before.channelValues = emitter.channelValues;
    const EmitterParticle particleBefore = particle();
    for (const ModifierKind kind :
         {ModifierKind::ParticleCurve, ModifierKind::ParticleRandomCurve, ModifierKind::ParticleJitterCurve})
    {
        const auto rate = WithKeys(ParticleChannel::EmissionRate, kind, pairs);
        EXPECT_EQ(rate->GetDuration(), 4.0f);
        rate->Apply(emitter);
        WithKeys(ParticleChannel::Life, kind, pairs)->Apply(emitter);
        WithKeys(ParticleChannel::SpawnBox, kind, boxPairs)->Apply(emitter);
    }
    EXPECT_TRUE(SameEmitter(emitter, before));
    const EmitterParticle particleAfter = particle();
    EXPECT_EQ(std::memcmp(&particleAfter, &particleBefore, sizeof(EmitterParticle)), 0);
}

// Adds nothing to the setup; it only gives the tests on how the kinds behave a suite name of their
// own.
class Kinds : public ChannelWrites
{
};

// Size pairs (0, 10) at time 0 and (10, 20) at time 1.
const std::vector<uint8_t> kSizePairs =
    ScalarList({{0.0f, 0.0f}, {0.0f, 10.0f}, {1.0f, 10.0f}, {1.0f, 20.0f}});

TEST_F(Kinds, RandomKindsBlendByTheEmittersStoredValueOfTheirSlot)
{
    emitter.elapsed = 0.5f;
    // The blend comes from slot 3: at time 0.5 the curves stand at 5 and 15, so 0.25 gives 7.5.
    // The event takes the pair (10, 20) in the window (0.75, 1] and gives 12.5.
    emitter.channelValues.randomValues[3] = 0.25f;
    const auto curve = WithKeys(ParticleChannel::Size, ModifierKind::RandomCurve, kSizePairs);
    ASSERT_TRUE(curve->SetRandomSlot(3));
    curve->Apply(emitter);
    EXPECT_FLOAT_EQ(emitter.channelValues.size, 7.5f);

    emitter.channelValues.size = 0.0f;
    emitter.elapsed = 1.0f;
    emitter.frameStep = 0.25f;
    const auto event = WithKeys(ParticleChannel::Size, ModifierKind::RandomEvent, kSizePairs);
    ASSERT_TRUE(event->SetRandomSlot(3));
    event->Apply(emitter);
    EXPECT_FLOAT_EQ(emitter.channelValues.size, 12.5f);
}

TEST_F(Kinds, JitterKindsDrawANewNumberOnEveryCall)
{
    SetRandomSeed(7);
    const float first = RandomUnit();
    // Not used in an expected value: it stands for the draw that the event makes on its empty
    // window. Without taking it here, third would be the wrong number.
    const float second = RandomUnit();
    const float third = RandomUnit();

    SetRandomSeed(7);
    emitter.elapsed = 0.5f;
    const auto curve = WithKeys(ParticleChannel::Size, ModifierKind::JitterCurve, kSizePairs);
    curve->Apply(emitter);
    EXPECT_FLOAT_EQ(emitter.channelValues.size, 5.0f + 10.0f * first);

    // The event draws before it searches the window, also when it is empty.
    const auto event = WithKeys(ParticleChannel::Size, ModifierKind::JitterEvent, kSizePairs);
    emitter.elapsed = 0.75f;
    emitter.frameStep = 0.1f;
    event->Apply(emitter);
    EXPECT_FLOAT_EQ(emitter.channelValues.size, 5.0f + 10.0f * first);
    // The window now reaches the pair (10, 20) at time 1, so 10 + 10 * third is added to what the
    // curve left. An event that drew only on a hit would have used second instead.
    emitter.elapsed = 1.0f;
    event->Apply(emitter);
    EXPECT_FLOAT_EQ(emitter.channelValues.size, 5.0f + 10.0f * first + 10.0f + 10.0f * third);
    (void)second;
}

TEST_F(Kinds, ParticleKindsActOnTheLiveParticlesThatChoseThem)
{
    emitter.particles.clear();
    // choice for Size, life, age, stored value 0
    const struct
    {
        int32_t choice;
        float life;
        float age;
    } particles[] = {{1, 2.0f, 1.0f}, {0, 2.0f, 1.0f}, {1, 0.0f, 0.0f}, {-1, 4.0f, 1.0f}, {1, 4.0f, 1.0f}};
    for (const auto& p : particles)
    {
        EmitterParticle added;
        added.Init(Vector3(), 32, p.life);
        added.age = p.age;
        added.channelChoices[static_cast<int>(ParticleChannel::Size)] = p.choice;
        // A stored value of 1 picks the maximum curve, so the expected sizes can be read from the
        // upper keys alone.
        added.randomValues[0] = 1.0f;
        emitter.particles.push_back(added);
    }
    const auto chosen = WithKeys(ParticleChannel::Size, ModifierKind::ParticleRandomCurve, kSizePairs);
    chosen->SetAlternativeIndex(1);
    chosen->Apply(emitter);
    // Its alternative index stays at -1, so it acts only on particles whose choice is -1. That is
    // particle 3, at age 1 / 4 = 0.25: 100 + 0.25 * 100 = 125. Particle 1, with choice 0, gets
    // nothing from either modifier.
    const auto unflagged = WithKeys(ParticleChannel::Size, ModifierKind::ParticleCurve,
                                    ScalarList({{0.0f, 100.0f}, {1.0f, 200.0f}}));
    unflagged->Apply(emitter);

    // At normalised age 0.5 the maximum curve is 15; at 0.25 it is 12.5.
    EXPECT_FLOAT_EQ(emitter.particles[0].size, 15.0f);
    EXPECT_FLOAT_EQ(emitter.particles[1].size, 0.0f);
    EXPECT_FLOAT_EQ(emitter.particles[2].size, 0.0f);
    EXPECT_FLOAT_EQ(emitter.particles[3].size, 125.0f);
    EXPECT_FLOAT_EQ(emitter.particles[4].size, 12.5f);
    EXPECT_EQ(emitter.channelValues.size, 0.0f);
}

TEST_F(Kinds, ParticleJitterDrawsOneNumberPerSelectedParticle)
{
    emitter.particles.clear();
    for (int i = 0; i < 3; ++i)
    {
        EmitterParticle added;
        // The middle particle has no life, so it takes no number, and the third particle gets the
        // second draw. At age 0 the pair is (0, 10), hence 10 times the draw.
        added.Init(Vector3(), 0, i == 1 ? 0.0f : 1.0f);
        emitter.particles.push_back(added);
    }
    SetRandomSeed(3);
    const float first = RandomUnit();
    const float second = RandomUnit();
    SetRandomSeed(3);
    WithKeys(ParticleChannel::Size, ModifierKind::ParticleJitterCurve, kSizePairs)->Apply(emitter);
    EXPECT_FLOAT_EQ(emitter.particles[0].size, 10.0f * first);
    EXPECT_FLOAT_EQ(emitter.particles[1].size, 0.0f);
    EXPECT_FLOAT_EQ(emitter.particles[2].size, 10.0f * second);
}

TEST_F(Kinds, ParticleJitterOverManyParticlesDrawsTheNumbersOneCallEachWouldGive)
{
    // More particles than one run of draws holds, some of them dead.
    emitter.particles.clear();
    const int count = 200;
    for (int i = 0; i < count; ++i)
    {
        EmitterParticle added;
        added.Init(Vector3(), 0, i % 3 == 1 ? 0.0f : 1.0f);
        emitter.particles.push_back(added);
    }
    SetRandomSeed(5);
    std::vector<float> expected;
    for (int i = 0; i < count; ++i)
    {
        // Only one branch of the conditional runs, so a dead particle draws nothing here either.
        // Of the 200 particles 67 are dead, which leaves 133 draws.
        expected.push_back(i % 3 == 1 ? 0.0f : 10.0f * RandomUnit());
    }
    // The number that must come next. Drawing in advance for more particles than are alive would
    // give correct sizes but leave the generator further on, and the last check would fail.
    const int next = Random();
    SetRandomSeed(5);
    WithKeys(ParticleChannel::Size, ModifierKind::ParticleJitterCurve, kSizePairs)->Apply(emitter);
    for (int i = 0; i < count; ++i)
    {
        ASSERT_FLOAT_EQ(emitter.particles[static_cast<size_t>(i)].size, expected[static_cast<size_t>(i)])
            << i;
    }
    EXPECT_EQ(Random(), next);
}

// The particle kinds' block loops against the evaluation one particle at a
// time: normalised ages below, at, between and above the key times, own
// values of -0 (x + 0 would turn them into +0), stored and drawn blends from
// 0 to 1; in the second round one particle is dead, so the block is not
// whole and goes particle by particle.
template <ParticleChannel C, ModifierKind K>
void ExpectEachParticlesOwnValue(const std::vector<ChannelKey<C>>& keys, bool oneDead, const char* name)
{
    cParticleEmitter emitter;
    // These are normalised ages, multiplied by the life when a particle is made. The lives are 1
    // and 2, powers of two, so dividing again gives back the listed age bit for bit, including the
    // neighbours of 0.3 and 1.
    const float ages[] = {-0.5f,
                          -0.0f,
                          0.0f,
                          0.1f,
                          0.25f,
                          0.3f,
                          std::nextafter(0.3f, 1.0f),
                          0.5f,
                          0.7f,
                          0.75f,
                          std::nextafter(1.0f, 0.0f),
                          1.0f,
                          1.5f};
    constexpr size_t kCount = 70;
    // The ages, blends, lives and own values repeat every 13, 11, 3 and 2 particles, so the same
    // age comes back with other blends and own values.
    for (size_t i = 0; i < kCount; ++i)
    {
        EmitterParticle added;
        const float life = i % 3 == 0 ? 2.0f : 1.0f;
        added.Init(Vector3(), 1, oneDead && i == 9 ? 0.0f : life);
        added.age = ages[i % std::size(ages)] * life;
        added.randomValues[0] = static_cast<float>(i % 11) / 10.0f;
        const float own = i % 2 == 0 ? -0.0f : 3.25f;
        added.size = own;
        added.velocity = Vector3(own, -own, own);
        added.color = ParticleColor{own, 0.5f, own, 0.25f};
        emitter.particles.push_back(added);
    }
    // Copied before Apply, so the reference loop below starts from the same records as the
    // modifier.
    std::vector<EmitterParticle> expected;
    for (size_t i = 0; i < kCount; ++i)
    {
        expected.push_back(emitter.particles[i]);
    }
    cChannelModifier<C, K> modifier(false);
    // The keys are assigned directly, without going through a packed list, so signs and
    // neighbouring floats arrive exactly as the caller wrote them.
    modifier.keys = keys;
    SetRandomSeed(11);
    modifier.Apply(emitter);
    // Seeded again so that the reference draws the same numbers. It draws in particle order and
    // only for living ones, which is the order the block loop has to keep.
    SetRandomSeed(11);
    for (size_t i = 0; i < kCount; ++i)
    {
        // One not selected stays as it was.
        EmitterParticle& record = expected[i];
        // For the dead particle this divides by 0, but both branches below require a life above 0,
        // so the result is never used.
        const float t = record.age / record.life;
        if (record.life > 0.0f && K == ModifierKind::ParticleCurve)
        {
            WriteChannelValue<C>(record, modifier_curves::EvalCurve(keys, t));
        }
        else if (record.life > 0.0f)
        {
            const float blend =
                K == ModifierKind::ParticleRandomCurve ? record.randomValues[0] : RandomUnit();
            WriteChannelValue<C>(record, modifier_curves::EvalRangeCurve(keys, t, blend));
        }
        const EmitterParticle actual = emitter.particles[i];
        // The whole record is compared, so a write to a field of another channel fails as well as
        // a lost sign on a zero.
        ASSERT_EQ(std::memcmp(&actual, &record, sizeof(EmitterParticle)), 0) << name << ", particle " << i;
    }
}

TEST_F(Kinds, BlockLoopsGiveEachParticleWhatItsOwnEvaluationGives)
{
    using enum ParticleChannel;
    using enum ModifierKind;
    // A value of -0 is the only zero that keeps an own value of -0: -0 + -0 is -0, while -0 + +0
    // is +0.
    const std::vector<ScalarKey> oneKey = {{-0.0f, 0.5f}};
    const std::vector<ScalarKey> twoKeys = {{12.0f, 0.0f}, {3.0f, 1.0f}};
    // Both keys lie inside the range of ages, and 0.3, the float just above it and 0.7 are among
    // the ages. That tests both ends of the blend at the exact border.
    const std::vector<ScalarKey> inner = {{1e-3f, 0.3f}, {-7.5f, 0.7f}};
    // The gap is 0 and the age 0.25 falls right on it, so a block loop that divides by the gap
    // without care would differ from the single evaluation.
    const std::vector<ScalarKey> sameTime = {{-0.0f, 0.25f}, {5.0f, 0.25f}};
    const std::vector<ScalarKey> pair = {{-2.0f, 0.0f}, {2.0f, 0.0f}};
    const std::vector<ScalarKey> zeros = {{-0.0f, 0.0f}, {-0.0f, 0.0f}};
    // Used in two ways: as a curve from time 0.3 to 1, and as a single pair of minimum and
    // maximum, where the two times play no part.
    const std::vector<VectorKey> vectors = {{Vector3(-60.0f, 40.0f, -0.0f), 0.3f},
                                            {Vector3(60.0f, 120.0f, 0.5f), 1.0f}};
    const std::vector<ColorKey> colors = {{ParticleColor{1.0f, 1.0f, 0.9f, 0.5f}, 0.25f},
                                          {ParticleColor{0.0f, 1.0f, 0.5f, 0.0f}, 0.75f}};
    // A single key is not quantised, so the -0 and the 1.5, which a byte could not hold, must
    // arrive unchanged.
    const std::vector<ColorKey> oneColor = {{ParticleColor{0.3f, -0.0f, 1.5f, 0.7f}, 0.0f}};
    // Each list runs twice, once with all particles alive and once with particle 9 dead, so both
    // ways through the loop are held to the same results.
    for (const bool oneDead : {false, true})
    {
        ExpectEachParticlesOwnValue<Size, ParticleCurve>(oneKey, oneDead, "one key");
        ExpectEachParticlesOwnValue<Size, ParticleCurve>(twoKeys, oneDead, "two keys");
        ExpectEachParticlesOwnValue<Spin, ParticleCurve>(inner, oneDead, "two inner keys");
        ExpectEachParticlesOwnValue<Size, ParticleCurve>(sameTime, oneDead, "two keys at one time");
        ExpectEachParticlesOwnValue<VelocityY, ParticleCurve>(twoKeys, oneDead, "a component");
        ExpectEachParticlesOwnValue<Velocity, ParticleCurve>(vectors, oneDead, "vectors");
        ExpectEachParticlesOwnValue<Color, ParticleCurve>(colors, oneDead, "colours");
        ExpectEachParticlesOwnValue<Color, ParticleCurve>(oneColor, oneDead, "one colour");
        ExpectEachParticlesOwnValue<Size, ParticleRandomCurve>(pair, oneDead, "a stored pair");
        ExpectEachParticlesOwnValue<Velocity, ParticleRandomCurve>(vectors, oneDead, "a stored vector pair");
        ExpectEachParticlesOwnValue<Color, ParticleRandomCurve>(colors, oneDead, "a stored colour pair");
        ExpectEachParticlesOwnValue<Size, ParticleRandomCurve>(zeros, oneDead, "a stored pair of -0");
        ExpectEachParticlesOwnValue<Size, ParticleJitterCurve>(pair, oneDead, "a drawn pair");
        ExpectEachParticlesOwnValue<Color, ParticleJitterCurve>(colors, oneDead, "a drawn colour pair");
    }
}

} // namespace
