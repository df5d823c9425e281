// The progress record's file from arbitrary bytes: a read that completes
// gives a record whose file reads back to the same record.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/sources/win32/streams/stream.h"
#include "game_source/source/profile/game_profile.h"
#include "game_source/source/profile/profile_content.h"

namespace
{

std::vector<uint8_t> Content(const cGameProfile& profile)
{
    cMemoryStream stream;
    WriteGameProfileContent(stream, profile);
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetSize());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cGameProfile profile;
    if (!ReadGameProfileContent(data, size, profile))
    {
        return 0;
    }
    const std::vector<uint8_t> written = Content(profile);
    cGameProfile again;
    if (!ReadGameProfileContent(written.data(), written.size(), again) || Content(again) != written)
    {
        std::abort();
    }
    return 0;
}
