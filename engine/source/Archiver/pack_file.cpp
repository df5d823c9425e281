/*
 * Reads and writes packs, and serves the bytes of single entries from an open one. Reading goes
 * strictly front to back, each length being checked against the file size before it is used for an
 * allocation or a seek. Writing reserves a zeroed entry table, appends the blobs while noting
 * their offsets, and returns at the end to fill the table in. The writer's calls share a running
 * position and a failure flag that stays set until the next Begin, so a failed step makes the
 * later ones fail as well.
 */
#include "engine/source/Archiver/pack_file.h"

#include <algorithm>

#include "engine/source/Archiver/archiver.h"
#include "engine/source/core/byte_order.h"
#include "engine/source/log/log.h"

namespace
{

using byte_order::GetU32;
using byte_order::PutU32;

// Leaves value untouched when fewer than 4 bytes remain.
bool ReadU32(cStream& stream, uint32_t& value)
{
    uint8_t raw[4];
    if (stream.Read(raw, 4) != 4)
    {
        return false;
    }
    value = GetU32(raw);
    return true;
}

// The directory may be half filled by the time a check fails, so it is reset here to keep callers
// from seeing part of a damaged pack.
PackReadResult Refuse(const std::string& nameForLog, PackDirectory& directory)
{
    directory = PackDirectory();
    LOGF(2, "bad pack file %s", nameForLog.c_str());
    return PackReadResult::kDamaged;
}

} // namespace

PackReadResult ReadPackDirectory(cStream& file, const std::string& nameForLog, PackDirectory& directory)
{
    directory = PackDirectory();
    const uint64_t fileSize = file.GetSize();
    file.Seek(0, 0);
    uint32_t magic = 0;
    // A file too short for the magic also counts as not a pack, and neither case is logged.
    if (!ReadU32(file, magic) || magic != kPackMagic)
    {
        return PackReadResult::kNotPack;
    }
    std::string directoryMethod;
    // The subtraction in the next check cannot wrap: it is evaluated only after two 4-byte reads
    // have succeeded, so the file holds at least 8 bytes.
    uint32_t methodLength = 0;
    // ReadString empties the text for a short or oversized string; tell that
    // apart from a real empty name by its length field.
    if (!ReadU32(file, methodLength) || methodLength > fileSize - 8)
    {
        return Refuse(nameForLog, directory);
    }
    // Back to the length field, because ReadString reads the length itself.
    file.Seek(4, 0);
    if (ReadString(file, directoryMethod) != methodLength)
    {
        return Refuse(nameForLog, directory);
    }
    uint32_t directorySize = 0;
    if (!ReadU32(file, directorySize))
    {
        return Refuse(nameForLog, directory);
    }
    // A seek by 0 from the current position just reports it. With the method "Zlib" it is 4 + 4 +
    // 4 + 4 = 16: magic, name length, name, directory size.
    const uint64_t directoryStart = file.Seek(0, 1);
    if (directorySize > fileSize - directoryStart)
    {
        return Refuse(nameForLog, directory);
    }
    cMemoryStream stored;
    stored.CopyFrom(file, directorySize);
    if (stored.GetSize() != directorySize)
    {
        return Refuse(nameForLog, directory);
    }
    stored.Seek(0, 0);
    cMemoryStream block;
    if (!cArchiver::Instance()->Uncompress(stored, block, directoryMethod))
    {
        // Tells an unknown method from a failed unpacking, so that an unknown one is not logged a
        // second time through Refuse.
        const std::vector<std::string> known = cArchiver::Instance()->GetMethodNames();
        if (std::find(known.begin(), known.end(), directoryMethod) == known.end())
        {
            // The archiver has logged the unknown method.
            directory = PackDirectory();
            return PackReadResult::kDamaged;
        }
        return Refuse(nameForLog, directory);
    }
    block.Seek(0, 0);
    // The tables carry no tags, so this order has to match the one in which Begin writes them.
    if (!ReadStringTable(block, directory.methods) || !ReadStringTable(block, directory.types) ||
        !ReadStringTable(block, directory.names))
    {
        return Refuse(nameForLog, directory);
    }
    // An absolute seek, so the count is found wherever the copy above left the file position.
    file.Seek(static_cast<int64_t>(directoryStart + directorySize), 0);
    uint32_t count = 0;
    if (!ReadU32(file, count))
    {
        return Refuse(nameForLog, directory);
    }
    const uint64_t tableStart = directoryStart + directorySize + 4;
    // Checked in 64 bits and before the table is allocated. A count of 300000000 needs 6000000000
    // bytes, which in 32 bits would wrap to 1705032704 and could pass.
    if (static_cast<uint64_t>(count) * kPackEntrySize > fileSize - tableStart)
    {
        return Refuse(nameForLog, directory);
    }
    std::vector<uint8_t> table(static_cast<size_t>(count) * kPackEntrySize);
    if (!table.empty() && file.Read(table.data(), static_cast<uint32_t>(table.size())) != table.size())
    {
        return Refuse(nameForLog, directory);
    }
    directory.entries.resize(count);
    for (uint32_t index = 0; index < count; ++index)
    {
        const uint8_t* raw = table.data() + static_cast<size_t>(index) * kPackEntrySize;
        uint32_t fields[5];
        for (int field = 0; field < 5; ++field)
        {
            const uint8_t* at = raw + field * 4;
            fields[field] = static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
                            static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
        }
        PackEntry& entry = directory.entries[index];
        entry.offset = fields[0];
        entry.size = fields[1];
        entry.typeIndex = fields[2];
        entry.nameIndex = fields[3];
        entry.methodIndex = fields[4];
        // The sum is widened so that a large offset plus size cannot wrap to a small end. The
        // index checks let users of the directory look up the tables without testing again; an
        // empty table therefore refuses any entry.
        if (static_cast<uint64_t>(entry.offset) + entry.size > fileSize ||
            entry.typeIndex >= directory.types.size() || entry.nameIndex >= directory.names.size() ||
            entry.methodIndex >= directory.methods.size())
        {
            return Refuse(nameForLog, directory);
        }
    }
    return PackReadResult::kOk;
}

