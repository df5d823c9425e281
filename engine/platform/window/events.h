#pragma once

// The window system's event queue as the main loop sees it: one event taken
// at a time, and a blocking wait that leaves the event it waited for queued.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

namespace plat
{

enum class EventKind
{
    Other,          // anything the program does not handle; still one event
    Quit,           // the end of the message loop; `code` is the exit code
    CloseRequested, // the caption's close button, Alt+F4, the window manager
    FocusGained,
    FocusLost,
    Minimized,
    Restored,
    Paint,
    MouseMove,   // x, y: client position; dx, dy: relative motion
    MouseButton, // button 0 left, 1 right, 2 middle, 3 fourth; down
    MouseWheel,  // dy: notches, positive away from the user
    MouseEnter,
    MouseLeave,
    Key,          // key: keyboard code (0 when the key has none); down; repeat
    Text,         // text: UTF-8, zero-terminated
    RaiseRequest, // another instance asks this one to come forward
};

struct Event
{
    EventKind kind = EventKind::Other;
    int x = 0;
    int y = 0;
    int dx = 0;
    int dy = 0;
    int button = -1;
    bool down = false;
    bool repeat = false;
    uint8_t key = 0;
    int code = 0;
    char text[32] = {};
};

class EventSource
{
public:
    virtual ~EventSource() = default;
    // Takes the next queued event out of the queue; false when none is queued.
    // Main thread only.
    virtual bool Poll(Event& event) = 0;
    // Blocks until an event is queued and leaves it in the queue. Main thread only.
    virtual void Wait() = 0;
    // The same for at most `seconds`; answers whether an event is queued.
    // The window system queues some events only when it is polled (a focus
    // change it holds back after a mode change), and nothing wakes a wait
    // for them: a loop that must see them waits with a bound. Main thread only.
    virtual bool WaitFor(double seconds) = 0;
    // Whether a Quit or a CloseRequested event is queued (the window system
    // polled first); the queue stays as it is. Main thread only.
    virtual bool HasStopRequest() = 0;
    // Queue a Quit event or a RaiseRequest; safe from any thread.
    virtual void PushQuit(int code) = 0;
    virtual void PushRaise() = 0;
};

// The window system's queue (SDL). Starts SDL's event handling on first use.
EventSource& SdlEvents();

// Builders for the events tests script.
Event MakeEvent(EventKind kind);
Event MakeKeyEvent(uint8_t key, bool down, bool repeat = false);
Event MakeTextEvent(const char* utf8);
Event MakeMouseMove(int x, int y, int dx, int dy);
Event MakeMouseButton(int button, bool down);
Event MakeMouseWheel(int notches);
// Copies at most 31 bytes of `utf8` into the event and zero-terminates it.
void CopyEventText(Event& event, const char* utf8);

// A queue filled by the test. Wait on an empty queue ends the run: with
// `quitWhenDrained` (the default) it queues a Quit event, so a loop under test
// can never block for good; otherwise it blocks until something is pushed.
// An event pushed as held back is queued only at the next Poll and wakes no
// wait: WaitFor then times out at once, and Wait ends the run (or blocks).
class ScriptedEventSource : public EventSource
{
public:
    bool Poll(Event& event) override;
    void Wait() override;
    bool WaitFor(double seconds) override;
    bool HasStopRequest() override;
    void PushQuit(int code) override;
    void PushRaise() override;

    void Push(const Event& event);
    void PushHeldBack(const Event& event);
    void SetQuitWhenDrained(bool quit);
    size_t Pending() const;
    int PollCount() const;
    int WaitCount() const;

private:
    mutable std::mutex mutex;
    std::condition_variable queued;
    std::deque<Event> events;
    std::deque<Event> heldBack;
    bool quitWhenDrained = true;
    int polls = 0;
    int waits = 0;
};

} // namespace plat
