#pragma once

// The program's one top-level window, OpenGL-capable, and the video system
// around it (displays, desktop size, driver).

#include <cstdint>
#include <string>

#include "engine/platform/window/gl_surface.h"

struct SDL_Window;

namespace plat
{

// The video system is counted: each successful StartVideo needs one StopVideo.
bool StartVideo();
void StopVideo();
bool IsVideoStarted();
// The window system's last error text.
const char* LastError();
// Empty until the video system is started.
std::string VideoDriverName();
// The offscreen and dummy drivers: no display, and no input focus ever.
bool IsHeadlessDriver();
// 0 until the video system is started.
int DisplayCount();
// The primary display's desktop size; false (and 0 x 0) when unknown.
bool DesktopSize(int& width, int& height);
// Hands the address to the desktop's handler for it (a browser for web
// links); false when none took it. The caller decides which addresses pass.
bool OpenUrl(const std::string& url);

class Window : public GlSurface
{
public:
    Window() = default;
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // A shown window with the caption `titleUtf8` and a client area of
    // width x height. Starts the video system for the window's lifetime.
    bool Create(const std::string& titleUtf8, int width, int height);
    void Destroy();
    bool IsCreated() const { return window != nullptr; }

    void SetTitle(const std::string& utf8);
    std::string GetTitle() const;

    // Full screen: the display mode closest to width x height, the window on
    // top. Windowed: a captioned window with a client area of width x height,
    // centred on the desktop.
    void SetMode(int width, int height, bool fullScreen);
    bool IsFullScreen() const;
    void GetClientSize(int& width, int& height) const;

    void Show();
    void Hide();
    // The client area's top-left corner on the desktop.
    void SetPosition(int x, int y);
    // Shows, restores and raises the window and gives it the input focus.
    void Raise();
    // The window has the keyboard focus; always true under a headless driver.
    bool HasInputFocus() const;
    // The cursor position relative to the client area, from the desktop's.
    void GetCursorPosition(int& x, int& y) const;

    bool CreateGlContext() override;
    void DestroyGlContext() override;
    bool HasGlContext() const override { return context != nullptr; }
    bool MakeGlCurrent() override;
    void SwapGlBuffers() override;
    bool SetSwapInterval(int interval) override;
    // The current context's interval (1 waits for the vertical blank), or 0
    // without a context.
    int GetSwapInterval() const;
    // The refresh rate in Hz of the display the window is on; 0 when the
    // driver does not tell (the offscreen driver).
    int DisplayRefreshRate() const;
    void GetDrawableSize(int& width, int& height) const override;
    void* GetGlProcAddress(const char* name) const override;

    SDL_Window* Sdl() const { return window; }
    uint32_t Id() const;

private:
    SDL_Window* window = nullptr;
    void* context = nullptr;
};

} // namespace plat
