#pragma once

// The writing side of the profile files' fields: little-endian numbers, a
// one-byte bool (1 or 0) and a UTF-16 name (u32 code-unit count, then the
// units). The reading side is cBinaryReader.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/sources/win32/streams/stream.h"

namespace profile_fields
{

inline void WriteU32(cStream& stream, uint32_t value)
{
    const uint8_t raw[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    stream.Write(raw, 4);
}

inline void WriteI32(cStream& stream, int32_t value)
{
    WriteU32(stream, static_cast<uint32_t>(value));
}

inline void WriteF32(cStream& stream, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    WriteU32(stream, bits);
}

inline void WriteBool(cStream& stream, bool value)
{
    const uint8_t raw = value ? 1 : 0;
    stream.Write(&raw, 1);
}

inline void WriteWide(cStream& stream, const std::u16string& text)
{
    WriteU32(stream, static_cast<uint32_t>(text.size()));
    std::vector<uint8_t> raw;
    raw.reserve(text.size() * 2);
    for (char16_t unit : text)
    {
        raw.push_back(static_cast<uint8_t>(unit));
        raw.push_back(static_cast<uint8_t>(unit >> 8));
    }
    if (!raw.empty())
    {
        stream.Write(raw.data(), static_cast<uint32_t>(raw.size()));
    }
}

} // namespace profile_fields
