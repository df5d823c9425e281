// The adapter part of the Direct3D object: display modes, the desktop and the
// device caps. The real one asks SDL; tests use a fake with chosen modes.
#pragma once

#include "engine/platform/gfx/device.h"
#include "engine/platform/gfx/gfx_types.h"

#include <memory>
#include <vector>

namespace gfx
{

struct DisplayMode
{
    uint32_t width = 0, height = 0, refreshRate = 0;
    Format format = Format::Unknown;
};

class Adapter
{
public:
    virtual ~Adapter() = default;
    virtual uint32_t ModeCount(Format format) const = 0;
    // A mode of the format by index; a zero mode when out of range.
    virtual DisplayMode Mode(Format format, uint32_t index) const = 0;
    virtual DisplayMode Desktop() const = 0;
    virtual Caps DeviceCaps() const = 0;
};

// Modes of display 0. Every mode is offered in X8R8G8B8, R5G6B5 and
// X1R5G5B5, as Direct3D 9 drivers do on a 32-bit desktop; none in R8G8B8.
std::unique_ptr<Adapter> CreateSdlAdapter(const Caps& caps = Caps{});
std::unique_ptr<Adapter> CreateFakeAdapter(std::vector<DisplayMode> modes, DisplayMode desktop,
                                           const Caps& caps = Caps{});

// GFX_BACKEND=gl|recording|null picks the back-end ("null" records nothing);
// anything else keeps the description's choice.
void ApplyBackendEnvironment(DeviceDesc& desc);

} // namespace gfx
