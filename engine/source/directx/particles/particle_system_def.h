#pragma once

// The particle definition ("psys") file: the fixed fields of a particle
// system, its texture name, the colour keys over a particle's life and the
// named sequences an instance can play.
//
// Reading checks every length and count against the file: a file that does
// not fit is refused with a log record and the record keeps what it held.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/source/math/vector3.h"

class cStream;
class cBinaryReader;

// A value v and a relative variation r: v x (1 + r x u), u in -1..1.
struct ParticleRange
{
    float value = 0.0f;
    float variation = 0.0f;

    constexpr bool operator==(const ParticleRange& other) const = default;
};

// An angle around a centre: centre +- halfWidth, radians.
struct ParticleAngleRange
{
    float centre = 0.0f;
    float halfWidth = 0.0f;

    constexpr bool operator==(const ParticleAngleRange& other) const = default;
};

// Colour at a fraction of the particle's life (20 bytes in the file).
struct ParticleColorKey
{
    float time = 0.0f;
    float red = 1.0f;
    float green = 1.0f;
    float blue = 1.0f;
    float alpha = 1.0f;

    constexpr bool operator==(const ParticleColorKey& other) const = default;
};

struct ParticleSequence
{
    std::string name;
    float duration = 0.0f;
    bool loop = false;

    bool operator==(const ParticleSequence& other) const = default;
};

// Emission mode that reads the direction and the cone angle.
constexpr int32_t kParticleDirectedMode = 2;

// Bytes of the fixed fields before the texture name.
constexpr size_t kParticleFixedSize = 144;

struct ParticleSystemDef
{
    int32_t burstCount = 0;
    // Kept as read; the particle runtime gives it its meaning.
    uint32_t valueA = 0;
    float emissionPeriod = 0.0f;
    float spinFactor = 0.0f;
    float emissionWindowStart = 0.0f;
    float emissionWindowLength = 0.0f;
    ParticleRange life;
    ParticleRange speed;
    ParticleRange size;
    ParticleRange rotation;
    ParticleRange startAngle;
    int32_t emissionMode = 0;
    // Kept as read (two 32-bit words each).
    uint32_t pairB[2] = {0, 0};
    uint32_t pairC[2] = {0, 0};
    uint32_t pairD[2] = {0, 0};
    ParticleAngleRange polarAngle;
    ParticleAngleRange azimuth;
    Vector3 direction;
    Vector3 acceleration;
    float coneAngle = 0.0f;
    float fadeInTime = 0.0f;
    float fadeOutTime = 0.0f;
    std::string textureName;
    std::vector<ParticleColorKey> colorKeys;
    std::vector<ParticleSequence> sequences;

    // Reads a whole file from the stream's position. On failure a record
    // naming sourceName is logged, the record is unchanged and the result
    // is false. A second reading replaces everything, the lists included.
    bool Read(cStream& stream, const char* sourceName = "particle");
    bool Read(const uint8_t* data, size_t count, const char* sourceName = "particle");

    // The two lists, each a 32-bit count then the items; false when the
    // reader ran out (the lists are then left as they were).
    bool ReadColorKeys(cBinaryReader& reader);
    bool ReadSequences(cBinaryReader& reader);

    bool operator==(const ParticleSystemDef& other) const;
};
