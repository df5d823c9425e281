#pragma once

// The profile list file "profiles.data", little-endian, no padding:
//   u32 magic 0x4C465250 ("PRFL"), u32 version, u32 count N,
//   N names, then the current profile's name (length 0: none current);
//   a name is a u32 count of UTF-16 code units, then the units.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class cStream;

constexpr uint32_t kProfileListMagic = 0x4C465250;

struct ProfileList
{
    // False when the file ends inside the version field.
    bool hasVersion = false;
    uint32_t version = 0;
    std::vector<std::u16string> names;
    std::u16string current;
    // Bytes after the current name (kTrailing).
    size_t trailing = 0;
};

enum class ProfileListStatus
{
    // Too short for the magic, or another magic: nothing was read.
    kForeign,
    // Ends early: the list holds what came before the cut.
    kTruncated,
    // Bytes follow the current name: the count or a name length is wrong, so
    // the names read may be short of one and the current name is in doubt
    // (it is left empty).
    kTrailing,
    kComplete,
};

// Every count and length is checked against the bytes left; nothing is
// allocated beyond what the bytes can hold.
ProfileListStatus ReadProfileList(const uint8_t* data, size_t size, ProfileList& list);
void WriteProfileList(cStream& stream, const ProfileList& list);
