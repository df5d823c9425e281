/*
 * Implements the shared copying of byte streams, a growable memory stream, a read-only window on
 * another stream, and strings and string tables in binary form. Copying asks the source for its
 * size and position, settles the byte count once, then reads from the source and writes at the
 * target's position. The memory stream and the window keep their position within [0, size], and
 * their end tests and remaining-byte subtractions depend on that. Text is written field by field
 * through Write and read back through cBinaryReader, with a failed read sending the stream to its
 * end.
 */
#include "engine/sources/win32/streams/stream.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/source/core/binary_reader.h"

bool cStream::IsEof()
{
    return false;
}

std::vector<uint8_t> cStream::ReadAll()
{
    std::vector<uint8_t> data;
    const uint32_t size = GetSize();
    try
    {
        // The buffer is sized before the seek, so when memory runs out the result is empty and the
        // stream has not moved.
        data.resize(size);
    }
    catch (const std::bad_alloc&)
    {
        return data;
    }
    Seek(0, 0);
    const uint32_t got = size != 0 ? Read(data.data(), size) : 0;
    // Cuts off the zero bytes that a short read left unfilled.
    data.resize(got);
    return data;
}

cStream::~cStream() = default;

uint32_t cStream::CopyCount(cStream& source, uint32_t count)
{
    if (count == kWholeStream)
    {
        source.Seek(0, 0);
        return source.GetSize();
    }
    const uint32_t size = source.GetSize();
    // Moving by 0 from the current position only reports it. With a size of 100 and a position of
    // 30, a count of 200 becomes 70.
    const uint32_t position = source.Seek(0, 1);
    // A position beyond the size would wrap the unsigned subtraction, so it counts as nothing
    // left.
    const uint32_t remaining = size > position ? size - position : 0;
    return std::min(count, remaining);
}

void cStream::CopyFrom(cStream& source, uint32_t count)
{
    if (count == 0)
    {
        return;
    }
    uint32_t left = CopyCount(source, count);
    if (left == 0)
    {
        return;
    }
    std::vector<uint8_t> chunk;
    try
    {
        chunk.resize(std::min(left, kCopyChunk));
    }
    catch (const std::bad_alloc&)
    {
        return;
    }
    // Moves 2.5 MiB as pieces of 1, 1 and 0.5 MiB. A read of 0 bytes or a short write ends the
    // copy early, and what was already written stays.
    while (left > 0)
    {
        const uint32_t want = std::min(left, static_cast<uint32_t>(chunk.size()));
        const uint32_t got = source.Read(chunk.data(), want);
        if (got == 0)
        {
            break;
        }
        if (Write(chunk.data(), got) != got)
        {
            break;
        }
        left -= got;
    }
}

// cMemoryStream

cMemoryStream::cMemoryStream() = default;

cMemoryStream::cMemoryStream(cStream& source)
{
    const uint32_t size = source.GetSize();
    if (!Grow(size))
    {
        return;
    }
    source.Seek(0, 0);
    const uint32_t got = size != 0 ? source.Read(bytes.data(), size) : 0;
    bytes.resize(got);
}

cMemoryStream::cMemoryStream(const cMemoryStream& other) : cStream(), bytes(other.bytes) {}

cMemoryStream::cMemoryStream(const void* data, uint32_t size)
{
    if (size != 0 && Grow(size))
    {
        std::memcpy(bytes.data(), data, size);
    }
}

cMemoryStream::~cMemoryStream() = default;

