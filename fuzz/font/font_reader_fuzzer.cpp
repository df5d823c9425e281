// The font forms from arbitrary bytes. Binary: a clean refusal or a record
// that writes and reads back to itself. Input starting with '<' is also read
// as a declaring element in the XML form, whose record must pack and read
// back.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/source/directx/text/resource_font.h"
#include "engine/source/directx/text/text_layout.h"
#include "engine/source/xml/xml.h"
#include "engine/sources/win32/streams/stream.h"

namespace
{

// Lays a text out with the font in every mode; the storage sized for the
// text must hold whatever the layout writes.
void CheckLayouts(const uint8_t* data, size_t size)
{
    cResourceFont font("fuzz_font", ResourceSource(new cMemoryStream(data, static_cast<uint32_t>(size)), ""));
    font.Load();
    std::u16string text = u"AB CD\r\nE\t  F. ";
    for (size_t index = 0; index < size && index < 64; ++index)
    {
        text += static_cast<char16_t>(data[index] | data[size - 1 - index] << 8);
    }
    std::vector<float> storage;
    for (int mode : {0, kTextEllipsis, kTextUnwrapped})
    {
        TextLayout layout;
        PrepareTextLayout(layout, storage, text.size());
        layout.flags = mode & 3;
        LayoutTextWithFont(font, 50.0f, (size & 1) != 0, layout, text, mode);
        if (layout.vertexCount < 0 || static_cast<size_t>(layout.vertexCount) > layout.vertexCapacity)
        {
            std::abort();
        }
    }
}

void CheckXmlForm(const uint8_t* data, size_t size)
{
    cMemoryStream source(data, static_cast<uint32_t>(size));
    cXmlDocument document;
    if (!document.Load(source))
    {
        return;
    }
    FontRecord record;
    ReadFontXml(document.GetRoot(), record);
    if (record.glyphs.size() < kXmlFontGlyphs || record.glyphs.size() > kMaxFontGlyphs)
    {
        std::abort();
    }
    cMemoryStream packed;
    WriteFontRecord(packed, record);
    FontRecord read;
    if (!ReadFontRecord(packed.GetData(), packed.GetSize(), read) ||
        read.glyphs.size() != record.glyphs.size())
    {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0 && data[0] == '<' && size < (1u << 20))
    {
        CheckXmlForm(data, size);
        return 0;
    }
    FontRecord record;
    if (!ReadFontRecord(data, size, record))
    {
        if (!record.glyphs.empty() || !record.textureName.empty())
        {
            std::abort();
        }
        return 0;
    }
    CheckLayouts(data, size);
    cMemoryStream stream;
    WriteFontRecord(stream, record);
    FontRecord again;
    if (!ReadFontRecord(stream.GetData(), stream.GetSize(), again) || stream.GetSize() > size)
    {
        std::abort();
    }
    // Compared bytewise: NaN scales and bearings are not equal to themselves.
    cMemoryStream second;
    WriteFontRecord(second, again);
    if (second.GetSize() != stream.GetSize() ||
        std::memcmp(second.GetData(), stream.GetData(), stream.GetSize()) != 0)
    {
        std::abort();
    }
    return 0;
}
