/*
 * Packs numbers, vectors and strings into a growing byte vector, least significant byte first. The
 * number writers all end in U8, so the byte order does not depend on the machine, while strings
 * and raw blocks are appended as they are. Nothing is padded or aligned, so the order of calls is
 * the file layout.
 */
#pragma once

// Little-endian output for the data tools' binary formats.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/source/math/matrix4.h"
#include "engine/source/math/quaternion.h"
#include "engine/source/math/vector3.h"

class cByteWriter
{
public:
    void U8(uint8_t value) { bytes.push_back(value); }
    void U16(uint16_t value)
    {
        U8(static_cast<uint8_t>(value));
        U8(static_cast<uint8_t>(value >> 8));
    }
    // 0x11223344 comes out as 44 33 22 11.
    void U32(uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
        {
            U8(static_cast<uint8_t>(value >> shift));
        }
    }
    void I32(int32_t value) { U32(static_cast<uint32_t>(value)); }
    void F32(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        U32(bits);
    }
    void Vec3(const Vector3& v)
    {
        F32(v.x);
        F32(v.y);
        F32(v.z);
    }
    void Quat(const Quaternion& q)
    {
        F32(q.x);
        F32(q.y);
        F32(q.z);
        F32(q.w);
    }
    // Four rows of three floats: the fourth column is not stored.
    void Matrix43(const Matrix4& m)
    {
        for (int row = 0; row < 4; ++row)
        {
            for (int column = 0; column < 3; ++column)
            {
                F32(m(row, column));
            }
        }
    }
    void String(const std::string& text)
    {
        U32(static_cast<uint32_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
    }
    // Appends no count of its own, so a caller that needs the length has to write it first.
    void Bytes(const void* data, size_t count)
    {
        const uint8_t* at = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), at, at + count);
    }

    std::vector<uint8_t> bytes;
};