// Sets the size exactly, so it shrinks as well as extends. The size is 64-bit so that callers can
// pass position + count unwrapped and have anything above 32 bits refused; on failure the bytes
// stay as they were.
bool cMemoryStream::Grow(uint64_t size)
{
    if (size > UINT32_MAX)
    {
        return false;
    }
    try
    {
        bytes.resize(static_cast<size_t>(size));
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    return true;
}

bool cMemoryStream::IsEof()
{
    return position == bytes.size();
}

uint32_t cMemoryStream::GetSize()
{
    return static_cast<uint32_t>(bytes.size());
}

bool cMemoryStream::SetSize(uint32_t size)
{
    if (!Grow(size))
    {
        return false;
    }
    // Read subtracts the position from the size without a check, so a shrink must pull the
    // position back too.
    position = std::min(position, size);
    return true;
}

uint32_t cMemoryStream::Read(void* buffer, uint32_t count)
{
    const uint32_t n = std::min(count, GetSize() - position);
    if (n != 0)
    {
        std::memcpy(buffer, bytes.data() + position, n);
        position += n;
    }
    return n;
}

uint32_t cMemoryStream::Write(const void* buffer, uint32_t count)
{
    if (count == 0)
    {
        return 0;
    }
    // Widened before adding: position 0xFFFFFFF0 plus 0x20 would wrap to 0x10 in 32 bits and look
    // as if it fitted.
    const uint64_t end = static_cast<uint64_t>(position) + count;
    if (end > bytes.size() && !Grow(end))
    {
        return 0;
    }
    std::memcpy(bytes.data() + position, buffer, count);
    position += count;
    return count;
}

uint32_t cMemoryStream::Seek(int64_t offset, int origin)
{
    const int64_t size = static_cast<int64_t>(bytes.size());
    int64_t target;
    if (origin == 0)
    {
        target = offset;
    }
    else if (origin == 1)
    {
        target = static_cast<int64_t>(position) + offset;
    }
    else
    {
        // Offset 0 lands on the last byte, not behind it: with 10 bytes it gives 9, and offset 1
        // gives the end, 10. With no bytes the target of -1 is clamped to 0.
        target = size - 1 + offset;
    }
    position = static_cast<uint32_t>(std::clamp<int64_t>(target, 0, size));
    return position;
}

// Unlike the base version this reads straight into its own array in one call, without an
// intermediate chunk, so the array is extended before the read.
void cMemoryStream::CopyFrom(cStream& source, uint32_t count)
{
    if (count == 0)
    {
        return;
    }
    const uint32_t n = CopyCount(source, count);
    if (n == 0)
    {
        return;
    }
    // The copy lands at the position like a write: it overwrites within the
    // data and extends it at the end.
    const uint64_t oldSize = bytes.size();
    const uint64_t end = static_cast<uint64_t>(position) + n;
    if (end > oldSize && !Grow(end))
    {
        return;
    }
    const uint32_t got = source.Read(bytes.data() + position, n);
    if (got < n && end > oldSize)
    {
        // Takes back the part of the extension that a short read did not fill, but never any old
        // data. With 10 old bytes, position 8 and n 6 the array grew to 14; reading 3 leaves 11,
        // reading 1 leaves 10.
        bytes.resize(static_cast<size_t>(std::max<uint64_t>(oldSize, static_cast<uint64_t>(position) + got)));
    }
    position += got;
}

void cMemoryStream::Reserve(uint32_t count)
{
    try
    {
        bytes.reserve(count);
    }
    catch (const std::bad_alloc&)
    {
    }
}

// cSubStream

cSubStream::cSubStream(cStream& sourceStream, uint32_t offsetValue, uint32_t sizeValue)
    : offset(offsetValue), size(sizeValue), source(&sourceStream)
{
    const uint32_t sourceSize = sourceStream.GetSize();
    // The offset is cut before the size so that sourceSize - offset cannot wrap. For a source of
    // 100 bytes, offset 90 and size 20 give a window of 10; offset 120 gives an empty one at 100.
    if (offset > sourceSize)
    {
        offset = sourceSize;
    }
    size = std::min(size, sourceSize - offset);
    sourceWindow = dynamic_cast<cSubStream*>(&sourceStream);
}

cSubStream::~cSubStream() = default;

bool cSubStream::IsEof()
{
    return position == size;
}

uint32_t cSubStream::GetSize()
{
    return size;
}

bool cSubStream::SetSize(uint32_t)
{
    return false;
}

uint32_t cSubStream::Read(void* buffer, uint32_t count)
{
    const uint32_t got = ReadAt(position, buffer, count);
    position += got;
    return got;
}

// Read goes through here as well and then advances its own position by the result.
uint32_t cSubStream::ReadAt(uint32_t at, void* buffer, uint32_t count)
{
    const uint32_t n = at < size ? std::min(count, size - at) : 0;
    if (n == 0)
    {
        return 0;
    }
    if (sourceWindow != nullptr)
    {
        // Offsets add up through nested windows until a source that is not a window is reached.
        return std::min(sourceWindow->ReadAt(offset + at, buffer, n), n);
    }
    // Several windows may share this source and each moves its position, so it is set anew before
    // every read.
    source->Seek(static_cast<int64_t>(offset) + at, 0);
    return std::min(source->Read(buffer, n), n);
}

uint32_t cSubStream::Write(const void*, uint32_t)
{
    return 0;
}

uint32_t cSubStream::Seek(int64_t offsetValue, int origin)
{
    int64_t target;
    if (origin == 0)
    {
        target = offsetValue;
    }
    else if (origin == 1)
    {
        target = static_cast<int64_t>(position) + offsetValue;
    }
    else
    {
        target = static_cast<int64_t>(size) - 1 + offsetValue;
    }
    position = static_cast<uint32_t>(std::clamp<int64_t>(target, 0, size));
    return position;
}

// Binary encoding

namespace
{

// Nothing after a failed length is to be trusted.
void SkipToEnd(cStream& stream)
{
    stream.Seek(stream.GetSize(), 0);
}

void WriteU32(cStream& stream, uint32_t value)
{
    // Taking the bytes out by shifts keeps the stored order little-endian whatever the machine's
    // own order is.
    const uint8_t raw[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    stream.Write(raw, 4);
}

// True when the reader read everything; otherwise the stream goes to its end.
bool Finish(cStream& stream, const cBinaryReader& reader)
{
    if (reader.Failed())
    {
        SkipToEnd(stream);
        return false;
    }
    return true;
}

} // namespace

uint32_t ReadString(cStream& stream, std::string& text)
{
    cBinaryReader reader(stream);
    text = reader.ReadString("string");
    // A result of 0 stands for an empty string as well as for a failed read.
    return Finish(stream, reader) ? static_cast<uint32_t>(text.size()) : 0;
}

void WriteString(cStream& stream, const std::string& text)
{
    const uint32_t length = static_cast<uint32_t>(text.size());
    WriteU32(stream, length);
    if (length != 0)
    {
        stream.Write(text.data(), length);
    }
}

bool ReadStringTable(cStream& stream, std::vector<std::string>& strings)
{
    cBinaryReader reader(stream);
    strings = reader.ReadStringTable("string table");
    // One reader serves the count and all strings, so a single check at the end covers a failure
    // at any of them.
    return Finish(stream, reader);
}

void WriteStringTable(cStream& stream, const std::vector<std::string>& strings)
{
    // The count goes first because the reader needs it to know how many strings follow; there is
    // no end mark.
    WriteU32(stream, static_cast<uint32_t>(strings.size()));
    for (const std::string& text : strings)
    {
        WriteString(stream, text);
    }
}
