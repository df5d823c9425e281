#pragma once

// The byte forms of key lists. Stored form (emitter files), little-endian:
//   scalar  u32 count, count x {f32 time, f32 value}
//   vector  u32 count, count x {f32 time, f32 x, f32 y, f32 z}
//   colour  u32 count, count x {f32 time, f32 alpha, f32 red, f32 green, f32 blue}
// Source form (authoring): scalar lists as stored, angles in degrees,
// colours as {f32 time, u32 ARGB}, vectors as three scalar lists (x, y, z).
//
// Every read checks the counts against the bytes the stream has left and
// refuses a list that cannot be evaluated: one that is cut short, has no
// keys, or has an odd number of keys where pairs are needed. A refused read
// logs why under the modifier's name and leaves the list as it was; the
// stream is then somewhere inside the list.

#include <cstdint>
#include <vector>

#include "engine/source/particles/modifiers/particle_modifier.h"

class cStream;

struct KeyListFormat
{
    // Name the modifier in log records.
    const char* channelName = "";
    const char* kindName = "";
    // (minimum, maximum) pairs: an even number of keys. For the vector
    // source form it holds for each axis list.
    bool pairs = false;
};

bool ReadScalarKeys(cStream& stream, const KeyListFormat& format, std::vector<ScalarKey>& keys);
bool ReadVectorKeys(cStream& stream, const KeyListFormat& format, std::vector<VectorKey>& keys);
bool ReadColorKeys(cStream& stream, const KeyListFormat& format, std::vector<ColorKey>& keys);

// Writes the count, then every key.
void WriteScalarKeys(cStream& stream, const std::vector<ScalarKey>& keys);
void WriteVectorKeys(cStream& stream, const std::vector<VectorKey>& keys);
void WriteColorKeys(cStream& stream, const std::vector<ColorKey>& keys);

// pi / 180 as a 32-bit float.
constexpr float kDegreesToRadians = 0.017453292f;
// Source times closer than this to the last kept one are merged into it.
constexpr float kKeyTimeTolerance = 0.00001f;

// A scalar list whose values are degrees, converted to radians.
bool ReadAngleSourceKeys(cStream& stream, const KeyListFormat& format, std::vector<ScalarKey>& keys);
// Packed ARGB colours, each byte divided by 255.
bool ReadColorSourceKeys(cStream& stream, const KeyListFormat& format, std::vector<ColorKey>& keys);
// The x, y and z curves, merged on their shared times: without pairs one key
// per time, each axis a plain curve at it; with pairs each axis is split
// into its minimum and maximum keys and every time gets the minimum vector,
// then the maximum vector. Key times must be numbers.
bool ReadVectorSourceKeys(cStream& stream, const KeyListFormat& format, std::vector<VectorKey>& keys);

// The times sorted ascending, each dropped that lies within the tolerance of
// the last one kept; NaNs are dropped.
std::vector<float> UniqueKeyTimes(std::vector<float> times);
