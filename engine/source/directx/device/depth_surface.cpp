#include "engine/source/directx/device/depth_surface.h"

#include "engine/source/core/critical_section.h"
#include "engine/source/directx/device/device_block.h"

void cDepthSurface::CopyDefaultDescription()
{
    if (gDeviceBlock.DefaultDepthSurface)
    {
        const gfx::SurfaceDesc desc = gDeviceBlock.DefaultDepthSurface->GetDesc();
        width = desc.width;
        height = desc.height;
        format = desc.format;
    }
}

cDepthSurface::cDepthSurface()
{
    // Under the list's lock: a reset on the main thread replaces the default
    // surface, and one made while the device resources are lost waits for the
    // reset notification.
    cScopedLock guard(gDeviceBlock.DeviceResourceList.Lock());
    CopyDefaultDescription();
    if (!gDeviceBlock.DeviceResourceList.AreResourcesLost())
    {
        CreateSurface();
    }
    gDeviceBlock.DeviceResourceList.Add(this);
}

cDepthSurface::~cDepthSurface()
{
    cScopedLock guard(gDeviceBlock.DeviceResourceList.Lock());
    gDeviceBlock.DeviceResourceList.Remove(this);
    surface.Reset();
}

void cDepthSurface::CreateSurface()
{
    surface.Reset();
    if (gDeviceBlock.Device != nullptr && width != 0 && height != 0)
    {
        gDeviceBlock.Device->CreateDepthStencilSurface(width, height, format, true, surface);
    }
}

void cDepthSurface::OnLostDevice()
{
    if (gDeviceBlock.Device != nullptr)
    {
        gDeviceBlock.Device->SetDepthStencilSurface(gDeviceBlock.DefaultDepthSurface.Get());
    }
    surface.Reset();
}

void cDepthSurface::OnResetDevice()
{
    if (width == 0 || height == 0)
    {
        // Made while the device was lost, before the default one existed again.
        CopyDefaultDescription();
    }
    CreateSurface();
}

void cDepthSurface::ClearDepth()
{
    if (gDeviceBlock.Device != nullptr)
    {
        gDeviceBlock.Device->Clear(gfx::kClearZ, 0, 1.0f, 0);
    }
}
