// An emitter effect of four looping emitters holding about 5 000 live
// particles: one frame's update (spawn, modifiers, step, sort) alone, and
// the update with the batched draw on the real device. Uses the tests'
// headless GL context (the recording device without one).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/thread_clock.h"
#include "engine/platform/gfx/adapter.h"
#include "engine/source/directx/device/directx_graphics.h"
#include "engine/source/directx/device/view_camera.h"
#include "engine/source/particles/modifiers/modifier_curves.h"
#include "engine/source/particles/modifiers/modifier_key_io.h"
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

// The same effect written as a struct-of-arrays loop: the same spawning,
// curves (the colour quantised as the emitter's colour curves are), step,
// quads, removal of the dead and depth order, with the curves of the
// effect's text above written out by hand and a generator of the same
// sequence without a lock. The measure the emitter system is held to.
class cSoaEmitterLoop
{
public:
    void Update(const BillboardFrame& frame, float dt)
    {
        constexpr float kDuration = 1.0f;
        elapsed += dt;
        float step = dt;
        if (kDuration <= elapsed)
        {
            elapsed = kDuration <= elapsed - kDuration ? dt : elapsed - kDuration;
            step = elapsed;
        }
        Spawn();
        accumulator += 1250.0f * step;

        // The camera's forward axis normalised once for all the quads.
        const BillboardAxis axis(frame.forward);
        size_t kept = 0;
        for (size_t i = 0; i < age.size(); ++i)
        {
            // Curves at the normalised age, before the particle ages.
            const float t = age[i] / life[i];
            const float b = random[i];
            const float vx = (1.0f - b) * -60.0f + b * 60.0f;
            const float vy = (1.0f - b) * 40.0f + b * 120.0f;
            const float f = std::clamp(t, 0.0f, 1.0f);
            // The colour curve's value is quantised to bytes and read back,
            // then packed for the quad, as the emitter's colour curves are.
            const ParticleColor color =
                UnpackArgb(PackParticleColor(1.0f + f * (0.0f - 1.0f), 1.0f + f * (1.0f - 1.0f),
                                             0.9f + f * (0.5f - 0.9f), 0.5f + f * (0.0f - 0.5f)));
            const uint32_t packed = PackParticleColor(color.alpha, color.red, color.green, color.blue);
            const float size = (1.0f - f) * 12.0f + f * 3.0f;
            // One degree a second, as the effect's text gives it.
            const float spin = 1.0f * kDegreesToRadians;

            const float a = age[i] + dt;
            const Vector3 position(vx * a + spawnX[i], vy * a + spawnY[i], spawnZ[i]);
            const float half = size * 0.5f;
            const Matrix4 rotation = axis.Rotation(spin * a);
            if (!(life[i] > a))
            {
                continue;
            }
            age[kept] = a;
            life[kept] = life[i];
            random[kept] = random[i];
            spawnX[kept] = spawnX[i];
            spawnY[kept] = spawnY[i];
            spawnZ[kept] = spawnZ[i];
            depth[kept] = Dot(position - frame.origin, frame.forward);
            EmitterVertex* quad = &vertices[kept * 4];
            for (int corner = 0; corner < 4; ++corner)
            {
                const Vector3 placed = position + TransformPoint(frame.corners[corner] * half, rotation);
                // The texture coordinates stay from the spawn.
                quad[corner].x = placed.x;
                quad[corner].y = placed.y;
                quad[corner].z = placed.z;
                quad[corner].color = packed;
            }
            ++kept;
        }
        Resize(kept);
        order.resize(kept);
        for (size_t i = 0; i < kept; ++i)
        {
            order[i] = static_cast<uint32_t>(i);
        }
        std::sort(order.begin(), order.end(), [&](uint32_t x, uint32_t y) { return depth[x] < depth[y]; });
    }

    size_t Live() const { return age.size(); }

private:
    float Unit()
    {
        state = state * 214013u + 2531011u;
        return static_cast<float>((state >> 16) & 0x7FFFu) / 32767.0f;
    }

    void Spawn()
    {
        if (!(accumulator >= 1.0f))
        {
            return;
        }
        const float whole = std::floor(accumulator);
        accumulator -= whole;
        for (int32_t n = 0; n < static_cast<int32_t>(whole); ++n)
        {
            const float y = 384.0f - 150.0f + Unit() * 300.0f;
            const float x = 512.0f - 200.0f + Unit() * 400.0f;
            // Seven stored values, as many as the definition has modifiers.
            const float first = Unit();
            for (int i = 1; i < 7; ++i)
            {
                Unit();
            }
            age.push_back(0.0f);
            life.push_back(1.0f);
            random.push_back(first);
            spawnX.push_back(x);
            spawnY.push_back(y);
            spawnZ.push_back(0.0f);
        }
        const size_t first = vertices.size();
        Resize(age.size());
        // Written once, as the emitter writes them once for a new particle.
        for (size_t vertex = first; vertex < vertices.size(); ++vertex)
        {
            vertices[vertex].u = kBillboardCornerU[vertex % 4];
            vertices[vertex].v = kBillboardCornerV[vertex % 4];
        }
    }

    void Resize(size_t count)
    {
        age.resize(count);
        life.resize(count);
        random.resize(count);
        spawnX.resize(count);
        spawnY.resize(count);
        spawnZ.resize(count);
        depth.resize(count);
        vertices.resize(count * 4);
    }

    uint32_t state = 1;
    float elapsed = 0.0f;
    float accumulator = 0.0f;
    std::vector<float> age, life, random, spawnX, spawnY, spawnZ, depth;
    std::vector<EmitterVertex> vertices;
    std::vector<uint32_t> order;
};

// Both in every iteration, each on the thread's processor clock: "ratio" is
// the emitter system's update over the struct-of-arrays loop's.
void BM_EmitterSystemOverStructOfArrays(benchmark::State& state)
{
    std::unique_ptr<cEmitterSystem> system = SteadySystem();
    const BillboardFrame frame = ComputeBillboardAxes(Matrix4());
    std::vector<cSoaEmitterLoop> loops(4);
    for (int i = 0; i < 90; ++i)
    {
        for (cSoaEmitterLoop& loop : loops)
        {
            loop.Update(frame, kFrame);
        }
    }
    double ours = 0.0;
    double theirs = 0.0;
    size_t live = 0;
    for (auto _ : state)
    {
        const double start = bench::ThreadSeconds();
        system->Update(kFrame, ParticleColor());
        const double middle = bench::ThreadSeconds();
        live = 0;
        for (cSoaEmitterLoop& loop : loops)
        {
            loop.Update(frame, kFrame);
            live += loop.Live();
        }
        const double end = bench::ThreadSeconds();
        ours += middle - start;
        theirs += end - middle;
        benchmark::DoNotOptimize(live);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["live"] = system->liveCount;
    state.counters["soa_live"] = static_cast<double>(live);
    state.counters["ours_us"] = ours / iterations * 1e6;
    state.counters["soa_us"] = theirs / iterations * 1e6;
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
}

BENCHMARK(BM_EmitterSystemOverStructOfArrays)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmitterSystemUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmitterSystemUpdateAndDraw)->Unit(benchmark::kMillisecond);

} // namespace
