#pragma once

// The keyboard as a 256-byte state indexed by keyboard code (key_codes.h):
// 0x80 while a key is down or when it was pressed at any moment since the
// previous read, 0 otherwise, so a tap shorter than the time between two
// reads is still seen once. Fed from the window's key events.

#include <array>
#include <cstdint>
#include <mutex>

#include "engine/platform/input/input_device.h"

namespace plat
{

class KeyboardDevice : public InputDevice
{
public:
    static constexpr size_t kStateSize = 256;

    // Acquiring forgets the presses of before; keys held stay down.
    bool Acquire() override;
    void Unacquire() override;
    // Hands out the state and clears the press marks.
    bool GetState(void* out, size_t size) override;

    // Key repeats change nothing; code 0 (a key without a code) is ignored.
    void OnKey(uint8_t key, bool down);
    void ReleaseAll();

private:
    std::mutex mutex;
    std::array<uint8_t, kStateSize> state{};
    std::array<bool, kStateSize> pressed{};
    bool acquired = false;
};

} // namespace plat
