// Milliseconds per frame of 2 000 textured quads lit by 4 scene lights,
// drawn through a forced render target with a post effect over the frame,
// on the GL device under the offscreen driver; and the ratio to the same
// quads drawn directly, without target, effect and lights. The second
// benchmark draws the plain case with the device's draw batching off and
// on, in turns, and times each frame on the wall clock and on the process's
// processor clock (which counts the driver's raster threads too).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/process_clock.h"
#include "engine/platform/gfx/adapter.h"
#include "engine/source/core/singleton.h"
#include "engine/source/directx/bindings/renderer_bindings.h"
#include "engine/source/directx/device/directx_graphics.h"
#include "engine/source/directx/shader/effect_resources.h"
#include "engine/source/render_objects/render_objects.h"
#include "engine/source/scene/camera_object.h"
#include "engine/source/scene/object_manager.h"
#include "tests/platform/gfx/support/gl_test_context.h"
#include "tests/support/textured_quad_node.h"

namespace
{

// Both benchmarks build a BenchScene, which brings up the device, the effect, the object manager
// and the quads, and takes them down again in its destructor. The device and the object manager
// are singletons, so one scene must be gone before the next is built. A caller checks the scene's
// ready flag, draws one frame untimed, then times further frames through TimeFrames. Each frame
// ends with a read of the back buffer, so drawing still queued in the driver falls inside the
// measured time.
constexpr int kQuads = 2000;
constexpr int kLights = 4;
constexpr uint32_t kWidth = 1024;
constexpr uint32_t kHeight = 768;

// The renderer, the object manager and a scene of quads, with or without
// the render objects.
class BenchScene
{
public:
    // The order matters: adapter and device description are set before Create, and the effect, the
    // texture and the objects come after it. An early return leaves the ready flag false, and the
    // destructor then takes down whatever was made so far.
    explicit BenchScene(bool withRenderObjects, bool batched = true)
    {
        if (gfx::test::SharedGlContext() == nullptr)
        {
            return;
        }
        graphics = cDirectXGraphics::Instance();
        const std::vector<gfx::DisplayMode> modes = {{kWidth, kHeight, 60, gfx::Format::X8R8G8B8}};
        graphics->SetAdapter(
            gfx::CreateFakeAdapter(modes, {1280, 1024, 60, gfx::Format::X8R8G8B8}, gfx::Caps{}));
        gfx::DeviceDesc description;
        description.backend = gfx::BackendKind::OpenGL;
        description.context = gfx::test::SharedGlContext();
        description.batchDraws = batched;
        graphics->SetDeviceDescription(description);
        VideoSettings video;
        video.width = static_cast<int>(kWidth);
        video.height = static_cast<int>(kHeight);
        if (!graphics->Create(video))
        {
            return;
        }
        graphics->InitShaders(0x200, 0x200);
        graphics->SetScreenRect(0, 0, static_cast<int32_t>(kWidth), static_cast<int32_t>(kHeight));
        InstallRendererBindings();
        effect = std::make_unique<cResourceEffect>(
            "pe_default", ResourceSource::FromPath(std::string(EFFECT_DATA_DIR) + "/pe_default.fx"));
        effect->Register();
        manager = cObjectManager::Instance();
        PlaceScreenCamera(manager->camera->viewCamera);
        texture = MakeFilledTexture(16, 0xFFC08040u);

        // In the plain case the quads hang directly under the camera. With render objects the
        // parent becomes the target, so the quads are drawn through it, while the lights and the
        // post effect stay its siblings.
        cGameObject* parent = manager->camera;
        if (withRenderObjects)
        {
            for (int i = 0; i < kLights; ++i)
            {
                new cSceneLightObject("light", manager->camera);
            }
            auto* target = new cRenderTargetObject("target", manager->camera);
            target->force = true;
            parent = target;
            auto* post = new cPostEffectObject("post", manager->camera);
            // The name must match the one the effect was registered under above.
            post->state.SetProperty("effect", "pe_default");
            post->SetSortKey(100);
        }
        for (int q = 0; q < kQuads; ++q)
        {
            // The remainders spread the quads in a fixed pattern that is the same in each run:
            // quad 30 gets 1110 % 1000 = 110 and 2730 % 740 = 510. The pairs do not repeat within
            // 2000 quads, and with 20 added they stay inside 1024 by 768.
            auto* quad = new cTexturedQuadObject(parent, texture.get(), static_cast<float>((q * 37) % 1000),
                                                 static_cast<float>((q * 91) % 740), 20.0f, 20.0f);
            quad->lightRec = withRenderObjects;
        }
        lit = withRenderObjects;
        ready = true;
    }

    // The quads were given a bare pointer to the texture, so the object manager goes first and the
    // texture after it. The effect is unregistered before it is freed, and the device goes last
    // because the others were made while it existed. The IsAlive checks cover a constructor that
    // stopped early.
    ~BenchScene()
    {
        if (cObjectManager::IsAlive())
        {
            delete cObjectManager::Instance();
        }
        texture.reset();
        if (effect)
        {
            effect->Unregister();
        }
        effect.reset();
        if (cDirectXGraphics::IsAlive())
        {
            delete cDirectXGraphics::Instance();
        }
    }

    BenchScene(const BenchScene&) = delete;
    BenchScene& operator=(const BenchScene&) = delete;

    // The scene advances by a fixed sixtieth of a second however long the frame took, so slow and
    // fast runs draw the same sequence. The read of the back buffer costs time in plain and full
    // scenes alike, which pulls a ratio between them towards 1.
    void Frame()
    {
        manager->Update(1.0f / 60.0f);
        graphics->BeginFrame();
        graphics->SetLighting(lit);
        manager->Render();
        graphics->EndFrame();
        // The frame is finished when the pixels are there.
        if (gDeviceBlock.Device != nullptr)
        {
            gDeviceBlock.Device->ReadSurface(graphics->backBuffer.Get(), pixels);
        }
    }

