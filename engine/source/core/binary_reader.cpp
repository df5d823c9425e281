/*
 * Decodes little-endian values from a memory block or from a stream reached through a pull
 * function. Every read ends in one bounds-checked step that advances the shared position. The
 * first failure is kept with its description and offset, and from then on reads give zero or empty
 * values without consuming anything. A caller can therefore read a whole structure and check for
 * failure once, before trusting the values.
 */
#include "engine/source/core/binary_reader.h"

#include <cstring>

// A null block counts as empty whatever count says, so reads from it fail instead of touching the
// pointer.
cBinaryReader::cBinaryReader(const uint8_t* bytes, size_t count)
    : data(bytes), size(bytes != nullptr ? count : 0)
{
}

void cBinaryReader::Fail(const char* what)
{
    if (!failed)
    {
        failed = true;
        failure = what != nullptr ? what : "";
        failureOffset = position;
    }
}

// Keeps position at or below size, so the subtraction cannot wrap, whereas position + count could.
// With size 10 and position 8, a request for 4 fails at offset 8 and moves nothing. A null out
// means the bytes are skipped.
bool cBinaryReader::Take(void* out, size_t count, const char* what)
{
    if (failed)
    {
        return false;
    }
    if (count > size - position)
    {
        Fail(what);
        return false;
    }
    if (count == 0)
    {
        return true;
    }
    if (stream == nullptr)
    {
        if (out != nullptr)
        {
            std::memcpy(out, data + position, count);
        }
        position += count;
        return true;
    }
    // Streams count in 32 bits; size already keeps count below that.
    const uint32_t wanted = static_cast<uint32_t>(count);
    const uint32_t got = pull(stream, out, wanted);
    if (got != wanted)
    {
        // Fail comes before the position moves, so the recorded offset is the start of the item
        // and not the point where the stream ran dry.
        Fail(what);
        position += got;
        return false;
    }
    position += count;
    return true;
}

uint8_t cBinaryReader::ReadU8(const char* what)
{
    uint8_t value = 0;
    return Take(&value, 1, what) ? value : 0;
}

bool cBinaryReader::ReadBool(const char* what)
{
    return ReadU8(what) != 0;
}

uint16_t cBinaryReader::ReadU16(const char* what)
{
    uint8_t at[2];
    if (!Take(at, 2, what))
    {
        return 0;
    }
    // The bytes 0x34 0x12 give 0x1234 whatever the byte order of the machine.
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

uint32_t cBinaryReader::ReadU32(const char* what)
{
    uint8_t at[4];
    if (!Take(at, 4, what))
    {
        return 0;
    }
    // Each byte is widened before its shift; a top byte of 0x80 or more shifted by 24 as a signed
    // int would not fit.
    return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
           (static_cast<uint32_t>(at[2]) << 16) | (static_cast<uint32_t>(at[3]) << 24);
}

int32_t cBinaryReader::ReadI32(const char* what)
{
    return static_cast<int32_t>(ReadU32(what));
}

float cBinaryReader::ReadF32(const char* what)
{
    const uint32_t bits = ReadU32(what);
    float value;
    // Copies the bit pattern, so 0x3F800000 becomes 1.0; converting the integer would give its
    // numeric value instead.
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

Vector3 cBinaryReader::ReadVector3(const char* what)
{
    Vector3 v;
    v.x = ReadF32(what);
    v.y = ReadF32(what);
    v.z = ReadF32(what);
    return v;
}

Quaternion cBinaryReader::ReadQuaternion(const char* what)
{
    Quaternion q;
    q.x = ReadF32(what);
    q.y = ReadF32(what);
    q.z = ReadF32(what);
    q.w = ReadF32(what);
    return q;
}

// Takes 12 floats, 48 bytes, row by row. The fourth column is not in the data and is filled with
// 0, 0, 0, 1, even after a failed read.
Matrix4 cBinaryReader::ReadMatrix43(const char* what)
{
    Matrix4 m;
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            m(row, column) = ReadF32(what);
        }
        m(row, 3) = row == 3 ? 1.0f : 0.0f;
    }
    return m;
}

std::string cBinaryReader::ReadString(const char* what)
{
    const size_t start = position;
    const uint32_t length = ReadU32(what);
    if (failed)
    {
        return std::string();
    }
    // Checked before the string is allocated. If the length at offset 20 claims 50 bytes and 10
    // remain, the failure is reported at 20, where the bad length stands, and not at 24.
    if (length > GetRemaining())
    {
        Fail(what);
        failureOffset = start;
        return std::string();
    }
    std::string text(length, '\0');
    if (!Take(text.data(), length, what))
    {
        return std::string();
    }
    return text;
}

std::u16string cBinaryReader::ReadWideString(const char* what)
{
    // The length counts 16-bit units, not bytes: 3 means 6 bytes follow.
    const uint32_t length = ReadCount(2, what);
    if (failed)
    {
        return std::u16string();
    }
    std::vector<uint8_t> units(2 * static_cast<size_t>(length));
    if (!Take(units.data(), units.size(), what))
    {
        return std::u16string();
    }
    std::u16string text(length, u'\0');
    for (size_t index = 0; index < length; ++index)
    {
        text[index] = static_cast<char16_t>(units[2 * index] | (units[2 * index + 1] << 8));
    }
    return text;
}

std::vector<std::string> cBinaryReader::ReadStringTable(const char* what)
{
    // Strings are taken one at a time while the bytes last, so a huge count
    // reserves nothing, and a cut keeps the strings before it.
    const uint32_t count = ReadU32(what);
    std::vector<std::string> strings;
    // Testing failed here ends the loop at the first bad string, however large the claimed count.
    // The caller must check for failure to tell a cut table from a complete one.
    for (uint32_t index = 0; index < count && !failed; ++index)
    {
        std::string text = ReadString(what);
        if (!failed)
        {
            strings.push_back(std::move(text));
        }
    }
    return strings;
}

bool cBinaryReader::ReadBytes(void* out, size_t count, const char* what)
{
    // Take would treat a null out as a skip and succeed, so it is refused here unless nothing is
    // asked for.
    if (out == nullptr && count != 0)
    {
        Fail(what);
        return false;
    }
    return Take(out, count, what);
}

bool cBinaryReader::Skip(size_t count, const char* what)
{
    return Take(nullptr, count, what);
}

uint32_t cBinaryReader::ReadCount(size_t minItemSize, const char* what)
{
    const size_t start = position;
    const uint32_t count = ReadU32(what);
    if (failed)
    {
        return 0;
    }
    const size_t itemSize = minItemSize != 0 ? minItemSize : 1;
    // Dividing avoids the overflow that count * itemSize could have. With 100 bytes left and items
    // of at least 8, 12 is accepted and 13 fails at the count's own offset.
    if (count > GetRemaining() / itemSize)
    {
        Fail(what);
        failureOffset = start;
        return 0;
    }
    return count;
}
