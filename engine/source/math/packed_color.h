#pragma once

#include <cstdint>

// Packed ARGB of four 0..1 channels, alpha highest. Each channel is clamped
// to 0..1 before it is scaled and truncated, so none spills into its
// neighbour.
uint32_t PackColor(float alpha, float red, float green, float blue);
