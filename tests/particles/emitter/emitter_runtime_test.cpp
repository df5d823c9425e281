// The emitter's frame: emission, loop wrap, spawning, the particle step and
// its quad.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "engine/source/directx/node/graphic_node.h"
#include "engine/source/math/packed_color.h"
#include "engine/source/math/random.h"
#include "engine/source/particles/emitter/particle_emitter.h"
#include "tests/particles/support/particle_test_support.h"

namespace
{

const ParticleColor kWhite;

// Owns the parsed data that the tests' emitters point into, and a billboard frame for an identity
// view, in which quads lie in the x-y plane and depth is z.
class EmitterRuntime : public ParticleTest
{
protected:
    // One definition with the given modifier lines.
    const EmitterDefinition& Define(const std::string& modifiers)
    {
        // Replaces the data of the previous call, which frees its definitions. An emitter keeps a
        // pointer to its definition, so one built from an earlier Define must not be used after
        // this; the loops below build a new emitter for each case.
        data = FromText("name x\ndefinition\n" + modifiers);
        EXPECT_NE(data, nullptr);
        return *data->definitions.at(0);
    }

    void Update(cParticleEmitter& emitter, float dt, bool loop = false, const ParticleColor& color = kWhite)
    {
        // The count starts at 0 here, so after one emitter's Update it must equal the particles
        // left once the dead are removed.
        int32_t live = 0;
        emitter.Update(Vector3(), frame, dt, live, loop, color);
        EXPECT_EQ(live, static_cast<int32_t>(emitter.particles.size()));
    }

