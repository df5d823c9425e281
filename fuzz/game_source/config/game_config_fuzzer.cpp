// "game_config" from arbitrary bytes: texts, the mirror flag, the store
// settings, fonts and cursors named by a document of any shape are read
// without a fault (none of the resources it names exists here), and the
// store link the settings keep is one the game may open.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/platform/system/files/debug_output.h"
#include "engine/source/resource/resource.h"
#include "engine/source/settings/settings.h"
#include "engine/source/xml/xml.h"
#include "engine/sources/win32/streams/stream.h"
#include "game_source/source/config/game_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    plat::SetDebugOutputCapture([](void*, const char*, size_t) {}, nullptr);
    cMemoryStream stream(data, static_cast<uint32_t>(size));
    cXmlDocument document;
    document.Load(stream);
    cSettings::Instance()->Set("app_link", "");
    ReadGameConfig(document.GetRoot());
    const std::string link = cSettings::Instance()->Get("app_link");
    if (SafeStoreLink(link) != link)
    {
        std::abort();
    }
    (void)ParseHotSpot(GetXmlAttribute(&document.GetRoot(), "offset", ""));
    return 0;
}
