#pragma once

// The byte stream every reader and writer of the program goes through, its
// memory and sub-range kinds, and the binary encoding of strings and string
// tables (little-endian 32-bit lengths and counts).

#include <cstdint>
#include <string>
#include <vector>

class cStream
{
public:
    // At the end of the data. Streams that cannot tell answer false.
    virtual bool IsEof();
    virtual uint32_t GetSize() = 0;
    // Seeks to 0 and reads the whole stream; the result holds the bytes that
    // could be read.
    virtual std::vector<uint8_t> ReadAll();
    virtual ~cStream();
    // Truncates or extends.
    virtual bool SetSize(uint32_t size) = 0;
    // Answers the number of bytes transferred.
    virtual uint32_t Read(void* buffer, uint32_t count) = 0;
    virtual uint32_t Write(const void* buffer, uint32_t count) = 0;
    // origin 0 from the start, 1 from the current position, 2 from the end
    // (each kind says what exactly). Answers the new position.
    virtual uint32_t Seek(int64_t offset, int origin) = 0;
    // Copies bytes read from the source into this stream at its position:
    // the smaller of count and what is left in the source after its
    // position; kWholeStream copies the whole source from its start.
    virtual void CopyFrom(cStream& source, uint32_t count);

    static constexpr uint32_t kWholeStream = 0xFFFFFFFF;
    // CopyFrom moves data in pieces of at most this size.
    static constexpr uint32_t kCopyChunk = 1048576;

protected:
    // The byte count CopyFrom moves; rewinds the source for kWholeStream.
    static uint32_t CopyCount(cStream& source, uint32_t count);
};

// A growable byte array. Writing overwrites within the data and extends it
// at the end; the position never leaves [0, size].
class cMemoryStream : public cStream
{
public:
    cMemoryStream();
    // A copy of the whole source (rewound first); the position is 0.
    explicit cMemoryStream(cStream& source);
    // A copy of the other's bytes; the position is 0, as for any stream.
    cMemoryStream(const cMemoryStream& other);
    cMemoryStream& operator=(const cMemoryStream&) = delete;
    // A copy of the given bytes; the position is 0.
    cMemoryStream(const void* data, uint32_t size);
    ~cMemoryStream() override;

    bool IsEof() override;
    uint32_t GetSize() override;
    // New bytes are zero; a position beyond the new size moves to its end.
    bool SetSize(uint32_t size) override;
    uint32_t Read(void* buffer, uint32_t count) override;
    uint32_t Write(const void* buffer, uint32_t count) override;
    // Origin 0 sets the position, 1 adds to it, any other sets it to
    // size - 1 + offset; the result is clamped to [0, size].
    uint32_t Seek(int64_t offset, int origin) override;
    void CopyFrom(cStream& source, uint32_t count) override;
    // Room for that many bytes without changing the size.
    virtual void Reserve(uint32_t count);

    // The bytes themselves (GetSize of them).
    const uint8_t* GetData() const { return bytes.data(); }

private:
    bool Grow(uint64_t size);

    uint32_t position = 0;
    std::vector<uint8_t> bytes;
};

// A read-only window [offset, offset + size) of another stream, which must
// outlive it. The window is cut to the source's size when it is made.
class cSubStream : public cStream
{
public:
    cSubStream(cStream& source, uint32_t offset, uint32_t size);
    ~cSubStream() override;

    bool IsEof() override;
    uint32_t GetSize() override;
    // Read-only: does nothing.
    bool SetSize(uint32_t size) override;
    uint32_t Read(void* buffer, uint32_t count) override;
    // Read-only: writes nothing.
    uint32_t Write(const void* buffer, uint32_t count) override;
    // As for cMemoryStream, clamped to [0, size].
    uint32_t Seek(int64_t offset, int origin) override;

    // Reads from `at` within the window (cut to its end) without moving any
    // position, neither this window's nor a source window's: one window
    // shared by several readers is read by each through a window of its own.
    // Answers the bytes read.
    virtual uint32_t ReadAt(uint32_t at, void* buffer, uint32_t count);

protected:
    uint32_t offset;
    uint32_t size;
    uint32_t position = 0;
    cStream* source;
    // The source when it is a window too: read through its ReadAt.
    cSubStream* sourceWindow = nullptr;
};

// A string is its 32-bit byte length, then its bytes. A length beyond the
// bytes left in the stream (or a cut length field) fails the read: the
// string is emptied, the stream is moved to its end so that nothing after
// it is read, and the result is 0. Otherwise the result is the number of
// bytes read into the string.
uint32_t ReadString(cStream& stream, std::string& text);
void WriteString(cStream& stream, const std::string& text);

// The count, then each string. A string that does not fit in the bytes left
// fails: the list keeps the strings before it, the stream is moved to its end
// and the result is false.
bool ReadStringTable(cStream& stream, std::vector<std::string>& strings);
void WriteStringTable(cStream& stream, const std::vector<std::string>& strings);