    std::unique_ptr<EmitterData> data;
    BillboardFrame frame = ComputeBillboardAxes(Matrix4());
};

TEST_F(EmitterRuntime, DefaultEmissionOwesAHundredPerSecondAndSpawnsItNextFrame)
{
    // The Spin curve is there for its last key at 10, which makes the emitter run for ten seconds.
    // Without it the duration would be 0 and a run without looping would never emit.
    cParticleEmitter emitter(&Define("  emitter Spin Curve 0 0 | 10 0\n"));
    // Update spawns from the debt of earlier frames before it adds its own, so the first call
    // leaves 0.05 x 100 = 5 owed and no particles. The second spawns those five and owes five new
    // ones.
    Update(emitter, 0.05f);
    EXPECT_FLOAT_EQ(emitter.accumulator, 5.0f);
    EXPECT_TRUE(emitter.particles.empty());
    Update(emitter, 0.05f);
    EXPECT_EQ(emitter.particles.size(), 5u);
    EXPECT_FLOAT_EQ(emitter.accumulator, 5.0f);
}

TEST_F(EmitterRuntime, OnlyWholeParticlesSpawnAndTheFractionIsKept)
{
    struct Case
    {
        float owed;
        size_t spawned;
        float kept;
    };
    // A negative debt spawns nothing and stays as it is, rather than being rounded or reset to 0,
    // so it holds back later spawning until emission has made up for it.
    const Case cases[] = {{2.7f, 2, 0.7f}, {0.9f, 0, 0.9f}, {-1.5f, 0, -1.5f}, {3.0f, 3, 0.0f}};
    for (const Case& c : cases)
    {
        cParticleEmitter emitter(&Define(""));
        emitter.accumulator = c.owed;
        emitter.Spawn(Vector3(1.0f, 2.0f, 3.0f));
        EXPECT_EQ(emitter.particles.size(), c.spawned) << c.owed;
        EXPECT_NEAR(emitter.accumulator, c.kept, 1e-6f) << c.owed;
        for (const EmitterParticle& particle : Records(emitter.particles))
        {
            EXPECT_EQ(particle.spawnPoint, Vector3(1.0f, 2.0f, 3.0f));
        }
    }
}

TEST_F(EmitterRuntime, TimeWrapsOnlyWhenLoopingAndEmissionStopsAfterTheDuration)
{
    struct Case
    {
        const char* name;
        const char* modifiers;
        bool loop;
        float elapsed;
        float dt;
        float elapsedAfter;
        float stepAfter;
        bool emits;
    };
    const char* oneSecond = "  emitter Spin Curve 0 0 | 1 0\n";
    const char* twoSeconds = "  emitter Spin Curve 0 0 | 2 0\n";
    // Looping subtracts the duration once: 0.95 + 0.1 = 1.05 wraps to 0.05, which also becomes the
    // step. If a whole duration or more is still left, the time becomes dt instead of a remainder:
    // 0.95 + 2.5 = 3.45, less 1 is 2.45, so the result is 2.5. A zero duration takes the same path
    // on each looping frame. Without looping, time simply runs on, to 2.05 in the last case.
    const Case cases[] = {
        {"wrap", oneSecond, true, 0.95f, 0.1f, 0.05f, 0.05f, true},
        {"wrap past a whole duration", oneSecond, true, 0.95f, 2.5f, 2.5f, 2.5f, true},
        {"zero duration loops every frame", "", true, 0.3f, 0.1f, 0.1f, 0.1f, true},
        {"zero duration once never emits", "", false, 0.0f, 0.1f, 0.1f, 0.1f, false},
        {"still running", twoSeconds, false, 1.5f, 0.1f, 1.6f, 0.1f, true},
        {"finished", twoSeconds, false, 1.95f, 0.1f, 2.05f, 0.1f, false},
    };
    for (const Case& c : cases)
    {
        // Long-lived particles, so every spawned one is still there.
        cParticleEmitter emitter(&Define(std::string(c.modifiers) + "  emitter Life Curve 0 100\n"));
        // The Life curve's single key is at time 0, so it does not lengthen the duration that the
        // case sets up.
        emitter.elapsed = c.elapsed;
        // Of the 3.5 owed, three whole particles spawn if the emitter still emits in this frame.
        emitter.accumulator = 3.5f;
        Update(emitter, c.dt, c.loop);
        EXPECT_NEAR(emitter.elapsed, c.elapsedAfter, 1e-5f) << c.name;
        EXPECT_NEAR(emitter.frameStep, c.stepAfter, 1e-5f) << c.name;
        EXPECT_EQ(emitter.particles.size(), c.emits ? 3u : 0u) << c.name;
        if (!c.emits)
        {
            // The old debt was dropped; only this frame's is owed, and the
            // next frame drops it again.
            EXPECT_FLOAT_EQ(emitter.accumulator, c.dt * 100.0f) << c.name;
        }
    }
}

TEST_F(EmitterRuntime, AParticleBornWithLifeZeroIsRemovedInItsFirstStep)
{
    cParticleEmitter emitter(&Define("  emitter Life Curve 0 0 | 5 0\n"));
    // New particles take their life from the channel values, which start at 3. This first frame
    // brings that down to 0 before anything spawns.
    Update(emitter, 0.05f);
    ASSERT_EQ(emitter.channelValues.life, 0.0f);
    Update(emitter, 0.05f);
    // The debt proves that the spawn took place: 5 - 5 + 5 = 5, where an emitter that spawned
    // nothing would owe 10. The five die in the same Update, since an age that reaches the life
    // ends a particle.
    EXPECT_FLOAT_EQ(emitter.accumulator, 5.0f) << "five were spawned";
    EXPECT_TRUE(emitter.particles.empty());
}

TEST_F(EmitterRuntime, ChoicesPickAmongTheFlaggedAlternativesOnly)
{
    cParticleEmitter emitter(&Define("  particle alt Size ParticleCurve 0 1\n"
                                     "  particle alt Size ParticleCurve 0 2\n"
                                     "  particle alt Size ParticleCurve 0 3\n"
                                     "  particle Spin ParticleCurve 0 3\n"));
    // Sixty particles give each of the three alternatives ample chance to turn up at least once.
    emitter.accumulator = 60.0f;
    emitter.Spawn(Vector3());
    std::set<int32_t> seen;
    for (const EmitterParticle& particle : Records(emitter.particles))
    {
        // A choice is the index among the channel's alternatives, in the order of their lines.
        // Spin has a modifier too, but without alternatives its choice stays -1.
        seen.insert(particle.channelChoices[static_cast<int>(ParticleChannel::Size)]);
        for (int channel = 0; channel < kParticleChannelCount; ++channel)
        {
            if (channel != static_cast<int>(ParticleChannel::Size))
            {
                EXPECT_EQ(particle.channelChoices[channel], -1);
            }
        }
    }
    EXPECT_EQ(seen, (std::set<int32_t>{0, 1, 2}));
}

TEST_F(EmitterRuntime, ABoxSpawnDrawsOnlyItsNonFlatAxesInZYXOrder)
{
    cParticleEmitter emitter(&Define(""));
    emitter.spawnMode = kSpawnInBox;
    emitter.boxHalfExtents = Vector3(1.0f, 0.0f, 2.0f);
    // The expected draws are made first and the seed is then set again, so Spawn meets the same
    // sequence. The y axis is flat and uses no number; if it did, x would get the wrong one.
    SetRandomSeed(5);
    const float z = RandomUnit();
    const float x = RandomUnit();
    const float firstValue = RandomUnit();
    SetRandomSeed(5);
    emitter.accumulator = 1.0f;
    emitter.definition = nullptr;
    emitter.Spawn(Vector3(10.0f, 20.0f, 30.0f));
    ASSERT_EQ(emitter.particles.size(), 1u);
    const EmitterParticle particle = emitter.particles[0];
    // The box reaches its half extent to both sides of the spawn position: z starts at 30 - 2 = 28
    // and spans 4, x starts at 10 - 1 = 9 and spans 2.
    EXPECT_FLOAT_EQ(particle.spawnPoint.z, 28.0f + z * 4.0f);
    EXPECT_FLOAT_EQ(particle.spawnPoint.x, 9.0f + x * 2.0f);
    EXPECT_EQ(particle.spawnPoint.y, 20.0f);
    // firstValue is the third number of the sequence, the one that would land here if Spawn went
    // on to fill random values after the position.
    EXPECT_NE(particle.randomValues[0], firstValue) << "no modifiers: no random values drawn";
}

TEST_F(EmitterRuntime, TheStepCombinesBothSourcesAndFacesTheCamera)
{
    EmitterParticle emitterValues;
    emitterValues.Init(Vector3(), 0, 1.0f);
    emitterValues.velocity = Vector3(1.0f, 0.0f, 0.0f);
    emitterValues.acceleration = Vector3(0.0f, 2.0f, 0.0f);
    emitterValues.accelerationFactor = 1.0f;
    emitterValues.size = 4.0f;
    emitterValues.color = ParticleColor{0.5f, 1.0f, 0.2f, 0.8f};

    EmitterParticle particle;
    particle.Init(Vector3(0.0f, 0.0f, 5.0f), 0, 2.0f);
    particle.offset = Vector3(0.0f, 0.0f, 1.0f);
    particle.size = 2.0f;
    particle.accelerationFactor = 1.0f;
    particle.color = ParticleColor{1.0f, 0.5f, 1.0f, 1.0f};

    // Returns true while the particle lives. The call advances the age from 0 to 1 before it
    // places the quad, so the motion is that of one full second.
    EXPECT_TRUE(StepEmitterParticle(particle, emitterValues, frame, 1.0f));
    // offset + velocity x 1 + acceleration x factor 2 x 0.5 + spawn point.
    const Vector3 centre(1.0f, 2.0f, 6.0f);
    EXPECT_FLOAT_EQ(particle.depthKey, 6.0f);
    // The two sizes add up to 2 + 4 = 6, and the corners lie half of that from the centre.
    const Vector3 corners[4] = {{-3, -3, 0}, {-3, 3, 0}, {3, 3, 0}, {3, -3, 0}};
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_NEAR(particle.vertices[k].x, centre.x + corners[k].x, 1e-5f) << k;
        EXPECT_NEAR(particle.vertices[k].y, centre.y + corners[k].y, 1e-5f) << k;
        EXPECT_NEAR(particle.vertices[k].z, centre.z, 1e-5f) << k;
        // In each component one of the two colours is 1, so the other one's value must come out:
        // red 0.5, green 0.5, blue 0.2 and alpha 0.8. PackColor takes alpha first.
        EXPECT_EQ(particle.vertices[k].color, PackColor(0.8f, 0.5f, 0.5f, 0.2f))
            << "never brighter than either";
    }
    EXPECT_FALSE(StepEmitterParticle(particle, emitterValues, frame, 1.0f)) << "age 2 reaches life 2";

