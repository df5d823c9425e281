#pragma once

// The particle kinds' most common key lists (one key, two keys, one pair)
// evaluated over a block of particles one component at a time, in loops the
// compiler runs several particles at once. Each gives, bit for bit, what the
// per-particle evaluation (modifier_curves.h) gives each particle. The
// arrays start at the block's first slot; out is a column the others are not.

#include <cstddef>
#include <cstdint>

namespace block_curves
{

// Whether every slot is selected: life above 0 and, with choices, the given
// choice.
bool AllSelected(const float* life, const int32_t* choice, int32_t index, size_t count);

// out += value, or out = value.
void AddConstant(float* out, size_t count, float value);
void SetConstant(float* out, size_t count, float value);

// A plain curve of the keys (t0, v0), (t1, v1) at the normalised ages,
// added; for a colour channel set, the blend quantised through a byte.
void AddTwoKeyCurve(float* out, const float* t, size_t count, float t0, float t1, float v0, float v1);
void SetTwoKeyColorCurve(float* out, const float* t, size_t count, float t0, float t1, float v0, float v1);

// The pair (v0, v1) blended by each slot's factor, added; for a colour
// channel set, quantised.
void AddBlend(float* out, const float* factor, size_t count, float v0, float v1);
void SetColorBlend(float* out, const float* factor, size_t count, float v0, float v1);

} // namespace block_curves
