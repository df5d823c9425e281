/*
 * Reads and writes the list of profile names. ReadProfileList takes the fields in the order
 * WriteProfileList emits them and stops with a status at the first one that fails, leaving the
 * names already read in the list.
 */
#include "engine/source/profile/profile_list.h"

#include "engine/source/core/binary_reader.h"
#include "engine/source/profile/profile_fields.h"
#include "engine/sources/win32/streams/stream.h"

using profile_fields::WriteU32;
using profile_fields::WriteWide;

ProfileListStatus ReadProfileList(const uint8_t* data, size_t size, ProfileList& list)
{
    // Resets the caller's list so that a partial result cannot mix with older entries.
    list = ProfileList();
    cBinaryReader reader(data, size);
    uint32_t magic = 0;
    if (!reader.Read(magic) || magic != kProfileListMagic)
    {
        return ProfileListStatus::kForeign;
    }
    if (!reader.Read(list.version))
    {
        return ProfileListStatus::kTruncated;
    }
    list.hasVersion = true;
    uint32_t count = 0;
    if (!reader.Read(count))
    {
        return ProfileListStatus::kTruncated;
    }
    // The count is not trusted for a reservation: names are taken one at a
    // time while the bytes last.
    for (uint32_t index = 0; index < count; ++index)
    {
        std::u16string name;
        if (!reader.Read(name))
        {
            return ProfileListStatus::kTruncated;
        }
        list.names.push_back(std::move(name));
    }
    if (!reader.Read(list.current))
    {
        // Drops whatever the failed read may have left, so no cut name passes for the current one.
        list.current.clear();
        return ProfileListStatus::kTruncated;
    }
    if (reader.GetRemaining() != 0)
    {
        list.trailing = reader.GetRemaining();
        list.current.clear();
        return ProfileListStatus::kTrailing;
    }
    return ProfileListStatus::kComplete;
}

// One name "Ann" that is also current takes 32 bytes: 12 for the three numbers, then 4 + 6 for
// each of the two strings.
void WriteProfileList(cStream& stream, const ProfileList& list)
{
    WriteU32(stream, kProfileListMagic);
    WriteU32(stream, list.version);
    WriteU32(stream, static_cast<uint32_t>(list.names.size()));
    for (const std::u16string& name : list.names)
    {
        WriteWide(stream, name);
    }
    WriteWide(stream, list.current);
}
