// The profile list file from arbitrary bytes: nothing read from a foreign
// file, and a complete list writes back as exactly the bytes it came from.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/source/profile/profile_list.h"
#include "engine/sources/win32/streams/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ProfileList list;
    const ProfileListStatus status = ReadProfileList(data, size, list);
    if (status == ProfileListStatus::kForeign)
    {
        if (list.hasVersion || !list.names.empty() || !list.current.empty())
        {
            std::abort();
        }
        return 0;
    }
    if (status == ProfileListStatus::kTrailing && (list.trailing == 0 || !list.current.empty()))
    {
        std::abort();
    }
    if (status != ProfileListStatus::kComplete)
    {
        return 0;
    }
    // A complete list is every byte of the input.
    cMemoryStream stream;
    WriteProfileList(stream, list);
    if (stream.GetSize() != size || std::memcmp(stream.GetData(), data, size) != 0)
    {
        std::abort();
    }
    return 0;
}
