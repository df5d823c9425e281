/*
 * Pulls typed values out of an in-memory byte range, either one copied whole from a stream at
 * construction or one the caller owns. The reads come down to Take, which checks the range, moves
 * the position and hands back a pointer, or null once anything has failed. Wider values are built
 * from ReadU32 or ReadF32, so they inherit that check and turn into zeros after a failure.
 */
#include "engine/source/directx/model/bounded_reader.h"

#include <cstring>
#include <new>

#include "engine/sources/win32/streams/stream.h"

cBoundedReader::cBoundedReader(cStream& stream)
{
    const uint32_t total = stream.GetSize();
    const uint32_t start = stream.Seek(0, 1);
    const uint32_t left = total > start ? total - start : 0;
    try
    {
        owned.resize(left);
    }
    catch (const std::bad_alloc&)
    {
        // Data stays null and size 0 here, so later reads fail in Take instead of touching memory.
        Fail("memory for the file");
        return;
    }
    const uint32_t got = left != 0 ? stream.Read(owned.data(), left) : 0;
    // A short read shrinks the buffer to what really arrived. The data pointer is taken only after
    // this last resize.
    owned.resize(got);
    data = owned.data();
    size = owned.size();
}

cBoundedReader::cBoundedReader(const uint8_t* bytes, size_t count) : data(bytes), size(bytes != nullptr ? count : 0)
{
}

void cBoundedReader::Fail(const char* what)
{
    if (!failed)
    {
        failed = true;
        failure = what;
        failureOffset = position;
    }
}

const uint8_t* cBoundedReader::Take(size_t count, const char* what)
{
    if (failed)
    {
        return nullptr;
    }
    // Position never passes size, so this subtraction cannot wrap, whereas position + count could
    // for a huge count.
    if (count > size - position)
    {
        Fail(what);
        return nullptr;
    }
    const uint8_t* at = data + position;
    position += count;
    return at;
}

uint8_t cBoundedReader::ReadU8(const char* what)
{
    const uint8_t* at = Take(1, what);
    return at != nullptr ? at[0] : 0;
}

uint16_t cBoundedReader::ReadU16(const char* what)
{
    const uint8_t* at = Take(2, what);
    return at != nullptr ? static_cast<uint16_t>(at[0] | (at[1] << 8)) : 0;
}

uint32_t cBoundedReader::ReadU32(const char* what)
{
    const uint8_t* at = Take(4, what);
    if (at == nullptr)
    {
        return 0;
    }
    return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) | (static_cast<uint32_t>(at[2]) << 16) |
           (static_cast<uint32_t>(at[3]) << 24);
}

int32_t cBoundedReader::ReadI32(const char* what)
{
    return static_cast<int32_t>(ReadU32(what));
}

float cBoundedReader::ReadF32(const char* what)
{
    const uint32_t bits = ReadU32(what);
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

Vector3 cBoundedReader::ReadVector3(const char* what)
{
    Vector3 v;
    v.x = ReadF32(what);
    v.y = ReadF32(what);
    v.z = ReadF32(what);
    return v;
}

Quaternion cBoundedReader::ReadQuaternion(const char* what)
{
    Quaternion q;
    q.x = ReadF32(what);
    q.y = ReadF32(what);
    q.z = ReadF32(what);
    q.w = ReadF32(what);
    return q;
}

Matrix4 cBoundedReader::ReadMatrix43(const char* what)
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

std::string cBoundedReader::ReadString(const char* what)
{
    const uint32_t length = ReadU32(what);
    // Take checks the length before a string of that size is allocated.
    const uint8_t* at = Take(length, what);
    if (at == nullptr)
    {
        return std::string();
    }
    return std::string(reinterpret_cast<const char*>(at), length);
}

bool cBoundedReader::ReadBytes(void* out, size_t count, const char* what)
{
    const uint8_t* at = Take(count, what);
    if (at == nullptr)
    {
        return false;
    }
    // With a count of 0 either pointer may be null, which memcpy does not allow.
    if (count != 0)
    {
        std::memcpy(out, at, count);
    }
    return true;
}

uint32_t cBoundedReader::ReadCount(size_t minItemSize, const char* what)
{
    const size_t start = position;
    const uint32_t count = ReadU32(what);
    if (failed)
    {
        return 0;
    }
    const size_t itemSize = minItemSize != 0 ? minItemSize : 1;
    // Dividing avoids the overflow of count * itemSize: with 30 bytes left and 12-byte items, 2
    // pass and 3 fail.
    if (count > GetRemaining() / itemSize)
    {
        // Set directly, not through Fail, so that the offset names the count itself and not the
        // bytes after it.
        failed = true;
        failure = what;
        failureOffset = start;
        return 0;
    }
    return count;
}
