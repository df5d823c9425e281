/*
 * Merges key events into a state that is polled, with one mutex guarding both sides. OnKey records
 * the held state and a press mark, and GetState reports either as down, then clears the marks.
 */
#include "engine/platform/input/keyboard_device.h"

namespace plat
{

bool KeyboardDevice::Acquire()
{
    std::lock_guard<std::mutex> guard(mutex);
    // Acquiring again while already acquired keeps unread presses.
    if (!acquired)
    {
        pressed.fill(false);
    }
    acquired = true;
    return true;
}

void KeyboardDevice::Unacquire()
{
    std::lock_guard<std::mutex> guard(mutex);
    acquired = false;
}

bool KeyboardDevice::GetState(void* out, size_t size)
{
    std::lock_guard<std::mutex> guard(mutex);
    if (!acquired || size != kStateSize || out == nullptr)
    {
        return false;
    }
    auto* bytes = static_cast<uint8_t*>(out);
    for (size_t key = 0; key < kStateSize; ++key)
    {
        bytes[key] = pressed[key] ? 0x80 : state[key];
    }
    pressed.fill(false);
    return true;
}

void KeyboardDevice::OnKey(uint8_t key, bool down)
{
    if (key == 0)
    {
        return;
    }
    std::lock_guard<std::mutex> guard(mutex);
    // Only a change from up to down leaves a mark, so a held key's repeats add none.
    if (down && state[key] == 0)
    {
        pressed[key] = true;
    }
    state[key] = down ? 0x80 : 0;
}

void KeyboardDevice::ReleaseAll()
{
    std::lock_guard<std::mutex> guard(mutex);
    state.fill(0);
    pressed.fill(false);
}

} // namespace plat
