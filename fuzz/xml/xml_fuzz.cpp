// Any bytes through the XML parser: a load must end (true or false) without
// reading outside the data, and whatever tree it builds must be writable,
// searchable and loadable again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/source/xml/xml.h"
#include "engine/sources/win32/streams/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
    {
        return 0;
    }
    cMemoryStream input(data, static_cast<uint32_t>(size));
    cXmlDocument document("fuzz");
    const bool loaded = document.Load(input);
    cXmlNode& root = document.GetRoot();
    if (!loaded && (root.firstChild != nullptr || root.firstAttribute != nullptr || root.name != "fuzz"))
    {
        std::abort();
    }

    root.FindByPath("");
    root.FindByPath("a\\b");
    if (root.firstChild != nullptr)
    {
        root.FindByPath(root.firstChild->name + "\\x");
        root.firstChild->FindAttribute("id");
    }

    cMemoryStream output;
    if (!document.Save(output))
    {
        std::abort();
    }
    output.Seek(0, 0);
    cXmlDocument again;
    again.Load(output);

    XmlEscape(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