    EmitterParticle point;
    point.Init(Vector3(7.0f, 8.0f, 9.0f), 0, 1.0f);
    EmitterParticle none;
    none.Init(Vector3(), 0, 1.0f);
    // With no size, speed or acceleration on either side, the quad shrinks to the spawn point but
    // its four vertices are still written.
    StepEmitterParticle(point, none, frame, 0.1f);
    for (const EmitterVertex& vertex : point.vertices)
    {
        EXPECT_EQ(Vector3(vertex.x, vertex.y, vertex.z), Vector3(7.0f, 8.0f, 9.0f)) << "size 0 from both";
    }
}

TEST_F(EmitterRuntime, ParticlesAreSortedNearestFirstAndKeepTheirModifierValues)
{
    cParticleEmitter emitter(&Define("  emitter Spin Curve 0 0 | 10 0\n"
                                     "  particle Size ParticleCurve 0 8 | 1 8\n"));
    emitter.accumulator = 3.0f;
    emitter.Spawn(Vector3(0.0f, 0.0f, 5.0f));
    // Records hands out copies, so the changed depths reach the emitter only through Assign below.
    std::vector<EmitterParticle> spawned = Records(emitter.particles);
    spawned[1].spawnPoint.z = 1.0f;
    spawned[2].spawnPoint.z = 3.0f;
    Assign(emitter.particles, spawned);
    // A debt far below zero keeps this frame from spawning, so exactly the three prepared
    // particles are sorted.
    emitter.accumulator = -100.0f;
    Update(emitter, 0.1f);
    ASSERT_EQ(emitter.particles.size(), 3u);
    EXPECT_EQ(emitter.particles[0].spawnPoint.z, 1.0f);
    EXPECT_EQ(emitter.particles[1].spawnPoint.z, 3.0f);
    EXPECT_EQ(emitter.particles[2].spawnPoint.z, 5.0f);
    EXPECT_EQ(emitter.particles[0].size, 8.0f);
    // The size of 8 was written to each particle. The emitter's own size stays 0; otherwise the
    // step, which adds both, would draw the quads too large.
    EXPECT_EQ(emitter.channelValues.size, 0.0f) << "a written channel starts every frame from 0";
}

