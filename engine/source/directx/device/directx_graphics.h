#pragma once

// The renderer's singleton: it owns the adapter and the device, turns the
// "video." settings into a display mode, resets the device when the mode
// changes or the device is lost, keeps the render states every drawing part
// relies on and brackets each frame.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/platform/gfx/adapter.h"
#include "engine/platform/gfx/device.h"
#include "engine/source/core/delegate.h"
#include "engine/source/core/shared_pointer.h"
#include "engine/source/core/singleton.h"
#include "engine/source/directx/device/device_block.h"
#include "engine/source/directx/device/device_resource.h"
#include "engine/source/directx/device/directx_texture.h"
#include "engine/source/directx/device/vertex_buffer.h"
#include "engine/source/math/bounding_box.h"
#include "engine/source/math/frustum.h"
#include "engine/source/math/matrix4.h"

class cViewCamera;

namespace plat
{
class Window;
}

struct VideoSettings
{
    int x = 0;
    int y = 0;
    int height = 768;
    int width = 1024;
    int bpp = 32;
    bool window = false;
};

// Called whenever the default texture format changes, so the loaded
// textures are made again in it (the texture resources install it; null:
// nothing is reloaded).
void SetTextureReloadHook(void (*hook)());

// Fixed function reads the device's user clip planes in world space and
// shaders in clip space. While a clip box is on with shaders enabled, the
// device holds the clip-space set; a scope of fixed-function draws puts the
// world set there and the clip-space set back at its end. Inside an effect
// pass (the draws run its program) it changes nothing.
class cFixedFunctionClipPlanes
{
public:
    cFixedFunctionClipPlanes();
    ~cFixedFunctionClipPlanes();
    cFixedFunctionClipPlanes(const cFixedFunctionClipPlanes&) = delete;
    cFixedFunctionClipPlanes& operator=(const cFixedFunctionClipPlanes&) = delete;

private:
    bool switched = false;
};

class cDirectXGraphics : public cDeviceResource, public cSingletonOf<cDirectXGraphics>
{
public:
    ~cDirectXGraphics() override;

    // Makes the adapter and the device (always windowed first), then resets
    // into the requested mode. A device that cannot be made ends the program.
    bool Create(const VideoSettings& requested);
    bool Reset(const VideoSettings& settings);
    // Activation listener: on activation, a device that fails its test is reset.
    int OnActivate(intptr_t active);
    // Enables the shader paths when the adapter's versions suffice.
    void InitShaders(uint32_t vertexVersion, uint32_t pixelVersion);

    void BeginFrame();
    // Only the device window (null) is presented to.
    void EndFrame(plat::Window* window = nullptr);

    void PushRenderTarget();
    // The popped texture; null when the stack was empty.
    cDirectXTexture* PopRenderTarget();
    // Null: the stack top, or the back buffer when the stack is empty.
    void SetRenderTarget(cDirectXTexture* texture);

    void SetWorldTransform(const Matrix4& matrix);
    void SetTransform(int index, const Matrix4& matrix);
    void SetVertexBlending(bool on);
    void SetDepthTest(bool on);
    void SetLighting(bool on);
    void SetSeparateAlphaBlend(bool on, uint32_t blendOp);
    void SetTextureFilter(uint32_t filter);
    void SetTextureQuality(bool high);
    void SetScreenRect(int32_t x, int32_t y, int32_t width, int32_t height);
    void SetFullViewport(bool full);
    // The screen's part of the back buffer, and of every stack texture (they
    // are the back buffer's size and drawn through the same viewport), as
    // texture coordinates across: the 4:3 column when pillarboxed.
    void GetScreenColumn(float& left, float& width) const;
    BoundingBox GetViewportBox() const;
    void SetClipBox(bool on, const BoundingBox& box);
    void EnableClipPlanes(bool on, bool clipSpace);
    void DrawIndexedTriangles(int vertexCount, int triangleCount);
    void DrawTriangles(int firstVertex, int triangleCount, float red, float green, float blue, float alpha);

    // The mode the settings give on this adapter and desktop.
    VideoSettings SelectDisplayMode(const VideoSettings& settings) const;
    // Also puts the application window into the mode.
    gfx::PresentParams BuildPresentParameters(const VideoSettings& settings);

    // Seams, set before Create: the adapter (modes, desktop, caps) and the
    // device description (back-end, GL context). Without them Create uses
    // the display's adapter and OpenGL on the application window.
    void SetAdapter(std::unique_ptr<gfx::Adapter> adapter);
    void SetDeviceDescription(const gfx::DeviceDesc& description);

    // The adapter (the Direct3D object) and the device.
    std::unique_ptr<gfx::Adapter> direct3D;
    gfx::Ref<gfx::Device> device;
    gfx::Caps caps;
    gfx::PresentParams presentParameters;
    gfx::Ref<gfx::Surface> backBuffer;
    bool depthTest = false;
    // Set by cViewCamera::Apply, cleared at frame start.
    cViewCamera* currentCamera = nullptr;
    VideoSettings requestedSettings;
    VideoSettings appliedSettings;
    int32_t desktopWidth = 0;
    int32_t desktopHeight = 0;
    std::vector<cDirectXTexture*> renderTargets;
    int32_t renderTargetTop = -1;
    bool clipBoxEnabled = false;
    Plane clipPlanes[4] = {};
    Plane worldClipPlanes[4] = {};
    bool pillarbox = false;
    uint32_t defaultFilter = gfx::kFilterLinear;
    int32_t currentFilter = -1;
    int32_t screenX = 0;
    int32_t screenY = 0;
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    uint32_t textureMemory = 0;
    uint32_t ambientColor = 0xFFFFFFFF;
    bool lighting = false;
    bool vertexBlending = false;
    bool fullViewport = false;
    // 180000 indices: quad q is 4q, 4q+1, 4q+2, 4q+2, 4q+3, 4q, modulo 65536.
    cIndexBuffer quadIndexBuffer;

private:
    friend class cSingletonOf<cDirectXGraphics>;
    cDirectXGraphics();

    void FillQuadIndices();
    void SetBackBufferTarget();
    // Setting a target resets the device's viewport to all of it; the screen
    // keeps to its column.
    void ApplyScreenViewport();

    SharedPointer<cDelegate> activationListener;
    gfx::DeviceDesc deviceDescription;
    bool hasDeviceDescription = false;
    std::unique_ptr<gfx::GlContext> windowContext;
};

// The view matrix drawing uses now: the current camera's, or the device
// block's while there is no camera (or no graphics object).
Matrix4 CurrentViewMatrix();
