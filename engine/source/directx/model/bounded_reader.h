#pragma once

// Reads little-endian binary records out of bytes taken from a stream,
// never past their end. The first read that does not fit marks the reader
// failed, remembers what was being read and where, and every later read
// then answers zeros; callers check Failed() once per record instead of
// after every field.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/source/math/matrix4.h"
#include "engine/source/math/quaternion.h"
#include "engine/source/math/vector3.h"

class cStream;

class cBoundedReader
{
public:
    // Takes the bytes from the stream's position to its end.
    explicit cBoundedReader(cStream& stream);
    // Reads the given bytes, which must outlive the reader.
    cBoundedReader(const uint8_t* data, size_t size);

    bool Failed() const { return failed; }
    // What could not be read, and the offset at which it was tried.
    const char* GetFailure() const { return failure; }
    size_t GetFailureOffset() const { return failureOffset; }
    size_t GetPosition() const { return position; }
    size_t GetRemaining() const { return size - position; }

    // Marks the reader failed (the first failure is kept).
    void Fail(const char* what);

    uint8_t ReadU8(const char* what);
    uint16_t ReadU16(const char* what);
    uint32_t ReadU32(const char* what);
    int32_t ReadI32(const char* what);
    float ReadF32(const char* what);
    Vector3 ReadVector3(const char* what);
    Quaternion ReadQuaternion(const char* what);
    // Four rows of three floats; the fourth column becomes 0, 0, 0, 1.
    Matrix4 ReadMatrix43(const char* what);
    // A 32-bit byte length, then the bytes.
    std::string ReadString(const char* what);
    // Copies count bytes out; fails without touching out when they are not
    // there.
    bool ReadBytes(void* out, size_t count, const char* what);
    // A 32-bit item count whose items, each at least minItemSize bytes in
    // the file, must fit in what is left; 0 when they do not (and failed).
    uint32_t ReadCount(size_t minItemSize, const char* what);

private:
    const uint8_t* Take(size_t count, const char* what);

    std::vector<uint8_t> owned;
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t position = 0;
    bool failed = false;
    const char* failure = "";
    size_t failureOffset = 0;
};
