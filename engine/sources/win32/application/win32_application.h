#pragma once

// The program's shell: the one top-level window, its event handling (focus,
// close, cursor, mouse position), window and full-screen mode, the title,
// focus listeners, the quit flag, the clock, and the main loop that drives
// the game through cApplicationHandler.
//
// Timing contract of the loop: every Update gets a step of 0 to 0.1 s, and
// time that passes while the window is inactive is not delivered. The loop
// is paced by presentation (swap interval 1) and, where the driver gives no
// vertical sync, by a frame cap near the display rate: it never spins.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/input/keyboard_device.h"
#include "engine/platform/input/mouse_device.h"
#include "engine/platform/input/typed_text.h"
#include "engine/platform/window/clock.h"
#include "engine/platform/window/cursor.h"
#include "engine/platform/window/events.h"
#include "engine/platform/window/single_instance.h"
#include "engine/platform/window/window.h"
#include "engine/source/core/delegate.h"
#include "engine/source/core/shared_pointer.h"
#include "engine/source/core/singleton.h"
#include "engine/sources/win32/application/app_start_info.h"
#include "engine/sources/win32/application/application_handler.h"

struct WindowRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

class cWin32Application : public cSingletonOf<cWin32Application>
{
public:
    ~cWin32Application() override;

    // Takes the single-instance lock when the start asks for one; false when
    // another instance runs (it is asked to come forward). Called before
    // anything is written, so a second start changes none of the first
    // one's files; CreateAppWindow calls it when nobody did.
    bool AcquireInstance(const AppStartInfo& info, const std::string& className);

    // Creates the window; false when another instance runs (it is asked to
    // come forward) or when the window cannot be created.
    bool CreateAppWindow(const AppStartInfo& info, const std::string& className, const std::string& title);

    // The main loop; answers the code of the last event retrieved (the exit
    // code of the quit event when that ended the loop).
    int Run(cApplicationHandler* handler);

    // Ends the loop after the current pass; callable from any thread. The
    // stop signals set the same flag once the window is created.
    bool Quit();

    // For a script that runs on for long on the loop's thread, which then
    // handles no events: a close or quit event the window system holds
    // sets the quit flag, so the script is stopped and the program ends.
    // Nothing on another thread or outside the loop.
    void CheckStopWhileBusy();

    // Active, and the window has the input focus.
    bool HasFocus() const;

    // Seconds since an arbitrary origin; callable from any thread.
    double GetTime() const;

    // Shows `newCursor` over the client area (null hides it); answers the
    // previous one. The cursor stays the caller's.
    plat::Cursor* SetCursor(plat::Cursor* newCursor);

    // Always true.
    bool SetWindowMode(int32_t x, int32_t y, int32_t width, int32_t height, bool isFullScreen);

    // Replaces the close handler: it is invoked with the quit flag when the
    // user asks to close the window, instead of closing it.
    void SetCloseHandler(const SharedPointer<cDelegate>& handler);

    // UTF-8 and UTF-16 captions.
    void SetTitle(const std::string& title);
    void SetTitleW(const std::u16string& title);

    // Focus listeners get 1 on activation and 0 on deactivation, in the
    // order they were added; an equal listener is not added twice.
    void AddListener(const SharedPointer<cDelegate>& listener);
    void RemoveListener(const SharedPointer<cDelegate>& listener);

    // The event handling; Run calls it for every event but the quit event.
    void WindowProc(const plat::Event& event);

    // Seams for tests, set before Run: the event queue and the clock.
    void SetEventSource(plat::EventSource* source);
    void SetClock(plat::Clock* newClock);
    plat::EventSource& Events();

    bool IsActive() const { return active.load(); }
    bool IsLooping() const { return looping; }
    bool IsQuitSet() const { return quit.load(); }
    // The cursor is over the client area (by the last motion, enter or leave).
    bool IsMouseInside() const { return mouseInside.load(); }
    plat::Window* GetWindow() const { return window.get(); }

    // The fields other parts read directly.
    std::atomic<bool> quit{false};
    bool looping = false;
    std::atomic<bool> active{false};
    AppStartInfo startInfo;
    std::unique_ptr<plat::Window> window;
    // Null when no single-instance lock is held.
    std::unique_ptr<plat::SingleInstance> instanceMutex;
    // AcquireInstance ran and let this start go on.
    bool instanceChecked = false;
    plat::Cursor* cursor = nullptr;
    plat::Cursor* arrowCursor = nullptr;
    WindowRect clientRect;
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    bool fullScreen = false;
    // Client position of the last mouse motion, each kept as an unsigned
    // 16-bit word.
    int32_t mouseX = 0;
    int32_t mouseY = 0;
    std::vector<SharedPointer<cDelegate>> focusListeners;
    SharedPointer<cDelegate> closeHandler;

    // The input devices the window's events feed (the input manager reads them).
    plat::KeyboardDevice keyboardDevice;
    plat::MouseDevice mouseDevice;
    plat::TypedText typedText;

private:
    friend class cSingletonOf<cWin32Application>;
    cWin32Application();

    void NotifyFocus(int state);
    // Asks the window's context to wait for the vertical blank on each
    // swap; answers the display rate for the frame cap (0 when unknown).
    int StartPresentationPacing();
    // On the clock the loop reads.
    void SleepFor(double seconds);
    void SetActive(bool state);
    void UpdateMouseInside(int x, int y);

    std::atomic<plat::EventSource*> events{nullptr};
    std::atomic<plat::Clock*> clock{nullptr};
    std::atomic<bool> mouseInside{false};
    std::atomic<std::thread::id> loopThread{};
    bool videoStarted = false;
    bool stopSignalsCaught = false;
};
