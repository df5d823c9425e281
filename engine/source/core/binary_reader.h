#pragma once

// Reads the program's little-endian binary formats: 8-, 16- and 32-bit
// integers, 32-bit floats, vectors, quaternions and 4 x 3 matrices, strings
// as a 32-bit byte length and the bytes, wide texts as a 32-bit count of
// UTF-16 code units and the units, lists as a 32-bit count and the items.
//
// Nothing is read past the end of the data. The first read that does not
// fit marks the reader failed and remembers what was being read (the `what`
// text the caller gives) and at which offset; every later read answers
// zero, false or empty without reading, so a reader of a record checks
// Failed() once when the record is done instead of after every field.
//
// The bytes come from memory or straight from a stream. Over a stream only
// what is asked for is read, so the stream stands right after the last
// value read (or where the failed read left it).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/source/math/matrix4.h"
#include "engine/source/math/quaternion.h"
#include "engine/source/math/vector3.h"

class cBinaryReader
{
public:
    // Reads the given bytes, which must outlive the reader.
    cBinaryReader(const uint8_t* data, size_t size);
    // Reads a stream (a cStream, or anything with its GetSize, Seek and
    // Read) from its position; its end is the end of the data. The stream
    // must outlive the reader.
    template <class Stream>
    explicit cBinaryReader(Stream& source) : stream(&source), pull(&Pull<Stream>)
    {
        const uint32_t total = source.GetSize();
        const uint32_t start = source.Seek(0, 1);
        size = total > start ? total - start : 0;
    }
    cBinaryReader(const cBinaryReader&) = delete;
    cBinaryReader& operator=(const cBinaryReader&) = delete;

    bool Failed() const { return failed; }
    // What could not be read ("" while nothing failed), and the offset from
    // the reader's start at which it was tried.
    const char* GetFailure() const { return failure; }
    size_t GetFailureOffset() const { return failureOffset; }
    // Bytes read so far, and bytes left.
    size_t GetPosition() const { return position; }
    size_t GetRemaining() const { return size - position; }

    // Marks the reader failed, for a value that was read but is not
    // acceptable; the first failure is the one kept.
    void Fail(const char* what);

    uint8_t ReadU8(const char* what);
    // One byte; any non-zero byte is true.
    bool ReadBool(const char* what);
    uint16_t ReadU16(const char* what);
    uint32_t ReadU32(const char* what);
    int32_t ReadI32(const char* what);
    float ReadF32(const char* what);
    // Three floats x, y, z.
    Vector3 ReadVector3(const char* what);
    // Four floats x, y, z, w.
    Quaternion ReadQuaternion(const char* what);
    // Four rows of three floats; the fourth column becomes 0, 0, 0, 1.
    Matrix4 ReadMatrix43(const char* what);
    // A 32-bit byte length, then the bytes (no terminator).
    std::string ReadString(const char* what);
    // A 32-bit count of UTF-16 code units, then the units.
    std::u16string ReadWideString(const char* what);
    // A 32-bit count, then that many strings. A cut fails the read and keeps
    // the strings before it.
    std::vector<std::string> ReadStringTable(const char* what);
    // Copies count bytes out; fails without touching out when they are not
    // all there.
    bool ReadBytes(void* out, size_t count, const char* what);
    // Passes over count bytes.
    bool Skip(size_t count, const char* what);
    // A 32-bit item count whose items, each at least minItemSize bytes in
    // the data, must fit in what is left: size a list by it before reading
    // the items, and no count can make a huge allocation. 0 when they do not
    // fit (and failed).
    uint32_t ReadCount(size_t minItemSize, const char* what);

    // The same reads into a variable, for readers that test field by field:
    // each answers false once the reader has failed and then leaves the
    // variable as it was.
    bool Read(uint8_t& value, const char* what = nullptr) { return Keep(value, ReadU8(what)); }
    bool Read(uint32_t& value, const char* what = nullptr) { return Keep(value, ReadU32(what)); }
    bool Read(int32_t& value, const char* what = nullptr) { return Keep(value, ReadI32(what)); }
    bool Read(float& value, const char* what = nullptr) { return Keep(value, ReadF32(what)); }
    bool Read(std::string& value, const char* what = nullptr) { return Keep(value, ReadString(what)); }
    bool Read(std::u16string& value, const char* what = nullptr) { return Keep(value, ReadWideString(what)); }
    bool ReadCount(uint32_t& count, size_t minItemSize, const char* what = nullptr)
    {
        return Keep(count, ReadCount(minItemSize, what));
    }

private:
    template <class T>
    bool Keep(T& target, T&& value)
    {
        if (failed)
        {
            return false;
        }
        target = static_cast<T&&>(value);
        return true;
    }
    // Reads count bytes of the stream into out, or moves past them when out
    // is null; answers how many it read or passed.
    template <class Stream>
    static uint32_t Pull(void* source, void* out, uint32_t count)
    {
        Stream& from = *static_cast<Stream*>(source);
        if (out != nullptr)
        {
            return from.Read(out, count);
        }
        const uint32_t start = from.Seek(0, 1);
        return from.Seek(static_cast<int64_t>(start) + count, 0) - start;
    }

    // Takes count bytes into out (or past them when out is null); false and
    // failed when they are not all there.
    bool Take(void* out, size_t count, const char* what);

    const uint8_t* data = nullptr;
    void* stream = nullptr;
    uint32_t (*pull)(void* source, void* out, uint32_t count) = nullptr;
    size_t size = 0;
    size_t position = 0;
    bool failed = false;
    const char* failure = "";
    size_t failureOffset = 0;
};
