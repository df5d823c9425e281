/*
 * Checks the state that a particle record and an emitter start from. The record tests seed the
 * shared random generator, make the expected draws by hand, seed it again with the same number and
 * call Init. One further draw on both sides then shows whether Init used as many numbers as
 * expected. The emitter test needs no seed, since it only reads a newly built emitter without a
 * definition.
 */
#include <gtest/gtest.h>

#include "engine/source/math/random.h"
#include "engine/source/particles/emitter/emitter_particle.h"
#include "engine/source/particles/emitter/particle_emitter.h"

namespace
{

TEST(EmitterParticle, InitGivesAWhiteQuadAtThePositionWithTheFirstRandomValuesDrawn)
{
    EmitterParticle particle;
    // These fields are made dirty first, so the checks below show that Init resets them and does
    // not merely rely on a new record's defaults.
    particle.size = 5.0f;
    particle.color = ParticleColor{0.0f, 0.0f, 0.0f, 0.0f};
    particle.channelChoices[4] = 2;
    particle.randomValues[5] = -7.0f;

    SetRandomSeed(11);
    float drawn[3];
    for (float& value : drawn)
    {
        value = RandomUnit();
    }
    const int after = Random();
    SetRandomSeed(11);
    particle.Init(Vector3(1.0f, 2.0f, 3.0f), 3, 0.8f);

    EXPECT_EQ(Random(), after);
    EXPECT_EQ(particle.spawnPoint, Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(particle.offset, Vector3());
    EXPECT_EQ(particle.size, 0.0f);
    EXPECT_EQ(particle.life, 0.8f);
    EXPECT_EQ(particle.age, 0.0f);
    EXPECT_EQ(particle.color, (ParticleColor{1.0f, 1.0f, 1.0f, 1.0f}));
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(particle.randomValues[i], drawn[i]);
    }
    // Init was asked for 3 values and writes indices 0 to 2 only, so index 5 keeps its old
    // content.
    EXPECT_EQ(particle.randomValues[5], -7.0f);
    for (const int32_t choice : particle.channelChoices)
    {
        EXPECT_EQ(choice, -1);
    }
    const float uv[4][2] = {{1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 1.0f}};
    for (int corner = 0; corner < 4; ++corner)
    {
        EXPECT_EQ(particle.vertices[corner].u, uv[corner][0]);
        EXPECT_EQ(particle.vertices[corner].v, uv[corner][1]);
        EXPECT_EQ(particle.vertices[corner].color, 0xFFFFFFFFu);
    }
}

TEST(EmitterParticle, InitDrawsNoMoreValuesThanItKeeps)
{
    SetRandomSeed(5);
    for (int i = 0; i < kStoredRandomValues; ++i)
    {
        Random();
    }
    const int after = Random();
    SetRandomSeed(5);
    EmitterParticle particle;
    // The request for 40 is cut to kStoredRandomValues. The loop above can count with Random
    // because one stored value uses up one step of the generator.
    particle.Init(Vector3(), 40, 1.0f);
    EXPECT_EQ(Random(), after);
}

TEST(ParticleEmitter, StartsAtTimeZeroWithPointSpawningLifeThreeAndItsOwnRandomValues)
{
    const cParticleEmitter emitter;
    EXPECT_EQ(emitter.elapsed, 0.0f);
    EXPECT_EQ(emitter.frameStep, 0.0f);
    EXPECT_EQ(emitter.accumulator, 0.0f);
    EXPECT_EQ(emitter.spawnMode, kSpawnAtPoint);
    EXPECT_EQ(emitter.boxHalfExtents, Vector3());
    EXPECT_EQ(emitter.channelValues.life, 3.0f);
    EXPECT_TRUE(emitter.particles.empty());
    EXPECT_EQ(emitter.definition, nullptr);
    // No seed was set, so only the range can be checked, with both ends allowed.
    for (const float value : emitter.channelValues.randomValues)
    {
        EXPECT_GE(value, 0.0f);
        EXPECT_LE(value, 1.0f);
    }
}

} // namespace
