/*
 * Turns four float channels into one 32-bit colour, each reduced to a byte.
 */
#include "engine/source/math/packed_color.h"

#include <algorithm>

namespace
{

uint32_t PackChannel(float value)
{
    // NaN counts as 0.
    const float clamped = value > 0.0f ? std::min(value, 1.0f) : 0.0f;
    // The fraction is dropped: 0.5 gives 127.5, stored as 127.
    return static_cast<uint32_t>(clamped * 255.0f);
}

} // namespace

uint32_t PackColor(float alpha, float red, float green, float blue)
{
    return (PackChannel(alpha) << 24) | (PackChannel(red) << 16) | (PackChannel(green) << 8) |
           PackChannel(blue);
}
