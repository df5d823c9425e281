#pragma once

// Reads little-endian fields from a byte range that is already in memory;
// every read is checked against what is left and answers false when the
// field does not fit, leaving the reader where it was.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

class cByteReader
{
public:
    cByteReader(const uint8_t* data, size_t dataSize) : bytes(data), size(dataSize) {}

    size_t Left() const { return size - position; }

    bool U32(uint32_t& value)
    {
        if (Left() < 4)
        {
            return false;
        }
        const uint8_t* at = bytes + position;
        value = static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
                static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
        position += 4;
        return true;
    }

    bool I32(int32_t& value)
    {
        uint32_t bits = 0;
        if (!U32(bits))
        {
            return false;
        }
        value = static_cast<int32_t>(bits);
        return true;
    }

    bool F32(float& value)
    {
        uint32_t bits = 0;
        if (!U32(bits))
        {
            return false;
        }
        std::memcpy(&value, &bits, 4);
        return true;
    }

    bool Byte(uint8_t& value)
    {
        if (Left() < 1)
        {
            return false;
        }
        value = bytes[position++];
        return true;
    }

    // A count of entries that each take at least `entrySize` bytes.
    bool Count(uint32_t& count, size_t entrySize) { return U32(count) && count <= Left() / entrySize; }

    // A 32-bit byte length, then the bytes.
    bool Name(std::string& name)
    {
        uint32_t length = 0;
        if (!U32(length) || length > Left())
        {
            return false;
        }
        name.assign(reinterpret_cast<const char*>(bytes + position), length);
        position += length;
        return true;
    }

    // A 32-bit length in code units, then the UTF-16 code units.
    bool Wide(std::u16string& text)
    {
        uint32_t length = 0;
        if (!U32(length) || length > Left() / 2)
        {
            return false;
        }
        text.resize(length);
        for (uint32_t index = 0; index < length; ++index)
        {
            const uint8_t* at = bytes + position + 2 * static_cast<size_t>(index);
            text[index] = static_cast<char16_t>(at[0] | at[1] << 8);
        }
        position += 2 * static_cast<size_t>(length);
        return true;
    }

private:
    const uint8_t* bytes;
    size_t size;
    size_t position = 0;
};
