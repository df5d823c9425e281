#pragma once

// A depth-stencil surface with the size and format of the device's default
// one. It releases itself before a reset (putting the default one back as
// the depth buffer) and is made again afterwards.

#include <cstdint>

#include "engine/platform/gfx/device.h"
#include "engine/source/directx/device/device_resource.h"

class cDepthSurface : public cDeviceResource
{
public:
    cDepthSurface();
    ~cDepthSurface() override;

    void OnLostDevice() override;
    void OnResetDevice() override;

    // Clears the depth buffer of the current render target to 1.0.
    static void ClearDepth();

    gfx::Ref<gfx::Surface> surface;
    uint32_t width = 0;
    uint32_t height = 0;
    gfx::Format format = gfx::Format::Unknown;
    uint32_t multisampleType = 0;
    uint32_t multisampleQuality = 0;

private:
    void CopyDefaultDescription();
    void CreateSurface();
};
