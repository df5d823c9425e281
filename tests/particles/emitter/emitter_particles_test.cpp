// An emitter's particle arrays: records in and out, removal and the draw
// order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/source/particles/emitter/emitter_particles.h"
#include "tests/particles/support/particle_test_support.h"

namespace
{

// A record with every field its own, told apart by the seed.
EmitterParticle Distinct(int seed)
{
    const float s = static_cast<float>(seed);
    EmitterParticle p;
    // A random value count of 0 keeps Init from drawing, so the record depends on the seed alone
    // and the same seed gives the same bytes again.
    p.Init(Vector3(s, s + 0.5f, -s), 0, 2.0f + s);
    p.offset = Vector3(s + 0.1f, s + 0.2f, s + 0.3f);
    p.velocity = Vector3(-s, 2.0f * s, 3.0f);
    p.acceleration = Vector3(0.5f, s, -0.25f);
    p.angle = s * 0.01f;
    p.spin = -s;
    p.spinAcceleration = 0.75f;
    p.size = 10.0f + s;
    p.accelerationFactor = 0.125f * s;
    p.age = 0.5f * s;
    p.color = ParticleColor{0.1f, 0.2f, 0.3f, s / 20.0f};
    p.depthKey = 100.0f - s;
    // Seeds fill 5, 6 or 7 random values, so neighbours in the array hold different numbers of
    // them: seed 4 fills 5 + 1 = 6. The step of 32 per seed is wider than the 7 values filled, so
    // no two seeds share one, and the + 1 keeps the first value of seed 0 from being zero.
    for (int i = 0; i < 5 + seed % 3; ++i)
    {
        p.randomValues[i] = 0.01f * static_cast<float>(seed * 32 + i + 1);
    }
    // One channel gets a choice and the others keep the -1 that Init gave them. The remainder
    // keeps the index in range for large seeds such as 40.
    p.channelChoices[seed % kParticleChannelCount] = seed;
    for (int corner = 0; corner < 4; ++corner)
    {
        p.vertices[corner].x = s + static_cast<float>(corner);
        p.vertices[corner].color = 0x01020304u * static_cast<uint32_t>(seed + 1);
    }
    return p;
}

// Compares bytes rather than values, so even a lost sign of zero counts as a difference:
// Distinct(0) has a spin of -0.0f, which == would take for 0.0f.
bool Same(const EmitterParticle& a, const EmitterParticle& b)
{
    return std::memcmp(&a, &b, sizeof(EmitterParticle)) == 0;
}

TEST(EmitterParticles, RecordsComeBackAsTheyWentIn)
{
    cEmitterParticles particles;
    const EmitterParticle plain;
    particles.push_back(plain);
    std::vector<EmitterParticle> records = {plain};
    for (int seed = 0; seed < 6; ++seed)
    {
        records.push_back(Distinct(seed));
        particles.push_back(records.back());
    }
    // One more with defaults after others widened the random values and
    // made choices: none of theirs leak into it.
    particles.push_back(plain);
    records.push_back(plain);
    ASSERT_EQ(particles.size(), records.size());
    for (size_t i = 0; i < records.size(); ++i)
    {
        EXPECT_TRUE(Same(particles[i], records[i])) << i;
    }

    // Index 3 held Distinct(2) with 7 random values, while Distinct(40) fills only 6, so Set must
    // also put the seventh back to its default.
    records[3] = Distinct(40);
    particles.Set(3, records[3]);
    EXPECT_TRUE(Same(particles[3], records[3]));
    EXPECT_TRUE(Same(particles[2], records[2])) << "its neighbours stay";
    EXPECT_TRUE(Same(particles[4], records[4]));
}

// Removal moves the last slots into the holes; every survivor keeps its
// fields and its place in the draw order, whichever slots die (also runs
// at the end, where a moved particle's slot dies again).
TEST(EmitterParticles, RemovalKeepsTheSurvivorsAndTheirDrawOrder)
{
    // Each entry is the slot shown at that position, so particles[0] reads slot 4 and particles[1]
    // slot 9. It has to name each of the ten slots once.
    const std::vector<uint32_t> drawOrder = {4, 9, 0, 7, 2, 8, 5, 1, 6, 3};
    struct Case
    {
        const char* what;
        std::vector<uint32_t> dead;
    };
    const Case cases[] = {
        {"none", {}},
        {"the last slot", {9}},
        {"the first slot", {0}},
        {"the last two slots", {8, 9}},
        {"two below the last", {7, 8}},
        {"a run at the start", {0, 1, 2}},
        {"scattered and the end", {3, 5, 7, 8, 9}},
        {"every other one", {0, 2, 4, 6, 8}},
        {"all", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const Case& c : cases)
    {
        cEmitterParticles particles;
        std::vector<EmitterParticle> bySlot;
        for (int slot = 0; slot < 10; ++slot)
        {
            bySlot.push_back(Distinct(slot));
            particles.push_back(bySlot.back());
        }
        particles.DrawOrder() = drawOrder;
        // With 7 and 8 dead, slot 9 moves down to 7 and the order becomes 4, 7, 0, 2, 5, 1, 6, 3:
        // the moved particle still comes second.
        particles.RemoveSlots(c.dead);

        std::vector<EmitterParticle> expected;
        for (const uint32_t slot : drawOrder)
        {
            if (std::find(c.dead.begin(), c.dead.end(), slot) == c.dead.end())
            {
                expected.push_back(bySlot[slot]);
            }
        }
        ASSERT_EQ(particles.size(), expected.size()) << c.what;
        // Sorted as a copy, because the container's own order is still needed for the comparison
        // below. A dense order sorts to 0, 1, 2 and so on, without a gap or a repeat.
        std::vector<uint32_t> slots = particles.DrawOrder();
        std::sort(slots.begin(), slots.end());
        for (size_t i = 0; i < slots.size(); ++i)
        {
            EXPECT_EQ(slots[i], i) << c.what << ": the slots stay dense";
        }
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_TRUE(Same(particles[i], expected[i])) << c.what << ", position " << i;
        }
    }
}

TEST(EmitterParticles, ResizeKeepsTheFrontOfTheDrawOrder)
{
    cEmitterParticles particles;
    for (int seed = 0; seed < 8; ++seed)
    {
        particles.push_back(Distinct(seed));
    }
    particles.DrawOrder() = {7, 6, 5, 4, 3, 2, 1, 0};
    // Shrinking counts positions in the draw order, not slots: the three kept are slots 7, 6 and
    // 5, the last ones added, and slots 0 to 4 go.
    particles.resize(3);
    ASSERT_EQ(particles.size(), 3u);
    EXPECT_TRUE(Same(particles[0], Distinct(7)));
    EXPECT_TRUE(Same(particles[1], Distinct(6)));
    EXPECT_TRUE(Same(particles[2], Distinct(5)));
    particles.resize(5);
    EXPECT_TRUE(Same(particles[4], EmitterParticle())) << "grown with default records";
    particles.clear();
    EXPECT_TRUE(particles.empty());
}

} // namespace