// A rate of a hundred million a second: the emitter stops at its cap
// instead of spawning until memory runs out, and owes nothing beyond it.
TEST_F(EmitterRuntime, AHugeEmissionRateStopsAtTheEmittersCap)
{
    cParticleEmitter emitter(&Define("  emitter EmissionRate Curve 0 100000000 | 10 100000000\n"
                                     "  emitter Life Curve 0 5 | 10 5\n"));
    for (int round = 0; round < 3; ++round)
    {
        // Each frame adds 100000000 x 0.02 = 2000000 to the debt. The first round only owes; later
        // rounds spawn up to the cap and drop the whole particles that do not fit, so the debt
        // does not grow from frame to frame.
        Update(emitter, 0.02f);
        EXPECT_LE(emitter.particles.size(), kMaxEmitterParticles) << round;
        EXPECT_LT(emitter.accumulator, 2.0e6f + 1.0f) << "one frame's rate at most is owed";
    }
    EXPECT_EQ(emitter.particles.size(), kMaxEmitterParticles);

    // With room again, spawning goes on.
    emitter.particles.resize(kMaxEmitterParticles - 10);
    // Of the 25 whole particles owed, 10 fit and 15 are dropped.
    emitter.accumulator = 25.5f;
    emitter.Spawn(Vector3());
    EXPECT_EQ(emitter.particles.size(), kMaxEmitterParticles);
    EXPECT_FLOAT_EQ(emitter.accumulator, 0.5f) << "the fraction stays owed, the rest is dropped";
}

