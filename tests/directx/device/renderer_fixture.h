// A renderer made over a fake adapter (chosen desktop and modes) and either
// the recording device or a small OpenGL device on the shared test context.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/gfx/adapter.h"
#include "engine/source/directx/device/directx_graphics.h"
#include "tests/platform/gfx/support/gl_test_context.h"

namespace renderer_test
{

// Builds the one renderer of a test in a fixed order: adapter and device description first, then
// Create, which needs both. The tests reach the result through the returned pointer and the global
// gDeviceBlock, and TearDown deletes the renderer so that the next test starts with a new one.
// Calls and CountCalls read the log of the recording device, so they belong to tests that did not
// ask for GL.
inline std::vector<gfx::DisplayMode> DefaultModes()
{
    return {{800, 600, 60, gfx::Format::X8R8G8B8},
            {1024, 768, 60, gfx::Format::X8R8G8B8},
            {1280, 1024, 60, gfx::Format::X8R8G8B8}};
}

class RendererTest : public ::testing::Test
{
protected:
    // IsAlive is asked first because Instance also makes the renderer, as Prepare relies on; a
    // test skipped for want of GL never made one. The test body's local resources are already
    // destroyed when this runs, while the device still exists.
    void TearDown() override
    {
        if (cDirectXGraphics::IsAlive())
        {
            delete cDirectXGraphics::Instance();
        }
    }

    // The renderer before Create, over a fake adapter.
    cDirectXGraphics* Prepare(uint32_t desktopWidth, uint32_t desktopHeight,
                              std::vector<gfx::DisplayMode> modes = DefaultModes(), bool gl = false,
                              const gfx::Caps& caps = gfx::Caps{})
    {
        cDirectXGraphics* graphics = cDirectXGraphics::Instance();
        graphics->SetAdapter(gfx::CreateFakeAdapter(
            std::move(modes), {desktopWidth, desktopHeight, 60, gfx::Format::X8R8G8B8}, caps));
        gfx::DeviceDesc description;
        if (gl)
        {
            description.backend = gfx::BackendKind::OpenGL;
            description.context = gfx::test::SharedGlContext();
            description.poisonContents = true;
        }
        else
        {
            description.backend = gfx::BackendKind::Recording;
            description.poisonContents = true;
        }
        // Create is left to the caller, who can still change the renderer before the device is
        // made.
        graphics->SetDeviceDescription(description);
        return graphics;
    }

    // Created in the given mode; GL tests are skipped only when allowed.
    cDirectXGraphics* Created(VideoSettings settings, uint32_t desktopWidth = 1280,
                              uint32_t desktopHeight = 1024,
                              std::vector<gfx::DisplayMode> modes = DefaultModes(), bool gl = false)
    {
        // Returns before Prepare, so no renderer exists; REQUIRE_GL then turns the null into a
        // skip or a failure. Tests that pass gl as true must use it before touching the result.
        if (gl && gfx::test::SharedGlContext() == nullptr)
        {
            return nullptr;
        }
        cDirectXGraphics* graphics = Prepare(desktopWidth, desktopHeight, std::move(modes), gl);
        // A fatal assertion cannot be used in a function that returns a value, so a failed Create
        // is recorded and the pointer is returned all the same.
        EXPECT_TRUE(graphics->Create(settings));
        return graphics;
    }

    // The colour depth keeps the default of VideoSettings.
    static VideoSettings Windowed(int width, int height)
    {
        VideoSettings settings;
        settings.width = width;
        settings.height = height;
        settings.window = true;
        return settings;
    }

    // The default mode list starts at 800 x 600, so tests that ask for 64 x 64 also pass Created a
    // list holding that mode.
    static VideoSettings FullScreen(int width, int height, int bpp = 32)
    {
        VideoSettings settings;
        settings.width = width;
        settings.height = height;
        settings.bpp = bpp;
        settings.window = false;
        return settings;
    }

    // Needs a created device, and the reference is good only as long as that device lives.
    static gfx::Recording& Calls() { return *gDeviceBlock.Device->GetRecording(); }

    static size_t CountCalls(const std::string& prefix)
    {
        size_t count = 0;
        for (const std::string& call : Calls().calls)
        {
            // Searching backwards from position 0 can match only at the very start, so "Reset("
            // counts "Reset(1024,768)" but no call that merely contains it. An empty prefix counts
            // every call.
            count += call.rfind(prefix, 0) == 0 ? 1 : 0;
        }
        return count;
    }
};

// Skips a GL test when there is no context and that is allowed; else fails.
#define REQUIRE_GL(graphics)                                                                                 \
    do                                                                                                       \
    {                                                                                                        \
        if ((graphics) == nullptr)                                                                           \
        {                                                                                                    \
            if (gfx::test::AllowNoGl())                                                                      \
            {                                                                                                \
                GTEST_SKIP() << "no GL context";                                                             \
            }                                                                                                \
            FAIL() << "a GL 3.3 core context is required: " << gfx::test::GlContextError();                  \
        }                                                                                                    \
    } while (false)

} // namespace renderer_test
