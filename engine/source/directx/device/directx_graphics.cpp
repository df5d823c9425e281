/*
 * Owns the graphics device and takes it through creation, resets, frames and shutdown, while
 * gDeviceBlock mirrors its state for the drawing code. Create sets up the adapter, window and
 * device and then ends in Reset, which is also the way back after a lost focus. Reset makes the
 * listed resources let go, resets the device, has them rebuilt and sends the render states again.
 * Between BeginFrame and EndFrame the setters, the render-target stack and the draw calls work on
 * that device; several setters record their value even when there is none yet.
 */
#include "engine/source/directx/device/directx_graphics.h"

#include <algorithm>
#include <atomic>

#include "engine/platform/window/window.h"
#include "engine/source/core/critical_section.h"
#include "engine/source/directx/device/render_math.h"
#include "engine/source/directx/device/view_camera.h"
#include "engine/source/log/log.h"
#include "engine/source/resource/resource_manager.h"
#include "engine/source/settings/settings.h"
#include "engine/sources/win32/application/win32_application.h"

// Initialised at compile time, so constructors of static objects elsewhere can already use it.
constinit DeviceBlock gDeviceBlock;

gfx::Matrix ToDeviceMatrix(const Matrix4& matrix)
{
    gfx::Matrix result;
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            result.m[row][column] = matrix(row, column);
        }
    }
    return result;
}

namespace
{

// Six indices for each of 30000 quads.
constexpr uint32_t kQuadIndexCount = 180000;
// Three weights are stored per vertex; Direct3D takes the fourth as what is left to 1.
constexpr uint32_t kVertexBlend3Weights = 3;

std::atomic<void (*)()> gTextureReloadHook{nullptr};

void ReloadTextures()
{
    // Loaded once into a local, so the test and the call use the same pointer even if another
    // thread stores a new one.
    if (void (*hook)() = gTextureReloadHook.load())
    {
        hook();
    }
}

// The device's lines reach the program's log.
void LayerLogSink(int level, const char* text)
{
    // The text goes in as an argument, so a percent sign in it is not read as a format.
    LOGF(level, "%s", text);
}

// The window's GL surface as the device takes it.
class cWindowGlContext : public gfx::GlContext
{
public:
    explicit cWindowGlContext(plat::GlSurface& windowSurface) : surface(windowSurface) {}
    bool MakeCurrent() override { return surface.MakeGlCurrent(); }
    void SwapBuffers() override { surface.SwapGlBuffers(); }
    void DrawableSize(int& width, int& height) const override { surface.GetDrawableSize(width, height); }
    void* GetProcAddress(const char* name) override { return surface.GetGlProcAddress(name); }

private:
    // Borrowed: the surface must outlive this object.
    plat::GlSurface& surface;
};

// Unused alpha or padding bits count, so X1R5G5B5 gives 16 and X8R8G8B8 gives 32. Other formats
// give 0.
uint32_t BitsPerPixel(gfx::Format format)
{
    switch (format)
    {
    case gfx::Format::R8G8B8:
        return 24;
    case gfx::Format::A8R8G8B8:
    case gfx::Format::X8R8G8B8:
        return 32;
    case gfx::Format::R5G6B5:
    case gfx::Format::X1R5G5B5:
    case gfx::Format::A1R5G5B5:
    case gfx::Format::A4R4G4B4:
        return 16;
    default:
        return 0;
    }
}

// Keeps the modes whose value equals the target; when none does, the largest
// value present becomes the target.
template <class Value>
void FilterModes(std::vector<gfx::DisplayMode>& modes, uint32_t target, Value value)
{
    auto keep = [&](uint32_t wanted)
    {
        std::vector<gfx::DisplayMode> kept;
        for (const gfx::DisplayMode& mode : modes)
        {
            if (value(mode) == wanted)
            {
                kept.push_back(mode);
            }
        }
        return kept;
    };
    std::vector<gfx::DisplayMode> kept = keep(target);
    // With widths 800, 1024 and 1280 and a target of 1100, the 1280 modes stay: the largest, not
    // the nearest. A list that had modes therefore never comes out empty, and SelectDisplayMode
    // can use its front.
    if (kept.empty())
    {
        uint32_t largest = 0;
        for (const gfx::DisplayMode& mode : modes)
        {
            largest = std::max(largest, value(mode));
        }
        kept = keep(largest);
    }
    modes.swap(kept);
}

uint8_t PackChannel(float value)
{
    // Clamped first, because converting a float outside the range of uint8_t is undefined. The
    // cast cuts the fraction off: 0.5 gives 127.5 and so 127.
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f);
}

uint32_t PackArgb(float alpha, float red, float green, float blue)
{
    // Each channel is widened before its shift, since 255 shifted by 24 would not fit a signed
    // int. Alpha 1, red 1, green 0.5 and blue 0 give 0xFFFF7F00.
    return static_cast<uint32_t>(PackChannel(alpha)) << 24 | static_cast<uint32_t>(PackChannel(red)) << 16 |
           static_cast<uint32_t>(PackChannel(green)) << 8 | PackChannel(blue);
}

