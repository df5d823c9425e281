/*
 * Answers display questions from a list of modes gathered once at creation. CreateSdlAdapter fills
 * the list from display 0 and then uses the same fixed-list class as CreateFakeAdapter, so later
 * changes to the display do not show. ApplyBackendEnvironment separately lets an environment
 * variable override the back-end in a device description.
 */
#include "engine/platform/gfx/adapter.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace gfx
{

namespace
{

class FakeAdapter : public Adapter
{
public:
    FakeAdapter(std::vector<DisplayMode> m, DisplayMode d, const Caps& c)
        : modes(std::move(m)), desktop(d), caps(c)
    {
    }
    uint32_t ModeCount(Format format) const override
    {
        uint32_t n = 0;
        for (const DisplayMode& m : modes)
        {
            n += m.format == format ? 1 : 0;
        }
        return n;
    }
    DisplayMode Mode(Format format, uint32_t index) const override
    {
        for (const DisplayMode& m : modes)
        {
            // The index counts down over modes of this format alone, because && skips the
            // decrement for others. With index 1 the first match leaves 0 and the second is
            // returned.
            if (m.format == format && index-- == 0)
            {
                return m;
            }
        }
        return DisplayMode{};
    }
    DisplayMode Desktop() const override { return desktop; }
    Caps DeviceCaps() const override { return caps; }

private:
    std::vector<DisplayMode> modes;
    DisplayMode desktop;
    Caps caps;
};

DisplayMode FromSdl(const SDL_DisplayMode& m, Format format)
{
    DisplayMode d;
    d.width = static_cast<uint32_t>(m.w);
    d.height = static_cast<uint32_t>(m.h);
    d.refreshRate = static_cast<uint32_t>(m.refresh_rate);
    d.format = format;
    return d;
}

} // namespace

std::unique_ptr<Adapter> CreateFakeAdapter(std::vector<DisplayMode> modes, DisplayMode desktop,
                                           const Caps& caps)
{
    return std::make_unique<FakeAdapter>(std::move(modes), desktop, caps);
}

std::unique_ptr<Adapter> CreateSdlAdapter(const Caps& caps)
{
    std::vector<DisplayMode> modes;
    DisplayMode desktop;
    // A video subsystem that is already up is used as it is. If it cannot be started, the adapter
    // still comes back, with no modes and a zero desktop mode.
    if (SDL_WasInit(SDL_INIT_VIDEO) || SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
    {
        int count = SDL_GetNumDisplayModes(0);
        for (Format f : {Format::X8R8G8B8, Format::R5G6B5, Format::X1R5G5B5})
        {
            // An error gives a negative count, which makes this loop run zero times.
            for (int i = 0; i < count; ++i)
            {
                SDL_DisplayMode m;
                if (SDL_GetDisplayMode(0, i, &m) == 0)
                {
                    modes.push_back(FromSdl(m, f));
                }
            }
        }
        SDL_DisplayMode m;
        if (SDL_GetDesktopDisplayMode(0, &m) == 0)
        {
            desktop = FromSdl(m, Format::X8R8G8B8);
        }
    }
    else
    {
        Log(2, "gfx: no display modes: %s", SDL_GetError());
    }
    return std::make_unique<FakeAdapter>(std::move(modes), desktop, caps);
}

void ApplyBackendEnvironment(DeviceDesc& desc)
{
    const char* value = std::getenv("GFX_BACKEND");
    if (!value)
    {
        return;
    }
    if (std::strcmp(value, "gl") == 0)
    {
        desc.backend = BackendKind::OpenGL;
    }
    else if (std::strcmp(value, "recording") == 0)
    {
        desc.backend = BackendKind::Recording;
        desc.recordCalls = true;
    }
    else if (std::strcmp(value, "null") == 0)
    {
        // Same back-end as above with the call log off, even if the description asked for it.
        desc.backend = BackendKind::Recording;
        desc.recordCalls = false;
    }
}

} // namespace gfx
