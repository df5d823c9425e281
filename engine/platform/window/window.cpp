#include "engine/platform/window/window.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace plat
{

namespace
{

// The window system loads the EGL library (and through it the GL driver)
// with the first OpenGL window and unloads it with the last. Kept loaded for
// the process's life instead: the driver is not loaded again for every
// window, and the leak checker can still see what the driver allocated.
void KeepGlDriverLoaded()
{
    static const bool pinned = dlopen("libEGL.so.1", RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE) != nullptr;
    (void)pinned;
}

// The EGL vendor library loads the driver itself (Mesa's "..._dri.so") and
// unloads it with the last display, before the leak checker runs: what the
// driver keeps for the process is then memory no library owns, which no
// suppression can name. Each driver loaded by now stays loaded instead.
void KeepDriverModulesLoaded()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*)
        {
            const char* name = info->dlpi_name;
            const size_t length = name != nullptr ? std::strlen(name) : 0;
            constexpr const char* kSuffix = "_dri.so";
            const size_t suffix = std::strlen(kSuffix);
            if (length > suffix && std::strcmp(name + length - suffix, kSuffix) == 0)
            {
                // Only promotes a library already loaded; it adds a reference.
                (void)dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
}

// Mesa's software rasteriser starts one raster thread per core (it reads
// the setting when it opens its screen). At the game's frame more than two
// cost more processor time than they save: in a level under a software X
// server, 63 frames a second at 104 % of a core with eight, 87 % with two.
// A user's own setting is kept; other drivers do not read it.
void LimitSoftwareRasterThreads()
{
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    setenv("LP_NUM_THREADS", cores >= 2 ? "2" : "1", 0);
}

} // namespace

bool StartVideo()
{
    LimitSoftwareRasterThreads();
    KeepGlDriverLoaded();
    // Closing the window is the program's decision, not the last-window rule's.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

void StopVideo()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

bool IsVideoStarted()
{
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

const char* LastError()
{
    return SDL_GetError();
}

std::string VideoDriverName()
{
    const char* name = IsVideoStarted() ? SDL_GetCurrentVideoDriver() : nullptr;
    return name ? name : "";
}

bool IsHeadlessDriver()
{
    const std::string name = VideoDriverName();
    return name == "offscreen" || name == "dummy";
}

int DisplayCount()
{
    if (!IsVideoStarted())
    {
        return 0;
    }
    const int count = SDL_GetNumVideoDisplays();
    return count > 0 ? count : 0;
}

bool DesktopSize(int& width, int& height)
{
    width = height = 0;
    SDL_DisplayMode mode;
    if (!IsVideoStarted() || SDL_GetDesktopDisplayMode(0, &mode) != 0)
    {
        return false;
    }
    width = mode.w;
    height = mode.h;
    return true;
}

bool OpenUrl(const std::string& url)
{
    return SDL_OpenURL(url.c_str()) == 0;
}

Window::~Window()
{
    Destroy();
}

bool Window::Create(const std::string& titleUtf8, int width, int height)
{
    if (window != nullptr)
    {
        return true;
    }
    if (!StartVideo())
    {
        return false;
    }
    // The renderer's context: 3.3 core, double-buffered. It draws into its own
    // framebuffers, so the window's depth and stencil only need to exist.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    window = SDL_CreateWindow(titleUtf8.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                              height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (window == nullptr)
    {
        StopVideo();
        return false;
    }
    // An OpenGL window has opened the display, and with it the driver.
    KeepDriverModulesLoaded();
    // The screen saver never starts while the window exists.
    SDL_DisableScreenSaver();
    SDL_StartTextInput();
    return true;
}

void Window::Destroy()
{
    if (window == nullptr)
    {
        return;
    }
    DestroyGlContext();
    SDL_StopTextInput();
    SDL_DestroyWindow(window);
    window = nullptr;
    StopVideo();
}

void Window::SetTitle(const std::string& utf8)
{
    if (window != nullptr)
    {
        SDL_SetWindowTitle(window, utf8.c_str());
    }
}

std::string Window::GetTitle() const
{
    return window != nullptr ? SDL_GetWindowTitle(window) : "";
}

void Window::SetMode(int width, int height, bool fullScreen)
{
    if (window == nullptr)
    {
        return;
    }
    if (fullScreen)
    {
        SDL_DisplayMode wanted;
        std::memset(&wanted, 0, sizeof(wanted));
        wanted.w = width;
        wanted.h = height;
        SDL_DisplayMode closest;
        const int display = SDL_GetWindowDisplayIndex(window);
        if (SDL_GetClosestDisplayMode(display < 0 ? 0 : display, &wanted, &closest) != nullptr)
        {
            SDL_SetWindowDisplayMode(window, &closest);
        }
        SDL_SetWindowSize(window, width, height);
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN);
        SDL_ShowWindow(window);
        return;
    }
    SDL_SetWindowFullscreen(window, 0);
    SDL_SetWindowBordered(window, SDL_TRUE);
    SDL_SetWindowSize(window, width, height);
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    SDL_ShowWindow(window);
}

bool Window::IsFullScreen() const
{
    return window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Window::GetClientSize(int& width, int& height) const
{
    width = height = 0;
    if (window != nullptr)
    {
        SDL_GetWindowSize(window, &width, &height);
    }
}

void Window::Show()
{
    if (window != nullptr)
    {
        SDL_ShowWindow(window);
    }
}

void Window::Hide()
{
    if (window != nullptr)
    {
        SDL_HideWindow(window);
    }
}

void Window::SetPosition(int x, int y)
{
    if (window != nullptr)
    {
        SDL_SetWindowPosition(window, x, y);
    }
}

void Window::Raise()
{
    if (window == nullptr)
    {
        return;
    }
    SDL_ShowWindow(window);
    SDL_RestoreWindow(window);
    SDL_RaiseWindow(window);
}

bool Window::HasInputFocus() const
{
    if (window == nullptr)
    {
        return false;
    }
    // Headless drivers never give the focus; a run there counts as focused.
    return IsHeadlessDriver() || (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void Window::GetCursorPosition(int& x, int& y) const
{
    int desktopX = 0;
    int desktopY = 0;
    SDL_GetGlobalMouseState(&desktopX, &desktopY);
    int windowX = 0;
    int windowY = 0;
    if (window != nullptr)
    {
        SDL_GetWindowPosition(window, &windowX, &windowY);
    }
    x = desktopX - windowX;
    y = desktopY - windowY;
}

bool Window::CreateGlContext()
{
    if (window == nullptr)
    {
        SDL_SetError("no window");
        return false;
    }
    if (context == nullptr)
    {
        context = SDL_GL_CreateContext(window);
    }
    return context != nullptr && SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(context)) == 0;
}

void Window::DestroyGlContext()
{
    if (context != nullptr)
    {
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
        context = nullptr;
    }
}

bool Window::MakeGlCurrent()
{
    return context != nullptr && SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(context)) == 0;
}

void Window::SwapGlBuffers()
{
    if (context != nullptr)
    {
        SDL_GL_SwapWindow(window);
    }
}

bool Window::SetSwapInterval(int interval)
{
    return context != nullptr && SDL_GL_SetSwapInterval(interval) == 0;
}

int Window::GetSwapInterval() const
{
    return context != nullptr ? SDL_GL_GetSwapInterval() : 0;
}

int Window::DisplayRefreshRate() const
{
    SDL_DisplayMode mode;
    if (window != nullptr && SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0)
    {
        return mode.refresh_rate;
    }
    const int display = window != nullptr ? SDL_GetWindowDisplayIndex(window) : 0;
    if (IsVideoStarted() && SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) == 0)
    {
        return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
    }
    return 0;
}

void Window::GetDrawableSize(int& width, int& height) const
{
    width = height = 0;
    if (window != nullptr)
    {
        SDL_GL_GetDrawableSize(window, &width, &height);
    }
}

void* Window::GetGlProcAddress(const char* name) const
{
    return context != nullptr ? SDL_GL_GetProcAddress(name) : nullptr;
}

uint32_t Window::Id() const
{
    return window != nullptr ? SDL_GetWindowID(window) : 0;
}

} // namespace plat