void SetPlanes(gfx::Device& device, const Plane planes[4])
{
    for (uint32_t i = 0; i < 4; ++i)
    {
        const float plane[4] = {planes[i].a, planes[i].b, planes[i].c, planes[i].d};
        device.SetClipPlane(i, plane);
    }
    // 15 sets bits 0 to 3, one for each plane given above.
    device.SetRenderState(gfx::RS::ClipPlaneEnable, 15);
}

} // namespace

void SetTextureReloadHook(void (*hook)())
{
    gTextureReloadHook.store(hook);
}

cDirectXGraphics::cDirectXGraphics()
{
    gDeviceBlock.WorldMatrix.SetIdentity();
    gDeviceBlock.ViewProjectionMatrix.SetIdentity();
    gDeviceBlock.WorldViewProjectionMatrix.SetIdentity();

    // The graphics resource types join the resource manager here as they are
    // written; its creation happens now, in its place in the start-up order.
    cResourceManager::Instance();

    // The settings keep the addresses of these members, which is why the destructor has to unbind
    // each key.
    cSettings* settings = cSettings::Instance();
    settings->DeclareSaved("video.x", &requestedSettings.x);
    settings->DeclareSaved("video.y", &requestedSettings.y);
    settings->DeclareSaved("video.width", &requestedSettings.width);
    settings->DeclareSaved("video.height", &requestedSettings.height);
    settings->DeclareSaved("video.bpp", &requestedSettings.bpp);
    settings->DeclareSaved("video.window", &requestedSettings.window);

    activationListener = MakeDelegate(this, &cDirectXGraphics::OnActivate);
    cWin32Application::Instance()->AddListener(activationListener);
}

cDirectXGraphics::~cDirectXGraphics()
{
    // The pooled textures are deleted while the device still exists.
    for (cDirectXTexture* texture : renderTargets)
    {
        delete texture;
    }
    renderTargets.clear();
    if (cWin32Application::IsAlive())
    {
        // The delegate points at this object, so it must not stay registered.
        cWin32Application::Instance()->RemoveListener(activationListener);
    }
    if (cSettings::IsAlive())
    {
        // The members go with this object; the texts stay for the save.
        cPropertyTable& properties = cSettings::Instance()->GetProperties();
        for (const char* key :
             {"video.x", "video.y", "video.width", "video.height", "video.bpp", "video.window"})
        {
            properties.Unbind(key);
        }
    }
    // From here on, what was made from the device goes before the device itself, and the device
    // goes before the window context and adapter it works with. The log sink is removed last, so
    // lines from the device's shutdown still reach the log.
    quadIndexBuffer.Reserve(0);
    quadIndexBuffer.count = 0;
    gDeviceBlock.DefaultDepthSurface.Reset();
    backBuffer.Reset();
    gDeviceBlock.BoundVertexBuffer = nullptr;
    gDeviceBlock.BoundIndexBuffer = nullptr;
    gDeviceBlock.Device = nullptr;
    gDeviceBlock.ShadersEnabled = false;
    device.Reset();
    windowContext.reset();
    direct3D.reset();
    gfx::SetLogSink(nullptr);
}

void cDirectXGraphics::SetAdapter(std::unique_ptr<gfx::Adapter> adapter)
{
    // An adapter given before Create is the one used; Create makes its own when there is none.
    direct3D = std::move(adapter);
}

void cDirectXGraphics::SetDeviceDescription(const gfx::DeviceDesc& description)
{
    deviceDescription = description;
    // With a description set, Create neither makes a GL context for the window nor applies the
    // backend environment.
    hasDeviceDescription = true;
}

