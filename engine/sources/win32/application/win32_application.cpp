#include "engine/sources/win32/application/win32_application.h"

#include "engine/platform/window/stop_signals.h"
#include "engine/source/core/string_utils.h"
#include "engine/source/core/thread.h"
#include "engine/source/log/log.h"
#include "engine/sources/win32/application/frame_pacer.h"
#include "engine/sources/win32/application/time_stepper.h"

namespace
{

// The window's size until the renderer sets its mode.
constexpr int kInitialWidth = 1024;
constexpr int kInitialHeight = 768;

// The failure code logged when the window system refuses a window.
constexpr unsigned kWindowFailureCode = 0xFFFFFFFFu;

// The longest an inactive loop waits before it polls again: the window
// system queues a focus change it held back only when polled, and a stop
// request sets the quit flag without queuing anything.
constexpr double kInactiveWaitSeconds = 0.1;

} // namespace

cWin32Application::cWin32Application() = default;

cWin32Application::~cWin32Application()
{
    if (stopSignalsCaught)
    {
        plat::ReleaseStopSignals();
    }
    // The listener thread of the lock may push a raise request; end it first.
    instanceMutex.reset();
    closeHandler.Release();
    focusListeners.clear();
    // Cursors belong to the video system and go before it stops.
    plat::DestroyCursor(arrowCursor);
    arrowCursor = nullptr;
    window.reset();
    if (videoStarted)
    {
        plat::StopVideo();
        videoStarted = false;
    }
}

bool cWin32Application::AcquireInstance(const AppStartInfo& info, const std::string& className)
{
    if (!info.singleInstance || instanceMutex)
    {
        instanceChecked = true;
        return true;
    }
    instanceMutex = std::make_unique<plat::SingleInstance>();
    plat::EventSource* source = &Events();
    const plat::InstanceResult result =
        instanceMutex->Acquire(className + "my_project", [source] { source->PushRaise(); });
    if (result == plat::InstanceResult::AlreadyRunning)
    {
        // The running instance was asked to bring its window forward.
        instanceMutex.reset();
        return false;
    }
    if (result == plat::InstanceResult::Unavailable)
    {
        instanceMutex.reset();
    }
    instanceChecked = true;
    return true;
}

bool cWin32Application::CreateAppWindow(const AppStartInfo& info, const std::string& className,
                                        const std::string& title)
{
    if (!videoStarted)
    {
        videoStarted = plat::StartVideo();
    }
    // After the video system, whose own handlers they replace.
    plat::CatchStopSignals(&quit);
    stopSignalsCaught = true;
    int desktopWidth = 0;
    int desktopHeight = 0;
    plat::DesktopSize(desktopWidth, desktopHeight);
    screenWidth = desktopWidth;
    screenHeight = desktopHeight;
    if (arrowCursor == nullptr)
    {
        arrowCursor = plat::CreateSystemArrowCursor();
    }
    startInfo = info;

    if (!instanceChecked && !AcquireInstance(info, className))
    {
        return false;
    }

    if (info.parentWindow != nullptr)
    {
        LOGF(1, "A parent window is not supported; the window is created on its own");
    }
    if (window == nullptr)
    {
        auto created = std::make_unique<plat::Window>();
        if (!videoStarted || !created->Create(title, kInitialWidth, kInitialHeight))
        {
            LOGF(2, "Creation window failed. HR: %x", kWindowFailureCode);
            LOGF(0, "%s", plat::LastError());
            return false;
        }
        window = std::move(created);
    }
    window->Show();
    // The window system activates a window as it shows it. Nobody listens
    // yet, but whatever starts before the loop (the menu music) asks for
    // the focus and must find it.
    active = window->HasInputFocus();
    return true;
}

