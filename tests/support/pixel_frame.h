#pragma once

// The frame a renderer pixel test draws into: begun on the renderer, a
// camera at z -5 looking along +z through the square orthographic box from
// (origin, origin) with the given size, a square viewport, cleared to
// opaque black with depth 1, under the device's default culling unless
// told otherwise. The camera lives as long as the
// object, so keep it until the frame ends.

#include <cstdint>

#include "engine/platform/gfx/device.h"
#include "engine/source/directx/device/device_block.h"
#include "engine/source/directx/device/directx_graphics.h"
#include "engine/source/directx/device/view_camera.h"
#include "engine/source/math/matrix4.h"

class PixelFrame
{
public:
    PixelFrame(cDirectXGraphics* graphics, float boxOrigin, float boxSize, uint32_t viewportSize,
               bool culling = true)
    {
        gfx::Device& device = *gDeviceBlock.Device;
        graphics->BeginFrame();
        Matrix4 placement;
        placement.SetTranslation(Vector3(0, 0, -5));
        camera.SetWorldMatrix(placement);
        camera.SetOrtho(boxOrigin, boxOrigin, boxSize, boxSize, 0.1f, 10.0f);
        camera.Apply();
        device.SetViewport({0, 0, viewportSize, viewportSize, 0.0f, 1.0f});
        device.Clear(gfx::kClearTarget | gfx::kClearZ, 0xFF000000, 1.0f, 0);
        device.SetRenderState(gfx::RS::CullMode, culling ? gfx::kCullCcw : gfx::kCullNone);
    }
    PixelFrame(const PixelFrame&) = delete;
    PixelFrame& operator=(const PixelFrame&) = delete;

    cViewCamera camera;
};