// The frame as the emitter ran it modifier by modifier: every particle
// reset, each modifier over all particles in list order, then the step, the
// removal of the dead and the depth sort. The emitter's pass must give the
// same particles, bit for bit, and draw the same random numbers.
void UpdateModifierByModifier(cParticleEmitter& emitter, const BillboardFrame& frame, float dt)
{
    // Time is advanced as for a looping emitter, so this matches only an Update called with loop
    // set. The sums follow the same rule as the wrap cases above, since a rounding difference
    // would already break the comparison of bytes.
    emitter.frameStep = dt;
    emitter.elapsed += dt;
    if (emitter.duration <= emitter.elapsed)
    {
        emitter.elapsed =
            emitter.duration <= emitter.elapsed - emitter.duration ? dt : emitter.elapsed - emitter.duration;
        emitter.frameStep = emitter.elapsed;
    }
    // Spawning has to come first: it uses the debt and the life left by the previous frame, before
    // the reset and the modifiers below set this frame's values.
    emitter.Spawn(Vector3());
    emitter.definition->ResetChannels(emitter.channelValues, emitter.accumulator, emitter.frameStep, kWhite);
    std::vector<EmitterParticle> records = Records(emitter.particles);
    for (EmitterParticle& particle : records)
    {
        ResetParticleValues(particle);
    }
    // Modifiers work on the emitter's arrays and not on these copies, so the reset values must be
    // back in place before the first Apply.
    Assign(emitter.particles, records);
    // The emitter list runs before the particle list. Swapping them would change which modifier
    // gets which random number.
    for (const auto& modifier : emitter.definition->emitterModifiers)
    {
        modifier->Apply(emitter);
    }
    for (const auto& modifier : emitter.definition->particleModifiers)
    {
        modifier->Apply(emitter);
    }
    // Read again, because the modifiers have changed the arrays since the last copy.
    records = Records(emitter.particles);
    // The step ages the particle, builds its quad and sets its depth key, all before the sort
    // reads that key. It takes the full dt, even in a frame where the wrap has made the emitter's
    // own step shorter.
    std::erase_if(records, [&](EmitterParticle& particle)
                  { return !StepEmitterParticle(particle, emitter.channelValues, frame, dt); });
    // std::sort promises no order for equal keys, so comparing particles by position needs keys
    // that differ.
    std::sort(records.begin(), records.end(),
              [](const EmitterParticle& a, const EmitterParticle& b) { return a.depthKey < b.depthKey; });
    Assign(emitter.particles, records);
}

