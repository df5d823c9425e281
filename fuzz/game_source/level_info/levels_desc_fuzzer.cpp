// "levels_desc" and a location's description from arbitrary bytes: the
// first two bytes (little-endian) give the length of the levels_desc part,
// the rest is the description of "location1". Whatever they hold, the
// record is read without a fault and its open tests answer for a new
// player and for a rich one.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/platform/system/files/debug_output.h"
#include "engine/source/resource/resource.h"
#include "engine/source/xml/xml.h"
#include "engine/sources/win32/streams/stream.h"
#include "game_source/source/level_info/level_info.h"
#include "game_source/source/profile/game_profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    plat::SetDebugOutputCapture([](void*, const char*, size_t) {}, nullptr);
    if (size < 2)
    {
        return 0;
    }
    const size_t split = std::min<size_t>(size - 2, static_cast<size_t>(data[0] | data[1] << 8));
    cMemoryStream levelsBytes(data + 2, static_cast<uint32_t>(split));
    cXmlDocument levelsDesc;
    levelsDesc.Load(levelsBytes);

    cResourceXml location(
        "location1",
        ResourceSource(new cMemoryStream(data + 2 + split, static_cast<uint32_t>(size - 2 - split)), ""));
    location.Register();
    {
        LevelInfo info;
        ReadLocationDesc(info, "location1", &levelsDesc.GetRoot());
        cGameProfile player;
        (void)info.IsOpen(player);
        player.wealth = INT32_MAX;
        player.touristsTotal = INT32_MAX;
        player.income = INT32_MIN;
        player.levelResults["location1"] = {4, 0};
        (void)info.IsOpen(player);
        (void)info.IsReachable(player);
    }
    location.Unregister();
    return 0;
}