bool cDirectXGraphics::Create(const VideoSettings& requested)
{
    gfx::SetLogSink(LayerLogSink);
    if (direct3D == nullptr)
    {
        direct3D = gfx::CreateSdlAdapter();
    }
    if (direct3D == nullptr)
    {
        LOGF(3, "Direct3D creation failed");
        return false;
    }
    // The desktop size is needed first: BuildPresentParameters fits windows to it, and Reset uses
    // it to decide whether a window is possible at all.
    const gfx::DisplayMode desktop = direct3D->Desktop();
    desktopWidth = static_cast<int32_t>(desktop.width);
    desktopHeight = static_cast<int32_t>(desktop.height);

    cWin32Application* application = cWin32Application::Instance();
    application->SetWindowMode(requested.x, requested.y, requested.width, requested.height,
                               !requested.window);

    // The device is first created in windowed form, whatever was asked; the Reset at the end
    // applies the requested mode.
    VideoSettings windowed = requested;
    windowed.window = true;
    const gfx::PresentParams parameters = BuildPresentParameters(windowed);

    gfx::DeviceDesc description = deviceDescription;
    if (!hasDeviceDescription)
    {
        description.backend = gfx::BackendKind::OpenGL;
        plat::Window* window = application->GetWindow();
        // A context the window already has is used again. If there is no window or no context can
        // be made, the description goes on without one and Device::Create decides.
        if (window != nullptr && (window->HasGlContext() || window->CreateGlContext()))
        {
            window->SetSwapInterval(0);
            windowContext = std::make_unique<cWindowGlContext>(*window);
            description.context = windowContext.get();
        }
        gfx::ApplyBackendEnvironment(description);
    }
    description.caps = direct3D->DeviceCaps();
    const gfx::Result result = gfx::Device::Create(description, parameters, device);
    if (!gfx::Succeeded(result) || !device)
    {
        LOGF(3, "Unable create 3d device. Error: %x", static_cast<unsigned>(result));
        return false;
    }
    gDeviceBlock.Device = device.Get();
    presentParameters = parameters;

    gDeviceBlock.DefaultDepthSurface = device->GetDepthStencilSurface();
    backBuffer = device->GetRenderTarget(0);
    caps = device->GetDeviceCaps();
    // Readers of caps see no indexed matrix blending, whatever the device reports.
    caps.maxVertexBlendMatrices = 0;
    caps.maxVertexBlendMatrixIndex = 0;

    textureMemory = device->GetAvailableTextureMem();
    // The format code starts at 2, so on a first Create textures are reloaded just when the device
    // reports no texture memory.
    const int32_t code = textureMemory > 0 ? 2 : 8;
    if (code != gDeviceBlock.DefaultTextureFormat)
    {
        gDeviceBlock.DefaultTextureFormat = code;
        ReloadTextures();
    }

    application->AddListener(activationListener);

    // A logical screen already chosen through SetScreenRect is kept; the requested size fills in
    // when all four values are still zero.
    if (screenX == 0 && screenY == 0 && screenWidth == 0 && screenHeight == 0)
    {
        screenWidth = requested.width;
        screenHeight = requested.height;
    }

    FillQuadIndices();
    return Reset(requested);
}

void cDirectXGraphics::FillQuadIndices()
{
    std::vector<uint16_t> indices(kQuadIndexCount);
    for (uint32_t q = 0; q < kQuadIndexCount / 6; ++q)
    {
        const uint32_t first = 4 * q;
        // The corners run around the quad and the two triangles share the diagonal from first to
        // first + 2. Quad 1 gives 4, 5, 6, 6, 7, 4.
        const uint32_t quad[6] = {first, first + 1, first + 2, first + 2, first + 3, first};
        for (uint32_t i = 0; i < 6; ++i)
        {
            // Indices are 16 bits wide, so the values start over at 0 with quad 16384, whose first
            // corner would be 65536. One draw can address that many separate quads from its base
            // vertex.
            indices[6 * q + i] = static_cast<uint16_t>(quad[i] & 0xFFFF);
        }
    }
    quadIndexBuffer.Assign(indices.data(), kQuadIndexCount);
}

VideoSettings cDirectXGraphics::SelectDisplayMode(const VideoSettings& settings) const
{
    VideoSettings mode = settings;
    if (settings.window)
    {
        // A window as large as the desktop counts as too large. On a 1920x1080 desktop a request
        // for 1920x1080 first becomes 1820x1365; that height fails the next test, so the result is
        // 1306x980.
        if (mode.width >= desktopWidth)
        {
            mode.width = desktopWidth - 100;
            mode.height = mode.width * 3 / 4;
        }
        if (mode.height >= desktopHeight)
        {
            mode.height = desktopHeight - 100;
            mode.width = mode.height * 4 / 3;
        }
        return mode;
    }
    std::vector<gfx::DisplayMode> modes;
    if (direct3D != nullptr)
    {
        for (gfx::Format format :
             {gfx::Format::X1R5G5B5, gfx::Format::R5G6B5, gfx::Format::R8G8B8, gfx::Format::X8R8G8B8})
        {
            const uint32_t count = direct3D->ModeCount(format);
            for (uint32_t i = 0; i < count; ++i)
            {
                // Some video drivers list modes without a size; they cannot be used.
                const gfx::DisplayMode listed = direct3D->Mode(format, i);
                if (listed.width != 0 && listed.height != 0)
                {
                    modes.push_back(listed);
                }
            }
        }
    }
    if (modes.empty())
    {
        // Nothing usable listed: the requested size stays.
        return mode;
    }
    // Each filter works on what the one before left, so the height is chosen among modes of the
    // chosen width and the pair is one the adapter lists. The max keeps a negative setting from
    // turning into a huge unsigned target.
    FilterModes(modes, static_cast<uint32_t>(std::max(settings.width, 0)),
                [](const gfx::DisplayMode& m) { return m.width; });
    FilterModes(modes, static_cast<uint32_t>(std::max(settings.height, 0)),
                [](const gfx::DisplayMode& m) { return m.height; });
    FilterModes(modes, static_cast<uint32_t>(std::max(settings.bpp, 0)),
                [](const gfx::DisplayMode& m) { return BitsPerPixel(m.format); });
    // Modes that report a refresh rate of 0 are preferred; if none does, the highest rate stays.
    FilterModes(modes, 0, [](const gfx::DisplayMode& m) { return m.refreshRate; });
    // Just the size is taken over. The colour depth stays as requested, and BuildPresentParameters
    // derives the back buffer format from it.
    mode.width = static_cast<int>(modes.front().width);
    mode.height = static_cast<int>(modes.front().height);
    return mode;
}

