#include "engine/platform/input/keyboard_device.h"

#include <cstring>

namespace plat
{

bool KeyboardDevice::Acquire()
{
    std::lock_guard<std::mutex> guard(mutex);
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
    std::memcpy(out, state.data(), kStateSize);
    return true;
}

void KeyboardDevice::OnKey(uint8_t key, bool down)
{
    if (key == 0)
    {
        return;
    }
    std::lock_guard<std::mutex> guard(mutex);
    state[key] = down ? 0x80 : 0;
}

void KeyboardDevice::ReleaseAll()
{
    std::lock_guard<std::mutex> guard(mutex);
    state.fill(0);
}

} // namespace plat
