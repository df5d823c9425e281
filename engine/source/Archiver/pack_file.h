#pragma once

// The pack file: a whole resource group in one file.
//
//   "RDFZ"
//   directory method   string (empty: stored, "Zlib": compressed)
//   directory size     u32, then that many bytes: the string tables
//                      METHODS, TYPES, NAMES (archived with the method)
//   entry count        u32, then 20 bytes per entry: offset, size,
//                      type index, name index, method index
//   blobs              back to back, in entry order
//
// Integers are 32-bit little-endian; a string is its byte length and its
// bytes; a string table is a count and that many strings.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/sources/win32/streams/file_stream.h"
#include "engine/sources/win32/streams/stream.h"

constexpr uint32_t kPackMagic = 0x5A464452; // "RDFZ"
constexpr uint32_t kPackEntrySize = 20;

struct PackEntry
{
    uint32_t offset = 0;
    uint32_t size = 0;
    uint32_t typeIndex = 0;
    uint32_t nameIndex = 0;
    uint32_t methodIndex = 0;
};

struct PackDirectory
{
    std::vector<std::string> methods;
    std::vector<std::string> types;
    std::vector<std::string> names;
    std::vector<PackEntry> entries;
};

enum class PackReadResult
{
    kOk,
    // Does not start with the magic: not a pack at all.
    kNotPack,
    // Starts like a pack but something in it does not fit (logged).
    kDamaged,
};

// Reads the directory and the entry table of a pack; no blob is read.
// Every length, count, index and range is checked against the file: a pack
// where anything does not fit is refused as a whole, with "bad pack file"
// and the given name logged, and the directory is left empty.
PackReadResult ReadPackDirectory(cStream& file, const std::string& nameForLog, PackDirectory& directory);

// One entry's bytes [offset, offset + size) of a shared pack file. Every
// read goes to the file at an explicit offset (no file position), so entries
// of one pack, and one entry, can be read from several threads at once
// without a lock, as long as each reader reads through ReadAt or a window of
// its own. Read-only, like any sub-stream.
class cPackSubStream : public cSubStream
{
public:
    // file is the pack's own stream, whose open file the window shares.
    cPackSubStream(cFileStream& file, uint32_t offset, uint32_t size);
    ~cPackSubStream() override;

    uint32_t ReadAt(uint32_t at, void* buffer, uint32_t count) override;

private:
    cSharedFile file;
};

// Writes a pack: Begin with the tables, then one AddEntry per entry in
// order, then Finish, which fills in the entry table. Offsets are 32-bit:
// a pack that would grow past 4 GiB fails (logged).
class cPackWriter
{
public:
    explicit cPackWriter(cStream& stream);

    // Truncates the stream, writes the magic, the directory (stored for
    // mode 2, else compressed with mode 0) and an entry table of zeroes.
    bool Begin(const std::vector<std::string>& types, const std::vector<std::string>& names,
               uint32_t entryCount, int mode);
    // Archives the blob with the mode and appends it.
    bool AddEntry(cStream& blob, uint32_t typeIndex, uint32_t nameIndex, int mode);
    // Rewrites the entry table with the entries added.
    bool Finish();

private:
    bool WriteAll(const void* data, uint32_t count);

    cStream& stream;
    std::vector<std::string> methods;
    std::vector<PackEntry> entries;
    uint32_t tablePosition = 0;
    uint32_t entryCount = 0;
    uint64_t position = 0;
    bool failed = false;
};
