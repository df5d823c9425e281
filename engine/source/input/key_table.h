#pragma once

// The state of 256 entries in this frame and in the frame before. Each frame
// the two arrays change places and the new state is written into `current`.
// An entry is down when it is non-zero.

#include <array>
#include <cstdint>

class KeyTable
{
public:
    static constexpr int kSize = 256;

    KeyTable()
    {
        current = first.data();
        previous = second.data();
    }
    KeyTable(const KeyTable&) = delete;
    KeyTable& operator=(const KeyTable&) = delete;

    bool IsDown(int index) const { return InRange(index) && current[index] != 0; }

    // Pressed this frame: down now and different from the frame before.
    bool WentDown(int index) const
    {
        return InRange(index) && current[index] != 0 && current[index] != previous[index];
    }

    // Released this frame.
    bool WentUp(int index) const { return InRange(index) && current[index] == 0 && previous[index] != 0; }

    // The old current becomes previous; the caller then fills current.
    void Swap()
    {
        uint8_t* old = current;
        current = previous;
        previous = old;
    }

    uint8_t* current = nullptr;
    uint8_t* previous = nullptr;

private:
    static bool InRange(int index) { return index >= 0 && index < kSize; }

    std::array<uint8_t, kSize> first{};
    std::array<uint8_t, kSize> second{};
};