gfx::PresentParams cDirectXGraphics::BuildPresentParameters(const VideoSettings& settings)
{
    const VideoSettings mode = SelectDisplayMode(settings);
    gfx::PresentParams parameters;
    // At least 1, so a zero or negative size cannot reach the device as 0 or as a huge unsigned
    // number.
    parameters.width = static_cast<uint32_t>(std::max(mode.width, 1));
    parameters.height = static_cast<uint32_t>(std::max(mode.height, 1));
    parameters.autoDepthStencil = true;
    parameters.autoDepthFormat = gfx::Format::D24S8;
    parameters.vsync = false;
    parameters.windowed = mode.window;
    if (mode.window)
    {
        // For a windowed device Direct3D takes Unknown as the current desktop format.
        parameters.backBufferFormat = gfx::Format::Unknown;
    }
    else
    {
        switch (mode.bpp)
        {
        case 16:
            parameters.backBufferFormat = gfx::Format::R5G6B5;
            break;
        case 24:
            // 24-bit back buffers are rarely offered; the 32-bit one without alpha stands in.
            parameters.backBufferFormat = gfx::Format::X8R8G8B8;
            break;
        case 32:
            parameters.backBufferFormat = gfx::Format::A8R8G8B8;
            break;
        default:
            parameters.backBufferFormat = gfx::Format::Unknown;
            break;
        }
    }
    // Not just a calculation: the window is moved and sized here too, so that it matches the
    // parameters returned to Create or Reset.
    cWin32Application::Instance()->SetWindowMode(mode.x, mode.y, mode.width, mode.height, !mode.window);
    return parameters;
}

bool cDirectXGraphics::Reset(const VideoSettings& settings)
{
    if (!device)
    {
        return false;
    }
    appliedSettings = settings;
    // A desktop of 800x600 or smaller has no room for a window, so full screen is forced. The
    // change is kept in appliedSettings and holds for later resets from OnActivate as well.
    if (desktopWidth < 801 || desktopHeight < 601)
    {
        appliedSettings.window = false;
    }

    // Empties the render-target stack; the pooled textures stay until they are replaced further
    // down.
    renderTargetTop = -1;
    for (uint32_t stage = 0; stage < static_cast<uint32_t>(kTextureStages); ++stage)
    {
        UnbindTextureStage(stage);
    }

    {
        cDeviceResourceList& list = gDeviceBlock.DeviceResourceList;
        // Held until the members are back, so the loader thread can neither
        // join nor make default-pool objects half-way through.
        cScopedLock guard(list.Lock());
        // Comes before the default depth surface is released below, because cDepthSurface puts
        // that surface back as the depth buffer when it is notified.
        list.NotifyLost();
        list.SetResourcesLost(true);

        // Direct3D refuses a reset while references to its default surfaces are held.
        gDeviceBlock.DefaultDepthSurface.Reset();
        backBuffer.Reset();
        gDeviceBlock.BoundVertexBuffer = nullptr;
        gDeviceBlock.BoundIndexBuffer = nullptr;

        presentParameters = BuildPresentParameters(appliedSettings);
        const gfx::Result result = device->Reset(presentParameters);
        if (!gfx::Succeeded(result))
        {
            LOGF(2, "Reset error: %x\n", static_cast<unsigned>(result));
            // The list stays marked as lost, so resources made from now on wait. A later
            // successful Reset, for example from OnActivate, brings them back.
            return false;
        }

        depthTest = true;
        // A reset returns the render states to their defaults, so from here on the states the
        // renderer relies on are sent again.
        device->SetRenderState(gfx::RS::ZEnable, 1);
        device->SetRenderState(gfx::RS::ZWriteEnable, 1);
        // Recomputed because presentParameters may now have another size; the mode itself is the
        // one chosen before.
        SetFullViewport(fullViewport);

        // Fetched before the notification: a cDepthSurface made while the device was lost copies
        // its size and format from here.
        gDeviceBlock.DefaultDepthSurface = device->GetDepthStencilSurface();
        backBuffer = device->GetRenderTarget(0);
        // Cleared before the notification, so an object created by a notified member makes its
        // surface at once instead of waiting.
        list.SetResourcesLost(false);
        list.NotifyReset();
    }

    for (cDirectXTexture*& texture : renderTargets)
    {
        // Replaced in place, so the pool keeps its length.
        delete texture;
        texture = CreateRenderTargetTexture();
    }

    // Sends the remembered value again and with it the stage 0 setup.
    SetLighting(lighting);
    device->SetRenderState(gfx::RS::Ambient, ambientColor);
    clipBoxEnabled = false;

    for (uint32_t stage = 1; stage < static_cast<uint32_t>(kTextureStages); ++stage)
    {
        device->SetTextureStageState(stage, gfx::TSS::ColorOp, gfx::kTopDisable);
        device->SetTextureStageState(stage, gfx::TSS::AlphaOp, gfx::kTopDisable);
        device->SetTextureStageState(stage, gfx::TSS::ColorArg1, gfx::kTaCurrent);
        device->SetTextureStageState(stage, gfx::TSS::AlphaArg1, gfx::kTaCurrent);
        device->SetTextureStageState(stage, gfx::TSS::ColorArg2, gfx::kTaTexture);
        device->SetTextureStageState(stage, gfx::TSS::AlphaArg2, gfx::kTaTexture);
    }

    SetBackBufferTarget();
    currentFilter = static_cast<int32_t>(defaultFilter);
    for (int stage = 0; stage < kTextureStages; ++stage)
    {
        gDeviceBlock.StageInUse[stage] = stage == 0;
    }
    for (uint32_t sampler = 0; sampler < static_cast<uint32_t>(kTextureStages); ++sampler)
    {
        device->SetSamplerState(sampler, gfx::SAMP::MinFilter, defaultFilter);
        device->SetSamplerState(sampler, gfx::SAMP::MagFilter, defaultFilter);
        device->SetSamplerState(sampler, gfx::SAMP::MaxAnisotropy, 4);
    }

    vertexBlending = false;
    device->SetRenderState(gfx::RS::IndexedVertexBlendEnable, 0);
    device->SetRenderState(gfx::RS::VertexBlend, 0);
    return true;
}

