#pragma once

#include <cstdint>

namespace gfx::x
{

// Widens a colour channel of 1, 4, 5 or 6 bits to 8 bits, so that the
// largest value becomes 0xFF; other widths are taken as 8 bits.
constexpr uint32_t WidenChannel(uint32_t value, uint32_t bits)
{
    switch (bits)
    {
    case 1:
        return value ? 0xFF : 0;
    case 4:
        return value * 17;
    case 5:
        return value << 3 | value >> 2;
    case 6:
        return value << 2 | value >> 4;
    default:
        return value & 0xFF;
    }
}

} // namespace gfx::x