int cWin32Application::Run(cApplicationHandler* handler)
{
    loopThread = std::this_thread::get_id();
    looping = true;
    active = true;
    bool wasInactive = false;
    // The last inactive wait ended without an event.
    bool waitTimedOut = false;
    int failures = 0;
    int lastCode = 0;
    TimeStepper stepper;
    FramePacer pacer;
    const double start = GetTime();
    stepper.Start(start);
    pacer.Start(start, StartPresentationPacing());

    plat::EventSource& source = Events();
    while (handler != nullptr && !quit)
    {
        plat::Event event;
        if (source.Poll(event))
        {
            lastCode = event.code;
            waitTimedOut = false;
            if (event.kind == plat::EventKind::Quit)
            {
                // The program ends: a script still running on a worker
                // thread, which StopAll below waits for, sees it too.
                quit = true;
                break;
            }
            WindowProc(event);
        }
        else if (!active)
        {
            // Inactive: no time passes for the game; one tick and one draw
            // per event, then a wait for the next. After a wait that timed
            // out, the pass's poll asked the window system again: no tick,
            // only the next wait.
            if (!waitTimedOut)
            {
                failures = 0;
                wasInactive = true;
                handler->OnInactive();
                if (handler->IsDeviceReady())
                {
                    handler->Render();
                }
            }
            waitTimedOut = !source.WaitFor(kInactiveWaitSeconds);
        }
        else if (wasInactive && !handler->IsDeviceReady())
        {
            // Back from inactive with the device not usable yet: the
            // listeners (the renderer among them) get a chance to restore it.
            if (++failures > 3)
            {
                break;
            }
            NotifyFocus(1);
        }
        else
        {
            wasInactive = false;
            const double now = GetTime();
            // Only where presentation does not pace the loop does this wait.
            const double wait = pacer.WaitBefore(now);
            if (wait > 0.0)
            {
                SleepFor(wait);
            }
            const float dt = stepper.Advance(now);
            if (!handler->Update(dt))
            {
                quit = true;
            }
            handler->Render();
        }
    }

    focusListeners.clear();
    cThread::StopAll();
    loopThread = std::thread::id();
    return lastCode;
}

void cWin32Application::CheckStopWhileBusy()
{
    if (quit || loopThread.load() != std::this_thread::get_id())
    {
        return;
    }
    if (Events().HasStopRequest())
    {
        LOGF(1, "The window was asked to close while a script runs on: the program ends");
        quit = true;
    }
}

int cWin32Application::StartPresentationPacing()
{
    if (window == nullptr)
    {
        return 0;
    }
    const int rate = window->DisplayRefreshRate();
    if (window->HasGlContext())
    {
        const bool synced = window->SetSwapInterval(1);
        LOGF(0, "Presentation %s; frames are capped near %d Hz",
             synced ? "waits for the vertical blank" : "cannot wait for the vertical blank",
             rate > 0 ? rate : FramePacer::kFallbackRate);
    }
    return rate;
}

void cWin32Application::SleepFor(double seconds)
{
    plat::Clock* current = clock.load();
    (current != nullptr ? *current : plat::SystemClock()).Sleep(seconds);
}

bool cWin32Application::Quit()
{
    quit = true;
    return true;
}

bool cWin32Application::HasFocus() const
{
    return active && window != nullptr && window->HasInputFocus();
}

double cWin32Application::GetTime() const
{
    plat::Clock* current = clock.load();
    return (current != nullptr ? *current : plat::SystemClock()).Now();
}

plat::Cursor* cWin32Application::SetCursor(plat::Cursor* newCursor)
{
    plat::Cursor* previous = cursor;
    cursor = newCursor;
    plat::ShowCursor(newCursor);
    return previous;
}

bool cWin32Application::SetWindowMode(int32_t x, int32_t y, int32_t width, int32_t height, bool isFullScreen)
{
    if (window != nullptr)
    {
        window->SetMode(width, height, isFullScreen);
        if (!isFullScreen && (x != 0 || y != 0))
        {
            // The window is centred for x = y = 0 and moved by -x, -y otherwise.
            window->SetPosition((screenWidth - x - (x + width)) / 2, (screenHeight - y - (y + height)) / 2);
        }
    }
    fullScreen = isFullScreen;
    clientRect = WindowRect{0, 0, width, height};
    return true;
}

void cWin32Application::SetCloseHandler(const SharedPointer<cDelegate>& handler)
{
    closeHandler = handler;
}