int cDirectXGraphics::OnActivate(intptr_t active)
{
    if (!device)
    {
        return 0;
    }
    // The device learns of focus changes here: a full-screen device is lost
    // with the focus and can be reset once it is back.
    device->OnWindowFocus(active != 0, !appliedSettings.window);
    // The device is tested when the window becomes active, and reset just if it reports a problem.
    // If that reset fails, the next activation tries again.
    if (active != 0 && !gfx::Succeeded(device->TestCooperativeLevel()))
    {
        Reset(appliedSettings);
    }
    return 0;
}

void cDirectXGraphics::InitShaders(uint32_t vertexVersion, uint32_t pixelVersion)
{
    const gfx::Caps adapterCaps = direct3D != nullptr ? direct3D->DeviceCaps() : caps;
    // Direct3D puts the shader kind in the high word and the version in the low one: 0xFFFE0300
    // masks to 0x0300, which meets a request for 0x0200. Both kinds must suffice, or
    // ShadersEnabled stays as it was.
    if ((adapterCaps.vertexShaderVersion & 0xFFFF) >= vertexVersion &&
        (adapterCaps.pixelShaderVersion & 0xFFFF) >= pixelVersion)
    {
        // The working "fx" resource type joins here once effects exist.
        gDeviceBlock.ShadersEnabled = true;
        return;
    }
    LOGF(2, "Could not initialize shaders. Vertex shader = %x, Pixel shader = %x\n",
         adapterCaps.vertexShaderVersion, adapterCaps.pixelShaderVersion);
}

void cDirectXGraphics::SetBackBufferTarget()
{
    if (device && backBuffer)
    {
        device->SetRenderTarget(0, backBuffer.Get());
        // Direct3D sets the viewport to the whole target whenever render target 0 changes, so the
        // screen's own viewport must be set after it.
        ApplyScreenViewport();
    }
}

void cDirectXGraphics::ApplyScreenViewport()
{
    if (device)
    {
        device->SetViewport(gDeviceBlock.Viewport);
    }
}

void cDirectXGraphics::BeginFrame()
{
    currentCamera = nullptr;
    gDeviceBlock.TriangleCount = 0;
    gDeviceBlock.DrawCallCount = 0;
    if (!device)
    {
        return;
    }
    if (pillarbox)
    {
        // The clear blanks the side bars too.
        device->SetViewport(
            gfx::Viewport{0, 0, presentParameters.width, presentParameters.height, 0.0f, 1.0f});
    }
    // With the bind caches empty, the first draw of the frame binds its buffers anew instead of
    // trusting last frame's.
    gDeviceBlock.BoundVertexBuffer = nullptr;
    gDeviceBlock.BoundIndexBuffer = nullptr;
    device->Clear(gfx::kClearTarget | gfx::kClearZ, 0xFF000000, 1.0f, 0);
    if (pillarbox)
    {
        device->SetViewport(gDeviceBlock.Viewport);
    }
    device->BeginScene();

    device->SetRenderState(gfx::RS::AlphaBlendEnable, 1);
    device->SetRenderState(gfx::RS::SrcBlend, gfx::kBlendSrcAlpha);
    device->SetRenderState(gfx::RS::DestBlend, gfx::kBlendInvSrcAlpha);
    device->SetTextureStageState(0, gfx::TSS::TextureTransformFlags, gfx::kTtffCount2);
    device->SetTextureStageState(0, gfx::TSS::TexCoordIndex, 0);

    SetDepthTest(true);
    // No filter value equals -1, so SetTextureFilter cannot return early and the samplers are
    // really set.
    currentFilter = -1;
    SetTextureFilter(defaultFilter);
    // Follows SetTextureFilter, which marks stage 0 as in use; the frame starts with no stage
    // marked.
    for (std::atomic<bool>& inUse : gDeviceBlock.StageInUse)
    {
        inUse = false;
    }
    for (uint32_t stage = 1; stage < static_cast<uint32_t>(kTextureStages); ++stage)
    {
        device->SetTextureStageState(stage, gfx::TSS::ColorOp, gfx::kTopDisable);
        device->SetTextureStageState(stage, gfx::TSS::AlphaOp, gfx::kTopDisable);
    }
}

