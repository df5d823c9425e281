/*
 * Reads single fields from a stream it shares with other readers, checking each against the bytes
 * left. Every read goes through Take, which refuses all work after the first failure, so callers
 * may read several fields and check Failed once. Position and size are asked of the stream each
 * time, as others move it between calls.
 */
#include "engine/source/particles/emitter/emitter_field_reader.h"

#include "engine/source/core/binary_reader.h"
#include "engine/sources/win32/streams/stream.h"

size_t cEmitterFieldReader::GetRemaining() const
{
    const uint32_t size = stream.GetSize();
    // A seek by 0 from the current position moves nothing and returns where the stream stands.
    const uint32_t position = stream.Seek(0, 1);
    // Both values are unsigned, so a position past the end would wrap to a huge remainder without
    // this test.
    return size > position ? size - position : 0;
}

size_t cEmitterFieldReader::GetPosition() const
{
    return stream.Seek(0, 1);
}

void cEmitterFieldReader::Fail(const char* what)
{
    // Later failures only follow from the first one, so its field name is the one kept.
    if (!failed)
    {
        failed = true;
        failure = what;
    }
}

bool cEmitterFieldReader::Take(void* out, size_t count, const char* what)
{
    if (failed)
    {
        return false;
    }
    // The size test comes first, so a field that does not fit consumes nothing; a short read fails
    // as well.
    if (count > GetRemaining() || stream.Read(out, static_cast<uint32_t>(count)) != count)
    {
        Fail(what);
        return false;
    }
    return true;
}

// The bytes are decoded by the binary reader, so every binary reader of the
// engine agrees on the byte order.
uint8_t cEmitterFieldReader::ReadU8(const char* what)
{
    uint8_t bytes[1] = {};
    return Take(bytes, sizeof(bytes), what) ? cBinaryReader(bytes, sizeof(bytes)).ReadU8(what) : 0;
}

uint32_t cEmitterFieldReader::ReadU32(const char* what)
{
    uint8_t bytes[4] = {};
    return Take(bytes, sizeof(bytes), what) ? cBinaryReader(bytes, sizeof(bytes)).ReadU32(what) : 0;
}

int32_t cEmitterFieldReader::ReadI32(const char* what)
{
    uint8_t bytes[4] = {};
    return Take(bytes, sizeof(bytes), what) ? cBinaryReader(bytes, sizeof(bytes)).ReadI32(what) : 0;
}

std::string cEmitterFieldReader::ReadString(const char* what)
{
    const uint32_t length = ReadU32(what);
    if (failed)
    {
        return std::string();
    }
    // Tested before the string is built, so a damaged length cannot cause a huge allocation.
    if (length > GetRemaining())
    {
        Fail(what);
        return std::string();
    }
    std::string text(length, '\0');
    if (length != 0 && !Take(text.data(), length, what))
    {
        return std::string();
    }
    return text;
}

uint32_t cEmitterFieldReader::ReadCount(size_t minItemSize, const char* what)
{
    const uint32_t count = ReadU32(what);
    if (failed)
    {
        return 0;
    }
    // Dividing avoids the overflow that count * minItemSize could have: 100 bytes left at 8 per
    // item allow 12. A minimum of 0 turns the test off.
    if (minItemSize != 0 && count > GetRemaining() / minItemSize)
    {
        Fail(what);
        return 0;
    }
    return count;
}
