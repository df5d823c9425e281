// The particle-system runtime: sequences, bursts and their window, the
// particle's spin, fade and colour keys, the batch draw and the node; and
// the psys reader's refusal of definitions the runtime cannot run.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "engine/source/directx/device/view_camera.h"
#include "engine/source/directx/node/graphic_node.h"
#include "engine/source/math/packed_color.h"
#include "engine/source/math/random.h"
#include "engine/source/particles/emitter/particle_emitter.h"
#include "engine/source/particles/nodes/particle_nodes.h"
#include "engine/source/particles/psystem/particle_system_instance.h"
#include "engine/sources/win32/streams/stream.h"
#include "tests/directx/device/renderer_fixture.h"
#include "tools/emitter_compiler/psys_source.h"
#include "tools/psys_writer/psys_file_writer.h"

namespace
{

// One particle per burst every 0.1 s, a window over the whole sequence, and
// fixed values unless a test changes them.
ParticleSystemDef BaseDef()
{
    // Life, speed, size and rotation are a base and a variation. With a variation of 0 each
    // particle gets exactly the base, so the tests can compare exact values.
    ParticleSystemDef def;
    def.burstCount = 1;
    def.emissionPeriod = 0.1f;
    def.spinFactor = 1.0f;
    def.emissionWindowStart = 0.0f;
    def.emissionWindowLength = 100.0f;
    def.life = {2.0f, 0.0f};
    def.speed = {1.0f, 0.0f};
    def.size = {10.0f, 0.0f};
    def.rotation = {1.0f, 0.0f};
    // Name, duration in seconds, and whether it loops. Both durations are longer than the base
    // life of 2, so the one-shot has time to burst.
    def.sequences = {{"once", 5.0f, false}, {"loop", 3.0f, true}};
    return def;
}

// The billboard axes for an identity matrix, so distances can be read straight off the vertex
// coordinates.
const BillboardFrame kFrame = ComputeBillboardAxes(Matrix4());

// Gives the edge length only while the quad is not rotated, so the test that uses it sets the
// rotation to 0 first.
float QuadEdge(const Particle& particle)
{
    return particle.vertices[2].x - particle.vertices[0].x;
}

// Play with an unknown name is ignored in both states: an idle instance does not start, and a
// playing one does not stop or change.
TEST(ParticleSystemInstance, AnUnknownSequenceLeavesTheInstanceAsItWas)
{
    const ParticleSystemDef def = BaseDef();
    cParticleSystemInstance idle(&def);
    idle.Play("nothing");
    EXPECT_FALSE(idle.active);
    // One second is ten emission periods, so an instance that had started would hold particles by
    // now.
    idle.Update(1.0f);
    EXPECT_TRUE(idle.particles.empty());

    idle.Play("loop");
    EXPECT_TRUE(idle.active);
    EXPECT_TRUE(idle.loop);
    EXPECT_EQ(idle.remaining, 3.0f);
    idle.Play("nothing");
    EXPECT_TRUE(idle.loop) << "a playing instance keeps its sequence";
}

// Bursts stop once the time left is no more than the base life, here at about 3 s of 5. The
// variation of 0.9 can give longer lives than that, so some particles may still be alive at the
// end and have to be cleared rather than left to die.
TEST(ParticleSystemInstance, AOneShotBurstsWhileMoreThanALifeRemainsAndClearsAtTheEnd)
{
    ParticleSystemDef def = BaseDef();
    def.burstCount = 10;
    def.life = {2.0f, 0.9f};
    cParticleSystemInstance instance(&def);
    instance.Play("once");
    float lastBurst = 0.0f;
    size_t before = 0;
    // Sixty steps are 6 s, enough to pass the end at 5 s; the loop normally leaves through the
    // break.
    for (int step = 1; step <= 60; ++step)
    {
        const float remainingBefore = instance.remaining;
        instance.Update(0.1f);
        const float t = 0.1f * static_cast<float>(step);
        // A burst shows as a higher count or as a timer back at 0. The count alone would miss a
        // burst in a step where as many particles die as are born.
        if (instance.particles.size() > before || instance.burstTimer == 0.0f)
        {
            lastBurst = t;
        }
        // This is the step that takes the remaining time below zero. Everything must go within it,
        // and the check on the earlier count shows that there was something to clear.
        if (remainingBefore - 0.1f < 0.0f)
        {
            EXPECT_GT(before, 0u) << "particles were alive until then";
            EXPECT_TRUE(instance.particles.empty());
            EXPECT_FALSE(instance.active);
            break;
        }
        before = instance.particles.size();
    }
    EXPECT_FALSE(instance.active);
    // The tolerance is just over one step of 0.1, because rounding in the repeated subtraction can
    // move the last burst by a step.
    EXPECT_NEAR(lastBurst, 3.0f, 0.11f) << "remaining 5 - t must stay above the base life 2";
}

// A burst needs a full period on the timer and an update that touches the window. The timer goes
// back to 0 with a burst and otherwise keeps growing.
TEST(ParticleSystemInstance, BurstsFollowTheEmissionWindow)
{
    struct Case
    {
        const char* name;
        float windowStart;
        float windowLength;
        float dt;
        int updates;
        bool burst;
        float timer;
    };
    // In the second case the window is a single instant at 0.55, between the updates at 0.3 and
    // 0.6, so testing only the end of a step would miss it. In the last case the step from 0.9 to
    // 1.2 starts inside the window and still bursts; the step to 1.5 does not, which leaves 0.3 on
    // the timer.
    const Case cases[] = {
        {"inside the window", 0.0f, 1.0f, 0.1f, 1, true, 0.0f},
        {"a window opening between two updates", 0.55f, 0.0f, 0.3f, 2, true, 0.0f},
        {"before the window the timer grows", 2.0f, 1.0f, 0.3f, 3, false, 0.9f},
        {"after the window of the cycle", 0.0f, 1.0f, 0.3f, 5, true, 0.3f},
    };
    for (const Case& c : cases)
    {
        ParticleSystemDef def = BaseDef();
        def.emissionWindowStart = c.windowStart;
        def.emissionWindowLength = c.windowLength;
        // No particle dies during the test, so the growth of the list counts births alone. The
        // life is also longer than the 3 s sequence, which would keep a one-shot from bursting but
        // does not hold back a loop.
        def.life = {100.0f, 0.0f};
        cParticleSystemInstance instance(&def);
        instance.Play("loop");
        size_t bursts = 0;
        for (int i = 0; i < c.updates; ++i)
        {
            const size_t count = instance.particles.size();
            instance.Update(c.dt);
            bursts += instance.particles.size() - count;
        }
        EXPECT_EQ(bursts > 0, c.burst) << c.name;
        EXPECT_NEAR(instance.burstTimer, c.timer, 1e-5f) << c.name;
    }
}

// Works on single particles without an instance. Init takes its values from the definition as it
// stands at that moment, so the definition is changed before each new particle.
TEST(ParticleSystemInstance, SpinFadeAndColourKeys)
{
    ParticleSystemDef def = BaseDef();
    def.rotation = {0.0f, 0.0f};
    Particle still;
    still.Init(&def, Matrix4(), Vector3());
    EXPECT_EQ(still.spin, 0.0f) << "spin count 0";
    def.rotation = {2.0f, 0.0f};
    def.spinFactor = 0.5f;
    Particle spinning;
    spinning.Init(&def, Matrix4(), Vector3());
    EXPECT_FLOAT_EQ(spinning.spin, 3.1415927f);

    def.fadeInTime = 0.5f;
    def.rotation = {0.0f, 0.0f};
    Particle fading;
    fading.Init(&def, Matrix4(), Vector3());
    // Age 0.25 of a fade-in of 0.5 gives a fade of 0.5.
    fading.Step(0.25f, kFrame);
    EXPECT_FLOAT_EQ(fading.GetFade(), 0.5f);
    // A step of 0 leaves the age alone and makes the quad match it: size 10 at fade 0.5 has an
    // edge of 5.
    fading.Step(0.0f, kFrame);
    EXPECT_NEAR(QuadEdge(fading), 5.0f, 1e-4f) << "half the size of 10 at half the fade-in";

    def.fadeInTime = 0.0f;
    def.fadeOutTime = 1.0f;
    Particle dying;
    dying.Init(&def, Matrix4(), Vector3());
    // Half a second is left of the life of 2, and over a fade-out of 1 that gives 0.5.
    dying.age = 1.5f;
    EXPECT_FLOAT_EQ(dying.GetFade(), 0.5f);

    // Colour keys.
    struct Case
    {
        const char* name;
        std::vector<ParticleColorKey> keys;
        float life;
        float age;
        uint32_t color;
    };
    // A key is time, red, green, blue, alpha, while PackColor takes alpha first. Alpha runs
    // against blue here, so mixing up the two orders would change the expected colours.
    const ParticleColorKey red{0.0f, 1.0f, 0.0f, 0.0f, 1.0f};
    const ParticleColorKey blue{1.0f, 0.0f, 0.0f, 1.0f, 0.0f};
    // Key times are fractions of the life. Halfway is age 1 over 2, an even mix. In the last case
    // age 0.5 is divided by 2 and not by the particle's own life of 1, giving 0.25: three quarters
    // red and one quarter blue.
    const Case cases[] = {
        {"no keys stay white", {}, 2.0f, 1.0f, 0xFFFFFFFFu},
        {"one key throughout", {{0.0f, 0.0f, 1.0f, 0.0f, 1.0f}}, 2.0f, 1.0f, 0xFF00FF00u},
        {"halfway", {red, blue}, 2.0f, 1.0f, PackColor(0.5f, 0.5f, 0.0f, 0.5f)},
        {"past the last key", {red, blue}, 2.0f, 2.5f, PackColor(0.0f, 0.0f, 0.0f, 1.0f)},
        // Shorter than the base life 2: age over base + variation 2.
        {"a short life runs slower", {red, blue}, 1.0f, 0.5f, PackColor(0.75f, 0.75f, 0.0f, 0.25f)},
    };
    for (const Case& c : cases)
    {
        ParticleSystemDef keyed = BaseDef();
        keyed.colorKeys = c.keys;
        Particle particle;
        particle.Init(&keyed, Matrix4(), Vector3());
        // Set after Init, which would overwrite them. The age starts 0.01 short because the step
        // adds that much before the colour is compared.
        particle.life = c.life;
        particle.age = c.age - 0.01f;
        particle.Step(0.01f, kFrame);
        for (const EmitterVertex& vertex : particle.vertices)
        {
            EXPECT_EQ(vertex.color, c.color) << c.name;
        }
    }
}

// The seed is fixed so that the random part of the direction is the same in each run.
TEST(ParticleSystemInstance, ParticlesGoUpOrAlongTheEmittersMovement)
{
    ParticleSystemDef def = BaseDef();
    def.polarAngle = {3.0f, 0.0f};
    SetRandomSeed(3);
    Particle still;
    still.Init(&def, Matrix4(), Vector3());
    EXPECT_GT(still.velocity.y, 0.0f) << "never downwards without movement";
    // The definition's speed of 1 is held as 10 in the particle.
    EXPECT_FLOAT_EQ(still.speed, 10.0f);

    Matrix4 placed;
    placed.SetTranslation(Vector3(5.0f, 6.0f, 7.0f));
    Particle moved;
    // The third argument is the emitter's movement, here along +x, and the velocity must follow
    // it. Only the translation of the matrix reaches the birth position; the orientation stays the
    // identity.
    moved.Init(&def, placed, Vector3(3.0f, 0.0f, 0.0f));
    EXPECT_EQ(moved.birthPosition, Vector3(5.0f, 6.0f, 7.0f));
    EXPECT_EQ(moved.orientation, Matrix4());
    EXPECT_GT(moved.velocity.x, 0.0f);
}

// The psys reader refuses what the runtime would divide by.
TEST(ParticleSystemInstance, TheReaderRefusesAZeroPeriodOrSequenceDuration)
{
    struct Case
    {
        const char* name;
        float period;
        float duration;
        bool read;
    };
    // The writer is given the bad values as they are, so it is the reader that has to turn them
    // down. Each bad case changes one value of the valid one.
    const Case cases[] = {{"valid", 0.1f, 1.0f, true},
                          {"period 0", 0.0f, 1.0f, false},
                          {"negative period", -1.0f, 1.0f, false},
                          {"sequence of duration 0", 0.1f, 0.0f, false}};
    for (const Case& c : cases)
    {
        ParticleSystemDef def = BaseDef();
        def.emissionPeriod = c.period;
        def.sequences = {{"s", c.duration, false}};
        const std::vector<uint8_t> bytes = WritePsysFile(def);
        ParticleSystemDef read;
        EXPECT_EQ(read.Read(bytes.data(), bytes.size()), c.read) << c.name;
        // A refused definition must be left without sequences, so there is nothing in it to play.
        EXPECT_EQ(read.sequences.empty(), !c.read) << c.name;
    }
}

// Checks the shipped file against its source, then plays it.
TEST(ParticleSystemInstance, TheDataSetSprayPlaysItsNamedSequence)
{
    std::ifstream sourceFile(std::string(PSYS_SOURCE_DIR) + "/spray.psystem", std::ios::binary);
    std::stringstream source;
    source << sourceFile.rdbuf();
    const PsysCompileResult compiled = CompilePsysSource(source.str());
    ASSERT_TRUE(compiled.ok);
    std::ifstream builtFile(std::string(PSYS_DATA_DIR) + "/spray.psys", std::ios::binary);
    const std::vector<uint8_t> built{std::istreambuf_iterator<char>(builtFile),
                                     std::istreambuf_iterator<char>()};
    // Compiling the source again must give exactly the bytes of the built file, so a built file
    // that is out of date fails here.
    EXPECT_EQ(built, WritePsysFile(compiled.definition));

    ParticleSystemDef def;
    ASSERT_TRUE(def.Read(built.data(), built.size()));
    ASSERT_EQ(def.sequences.size(), 2u);
    EXPECT_EQ(def.sequences[0], (ParticleSequence{"level_sfx", 4.0f, true}));
    EXPECT_EQ(def.textureName, "spray");
    cParticleSystemInstance spray(&def);
    spray.Play("level_sfx");
    for (int i = 0; i < 10; ++i)
    {
        spray.Update(0.05f);
    }
    EXPECT_TRUE(spray.active);
    // Ten updates of 0.05 make 0.5 s, which holds three periods of 0.15; three bursts of 6 are 18,
    // and none has died yet.
    EXPECT_EQ(spray.particles.size(), 18u) << "bursts of 6 at 0.15, 0.3 and 0.45 s";

    // The compiler applies the same limits as the reader. The third text has a good period but no
    // sequence at all.
    for (const char* refused :
         {"period 0\nsequence s 1 0\n", "period 0.1\nsequence s 0 0\n", "period 0.1\nsize 1\n"})
    {
        EXPECT_FALSE(CompilePsysSource(refused).ok) << refused;
    }
}

// Adds nothing to the renderer fixture; it gives the drawing test a suite name of its own.
class ParticleSystemDrawing : public renderer_test::RendererTest
{
};

TEST_F(ParticleSystemDrawing, TheNodeSkipsItsFirstUpdateAndDrawsOneBatch)
{
    cDirectXGraphics* graphics = Created(FullScreen(1024, 768));
    const std::vector<uint8_t> bytes = WritePsysFile(BaseDef());
    cResourceParticle resource(
        "spray", ResourceSource(new cMemoryStream(bytes.data(), static_cast<uint32_t>(bytes.size())), ""));
    // Must come before SetModel, which finds the resource by this name.
    resource.Register();
    {
        // The inner block destroys the node before the resource is unregistered.
        cParticleSystemNode node(nullptr, nullptr);
        node.SetModel("spray");
        ASSERT_NE(node.GetParticleSystem(), nullptr);
        node.Play("loop");
        EXPECT_TRUE(node.IsPlaying());
        EXPECT_FLOAT_EQ(node.GetLength(), 3.0f);
        // Half a second would be enough for several bursts, so an empty list proves that the whole
        // step was dropped.
        node.Update(0.5f);
        EXPECT_TRUE(node.instance->particles.empty()) << "the first update is skipped";
        for (int i = 0; i < 5; ++i)
        {
            node.Update(0.1f);
        }
        const size_t live = node.instance->particles.size();
        ASSERT_GT(live, 0u);

        graphics->BeginFrame();
        graphics->SetDepthTest(true);
        // Forgets the calls made so far, so that the draw count below belongs to the node alone.
        Calls().Clear();
        node.Draw();
        ASSERT_EQ(Calls().draws.size(), 1u);
        // Four vertices and two triangles per particle, all in one draw. The depth test is off
        // during that draw and back on afterwards.
        EXPECT_EQ(Calls().draws[0].numVertices, 4 * live);
        EXPECT_EQ(Calls().draws[0].primCount, 2 * live);
        EXPECT_EQ(Calls().draws[0].renderStates[static_cast<uint32_t>(gfx::RS::ZEnable)], 0u);
        EXPECT_TRUE(graphics->depthTest);
        graphics->EndFrame();

        // Stopping a loop plays one more full sequence.
        node.Pause();
        EXPECT_FALSE(node.GetLoop());
        EXPECT_FLOAT_EQ(node.GetTime(), 3.0f);
        for (int i = 0; i < 31; ++i)
        {
            node.Update(0.1f);
        }
        EXPECT_FALSE(node.IsPlaying());
    }
    resource.Unregister();
}

} // namespace