void cDirectXGraphics::EndFrame(plat::Window* window)
{
    if (!device)
    {
        return;
    }
    if (window != nullptr)
    {
        static std::atomic<bool> said{false};
        // The exchange lets one caller through, so the line is logged once per run.
        if (!said.exchange(true))
        {
            LOGF(1, "Frames are presented to the device window only");
        }
    }
    device->EndScene();
    device->Present();
    // Targets still pushed at the end of the frame are dropped, and the next frame starts on the
    // back buffer.
    if (renderTargetTop != -1)
    {
        renderTargetTop = -1;
        SetBackBufferTarget();
    }
}

void cDirectXGraphics::PushRenderTarget()
{
    // The top is an index into the pool, and -1 means the back buffer. The first push creates
    // texture 0; after a pop the texture stays in the pool, and the next push at that depth draws
    // into it again with its old contents.
    ++renderTargetTop;
    if (renderTargetTop >= static_cast<int32_t>(renderTargets.size()))
    {
        cDirectXTexture* texture = CreateRenderTargetTexture();
        texture->Fill(0x00303030);
        renderTargets.push_back(texture);
    }
    renderTargets[static_cast<size_t>(renderTargetTop)]->SetAsRenderTarget();
    ApplyScreenViewport();
}

cDirectXTexture* cDirectXGraphics::PopRenderTarget()
{
    if (renderTargetTop == -1)
    {
        return nullptr;
    }
    cDirectXTexture* popped = renderTargets[static_cast<size_t>(renderTargetTop)];
    --renderTargetTop;
    if (renderTargetTop == -1)
    {
        SetBackBufferTarget();
    }
    else
    {
        renderTargets[static_cast<size_t>(renderTargetTop)]->SetAsRenderTarget();
        ApplyScreenViewport();
    }
    // The texture still belongs to the pool. It must not be deleted, and its picture lasts until
    // the next push at this depth draws over it.
    return popped;
}

void cDirectXGraphics::SetRenderTarget(cDirectXTexture* texture)
{
    // A given texture is bound without touching the stack or setting the screen viewport. Null
    // goes back to whatever the stack says: its top texture, or the back buffer when it is empty.
    if (texture != nullptr)
    {
        texture->SetAsRenderTarget();
    }
    else if (renderTargetTop >= 0)
    {
        renderTargets[static_cast<size_t>(renderTargetTop)]->SetAsRenderTarget();
        ApplyScreenViewport();
    }
    else
    {
        SetBackBufferTarget();
    }
}

void cDirectXGraphics::SetWorldTransform(const Matrix4& matrix)
{
    gDeviceBlock.WorldMatrix = matrix;
    // Uses the view-projection matrix of this moment, so the world transform has to be set again
    // after a camera change.
    gDeviceBlock.WorldViewProjectionMatrix = matrix * gDeviceBlock.ViewProjectionMatrix;
    if (device)
    {
        device->SetTransform(gfx::TS::World, ToDeviceMatrix(matrix));
    }
}

void cDirectXGraphics::SetTransform(int index, const Matrix4& matrix)
{
    if (device && index >= 0)
    {
        // Goes to the device alone. Index 0 is Direct3D's ordinary world matrix, so using it
        // leaves gDeviceBlock.WorldMatrix with the former value.
        device->SetTransform(gfx::WorldMatrix(static_cast<uint32_t>(index)), ToDeviceMatrix(matrix));
    }
}

void cDirectXGraphics::SetVertexBlending(bool on)
{
    vertexBlending = on;
    if (device)
    {
        device->SetRenderState(gfx::RS::IndexedVertexBlendEnable, on ? 1 : 0);
        device->SetRenderState(gfx::RS::VertexBlend, on ? kVertexBlend3Weights : 0);
    }
}

void cDirectXGraphics::SetDepthTest(bool on)
{
    depthTest = on;
    if (device)
    {
        device->SetRenderState(gfx::RS::ZEnable, on ? 1 : 0);
        // Depth writes follow the test, so drawing with it off leaves the depth buffer untouched.
        device->SetRenderState(gfx::RS::ZWriteEnable, on ? 1 : 0);
    }
}

void cDirectXGraphics::SetLighting(bool on)
{
    lighting = on;
    if (!device)
    {
        return;
    }
    device->SetRenderState(gfx::RS::Lighting, on ? 1 : 0);
    // The texture is multiplied by the lit vertex colour when lighting is on, and otherwise by the
    // constant texture factor that DrawTriangles sets.
    const uint32_t second = on ? gfx::kTaDiffuse : gfx::kTaTFactor;
    device->SetTextureStageState(0, gfx::TSS::ColorOp, gfx::kTopModulate);
    device->SetTextureStageState(0, gfx::TSS::ColorArg1, gfx::kTaTexture);
    device->SetTextureStageState(0, gfx::TSS::ColorArg2, second);
    device->SetTextureStageState(0, gfx::TSS::AlphaOp, gfx::kTopModulate);
    device->SetTextureStageState(0, gfx::TSS::AlphaArg1, gfx::kTaTexture);
    device->SetTextureStageState(0, gfx::TSS::AlphaArg2, second);
}

