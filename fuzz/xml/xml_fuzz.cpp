// Any bytes through the XML parser: a load must end (true or false) without
// reading outside the data, and whatever tree it builds must be writable,
// searchable and loadable again, and the same whatever kind of stream
// it comes from.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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

    root.GetInt();
    root.GetFloat();

    cMemoryStream output;
    if (!document.Save(output))
    {
        std::abort();
    }

    // A memory stream is parsed in place, any other stream read whole
    // first: both ways must build the same tree.
    cMemoryStream source(data, static_cast<uint32_t>(size));
    cSubStream window(source, 0, static_cast<uint32_t>(size));
    cXmlDocument read("fuzz");
    cMemoryStream readOutput;
    if (read.Load(window) != loaded || !read.Save(readOutput) || readOutput.GetSize() != output.GetSize() ||
        (output.GetSize() != 0 && std::memcmp(readOutput.GetData(), output.GetData(), output.GetSize()) != 0))
    {
        std::abort();
    }
    output.Seek(0, 0);
    cXmlDocument again;
    again.Load(output);

    XmlEscape(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
