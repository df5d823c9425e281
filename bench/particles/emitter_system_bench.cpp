// An emitter effect of four looping emitters holding about 5 000 live
// particles: one frame's update (spawn, modifiers, step, sort) alone, and
// the update with the batched draw on the real device. Uses the tests'
// headless GL context (the recording device without one).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/platform/gfx/adapter.h"
#include "engine/source/directx/device/directx_graphics.h"
#include "engine/source/directx/device/view_camera.h"
#include "engine/source/particles/system/emitter_system.h"
#include "engine/sources/win32/streams/stream.h"
#include "tests/platform/gfx/support/gl_test_context.h"
#include "tools/emitter_compiler/emitter_source.h"

namespace
{

constexpr float kFrame = 1.0f / 60.0f;

// 1 250 particles a second living 1 s, per emitter.
const char* const kEffect = "name bench\nloop 1\n"
                            "definition\n"
                            "  emitter EmissionRate Curve 0 1250 | 1 1250\n"
                            "  emitter Life Curve 0 1\n"
                            "  emitter SpawnBox Curve 0 200 150 0\n"
                            "  particle Velocity ParticleRandomCurve 0 -60 40 0 | 0 60 120 0\n"
                            "  particle Color ParticleCurve 0 1 1 0.9 0.5 | 1 0 1 0.5 0\n"
                            "  particle Size ParticleCurve 0 12 | 1 3\n"
                            "  particle Spin ParticleCurve 0 1\n";

const EmitterData& BenchData()
{
    static const std::unique_ptr<EmitterData> data = []
    {
        std::string text = kEffect;
        const std::string definition = text.substr(text.find("definition"));
        for (int i = 1; i < 4; ++i)
        {
            text += definition;
        }
        const EmitterCompileResult compiled = CompileEmitterSource(text);
        auto read = std::make_unique<EmitterData>();
        cMemoryStream stream(compiled.bytes.data(), static_cast<uint32_t>(compiled.bytes.size()));
        read->Read(stream);
        return read;
    }();
    return *data;
}

bool StartRenderer(std::string& backend)
{
    static bool started = false;
    static bool created = false;
    static std::string kind;
    if (!started)
    {
        started = true;
        cDirectXGraphics* graphics = cDirectXGraphics::Instance();
        const gfx::DisplayMode mode{512, 384, 60, gfx::Format::X8R8G8B8};
        graphics->SetAdapter(gfx::CreateFakeAdapter({mode}, {1280, 1024, 60, gfx::Format::X8R8G8B8}));
        gfx::DeviceDesc description;
        description.context = gfx::test::SharedGlContext();
        description.backend =
            description.context != nullptr ? gfx::BackendKind::OpenGL : gfx::BackendKind::Recording;
        description.recordCalls = false;
        kind = description.context != nullptr ? "gl" : "recording";
        graphics->SetDeviceDescription(description);
        VideoSettings settings;
        settings.width = 512;
        settings.height = 384;
        created = graphics->Create(settings);
    }
    backend = kind;
    return created;
}

// Played and run to its steady number of particles.
std::unique_ptr<cEmitterSystem> SteadySystem()
{
    auto system = std::make_unique<cEmitterSystem>(&BenchData());
    system->loop = true;
    system->position = Vector3(512.0f, 384.0f, 0.0f);
    system->Play("bench");
    for (int frame = 0; frame < 90; ++frame)
    {
        system->Update(kFrame, ParticleColor());
    }
    return system;
}

void BM_EmitterSystemUpdate(benchmark::State& state)
{
    std::unique_ptr<cEmitterSystem> system = SteadySystem();
    for (auto _ : state)
    {
        system->Update(kFrame, ParticleColor());
    }
    state.counters["live"] = system->liveCount;
}

void BM_EmitterSystemUpdateAndDraw(benchmark::State& state)
{
    std::string backend;
    if (!StartRenderer(backend))
    {
        state.SkipWithError("no device");
        return;
    }
    cDirectXGraphics* graphics = cDirectXGraphics::Instance();
    std::unique_ptr<cEmitterSystem> system = SteadySystem();
    cViewCamera camera;
    camera.SetOrtho(0, 0, 1024, 768, -1, 1);
    for (auto _ : state)
    {
        graphics->BeginFrame();
        camera.Apply();
        system->Update(kFrame, ParticleColor());
        graphics->SetWorldTransform(Matrix4());
        system->Render();
        graphics->EndFrame();
    }
    state.SetLabel(backend);
    state.counters["live"] = system->liveCount;
}

BENCHMARK(BM_EmitterSystemUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmitterSystemUpdateAndDraw)->Unit(benchmark::kMillisecond);

} // namespace
