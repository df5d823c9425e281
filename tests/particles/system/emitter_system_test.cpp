// The emitter system and its node: one-shot and looping runs, speed, play by
// name, the batched draw on the recording device (and its split past what
// 16-bit indices address), and the sparkle drawn on the headless GL device.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/source/directx/device/view_camera.h"
#include "engine/source/particles/nodes/particle_nodes.h"
#include "engine/source/particles/system/emitter_system.h"
#include "tests/directx/device/renderer_fixture.h"
#include "tests/particles/support/particle_test_support.h"
#include "tests/platform/gfx/gfx_test_util.h"

namespace
{

const ParticleColor kWhite;
const std::string kSparkleFile = std::string(EMITTER_DATA_DIR) + "/sparkle.emitter";

// Tests either take the node with the sparkle resource behind it, or build a system directly on
// data compiled from text. Both end up in the same members, so that TearDown can release them in
// order.
class EmitterSystemTest : public renderer_test::RendererTest
{
protected:
    // Left to the destructor, these members would go only after TearDown, when the device and the
    // singletons no longer exist. The node goes before the resource it was set from, and the
    // singletons go last.
    void TearDown() override
    {
        node.reset();
        system.reset();
        resource.reset();
        RendererTest::TearDown();
        cSingleton::DestroyAll();
    }

    // The sparkle resource, registered under its name.
    cResourceEmitter& Sparkle()
    {
        resource = std::make_unique<cResourceEmitter>("sparkle", ResourceSource::FromPath(kSparkleFile));
        resource->Register();
        return *resource;
    }

    // Registers the resource first, because the node looks it up by name. The check does not stop
    // the test, so a caller that uses the system relies on the sparkle file being readable.
    cEmitterNode& SparkleNode()
    {
        Sparkle();
        node = std::make_unique<cEmitterNode>(nullptr, nullptr);
        node->SetEmitter("sparkle");
        EXPECT_NE(node->system, nullptr);
        return *node;
    }

    // Takes the text through the compiler and then the reader, so the data has passed the same
    // checks as a file.
    static std::unique_ptr<EmitterData> Data(const std::string& text)
    {
        const EmitterCompileResult result = CompileEmitterSource(text);
        EXPECT_TRUE(result.ok);
        cMemoryStream stream(result.bytes.data(), static_cast<uint32_t>(result.bytes.size()));
        auto data = std::make_unique<EmitterData>();
        EXPECT_TRUE(data->Read(stream));
        return data;
    }

