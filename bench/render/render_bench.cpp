// Milliseconds per frame of 2 000 textured quads lit by 4 scene lights,
// drawn through a forced render target with a post effect over the frame,
// on the GL device under the offscreen driver; and the ratio to the same
// quads drawn directly, without target, effect and lights.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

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

constexpr int kQuads = 2000;
constexpr int kLights = 4;
constexpr uint32_t kWidth = 1024;
constexpr uint32_t kHeight = 768;

// The renderer, the object manager and a scene of quads, with or without
// the render objects.
class BenchScene
{
public:
    explicit BenchScene(bool withRenderObjects)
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
            post->state.SetProperty("effect", "pe_default");
            post->SetSortKey(100);
        }
        for (int q = 0; q < kQuads; ++q)
        {
            auto* quad = new cTexturedQuadObject(parent, texture.get(), static_cast<float>((q * 37) % 1000),
                                                 static_cast<float>((q * 91) % 740), 20.0f, 20.0f);
            quad->lightRec = withRenderObjects;
        }
        lit = withRenderObjects;
        ready = true;
    }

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

    // Mean milliseconds of `frames` frames.
    double TimeFrames(int frames)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i)
        {
            Frame();
        }
        const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
        return spent.count() / frames;
    }

    bool ready = false;

private:
    cDirectXGraphics* graphics = nullptr;
    cObjectManager* manager = nullptr;
    std::unique_ptr<cDirectXTexture> texture;
    std::unique_ptr<cResourceEffect> effect;
    std::vector<uint32_t> pixels;
    bool lit = false;
};

void BM_QuadsThroughTargetEffectAndLights(benchmark::State& state)
{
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
    state.counters["ratio_to_plain"] = plain > 0.0 ? perFrame / plain : 0.0;
}
BENCHMARK(BM_QuadsThroughTargetEffectAndLights)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace
