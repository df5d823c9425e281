/*
 * Turns SDL's event queue into the engine's own events, and puts synthetic SDL events into that
 * queue for tests. Poll takes one raw event and Translate maps it, while the waits and the stop
 * check leave the queue's contents for a later Poll. Quit and raise requests made by the program
 * travel through the same queue as two registered user event types. The PushSdl functions build
 * raw events and go through Source() first, so SDL's event subsystem is started and the user types
 * are registered before anything is queued.
 */
#include <SDL.h>

#include <cmath>

#include "engine/platform/input/scancode_table.h"
#include "engine/platform/window/events.h"
#include "engine/platform/window/sdl_test_events.h"

namespace plat
{

namespace
{

// SDL's button numbers: 1 left, 2 middle, 3 right, 4 and 5 the side buttons.
int ButtonIndex(uint8_t sdlButton)
{
    // The engine's order is left, right, middle, so SDL's 2 (middle) becomes 2 but its 3 (right)
    // becomes 1. The second side button has no index and gives -1.
    switch (sdlButton)
    {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    case SDL_BUTTON_X1:
        return 3;
    default:
        return -1;
    }
}

// The inverse of ButtonIndex for 0 to 3. Any other index gives the second side button, which comes
// back from ButtonIndex as -1.
uint8_t SdlButton(int index)
{
    static const uint8_t buttons[] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1};
    return index >= 0 && index < 4 ? buttons[index] : SDL_BUTTON_X2;
}

class SdlEventSource : public EventSource
{
public:
    SdlEventSource()
    {
        SDL_InitSubSystem(SDL_INIT_EVENTS);
        // No end-of-poll marker: an empty poll must mean an empty queue.
        SDL_EventState(SDL_POLLSENTINEL, SDL_IGNORE);
        // Reserves two consecutive types. SDL returns the largest 32-bit value when too few are
        // left, and each use of userEvents tests for it.
        userEvents = SDL_RegisterEvents(2);
    }

    // True means an event was taken from the queue, even one Translate does not know; that one
    // arrives as a default Event, so a caller can drain the queue by looping until false.
    bool Poll(Event& event) override
    {
        SDL_Event raw;
        if (SDL_PollEvent(&raw) == 0)
        {
            return false;
        }
        Translate(raw, event);
        return true;
    }

    void Wait() override
    {
        // With no event argument the event stays queued.
        SDL_WaitEvent(nullptr);
    }

    bool WaitFor(double seconds) override
    {
        // Rounded to the nearest millisecond: 0.0166 s waits 17 ms, and 0.0004 s becomes 0, which
        // only checks the queue. Negative times count as 0 because SDL reads -1 as waiting without
        // end.
        const int milliseconds = seconds <= 0.0 ? 0 : static_cast<int>(std::lround(seconds * 1000.0));
        return SDL_WaitEventTimeout(nullptr, milliseconds) == 1;
    }

    bool HasStopRequest() override
    {
        // Peeking does not gather new input itself, so pending system events are pumped into the
        // queue first. SDL wants this on the thread that started video.
        SDL_PumpEvents();
        SDL_Event raw[64];
        if (SDL_PeepEvents(raw, 1, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0)
        {
            return true;
        }
        // Without registered types the sum would wrap round to a number that is not ours, so the
        // peek is skipped.
        if (userEvents != static_cast<uint32_t>(-1) &&
            SDL_PeepEvents(raw, 1, SDL_PEEKEVENT, userEvents + kQuitEvent, userEvents + kQuitEvent) > 0)
        {
            return true;
        }
        // Close requests share one SDL type with the other window events, so copies are peeked and
        // their subtype is compared.
        const int count = SDL_PeepEvents(raw, 64, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
        for (int index = 0; index < count; ++index)
        {
            if (raw[index].window.event == SDL_WINDOWEVENT_CLOSE)
            {
                return true;
            }
        }
        return false;
    }

    void PushQuit(int code) override { PushUser(kQuitEvent, code); }

    void PushRaise() override { PushUser(kRaiseEvent, 0); }

    // False when the types could not be registered, or when SDL filtered the event out or could
    // not queue it. SDL copies the event, so the local one may go out of scope.
    bool PushUser(uint32_t which, int code)
    {
        if (userEvents == static_cast<uint32_t>(-1))
        {
            return false;
        }
        SDL_Event raw;
        SDL_zero(raw);
        raw.type = userEvents + which;
        raw.user.code = code;
        return SDL_PushEvent(&raw) == 1;
    }

private:
    static constexpr uint32_t kQuitEvent = 0;
    static constexpr uint32_t kRaiseEvent = 1;

    void Translate(const SDL_Event& raw, Event& event) const
    {
        // Starts from a fresh Event, so no field of the caller's previous event survives in a kind
        // that does not set it.
        event = Event();
        switch (raw.type)
        {
        case SDL_QUIT:
            event.kind = EventKind::Quit;
            return;
        case SDL_WINDOWEVENT:
            TranslateWindow(raw.window, event);
            return;
        case SDL_MOUSEMOTION:
            event.kind = EventKind::MouseMove;
            event.x = raw.motion.x;
            event.y = raw.motion.y;
            event.dx = raw.motion.xrel;
            event.dy = raw.motion.yrel;
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            event.kind = EventKind::MouseButton;
            event.button = ButtonIndex(raw.button.button);
            event.down = raw.type == SDL_MOUSEBUTTONDOWN;
            event.x = raw.button.x;
            event.y = raw.button.y;
            return;
        case SDL_MOUSEWHEEL:
            event.kind = EventKind::MouseWheel;
            // With a flipped ("natural") direction SDL reports the opposite sign; negating it
            // gives one meaning to dy. A flipped -1 becomes 1.
            event.dy = raw.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -raw.wheel.y : raw.wheel.y;
            return;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            event.kind = EventKind::Key;
            event.key = ScancodeToKey(raw.key.keysym.scancode);
            event.down = raw.type == SDL_KEYDOWN;
            event.repeat = raw.key.repeat != 0;
            return;
        case SDL_TEXTINPUT:
            event.kind = EventKind::Text;
            CopyEventText(event, raw.text.text);
            return;
        default:
            break;
        }
        // The registered numbers are known only at run time, so they cannot be case labels above.
        if (userEvents != static_cast<uint32_t>(-1) && raw.type == userEvents + kQuitEvent)
        {
            event.kind = EventKind::Quit;
            event.code = raw.user.code;
        }
        else if (userEvents != static_cast<uint32_t>(-1) && raw.type == userEvents + kRaiseEvent)
        {
            event.kind = EventKind::RaiseRequest;
        }
    }

    // Subtypes not listed, such as moves and resizes, leave the event as default constructed. The
    // window's id is not passed on.
    static void TranslateWindow(const SDL_WindowEvent& raw, Event& event)
    {
        switch (raw.event)
        {
        case SDL_WINDOWEVENT_CLOSE:
            event.kind = EventKind::CloseRequested;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            event.kind = EventKind::FocusGained;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            event.kind = EventKind::FocusLost;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            event.kind = EventKind::Minimized;
            break;
        case SDL_WINDOWEVENT_RESTORED:
            event.kind = EventKind::Restored;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            event.kind = EventKind::Paint;
            break;
        case SDL_WINDOWEVENT_ENTER:
            event.kind = EventKind::MouseEnter;
            break;
        case SDL_WINDOWEVENT_LEAVE:
            event.kind = EventKind::MouseLeave;
            break;
        default:
            break;
        }
    }

    // First of the two registered types: the quit request is this number, the raise request the
    // next one.
    uint32_t userEvents = static_cast<uint32_t>(-1);
};

SdlEventSource& Source()
{
    // Created on first use and never deleted, so references from SdlEvents() stay valid through
    // static destruction at exit.
    static SdlEventSource* source = new SdlEventSource;
    return *source;
}

bool Push(SDL_Event& raw)
{
    Source();
    // SDL returns 1 when queued, 0 when an event filter dropped the event and a negative number on
    // error; only the first counts as success.
    return SDL_PushEvent(&raw) == 1;
}

} // namespace

EventSource& SdlEvents()
{
    return Source();
}

bool PushSdlKey(uint8_t key, bool down)
{
    SDL_Event raw;
    SDL_zero(raw);
    // Translate tells press from release by the type alone; state is set to agree with it, as in a
    // real SDL event. The zeroed repeat field makes this a first press.
    raw.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    raw.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    raw.key.keysym.scancode = static_cast<SDL_Scancode>(KeyToScancode(key));
    return Push(raw);
}

bool PushSdlText(const char* utf8)
{
    SDL_Event raw;
    SDL_zero(raw);
    raw.type = SDL_TEXTINPUT;
    // Cuts text that does not fit SDL's fixed array and always terminates it. The text must not be
    // null.
    SDL_strlcpy(raw.text.text, utf8, sizeof(raw.text.text));
    return Push(raw);
}

bool PushSdlMouseMotion(int x, int y, int dx, int dy)
{
    SDL_Event raw;
    SDL_zero(raw);
    raw.type = SDL_MOUSEMOTION;
    raw.motion.x = x;
    raw.motion.y = y;
    raw.motion.xrel = dx;
    raw.motion.yrel = dy;
    return Push(raw);
}

bool PushSdlMouseButton(int button, bool down)
{
    SDL_Event raw;
    SDL_zero(raw);
    raw.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    raw.button.button = SdlButton(button);
    raw.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    return Push(raw);
}

bool PushSdlMouseWheel(int notches)
{
    SDL_Event raw;
    SDL_zero(raw);
    raw.type = SDL_MOUSEWHEEL;
    raw.wheel.y = notches;
    // Normal direction, so Translate passes the notches on with their sign unchanged.
    raw.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return Push(raw);
}

// The reverse of TranslateWindow, so a kind added to one needs its case in the other.
bool PushSdlWindowEvent(EventKind kind, uint32_t windowId)
{
    SDL_Event raw;
    SDL_zero(raw);
    raw.type = SDL_WINDOWEVENT;
    raw.window.windowID = windowId;
    switch (kind)
    {
    case EventKind::CloseRequested:
        raw.window.event = SDL_WINDOWEVENT_CLOSE;
        break;
    case EventKind::FocusGained:
        raw.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        break;
    case EventKind::FocusLost:
        raw.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        break;
    case EventKind::Minimized:
        raw.window.event = SDL_WINDOWEVENT_MINIMIZED;
        break;
    case EventKind::Restored:
        raw.window.event = SDL_WINDOWEVENT_RESTORED;
        break;
    case EventKind::Paint:
        raw.window.event = SDL_WINDOWEVENT_EXPOSED;
        break;
    case EventKind::MouseEnter:
        raw.window.event = SDL_WINDOWEVENT_ENTER;
        break;
    case EventKind::MouseLeave:
        raw.window.event = SDL_WINDOWEVENT_LEAVE;
        break;
    default:
        // Nothing has been queued yet at this point, so a refused kind leaves no trace.
        return false;
    }
    return Push(raw);
}

bool PushSdlQuit()
{
    SDL_Event raw;
    SDL_zero(raw);
    raw.type = SDL_QUIT;
    return Push(raw);
}

void FlushSdlEvents()
{
    Source();
    // Pumping first brings events still waiting in the system into SDL's queue; otherwise they
    // would turn up after the flush.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

} // namespace plat
