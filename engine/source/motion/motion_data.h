#pragma once

// Motions: key-frame tracks of translation, rotation, scale and colour on one
// shared timeline, and their file form (extension "motion").
//
// File form, little-endian, no header:
//   u32 n, n translations (x, y, z, unused floats);
//   u32 n, n rotations (x, y, z, w);
//   u32 n, n scales (x, y, z, unused), added to the rest scale;
//   u32 n, n colours (red, green, blue, alpha);
//   u32 n, n key times (floats, seconds, ascending).
// A track may be shorter than the timeline or empty.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/source/math/quaternion.h"

class cStream;

using MotionVector = std::array<float, 4>;

struct MotionData
{
    std::vector<MotionVector> translations;
    std::vector<Quaternion> rotations;
    std::vector<MotionVector> scales;
    std::vector<MotionVector> colors;
    std::vector<float> times;

    bool operator==(const MotionData& other) const = default;
};

void WriteMotionData(cStream& stream, const MotionData& data);
// Reads [bytes, bytes + size). Every count is checked against the bytes
// left; at the first track that does not fit, reading stops: the tracks read
// so far are kept, the rest stay empty, and the answer is false. Bytes after
// the times are ignored.
bool ReadMotionData(const uint8_t* bytes, size_t size, MotionData& data);
// True when every key time is above the one before it.
bool MotionTimesAscend(const MotionData& data);