TEST_F(EmitterRuntime, OnePassGivesWhatModifierByModifierGave)
{
    const char* const common = "  emitter EmissionRate Curve 0 300 | 2 300\n"
                               "  emitter Life Curve 0 0.5 | 2 1.5\n"
                               "  emitter SpawnBox Curve 0 20 10 5\n"
                               "  emitter Spin JitterCurve 0 -1 | 0 1\n";
    struct Case
    {
        const char* name;
        const char* particleList;
    };
    // The lists differ in how many modifiers draw random numbers and where they stand. Running one
    // such modifier over all particles and then the next hands out the sequence differently from
    // finishing one particle at a time, so a single pass must still give each particle the number
    // it had in list order.
    const Case cases[] = {
        {"curves of every key type",
         "  particle Velocity ParticleRandomCurve 0 -60 40 0 | 0 60 120 9\n"
         "  particle Color ParticleCurve 0 1 1 0.9 0.5 | 0.5 0.2 0.3 0.4 0.5 | 1 0 1 0.5 0\n"
         "  particle Size ParticleCurve 0 12 | 0.3 20 | 1 3\n"
         "  particle OffsetY ParticleCurve 0 0 | 1 30\n"
         "  particle Size ParticleCurve 0 1\n"},
        {"alternatives and one jitter", "  particle alt Size ParticleCurve 0 4 | 1 8\n"
                                        "  particle alt Size ParticleJitterCurve 0 1 | 0 2 | 1 3 | 1 4\n"
                                        "  particle Angle JitterCurve 0 -1 | 0 1\n"
                                        "  particle alt Color ParticleCurve 0 1 0 0 0\n"
                                        "  particle alt Color ParticleCurve 0 1 1 1 1\n"
                                        "  particle Spin ParticleRandomCurve 0 -2 | 0 2\n"},
        {"an emitter jitter after a particle jitter", "  particle Spin ParticleJitterCurve 0 -2 | 0 2\n"
                                                      "  particle Size JitterCurve 0 1 | 0 5\n"
                                                      "  particle Size ParticleCurve 0 3\n"},
        {"two particle jitters", "  particle Spin ParticleJitterCurve 0 -2 | 0 2\n"
                                 "  particle Size ParticleJitterCurve 0 1 | 0 5\n"},
        {"a particle kind in the emitter list", "  particle Spin ParticleJitterCurve 0 -2 | 0 2\n"},
    };
    for (const Case& c : cases)
    {
        std::string text = std::string(common) + c.particleList;
        // This line starts with "emitter", so the particle kind joins the emitter list and runs
        // before the Spin line of the particle list, although it stands after it in the text.
        if (std::string(c.name) == "a particle kind in the emitter list")
        {
            text += "  emitter Size ParticleJitterCurve 0 1 | 0 5\n";
        }
        const EmitterDefinition& definition = Define(text);
        // The camera turned, so the quads are rotated and the depth keys differ.
        Matrix4 view;
        view.SetRotationAxis(Vector3(0.3f, 1.0f, 0.2f), 0.7f);
        const BillboardFrame turned = ComputeBillboardAxes(view);
        // Building an emitter draws its own random values, so both are built from the same seed;
        // otherwise they would differ before the first frame.
        SetRandomSeed(7);
        cParticleEmitter ours(&definition);
        SetRandomSeed(7);
        cParticleEmitter expected(&definition);
        // Frames 3, 10, 17 and so on are long ones. The 150 frames make 129 / 60 + 21 x 0.05 = 3.2
        // seconds, so the two-second emitter also wraps once on the way.
        for (int frameIndex = 0; frameIndex < 150; ++frameIndex)
        {
            const float dt = frameIndex % 7 == 3 ? 0.05f : 1.0f / 60.0f;
            // Seeding anew for each frame and each side starts both from the same number, so a
            // mismatch is found in the frame that causes it.
            SetRandomSeed(100u + static_cast<uint32_t>(frameIndex));
            int32_t live = 0;
            ours.Update(Vector3(), turned, dt, live, true, kWhite);
            // One more draw after the pass shows where the sequence stands; the other side must
            // arrive at the same place.
            const int afterOurs = Random();
            SetRandomSeed(100u + static_cast<uint32_t>(frameIndex));
            UpdateModifierByModifier(expected, turned, dt);
            ASSERT_EQ(Random(), afterOurs) << c.name << ", frame " << frameIndex << ": the draws differ";
            ASSERT_EQ(ours.particles.size(), expected.particles.size()) << c.name << ", frame " << frameIndex;
            ASSERT_EQ(std::memcmp(&ours.channelValues, &expected.channelValues, sizeof(EmitterParticle)), 0)
                << c.name << ", frame " << frameIndex;
            for (size_t i = 0; i < ours.particles.size(); ++i)
            {
                const EmitterParticle own = ours.particles[i];
                const EmitterParticle reference = expected.particles[i];
                ASSERT_EQ(std::memcmp(&own, &reference, sizeof(EmitterParticle)), 0)
                    << c.name << ", frame " << frameIndex << ", particle " << i;
            }
        }
        // Guards against a comparison of nearly empty emitters. Lives are at least 0.5 seconds, so
        // at 300 a second about 150 or more should be alive at the end.
        EXPECT_GT(ours.particles.size(), 100u) << c.name;
    }
}

} // namespace
