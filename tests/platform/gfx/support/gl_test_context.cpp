/*
 * Gives the graphics tests one OpenGL 3.3 core context on a hidden SDL window, and builds devices
 * on top of it. The first request creates the context and the outcome is remembered, success or
 * failure, so later tests share it or get null at once. GL devices take that shared context, while
 * recording devices need none. Without a context the GL path fails the running test, unless the
 * environment allows it, and returns an empty Ref.
 */
#include "tests/platform/gfx/support/gl_test_context.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace gfx::test
{

namespace
{

// The other methods pass window and context straight to SDL, so Create must have succeeded first.
// After a failure, error says which step stopped it.
class SdlGlContext : public GlContext
{
public:
    bool Create(int width, int height)
    {
        // Mesa's software rasteriser under the offscreen driver.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("GALLIUM_DRIVER", "llvmpipe", 0);
        if (!std::getenv("XDG_RUNTIME_DIR"))
        {
            setenv("XDG_RUNTIME_DIR", "/tmp", 0);
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        {
            error = std::string("SDL video: ") + SDL_GetError();
            return false;
        }
        // SDL reads these attributes while creating the window and context, so they must be set
        // first.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        window = SDL_CreateWindow("gfx tests", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window)
        {
            error = std::string("SDL window: ") + SDL_GetError();
            return false;
        }
        context = SDL_GL_CreateContext(window);
        if (!context)
        {
            error = std::string("GL context: ") + SDL_GetError();
            return false;
        }
        // Swaps should not wait for the display's refresh.
        SDL_GL_SetSwapInterval(0);
        return true;
    }
    bool MakeCurrent() override { return SDL_GL_MakeCurrent(window, context) == 0; }
    void SwapBuffers() override { SDL_GL_SwapWindow(window); }
    void DrawableSize(int& width, int& height) const override
    {
        SDL_GL_GetDrawableSize(window, &width, &height);
    }
    void* GetProcAddress(const char* name) override { return SDL_GL_GetProcAddress(name); }

    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::string error;
};

SdlGlContext* gContext = nullptr;
// Tells "not tried yet" from "tried and failed", since gContext is null in both cases.
bool gTried = false;
std::string gError;

} // namespace

// The size counts only on the first call; later calls return the existing window's context
// whatever they ask for.
GlContext* SharedGlContext(int windowWidth, int windowHeight)
{
    if (!gTried)
    {
        gTried = true;
        auto* c = new SdlGlContext; // lives until the program ends
        if (c->Create(windowWidth, windowHeight))
        {
            gContext = c;
        }
        else
        {
            gError = c->error;
        }
    }
    return gContext;
}

const char* GlContextError()
{
    // Forces the attempt, so the message is filled in even if nobody asked for the context before.
    // It stays empty after success.
    SharedGlContext();
    return gError.c_str();
}

bool AllowNoGl()
{
    const char* v = std::getenv("GFX_ALLOW_NO_GL");
    return v && std::string(v) == "1";
}

Ref<Device> MakeGlDevice(uint32_t width, uint32_t height, bool poison)
{
    DeviceDesc desc;
    desc.poisonContents = poison;
    return MakeGlDevice(desc, width, height, false);
}

// desc is taken by value, so the backend and context set below do not reach the caller's copy.
Ref<Device> MakeGlDevice(DeviceDesc desc, uint32_t width, uint32_t height, bool depthBuffer)
{
    GlContext* context = SharedGlContext();
    if (!context)
    {
        if (!AllowNoGl())
        {
            ADD_FAILURE() << "no GL 3.3 core context: " << GlContextError();
        }
        // ADD_FAILURE does not stop the test, so callers must check for an empty Ref before using
        // the device.
        return {};
    }
    desc.backend = BackendKind::OpenGL;
    desc.context = context;
    PresentParams params;
    params.width = width;
    params.height = height;
    if (depthBuffer)
    {
        params.autoDepthStencil = true;
        params.autoDepthFormat = Format::D24S8;
    }
    Ref<Device> device;
    Result r = Device::Create(desc, params, device);
    EXPECT_EQ(r, Result::Ok) << "creating the GL device";
    return device;
}

Ref<Device> MakeRecordingDevice(uint32_t width, uint32_t height, bool poison)
{
    DeviceDesc desc;
    desc.backend = BackendKind::Recording;
    desc.poisonContents = poison;
    PresentParams params;
    params.width = width;
    params.height = height;
    Ref<Device> device;
    EXPECT_EQ(Device::Create(desc, params, device), Result::Ok);
    return device;
}

} // namespace gfx::test
