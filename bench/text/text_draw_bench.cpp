// Lays the 2000-character paragraph out and draws it through the text
// renderer each iteration, in a frame of a 256 x 192 device: on the
// headless GL device when a context can be had, else on the recording
// device without a call log.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/text/bench_paragraph.h"
#include "engine/platform/gfx/adapter.h"
#include "engine/source/directx/device/directx_graphics.h"
#include "engine/source/directx/device/view_camera.h"
#include "engine/source/directx/text/text_layout.h"
#include "engine/source/directx/text_draw/graphics_text.h"
#include "tests/platform/gfx/support/gl_test_context.h"

namespace
{

// A texture resource with no file behind it: Load answers true without reading anything, and
// StartRenderer fills the device member. It takes the same name that BenchFont writes into its
// texture element.
class cBenchTexture : public cResource
{
public:
    cBenchTexture() : cResource(bench_text::kBenchTextureName, ResourceSource()) {}
    bool Load() override { return true; }
    void Unload() override {}
    std::string GetTypeName() override { return "texture"; }

    cDirectXTexture device;
};

cBenchTexture& BenchTexture()
{
    static cBenchTexture* texture = new cBenchTexture;
    return *texture;
}

ResourceRegistry& BenchTextures()
{
    static ResourceRegistry registry;
    return registry;
}

// Gives one size for whatever resource is asked about, matching the texture StartRenderer creates.
// The last of the 94 glyphs starts at 93 * 14 = 1302, which is row 2, so it ends at 20 * 2 + 19 =
// 59, inside the height of 64.
bool BenchImageSize(cResource*, int& width, int& height)
{
    width = 512;
    height = 64;
    return true;
}

// The cast is unchecked; it holds because the one resource entered in BenchTextures is a
// cBenchTexture.
cDirectXTexture* BenchResolve(cResource* texture)
{
    return &static_cast<cBenchTexture*>(texture)->device;
}

// The renderer and the font, made once.
bool StartRenderer(std::string& backend)
{
    static bool started = false;
    static std::string kind;
    // The benchmark library may call the function several times while it settles the iteration
    // count, so later calls skip the setup and only hand back the stored backend name.
    if (started)
    {
        backend = kind;
        return cDirectXGraphics::IsAlive();
    }
    started = true;
    cDirectXGraphics* graphics = cDirectXGraphics::Instance();
    const gfx::DisplayMode mode{256, 192, 60, gfx::Format::X8R8G8B8};
    graphics->SetAdapter(gfx::CreateFakeAdapter({mode}, {1280, 1024, 60, gfx::Format::X8R8G8B8}));
    gfx::DeviceDesc description;
    description.context = gfx::test::SharedGlContext();
    // The label and the backend follow the same test, so a result's label tells which device
    // produced it.
    description.backend =
        description.context != nullptr ? gfx::BackendKind::OpenGL : gfx::BackendKind::Recording;
    description.recordCalls = false;
    kind = description.context != nullptr ? "gl" : "recording";
    backend = kind;
    graphics->SetDeviceDescription(description);
    VideoSettings settings;
    settings.width = 256;
    settings.height = 192;
    if (!graphics->Create(settings))
    {
        return false;
    }

    cBenchTexture& texture = BenchTexture();
    texture.device.Create(512, 64, 2, gfx::Pool::Managed, false);
    gfx::LockedRect locked;
    if (texture.device.texture && gfx::Succeeded(texture.device.texture->LockRect(0, locked, 0)))
    {
        // Rows are reached through the pitch, which may be larger than the 512 * 4 = 2048 bytes
        // written to each.
        for (int y = 0; y < 64; ++y)
        {
            std::memset(static_cast<uint8_t*>(locked.bits) + y * locked.pitch, 0xFF, 512 * 4);
        }
        texture.device.texture->UnlockRect(0);
    }
    BenchTextures().Enter(&texture);
    FontTextureAccess access;
    access.registry = &BenchTextures;
    access.imageSize = &BenchImageSize;
    SetFontTextureAccess(access);
    SetTextTextureResolver(&BenchResolve);
    cGraphicsText::Instance()->SetFont(0, &bench_text::BenchFont());
    return true;
}

void BM_LayoutAndDrawParagraph(benchmark::State& state)
{
    std::string backend;
    if (!StartRenderer(backend))
    {
        state.SkipWithError("no device");
        return;
    }
    cDirectXGraphics* graphics = cDirectXGraphics::Instance();
    cGraphicsText* text = cGraphicsText::Instance();
    const std::u16string& paragraph = bench_text::Paragraph();
    std::vector<float> storage;
    TextLayout layout;
    cViewCamera camera;
    // The camera spans the same 1024 x 768 units as the text rectangle below, four units to each
    // pixel of the 256 x 192 frame.
    camera.SetOrtho(0, 0, 1024, 768, -1, 1);
    for (auto _ : state)
    {
        graphics->BeginFrame();
        camera.Apply();
        graphics->SetWorldTransform(Matrix4());
        // Prepared again in each iteration, so the figure includes this step; the layout-only
        // benchmark prepares once and zeroes vertexCount itself. The storage vector lives outside
        // the loop and can keep its memory between turns.
        PrepareTextLayout(layout, storage, paragraph.size());
        layout.flags = kTextAlignTop;
        text->LayoutText(0, TextRect{0, 0, 1024, 768}, layout, paragraph, 0);
        text->DrawBlock(layout, TextColour{});
        graphics->EndFrame();
    }
    state.SetLabel(backend);
    // An item is one character, 2000 per iteration, so the rate reads as characters per second.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(paragraph.size()));
    // The count left by the last iteration, not a sum over all of them.
    state.counters["vertices"] = layout.vertexCount;
}

BENCHMARK(BM_LayoutAndDrawParagraph)->Unit(benchmark::kMicrosecond);

} // namespace