    // Mean milliseconds of `frames` frames; the processor's in `processor`.
    double TimeFrames(int frames, double* processor = nullptr)
    {
        // The processor clock is read before the wall clock here and after it at the end, so its
        // span encloses the wall span.
        const double cpuStart = bench::ProcessMs();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i)
        {
            Frame();
        }
        const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
        if (processor != nullptr)
        {
            *processor = (bench::ProcessMs() - cpuStart) / frames;
        }
        // The count must be above zero, since both means divide by it. For example, 20 frames in
        // 50 ms give 2.5.
        return spent.count() / frames;
    }

    // Draws that shared a GL draw with the one before them.
    uint64_t Joined() const
    {
        // This is a running count, so a caller takes the difference of two readings to get the
        // joins of a stretch of frames.
        return gDeviceBlock.Device != nullptr ? gDeviceBlock.Device->GetStats().joined : 0;
    }

    // Set as the constructor's last step. Frame uses the manager and the graphics without a check,
    // so it may be called only when this is true.
    bool ready = false;

private:
    cDirectXGraphics* graphics = nullptr;
    cObjectManager* manager = nullptr;
    // Released by hand in the destructor, because members are otherwise destroyed after its body,
    // when the device is already deleted.
    std::unique_ptr<cDirectXTexture> texture;
    std::unique_ptr<cResourceEffect> effect;
    std::vector<uint32_t> pixels;
    bool lit = false;
};

void BM_QuadsThroughTargetEffectAndLights(benchmark::State& state)
{
    // The plain time is measured once, as the mean of 20 frames before the benchmark loop. The
    // inner block destroys the baseline scene before the full one is built on the same singletons.
    double plain = 0.0;
    {
        BenchScene baseline(false);
        if (!baseline.ready)
        {
            state.SkipWithError("no GL context");
            return;
        }
        baseline.Frame();
        plain = baseline.TimeFrames(20);
    }
    BenchScene scene(true);
    if (!scene.ready)
    {
        state.SkipWithError("no GL context");
        return;
    }
    // The first frame is left out of the mean, so work done only once does not count.
    scene.Frame();
    double total = 0.0;
    int64_t frames = 0;
    for (auto _ : state)
    {
        total += scene.TimeFrames(1);
        ++frames;
    }
    const double perFrame = frames > 0 ? total / static_cast<double>(frames) : 0.0;
    state.counters["ms_per_frame"] = perFrame;
    state.counters["plain_ms_per_frame"] = plain;
    // With 12 ms for the full frame and 4 ms for the plain one the ratio is 3; it is 0 when there
    // is no plain time to divide by.
    state.counters["ratio_to_plain"] = plain > 0.0 ? perFrame / plain : 0.0;
}
BENCHMARK(BM_QuadsThroughTargetEffectAndLights)->Unit(benchmark::kMillisecond)->Iterations(30);

// The plain case with batching off ("before") and on ("after"), in turns.
void BM_PlainQuadsBatched(benchmark::State& state)
{
    constexpr int kTurns = 4;
    constexpr int kFrames = 20;
    // Index 0 holds the times with batching off, index 1 those with it on, one entry per turn.
    std::vector<double> wall[2], processor[2];
    uint64_t joined = 0;
    for (auto _ : state)
    {
        for (int turn = 0; turn < kTurns; ++turn)
        {
            // Alternating the two settings spreads a slow drift of the machine's speed over both.
            // Batching is part of the device description, so each setting needs a new scene.
            for (int batched = 0; batched < 2; ++batched)
            {
                BenchScene scene(false, batched != 0);
                if (!scene.ready)
                {
                    state.SkipWithError("no GL context");
                    return;
                }
                scene.Frame();
                // Read after the untimed frame, so that frame's joins are not counted.
                const uint64_t before = scene.Joined();
                double cpu = 0.0;
                wall[batched].push_back(scene.TimeFrames(kFrames, &cpu));
                processor[batched].push_back(cpu);
                if (batched != 0)
                {
                    // Whole-number division: 39 980 joins over 20 frames give 1999. Each turn
                    // overwrites the value, so the last one is reported.
                    joined = (scene.Joined() - before) / kFrames;
                }
            }
        }
    }
    for (int turn = 0; turn < kTurns; ++turn)
    {
        std::printf("  turn %d  before: %.3f ms, processor %.3f ms; after: %.3f ms, processor %.3f ms\n",
                    turn + 1, wall[0][turn], processor[0][turn], wall[1][turn], processor[1][turn]);
    }
    // The median of the turns keeps one disturbed turn from shifting the result as it would a
    // mean.
    const double w0 = bench::Median(wall[0]), w1 = bench::Median(wall[1]);
    const double p0 = bench::Median(processor[0]), p1 = bench::Median(processor[1]);
    state.counters["plain_before_ms"] = w0;
    state.counters["plain_after_ms"] = w1;
    // Below 1 means batching saves time: 8 ms before and 2 ms after give 0.25.
    state.counters["wall_ratio"] = w0 > 0.0 ? w1 / w0 : 0.0;
    state.counters["processor_before_ms"] = p0;
    state.counters["processor_after_ms"] = p1;
    state.counters["processor_ratio"] = p0 > 0.0 ? p1 / p0 : 0.0;
    state.counters["joined_per_frame"] = static_cast<double>(joined);
}
// One iteration already holds all the turns, and fills each list with exactly the kTurns entries
// that the printing loop indexes.
BENCHMARK(BM_PlainQuadsBatched)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