// cPackSubStream

cPackSubStream::cPackSubStream(cFileStream& fileStream, uint32_t offsetValue, uint32_t sizeValue)
    : cSubStream(fileStream, offsetValue, sizeValue), file(fileStream.GetFile())
{
    // The shared file is all a read needs; the group may close its own stream
    // before the last window goes.
    source = nullptr;
}

cPackSubStream::~cPackSubStream() = default;

// Reads are clamped to the window: with size 100, asking for 20 bytes at 90 gives 10, and at 100
// or beyond gives 0. Testing at first keeps size - at from wrapping.
uint32_t cPackSubStream::ReadAt(uint32_t at, void* buffer, uint32_t count)
{
    const uint32_t n = at < size ? std::min(count, size - at) : 0;
    if (n == 0 || !file)
    {
        return 0;
    }
    uint32_t got = 0;
    // The count in got is the answer, not the call's own result; it starts at 0 and is capped at
    // n, so a caller is never told of more bytes than it asked for.
    file->ReadAt(static_cast<uint64_t>(offset) + at, buffer, n, got);
    return std::min(got, n);
}

// cPackWriter

cPackWriter::cPackWriter(cStream& target) : stream(target) {}

// Once a write has failed, later ones do nothing and answer false, which lets Begin skip checking
// each step and look at the flag at the end. The position moves only after a complete write.
bool cPackWriter::WriteAll(const void* data, uint32_t count)
{
    if (failed)
    {
        return false;
    }
    // position is 64-bit, so the sum is exact; the largest end allowed is 4294967295, which keeps
    // entry offsets within 32 bits.
    if (position + count > UINT32_MAX)
    {
        LOGF(2, "pack file larger than 4 GiB");
        failed = true;
        return false;
    }
    if (count != 0 && stream.Write(data, count) != count)
    {
        LOGF(2, "pack file write failed");
        failed = true;
        return false;
    }
    position += count;
    return true;
}

