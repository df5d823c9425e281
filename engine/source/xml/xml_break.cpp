#include "engine/source/xml/xml_break.h"

#include <algorithm>
#include <vector>

#include "engine/source/xml/xml.h"
#include "engine/sources/win32/streams/stream.h"

namespace
{

bool Parses(const char* bytes, size_t size)
{
    cMemoryStream stream(bytes, static_cast<uint32_t>(size));
    cXmlDocument document;
    return document.Load(stream);
}

} // namespace

size_t XmlBreakLine(const char* bytes, size_t size)
{
    if (Parses(bytes, size))
    {
        return 0;
    }
    // ends[k]: the length of the first k lines.
    std::vector<size_t> ends = {0};
    for (size_t index = 0; index < size; ++index)
    {
        if (bytes[index] == '\n')
        {
            ends.push_back(index + 1);
        }
    }
    // The first k lines parse for k = low and not for k = high (the whole,
    // when it ends in a line feed, counts as the line after the last).
    size_t low = 0;
    size_t high = ends.size();
    while (high - low > 1)
    {
        const size_t middle = low + (high - low) / 2;
        if (Parses(bytes, ends[middle]))
        {
            low = middle;
        }
        else
        {
            high = middle;
        }
    }
    return low + 1;
}

size_t XmlLastLine(const char* bytes, size_t size)
{
    const size_t breaks = static_cast<size_t>(std::count(bytes, bytes + size, '\n'));
    return size > 0 && bytes[size - 1] != '\n' ? breaks + 1 : std::max<size_t>(breaks, 1);
}
