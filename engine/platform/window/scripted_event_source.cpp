/*
 * Builds input events by hand and serves them from memory, with no window system behind them. Push
 * puts an event on the main queue and wakes a waiter, while PushHeldBack parks one on a second
 * queue that only Poll moves over. The waits hand out nothing themselves: the caller takes events
 * with Poll afterwards. One mutex guards both queues, the counters and the drain flag, so other
 * threads may push while one waits.
 */
#include <algorithm>
#include <chrono>
#include <cstring>

#include "engine/platform/window/events.h"

namespace plat
{

// The copy stops one byte short of the array, so the terminator has room. The cut counts bytes,
// not characters, and can fall inside a multi-byte one.
void CopyEventText(Event& event, const char* utf8)
{
    const size_t length = utf8 ? std::min(std::strlen(utf8), sizeof(event.text) - 1) : 0;
    std::memcpy(event.text, utf8, length);
    event.text[length] = 0;
}

Event MakeEvent(EventKind kind)
{
    Event event;
    event.kind = kind;
    return event;
}

Event MakeKeyEvent(uint8_t key, bool down, bool repeat)
{
    Event event = MakeEvent(EventKind::Key);
    event.key = key;
    event.down = down;
    event.repeat = repeat;
    return event;
}

Event MakeTextEvent(const char* utf8)
{
    Event event = MakeEvent(EventKind::Text);
    CopyEventText(event, utf8);
    return event;
}

Event MakeMouseMove(int x, int y, int dx, int dy)
{
    Event event = MakeEvent(EventKind::MouseMove);
    event.x = x;
    event.y = y;
    event.dx = dx;
    event.dy = dy;
    return event;
}

Event MakeMouseButton(int button, bool down)
{
    Event event = MakeEvent(EventKind::MouseButton);
    event.button = button;
    event.down = down;
    return event;
}

Event MakeMouseWheel(int notches)
{
    Event event = MakeEvent(EventKind::MouseWheel);
    // Wheel notches travel in dy, the field that holds vertical motion for a mouse move.
    event.dy = notches;
    return event;
}

bool ScriptedEventSource::Poll(Event& event)
{
    std::lock_guard<std::mutex> guard(mutex);
    ++polls;
    // Held-back events join behind those already queued, so this same call can return one when the
    // main queue was empty.
    events.insert(events.end(), heldBack.begin(), heldBack.end());
    heldBack.clear();
    if (events.empty())
    {
        return false;
    }
    event = events.front();
    events.pop_front();
    return true;
}

void ScriptedEventSource::Wait()
{
    std::unique_lock<std::mutex> guard(mutex);
    ++waits;
    // Checked before blocking: on an empty queue the wait below ends only when something is
    // pushed.
    if (events.empty() && quitWhenDrained)
    {
        events.push_back(MakeEvent(EventKind::Quit));
        return;
    }
    queued.wait(guard, [this] { return !events.empty(); });
}

bool ScriptedEventSource::WaitFor(double seconds)
{
    std::unique_lock<std::mutex> guard(mutex);
    ++waits;
    // Held-back events make the wait fail at once, without spending the timeout; the next Poll
    // delivers them. Testing this before the drain flag keeps the made-up Quit from overtaking
    // them.
    if (events.empty() && !heldBack.empty())
    {
        return false;
    }
    if (events.empty() && quitWhenDrained)
    {
        events.push_back(MakeEvent(EventKind::Quit));
        return true;
    }
    // The result is the predicate's last value: true once something is queued, false when the time
    // ran out.
    return queued.wait_for(guard, std::chrono::duration<double>(seconds), [this] { return !events.empty(); });
}

// Looks through both queues and removes nothing, so a stop still held back is reported before Poll
// can return it.
bool ScriptedEventSource::HasStopRequest()
{
    std::lock_guard<std::mutex> guard(mutex);
    for (const std::deque<Event>* queue : {&events, &heldBack})
    {
        for (const Event& event : *queue)
        {
            if (event.kind == EventKind::Quit || event.kind == EventKind::CloseRequested)
            {
                return true;
            }
        }
    }
    return false;
}

void ScriptedEventSource::PushHeldBack(const Event& event)
{
    std::lock_guard<std::mutex> guard(mutex);
    // No notify here: a sleeping waiter tests only the main queue and would go back to sleep.
    heldBack.push_back(event);
}

void ScriptedEventSource::PushQuit(int code)
{
    Event event = MakeEvent(EventKind::Quit);
    event.code = code;
    Push(event);
}

void ScriptedEventSource::PushRaise()
{
    Push(MakeEvent(EventKind::RaiseRequest));
}

void ScriptedEventSource::Push(const Event& event)
{
    {
        // The inner scope frees the mutex before the notify, so a woken waiter can take it
        // straight away.
        std::lock_guard<std::mutex> guard(mutex);
        events.push_back(event);
    }
    queued.notify_all();
}

void ScriptedEventSource::SetQuitWhenDrained(bool quit)
{
    std::lock_guard<std::mutex> guard(mutex);
    quitWhenDrained = quit;
}

// Counts the main queue only; held-back events are left out until a Poll moves them.
size_t ScriptedEventSource::Pending() const
{
    std::lock_guard<std::mutex> guard(mutex);
    return events.size();
}

int ScriptedEventSource::PollCount() const
{
    std::lock_guard<std::mutex> guard(mutex);
    return polls;
}

int ScriptedEventSource::WaitCount() const
{
    std::lock_guard<std::mutex> guard(mutex);
    return waits;
}

} // namespace plat
