#pragma once

// The renderer's process-wide state, read directly by every drawing routine:
// the device, its default depth surface, the current matrices and viewport,
// the draw counters, the bind caches, the device resource list and the
// light slots. Zero before start-up; the matrices start as identity.

#include <atomic>
#include <cstdint>

#include "engine/platform/gfx/device.h"
#include "engine/source/directx/device/device_resource.h"
#include "engine/source/math/matrix4.h"

class cVertexBuffer;
class cIndexBuffer;

constexpr int kMaxLights = 4;
constexpr int kTextureStages = 8;

struct DeviceBlock
{
    gfx::Device* Device = nullptr;
    // The device's automatic depth-stencil surface, fetched after creation
    // and after each reset.
    gfx::Ref<gfx::Surface> DefaultDepthSurface;
    bool ShadersEnabled = false;
    // Texture format code for textures loaded without one: 2, or 8.
    int32_t DefaultTextureFormat = 2;
    int32_t TriangleCount = 0;
    int32_t DrawCallCount = 0;
    Matrix4 WorldMatrix;
    Matrix4 ViewMatrix;
    Matrix4 ProjectionMatrix;
    Matrix4 ViewProjectionMatrix;
    Matrix4 WorldViewProjectionMatrix;
    gfx::Viewport Viewport;
    // The wrappers bound last; cleared at frame start. Atomic: a buffer
    // made or rebuilt on the loader thread makes sure it is not the bound one.
    std::atomic<const cVertexBuffer*> BoundVertexBuffer{nullptr};
    std::atomic<const cIndexBuffer*> BoundIndexBuffer{nullptr};
    // One flag per texture stage, set when a texture is bound to a stage above 0.
    // Atomic: a texture destroyed on the loader thread clears them.
    std::atomic<bool> StageInUse[kTextureStages] = {};
    cDeviceResourceList DeviceResourceList;
    // Enabled lights (0..4) and the shader light arrays: position (x, y, z, 1)
    // and diffuse colour of each slot.
    int32_t EnabledLightCount = 0;
    float LightPositions[kMaxLights][4] = {};
    float LightColors[kMaxLights][4] = {};
};

extern DeviceBlock gDeviceBlock;

// The engine's matrices as the device takes them (the same row-major layout).
gfx::Matrix ToDeviceMatrix(const Matrix4& matrix);
