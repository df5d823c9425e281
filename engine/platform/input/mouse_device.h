#pragma once

// The mouse as a relative device: motion and wheel accumulate between two
// reads, and each of four buttons reads 0x80 while it is down or when it was
// pressed at any moment since the previous read, so that a click shorter than
// the time between two reads is still seen once.
//
// Fed from the window's events on the main thread and read from any thread;
// every event also signals the notification set with SetEventNotification.

#include <cstdint>
#include <functional>
#include <mutex>

#include "engine/platform/input/input_device.h"

namespace plat
{

// The state record: motion since the last read (x, y in device units, z the
// wheel in 120ths of a notch) and the four buttons.
struct MouseState
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    uint8_t buttons[4] = {};
};
static_assert(sizeof(MouseState) == 16, "the mouse state record is 16 bytes");

constexpr int kWheelNotch = 120;

class MouseDevice : public InputDevice
{
public:
    static constexpr int kButtonCount = 4;

    // Acquiring starts the accumulation afresh.
    bool Acquire() override;
    void Unacquire() override;
    // Hands out and clears the motion and the press latches.
    bool GetState(void* out, size_t size) override;

    void OnMotion(int dx, int dy);
    void OnButton(int button, bool down); // 0 left, 1 right, 2 middle, 3 fourth; others ignored
    void OnWheel(int notches);
    void ReleaseAll();

    // Called after each event, on the thread that fed it; empty to stop. The
    // callback must not call back into this device.
    void SetEventNotification(std::function<void()> notify);

private:
    void Notify();

    std::mutex mutex;
    bool acquired = false;
    int64_t dx = 0;
    int64_t dy = 0;
    int64_t dz = 0;
    bool down[kButtonCount] = {};
    bool pressed[kButtonCount] = {};

    std::mutex notifyMutex;
    std::function<void()> notification;
};

} // namespace plat
