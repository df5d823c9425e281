#pragma once

// The window system's physical key numbers (SDL scancodes) and the keyboard
// codes of key_codes.h, one to one.

#include <cstddef>
#include <cstdint>

namespace plat
{

struct ScancodeKey
{
    int scancode;
    uint8_t key;
};

// The keyboard code of a scancode; 0 for a scancode without one.
uint8_t ScancodeToKey(int scancode);
// The scancode of a keyboard code; 0 for a code without one.
int KeyToScancode(uint8_t key);
// The whole table, for checks.
const ScancodeKey* ScancodeTable(size_t& count);

} // namespace plat
