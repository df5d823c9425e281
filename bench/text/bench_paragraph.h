#pragma once

// The paragraph and font the text benchmarks share: 2000 characters of
// words and line breaks, and a font of 94 glyphs of varied widths on a
// 512-pixel-wide texture.

#include <string>

#include "engine/source/directx/text/resource_font.h"

namespace bench_text
{

// What the font's texture is called; only the drawing benchmark makes it.
constexpr const char* kBenchTextureName = "bench_font_texture";

inline cResourceFont& BenchFont()
{
    static cResourceFont* font = []
    {
        cResourceFont* made = new cResourceFont("bench_font", ResourceSource());
        cXmlNode element("resource");
        element.AddAttribute("space")->value = "5";
        cXmlNode* texture = new cXmlNode("texture");
        texture->AddAttribute("name")->value = kBenchTextureName;
        element.AddChild(texture);
        for (int code = 33; code <= 126; ++code)
        {
            const int width = 6 + code % 7;
            const int x = (code - 33) * 14;
            cXmlNode* symbol = new cXmlNode("symbol");
            symbol->AddAttribute("char")->value = std::to_string(code);
            symbol->AddAttribute("rect")->value =
                std::to_string(x % 512) + " " + std::to_string(20 * (x / 512)) + " " +
                std::to_string(x % 512 + width) + " " + std::to_string(20 * (x / 512) + 19);
            // Built, not assigned from the literal: g++ 12 at -O3 warns
            // falsely on a short literal copied into a string.
            symbol->AddAttribute("right")->value = std::string("1");
            element.AddChild(symbol);
        }
        made->ReadXml(&element);
        return made;
    }();
    return *font;
}

inline const std::u16string& Paragraph()
{
    static const std::u16string text = []
    {
        const std::u16string words[] = {u"The",     u"island", u"resort",   u"opens",  u"new",
                                        u"hotels,", u"and",    u"tourists", u"arrive", u"by",
                                        u"boat",    u"every",  u"morning."};
        std::u16string made;
        size_t word = 0;
        while (made.size() < 2000)
        {
            made += words[word % std::size(words)];
            made += (word % 17 == 16) ? u"\n" : u" ";
            ++word;
        }
        made.resize(2000);
        return made;
    }();
    return text;
}

} // namespace bench_text