    LogCapture capture;
    std::string& log = capture.text;
    std::unique_ptr<cResourceEmitter> resource;
    std::unique_ptr<cEmitterNode> node;
    // The system is given a bare pointer to this data, so the data has to outlive it. Members are
    // destroyed in reverse order, which puts the system first even without TearDown.
    std::unique_ptr<EmitterData> data;
    std::unique_ptr<cEmitterSystem> system;
};

// An effect without a loop goes on past its duration until no particle is left, then stops and
// rewinds within the same update.
TEST_F(EmitterSystemTest, AOneShotEffectStopsInTheUpdateItsLastParticleDies)
{
    cEmitterNode& sparkle = SparkleNode();
    cEmitterSystem& effect = *sparkle.system;
    EXPECT_FALSE(effect.loop);
    EXPECT_FLOAT_EQ(effect.duration, 0.6f);
    EXPECT_EQ(sparkle.GetCurrentName(), "sale_sfx");
    EXPECT_FALSE(sparkle.IsPlaying());

    sparkle.Play("sfx");
    EXPECT_FALSE(sparkle.IsPlaying()) << "another name changes nothing";
    sparkle.Play("sale_sfx");
    EXPECT_TRUE(sparkle.IsPlayingNamed("sale_sfx"));

    sparkle.Update(0.05f);
    EXPECT_EQ(effect.time, 0.0f) << "the first update is skipped";
    int32_t most = 0;
    int updates = 0;
    float lastWithParticles = 0.0f;
    // The limit of 1000 updates turns an effect that never stops into a failed check instead of an
    // endless loop.
    while (sparkle.IsPlaying() && updates < 1000)
    {
        // Taken before the update, since the last particles die and the effect stops in one call,
        // and only this count shows that some were still alive.
        const int32_t before = effect.liveCount;
        sparkle.Update(0.05f);
        ++updates;
        most = std::max(most, effect.liveCount);
        if (sparkle.IsPlaying())
        {
            EXPECT_TRUE(effect.busy);
            lastWithParticles = effect.time;
        }
        else
        {
            EXPECT_GT(before, 0) << "it stopped in the update its last particles died";
            EXPECT_EQ(effect.liveCount, 0);
        }
    }
    EXPECT_FALSE(sparkle.IsPlaying());
    // Stopping puts the system and each of its emitters back to time 0, ready to be played again.
    EXPECT_EQ(effect.time, 0.0f);
    for (const auto& emitter : effect.emitters)
    {
        EXPECT_EQ(emitter->elapsed, 0.0f);
    }
    // About 60 a second for 0.6 s, each living 0.8 s: the last are born
    // shortly before 0.6 s and gone some 0.8 s later.
    EXPECT_GT(most, 20);
    EXPECT_NEAR(lastWithParticles, 1.3f, 0.1f);
}

// With no emitters the duration is 0 and nothing is alive, so both conditions for the end hold in
// the first update. What happens then depends only on the loop flag.
TEST_F(EmitterSystemTest, WithoutDefinitionsNothingIsDrawnAndAOneShotStopsAtOnce)
{
    data = Data("name empty\n");
    system = std::make_unique<cEmitterSystem>(data.get());
    EXPECT_TRUE(system->emitters.empty());
    EXPECT_EQ(system->duration, 0.0f);
    EXPECT_TRUE(system->Play("empty"));
    system->Update(0.1f, kWhite);
    EXPECT_FALSE(system->active);

    system->loop = true;
    system->Play("empty");
    system->Update(0.1f, kWhite);
    EXPECT_TRUE(system->active) << "a looping one restarts instead";
}

// The two emitters have curves ending at 1 and 3, and the system takes the longer as its duration.
// Ten updates of 0.1 at speed 2 advance it by 2 s: the first emitter has wrapped twice and stands
// at 0, the second is still on its first run at 2.
TEST_F(EmitterSystemTest, LoopingEmittersWrapOnTheirOwnAndSpeedScalesTheStep)
{
    data = Data("name two\nloop 1\ndefinition\n  emitter Spin Curve 0 0 | 1 0\n"
                "definition\n  emitter Spin Curve 0 0 | 3 0\n");
    system = std::make_unique<cEmitterSystem>(data.get());
    system->loop = data->loop;
    system->speed = 2.0f;
    ASSERT_EQ(system->emitters.size(), 2u);
    EXPECT_FLOAT_EQ(system->duration, 3.0f);
    system->Play("two");
    for (int i = 0; i < 10; ++i)
    {
        system->Update(0.1f, kWhite);
    }
    EXPECT_NEAR(system->time, 2.0f, 1e-5f);
    EXPECT_NEAR(system->emitters[0]->elapsed, 0.0f, 1e-5f) << "wrapped at 1 and at 2";
    EXPECT_NEAR(system->emitters[1]->elapsed, 2.0f, 1e-5f);
    EXPECT_GT(system->emitters[0]->particles.size(), 0u);
    EXPECT_TRUE(system->active);

    // Fewer definitions drop the extra emitters; the kept one keeps its state.
    const std::unique_ptr<EmitterData> fewer = Data("name two\ndefinition\n  emitter Spin Curve 0 0 | 5 0\n");
    const size_t particles = system->emitters[0]->particles.size();
    // Replacing the data keeps emitters by position: the first stays with its particles, the
    // second goes, and the duration becomes that of the new curve, 5.
    system->SetEmitterData(fewer.get());
    ASSERT_EQ(system->emitters.size(), 1u);
    EXPECT_EQ(system->emitters[0]->particles.size(), particles);
    EXPECT_FLOAT_EQ(system->duration, 5.0f);
    // The old data is freed before the call below, so the system must no longer hold a pointer to
    // it after the switch.
    data.reset();
    system->SetEmitterData(fewer.get());
}

// The depth test is turned on beforehand; otherwise finding it on at the end would prove nothing.
TEST_F(EmitterSystemTest, OneDrawOfEveryLiveQuadWithTheDepthTestOffAndRestored)
{
    cDirectXGraphics* graphics = Created(FullScreen(1024, 768));
    cEmitterNode& sparkle = SparkleNode();
    sparkle.Play("sale_sfx");
    // The first of the six updates is skipped, so the effect has run for 0.25 s.
    for (int i = 0; i < 6; ++i)
    {
        sparkle.Update(0.05f);
    }
    const int32_t live = sparkle.system->liveCount;
    ASSERT_GT(live, 0);

    graphics->BeginFrame();
    cViewCamera camera;
    camera.SetOrtho(0, 0, 1024, 768, -1, 1);
    camera.Apply();
    graphics->SetDepthTest(true);
    // Drops the calls made by the setup above, so that only the node's own are counted.
    Calls().Clear();
    sparkle.Draw();
    ASSERT_EQ(Calls().draws.size(), 1u);
    const gfx::RecordedDraw& draw = Calls().draws[0];
    EXPECT_TRUE(draw.indexed);
    EXPECT_EQ(draw.numVertices, static_cast<uint32_t>(4 * live));
    EXPECT_EQ(draw.primCount, static_cast<uint32_t>(2 * live));
    EXPECT_EQ(draw.renderStates[static_cast<uint32_t>(gfx::RS::ZEnable)], 0u);
    EXPECT_EQ(draw.textures[0], nullptr) << "the texture is not in the data set here";
    EXPECT_TRUE(graphics->depthTest);
    // Checks the device as well as the flag in graphics, as the two could disagree if only one
    // were restored.
    EXPECT_EQ(gDeviceBlock.Device->GetRenderState(gfx::RS::ZEnable), 1u);

    // Paused: held particles are not drawn.
    sparkle.Pause();
    // The quads drawn before the pause are still held, so an empty recording shows that the pause
    // itself stops the drawing.
    Calls().Clear();
    sparkle.Draw();
    EXPECT_TRUE(Calls().draws.empty());
    graphics->EndFrame();
}

// A 16-bit index reaches 65536 vertices, which is 16384 quads of four. 20000 quads therefore need
// two draws, of 16384 and 3616.
TEST_F(EmitterSystemTest, MoreQuadsThanSixteenBitIndicesAddressAreDrawnInBatches)
{
    cDirectXGraphics* graphics = Created(FullScreen(1024, 768));
    // The life is 10 throughout, so none of the particles can die in the single short update
    // below.
    data = Data("name many\ndefinition\n  emitter Life Curve 0 10 | 10 10\n");
    system = std::make_unique<cEmitterSystem>(data.get());
    cParticleEmitter& emitter = *system->emitters[0];
    // The accumulator holds the particles still owed, so filling it by hand makes the next update
    // emit all 20000 at once.
    emitter.accumulator = 20000.0f;
    system->Play("many");
    system->Update(0.01f, kWhite);
    ASSERT_EQ(system->liveCount, 20000);

    graphics->BeginFrame();
    Calls().Clear();
    system->Render();
    ASSERT_EQ(Calls().draws.size(), 2u);
    // The first batch is full: 16384 * 4 vertices and 16384 * 2 triangles. The second takes the
    // rest, 14464 vertices.
    EXPECT_EQ(Calls().draws[0].numVertices, 65536u);
    EXPECT_EQ(Calls().draws[0].primCount, 32768u);
    EXPECT_EQ(Calls().draws[1].numVertices, (20000u - 16384u) * 4);
    EXPECT_EQ(system->count, 65536u) << "the buffer holds one batch";
    graphics->EndFrame();
}

// The resource is still found by name, so the node keeps it, but it has no data and the node
// therefore has no system.
TEST_F(EmitterSystemTest, ADamagedFileBuildsNoSystem)
{
    const EmitterCompileResult compiled =
        CompileEmitterSource("name x\ndefinition\n  emitter Size Curve 0 1\n");
    // Takes six bytes off the end, so the header is intact and the reader runs out only within the
    // definition.
    const std::vector<uint8_t> bytes(compiled.bytes.begin(), compiled.bytes.end() - 6);
    resource = std::make_unique<cResourceEmitter>(
        "cut", ResourceSource(new cMemoryStream(bytes.data(), static_cast<uint32_t>(bytes.size())), ""));
    resource->Register();
    node = std::make_unique<cEmitterNode>(nullptr, nullptr);
    node->SetEmitter("cut");
    EXPECT_TRUE(node->emitter);
    EXPECT_EQ(resource->GetData(), nullptr);
    EXPECT_EQ(node->system, nullptr);
    EXPECT_NE(log.find("cut"), std::string::npos) << log;
    // All three calls must do nothing on a node without a system, since a game would go on making
    // them after a failed load.
    node->Play("x");
    node->Update(0.1f);
    node->Draw();
    EXPECT_FALSE(node->IsPlaying());
}

// The sparkle on a 128 x 96 back buffer, untextured: yellow to orange quads
// around the emitter, nothing near the edges.
TEST_F(EmitterSystemTest, TheSparkleShowsOnTheGlDevice)
{
    const std::vector<gfx::DisplayMode> modes = {{128, 96, 60, gfx::Format::X8R8G8B8}};
    cDirectXGraphics* graphics = Created(FullScreen(128, 96), 1280, 1024, modes, true);
    REQUIRE_GL(graphics);
    cEmitterNode& sparkle = SparkleNode();
    // Away from the borders, so that the quads stay clear of the outermost columns checked below.
    sparkle.system->position = Vector3(64.0f, 30.0f, 0.0f);
    sparkle.Play("sale_sfx");
    // The steps below go straight to the system and bypass the node, so its skipped first update
    // plays no part. Four of them make 0.2 s.
    sparkle.skipNextUpdate = false;
    for (int i = 0; i < 4; ++i)
    {
        sparkle.system->Update(0.05f, kWhite);
    }
    ASSERT_GT(sparkle.system->liveCount, 0);

    cViewCamera camera;
    camera.SetOrtho(0, 0, 128, 96, -1, 1);
    graphics->BeginFrame();
    camera.Apply();
    sparkle.Draw();
    // Reads the pixels while the frame is still open, before EndFrame finishes with the back
    // buffer.
    const gfx::test::Image image = gfx::test::ReadBack(*gDeviceBlock.Device, graphics->backBuffer.Get());
    graphics->EndFrame();

    int lit = 0;
    for (uint32_t row = 0; row < 96; ++row)
    {
        for (uint32_t column = 0; column < 128; ++column)
        {
            // Rows are packed without gaps, 128 pixels each, with red above green above blue in
            // the low 24 bits.
            const uint32_t pixel = image.argb[row * 128 + column];
            const uint32_t red = (pixel >> 16) & 0xFF;
            const uint32_t green = (pixel >> 8) & 0xFF;
            const uint32_t blue = pixel & 0xFF;
            // Alpha is masked out, so a black pixel counts as background whatever its alpha.
            if ((pixel & 0xFFFFFF) == 0)
            {
                continue;
            }
            ++lit;
            // Yellow has equal red and green, and orange has less green; neither has more blue
            // than green. This order holds for the whole range between them and also when the
            // colour is darkened by fading over black.
            EXPECT_GE(red, green) << column << "," << row;
            EXPECT_GE(green, blue) << column << "," << row;
            EXPECT_TRUE(column > 4 && column < 124) << column;
        }
    }
    // Without a minimum, an entirely black image would pass, because the checks above run only for
    // lit pixels.
    EXPECT_GT(lit, 100);
}

} // namespace
