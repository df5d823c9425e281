/*
 * Turns pushed mouse events into a record that is polled. The event methods add to 64-bit totals
 * and button flags under one mutex, then signal a callback under a second one; GetState copies the
 * totals into a MouseState and resets them. Events are counted even while the device is not
 * acquired, and the next Acquire drops what they added, apart from buttons still held.
 */
#include "engine/platform/input/mouse_device.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace plat
{

namespace
{

// Saturates where a plain cast would wrap: a total of 3000000000 reads as 2147483647.
int32_t Clamp32(int64_t value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

} // namespace

bool MouseDevice::Acquire()
{
    std::lock_guard<std::mutex> guard(mutex);
    // A repeated Acquire keeps the running totals.
    if (!acquired)
    {
        acquired = true;
        dx = dy = dz = 0;
        std::fill(std::begin(pressed), std::end(pressed), false);
    }
    return true;
}

void MouseDevice::Unacquire()
{
    std::lock_guard<std::mutex> guard(mutex);
    acquired = false;
}

bool MouseDevice::GetState(void* out, size_t size)
{
    std::lock_guard<std::mutex> guard(mutex);
    // A refused read clears nothing, so the pending motion stays for the next good one.
    if (!acquired || size != sizeof(MouseState) || out == nullptr)
    {
        return false;
    }
    MouseState state;
    state.x = Clamp32(dx);
    state.y = Clamp32(dy);
    state.z = Clamp32(dz);
    for (int b = 0; b < kButtonCount; ++b)
    {
        state.buttons[b] = (down[b] || pressed[b]) ? 0x80 : 0;
        pressed[b] = false;
    }
    dx = dy = dz = 0;
    std::memcpy(out, &state, sizeof(state));
    return true;
}

void MouseDevice::OnMotion(int moveX, int moveY)
{
    {
        std::lock_guard<std::mutex> guard(mutex);
        dx += moveX;
        dy += moveY;
    }
    // Signalled after the state mutex is released, so a reader woken by it does not have to wait
    // for this thread.
    Notify();
}

void MouseDevice::OnButton(int button, bool isDown)
{
    if (button < 0 || button >= kButtonCount)
    {
        return;
    }
    {
        std::lock_guard<std::mutex> guard(mutex);
        down[button] = isDown;
        if (isDown)
        {
            pressed[button] = true;
        }
    }
    Notify();
}

void MouseDevice::OnWheel(int notches)
{
    {
        std::lock_guard<std::mutex> guard(mutex);
        dz += static_cast<int64_t>(notches) * kWheelNotch;
    }
    Notify();
}

void MouseDevice::ReleaseAll()
{
    // Presses not yet read stay latched and still show in the next read.
    std::lock_guard<std::mutex> guard(mutex);
    std::fill(std::begin(down), std::end(down), false);
}

void MouseDevice::SetEventNotification(std::function<void()> notify)
{
    std::lock_guard<std::mutex> guard(notifyMutex);
    notification = std::move(notify);
}

void MouseDevice::Notify()
{
    // Held during the call, so SetEventNotification returns only once a running callback has
    // finished.
    std::lock_guard<std::mutex> guard(notifyMutex);
    if (notification)
    {
        notification();
    }
}

} // namespace plat