void cDirectXGraphics::SetSeparateAlphaBlend(bool on, uint32_t blendOp)
{
    if (device)
    {
        device->SetRenderState(gfx::RS::SeparateAlphaBlendEnable, on ? 1 : 0);
        device->SetRenderState(gfx::RS::BlendOpAlpha, blendOp);
    }
}

void cDirectXGraphics::SetTextureFilter(uint32_t filter)
{
    if (static_cast<int32_t>(filter) == currentFilter)
    {
        return;
    }
    currentFilter = static_cast<int32_t>(filter);
    for (int stage = 0; stage < kTextureStages; ++stage)
    {
        gDeviceBlock.StageInUse[stage] = stage == 0;
    }
    if (!device)
    {
        return;
    }
    for (uint32_t sampler = 0; sampler < static_cast<uint32_t>(kTextureStages); ++sampler)
    {
        device->SetSamplerState(sampler, gfx::SAMP::MinFilter, filter);
        device->SetSamplerState(sampler, gfx::SAMP::MagFilter, filter);
    }
}

void cDirectXGraphics::SetTextureQuality(bool high)
{
    // High quality is granted just when the device reported texture memory. Textures are reloaded
    // on a real change, so setting the same quality again costs nothing.
    const int32_t code = high && textureMemory > 0 ? 2 : 8;
    if (code != gDeviceBlock.DefaultTextureFormat)
    {
        gDeviceBlock.DefaultTextureFormat = code;
        ReloadTextures();
    }
}

void cDirectXGraphics::SetScreenRect(int32_t x, int32_t y, int32_t width, int32_t height)
{
    // Changes the logical screen alone, not the viewport. A camera built from the former size,
    // such as the cursor manager's, follows after its ResetCamera.
    screenX = x;
    screenY = y;
    screenWidth = width;
    screenHeight = height;
}

void cDirectXGraphics::SetFullViewport(bool full)
{
    if (direct3D == nullptr)
    {
        return;
    }
    fullViewport = full;
    const uint32_t width = presentParameters.width;
    const uint32_t height = presentParameters.height;
    gfx::Viewport viewport{0, 0, width, height, 0.0f, 1.0f};
    pillarbox = false;
    // From 3:2 upwards the picture is held to 4:3 and centred. 1920x1080 has a ratio of 1.78 and
    // gets a viewport 1440 wide at x 240; 1280x1024 has 1.25 and is filled.
    if (!full && height != 0 && static_cast<float>(width) / static_cast<float>(height) >= 1.5f)
    {
        viewport.width = height * 4 / 3;
        viewport.x = (width - viewport.width) / 2;
        pillarbox = true;
    }
    gDeviceBlock.Viewport = viewport;
    if (device)
    {
        device->SetViewport(viewport);
    }
}

void cDirectXGraphics::GetScreenColumn(float& left, float& width) const
{
    left = 0.0f;
    width = 1.0f;
    const gfx::Viewport& viewport = gDeviceBlock.Viewport;
    // Fractions of the back buffer's width: the 1440 column at x 240 in 1920 gives left 0.125 and
    // width 0.75. Without side bars it is the whole width, 0 and 1.
    if (pillarbox && presentParameters.width > 0)
    {
        left = static_cast<float>(viewport.x) / static_cast<float>(presentParameters.width);
        width = static_cast<float>(viewport.width) / static_cast<float>(presentParameters.width);
    }
}

BoundingBox cDirectXGraphics::GetViewportBox() const
{
    // The device is asked first because a bound render-target texture may have set a viewport
    // other than the screen's.
    const gfx::Viewport viewport = device ? device->GetViewport() : gDeviceBlock.Viewport;
    return BoundingBox(Vector3(static_cast<float>(viewport.x), static_cast<float>(viewport.y), viewport.minZ),
                       Vector3(static_cast<float>(viewport.x + viewport.width),
                               static_cast<float>(viewport.y + viewport.height), viewport.maxZ));
}

void cDirectXGraphics::SetClipBox(bool on, const BoundingBox& box)
{
    clipBoxEnabled = on;
    if (!on)
    {
        if (device)
        {
            device->SetRenderState(gfx::RS::ClipPlaneEnable, 0);
        }
        return;
    }
    const Vector3& lo = box.min;
    const Vector3& hi = box.max;
    // Each plane keeps the inside of the box; its depth is not clipped.
    worldClipPlanes[0] = PlaneFromPoints({hi.x, lo.y, lo.z}, {lo.x, lo.y, lo.z}, {lo.x, lo.y, hi.z});
    worldClipPlanes[1] = PlaneFromPoints({hi.x, hi.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, hi.z});
    worldClipPlanes[2] = PlaneFromPoints({lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z});
    worldClipPlanes[3] = PlaneFromPoints({lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, lo.y, hi.z});
    if (gDeviceBlock.ShadersEnabled)
    {
        // Direct3D expects clip planes in clip space when a vertex shader runs and in world space
        // for fixed function, so both sets are kept. A plane transforms by the inverse transpose
        // of the point matrix. The result belongs to the current camera, and SetClipBox must be
        // called again after that changes.
        Matrix4 inverseTranspose = gDeviceBlock.ViewProjectionMatrix;
        inverseTranspose.Invert();
        inverseTranspose.Transpose();
        for (int i = 0; i < 4; ++i)
        {
            clipPlanes[i] = PlaneTransform(PlaneNormalize(worldClipPlanes[i]), inverseTranspose);
        }
    }
    if (device)
    {
        SetPlanes(*device, gDeviceBlock.ShadersEnabled ? clipPlanes : worldClipPlanes);
    }
}

