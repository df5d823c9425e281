#pragma once

// The emitter file's own fields (counts, codes, names, the loop byte) read
// from the stream that the modifiers read their key lists from. Every read
// is checked against the bytes the stream has left; the first one that does
// not fit marks the reader failed and every later read then answers zeros.

#include <cstddef>
#include <cstdint>
#include <string>

class cStream;

class cEmitterFieldReader
{
public:
    explicit cEmitterFieldReader(cStream& source) : stream(source) {}

    bool Failed() const { return failed; }
    const char* GetFailure() const { return failure; }
    size_t GetRemaining() const;
    size_t GetPosition() const;

    void Fail(const char* what);

    uint8_t ReadU8(const char* what);
    uint32_t ReadU32(const char* what);
    int32_t ReadI32(const char* what);
    // A 32-bit byte length, then the bytes.
    std::string ReadString(const char* what);
    // A 32-bit count of items of at least minItemSize bytes each that must
    // fit in what is left; 0 when they do not (and failed).
    uint32_t ReadCount(size_t minItemSize, const char* what);

private:
    bool Take(void* out, size_t count, const char* what);

    cStream& stream;
    bool failed = false;
    const char* failure = "";
};
