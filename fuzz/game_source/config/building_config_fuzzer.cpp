// "building_config" from arbitrary bytes: the document that parses is read
// into the building catalogue, whose footprints stay sizes a ground holds;
// one that does not parse is placed on a line of its own.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/platform/system/files/debug_output.h"
#include "engine/source/xml/xml.h"
#include "engine/source/xml/xml_break.h"
#include "engine/sources/win32/streams/stream.h"
#include "game_source/source/building/building_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The records of a damaged file would cost more than the reading.
    plat::SetDebugOutputCapture([](void*, const char*, size_t) {}, nullptr);
    cMemoryStream stream(data, static_cast<uint32_t>(size));
    cXmlDocument document;
    if (!document.Load(stream))
    {
        size_t lines = 1;
        for (size_t index = 0; index < size; ++index)
        {
            lines += data[index] == '\n' ? 1 : 0;
        }
        const size_t line = XmlBreakLine(reinterpret_cast<const char*>(data), size);
        if (line == 0 || line > lines)
        {
            std::abort();
        }
        return 0;
    }
    cBuildingManager* manager = cBuildingManager::Instance();
    manager->ReadConfig(document.GetRoot());
    for (const auto& [name, config] : manager->configs)
    {
        if (config.width < 0 || config.height < 0 || config.width > kMaxGridSide ||
            config.height > kMaxGridSide)
        {
            std::abort();
        }
    }
    // The next input starts from an empty catalogue.
    delete manager;
    return 0;
}