bool cPackWriter::Begin(const std::vector<std::string>& types, const std::vector<std::string>& names,
                        uint32_t count, int mode)
{
    stream.SetSize(0);
    stream.Seek(0, 0);
    position = 0;
    failed = false;
    entries.clear();
    entryCount = count;
    // This list goes into the pack and is also what AddEntry searches, so the indices in the
    // entries match the names stored in the file.
    methods = cArchiver::Instance()->GetMethodNames();

    uint8_t raw[4];
    PutU32(raw, kPackMagic);
    WriteAll(raw, 4);

    cMemoryStream block;
    WriteStringTable(block, methods);
    WriteStringTable(block, types);
    WriteStringTable(block, names);
    block.Seek(0, 0);
    cMemoryStream stored;
    std::string directoryMethod;
    // The archived size has to be known before the header can be written, so the tables are built
    // and packed in memory first.
    cArchiver::Instance()->Compress(
        block, stored, mode == cArchiver::kModeStored ? cArchiver::kModeStored : cArchiver::kModeDefault,
        directoryMethod);
    cMemoryStream header;
    WriteString(header, directoryMethod);
    PutU32(raw, stored.GetSize());
    header.Write(raw, 4);
    WriteAll(header.GetData(), header.GetSize());
    WriteAll(stored.GetData(), stored.GetSize());

    PutU32(raw, count);
    WriteAll(raw, 4);
    // Remembered for Finish. With a directory method "Zlib" and D packed bytes it is 16 + D + 4.
    tablePosition = static_cast<uint32_t>(position);
    const std::vector<uint8_t> zeroes(static_cast<size_t>(count) * kPackEntrySize, 0);
    if (static_cast<uint64_t>(count) * kPackEntrySize > UINT32_MAX)
    {
        failed = true;
        return false;
    }
    // Holds the place of the table so that blobs can follow at their final offsets; for 3 entries
    // the first blob starts 60 bytes after tablePosition.
    WriteAll(zeroes.data(), static_cast<uint32_t>(zeroes.size()));
    return !failed;
}

bool cPackWriter::AddEntry(cStream& blob, uint32_t typeIndex, uint32_t nameIndex, int mode)
{
    // The table has room for exactly the announced number of entries; one more would have no slot.
    if (failed || entries.size() >= entryCount)
    {
        return false;
    }
    cMemoryStream archived;
    std::string methodName;
    cArchiver::Instance()->Compress(blob, archived, mode, methodName);
    // An unpacked blob has the empty name and so gets index 0; with zlib as the only method, a
    // packed one gets 1.
    const auto method = std::find(methods.begin(), methods.end(), methodName);
    PackEntry entry;
    // Taken before WriteAll moves the position, so it is the blob's first byte. The type and name
    // indices are stored as given and must lie within the tables passed to Begin, or
    // ReadPackDirectory refuses the pack.
    entry.offset = static_cast<uint32_t>(position);
    entry.size = archived.GetSize();
    entry.typeIndex = typeIndex;
    entry.nameIndex = nameIndex;
    entry.methodIndex = method != methods.end() ? static_cast<uint32_t>(method - methods.begin()) : 0;
    if (!WriteAll(archived.GetData(), archived.GetSize()))
    {
        return false;
    }
    entries.push_back(entry);
    return true;
}

bool cPackWriter::Finish()
{
    if (failed)
    {
        return false;
    }
    std::vector<uint8_t> table(static_cast<size_t>(entryCount) * kPackEntrySize, 0);
    for (size_t index = 0; index < entries.size(); ++index)
    {
        const PackEntry& entry = entries[index];
        uint8_t* raw = table.data() + index * kPackEntrySize;
        PutU32(raw, entry.offset);
        PutU32(raw + 4, entry.size);
        PutU32(raw + 8, entry.typeIndex);
        PutU32(raw + 12, entry.nameIndex);
        PutU32(raw + 16, entry.methodIndex);
    }
    // Writes to the stream directly instead of through WriteAll, since these bytes were already
    // counted when the zeroes were written.
    stream.Seek(tablePosition, 0);
    if (!table.empty() && stream.Write(table.data(), static_cast<uint32_t>(table.size())) != table.size())
    {
        LOGF(2, "pack file write failed");
        failed = true;
        return false;
    }
    stream.Seek(static_cast<int64_t>(position), 0);
    // With fewer entries than announced the table is still written, its unused slots zero, but the
    // answer is false.
    return entries.size() == entryCount;
}