void cWin32Application::SetTitle(const std::string& title)
{
    if (window != nullptr)
    {
        window->SetTitle(title);
    }
}

void cWin32Application::SetTitleW(const std::u16string& title)
{
    std::string utf8;
    WideToUtf8Into(title, utf8);
    SetTitle(utf8);
}

void cWin32Application::AddListener(const SharedPointer<cDelegate>& listener)
{
    for (const SharedPointer<cDelegate>& existing : focusListeners)
    {
        if (DelegatesEqual(existing, listener))
        {
            return;
        }
    }
    focusListeners.push_back(listener);
}

void cWin32Application::RemoveListener(const SharedPointer<cDelegate>& listener)
{
    for (auto position = focusListeners.begin(); position != focusListeners.end(); ++position)
    {
        if (DelegatesEqual(*position, listener))
        {
            focusListeners.erase(position);
            return;
        }
    }
}

void cWin32Application::WindowProc(const plat::Event& event)
{
    switch (event.kind)
    {
    case plat::EventKind::CloseRequested:
        if (closeHandler)
        {
            closeHandler->Invoke(quit ? 1 : 0);
        }
        else
        {
            // The window closes and the loop ends. It is only hidden here:
            // the renderer's context lives on it until shut-down.
            if (window != nullptr)
            {
                window->Hide();
            }
            Events().PushQuit(0);
        }
        break;
    case plat::EventKind::FocusGained:
        SetActive(true);
        break;
    case plat::EventKind::FocusLost:
    case plat::EventKind::Minimized:
        SetActive(false);
        break;
    case plat::EventKind::Restored:
        if (window != nullptr)
        {
            window->Raise();
        }
        break;
    case plat::EventKind::RaiseRequest:
        if (window != nullptr)
        {
            window->Raise();
        }
        break;
    case plat::EventKind::MouseMove:
        mouseX = event.x & 0xFFFF;
        mouseY = event.y & 0xFFFF;
        UpdateMouseInside(event.x, event.y);
        mouseDevice.OnMotion(event.dx, event.dy);
        break;
    case plat::EventKind::MouseButton:
        mouseDevice.OnButton(event.button, event.down);
        break;
    case plat::EventKind::MouseWheel:
        mouseDevice.OnWheel(event.dy);
        break;
    case plat::EventKind::MouseEnter:
        mouseInside = true;
        break;
    case plat::EventKind::MouseLeave:
        mouseInside = false;
        break;
    case plat::EventKind::Key:
        if (!event.repeat)
        {
            keyboardDevice.OnKey(event.key, event.down);
        }
        typedText.OnKey(event.key, event.down);
        break;
    case plat::EventKind::Text:
        typedText.OnText(event.text);
        break;
    default:
        // Painting is the renderer's, on its own schedule; the rest needs nothing.
        break;
    }
}

void cWin32Application::SetEventSource(plat::EventSource* source)
{
    events = source;
}

void cWin32Application::SetClock(plat::Clock* newClock)
{
    clock = newClock;
}

plat::EventSource& cWin32Application::Events()
{
    plat::EventSource* source = events.load();
    return source != nullptr ? *source : plat::SdlEvents();
}

void cWin32Application::NotifyFocus(int state)
{
    // A copy: a listener may add or remove listeners while it is called.
    const std::vector<SharedPointer<cDelegate>> listeners = focusListeners;
    for (const SharedPointer<cDelegate>& listener : listeners)
    {
        if (listener)
        {
            listener->Invoke(state);
        }
    }
}

void cWin32Application::SetActive(bool state)
{
    if (active == state)
    {
        return;
    }
    active = state;
    if (looping)
    {
        NotifyFocus(state ? 1 : 0);
    }
}

void cWin32Application::UpdateMouseInside(int x, int y)
{
    int width = clientRect.right;
    int height = clientRect.bottom;
    if (window != nullptr)
    {
        window->GetClientSize(width, height);
    }
    // Without a known size, motion events only come from inside the window.
    mouseInside = width <= 0 || height <= 0 || (x >= 0 && y >= 0 && x < width && y < height);
}