void cDirectXGraphics::EnableClipPlanes(bool on, bool clipSpace)
{
    if (!device)
    {
        return;
    }
    if (!on)
    {
        device->SetRenderState(gfx::RS::ClipPlaneEnable, 0);
        return;
    }
    // Switches between the two sets that SetClipBox computed, without working them out again.
    SetPlanes(*device, clipSpace && gDeviceBlock.ShadersEnabled ? clipPlanes : worldClipPlanes);
}

cFixedFunctionClipPlanes::cFixedFunctionClipPlanes()
{
    if (!gDeviceBlock.ShadersEnabled || !cDirectXGraphics::IsAlive())
    {
        return;
    }
    cDirectXGraphics* graphics = cDirectXGraphics::Instance();
    // With shaders enabled the clip-space planes are normally set. A draw without a bound program
    // needs the world-space ones for the life of this object.
    if (graphics->clipBoxEnabled && graphics->device && graphics->device->GetUserProgram() == nullptr)
    {
        graphics->EnableClipPlanes(true, false);
        switched = true;
    }
}

cFixedFunctionClipPlanes::~cFixedFunctionClipPlanes()
{
    // Puts the clip-space set back only if the constructor changed it.
    if (switched && cDirectXGraphics::IsAlive())
    {
        cDirectXGraphics::Instance()->EnableClipPlanes(true, true);
    }
}

void cDirectXGraphics::DrawIndexedTriangles(int vertexCount, int triangleCount)
{
    if (!device)
    {
        return;
    }
    // A named local, so the world planes stay set until the draw below is done and the function
    // returns.
    const cFixedFunctionClipPlanes planes;
    // The colour comes from the vertices here, whatever SetLighting or DrawTriangles chose before.
    device->SetRenderState(gfx::RS::DiffuseMaterialSource, gfx::kMcsColor1);
    device->SetTextureStageState(0, gfx::TSS::ColorOp, gfx::kTopModulate);
    device->SetTextureStageState(0, gfx::TSS::ColorArg2, gfx::kTaDiffuse);
    device->SetTextureStageState(0, gfx::TSS::AlphaArg2, gfx::kTaDiffuse);
    gDeviceBlock.TriangleCount += triangleCount;
    gDeviceBlock.DrawCallCount += 1;
    device->DrawIndexedPrimitive(gfx::Prim::TriangleList, 0, 0,
                                 static_cast<uint32_t>(std::max(vertexCount, 0)), 0,
                                 static_cast<uint32_t>(std::max(triangleCount, 0)));
}

void cDirectXGraphics::DrawTriangles(int firstVertex, int triangleCount, float red, float green, float blue,
                                     float alpha)
{
    if (!device)
    {
        return;
    }
    // The one colour for all vertices takes the path that matches the lighting state: through the
    // material when lit, through the texture factor when not.
    if (lighting)
    {
        gfx::Material material;
        material.diffuse = gfx::Color4{red, green, blue, alpha};
        material.ambient = material.diffuse;
        device->SetMaterial(material);
        device->SetRenderState(gfx::RS::DiffuseMaterialSource, gfx::kMcsMaterial);
        device->SetTextureStageState(0, gfx::TSS::ColorArg2, gfx::kTaDiffuse);
        device->SetTextureStageState(0, gfx::TSS::AlphaArg2, gfx::kTaDiffuse);
    }
    else
    {
        device->SetRenderState(gfx::RS::TextureFactor, PackArgb(alpha, red, green, blue));
        device->SetTextureStageState(0, gfx::TSS::ColorArg2, gfx::kTaTFactor);
        device->SetTextureStageState(0, gfx::TSS::AlphaArg2, gfx::kTaTFactor);
    }
    const cFixedFunctionClipPlanes planes;
    device->DrawPrimitive(gfx::Prim::TriangleList, static_cast<uint32_t>(std::max(firstVertex, 0)),
                          static_cast<uint32_t>(std::max(triangleCount, 0)));
}

Matrix4 CurrentViewMatrix()
{
    // BeginFrame clears currentCamera, so until one is current the block's own view matrix
    // answers.
    if (cDirectXGraphics::IsAlive() && cDirectXGraphics::Instance()->currentCamera != nullptr)
    {
        return cDirectXGraphics::Instance()->currentCamera->view;
    }
    return gDeviceBlock.ViewMatrix;
}
