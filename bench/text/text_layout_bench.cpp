// Lays a paragraph of 2000 characters out with a font of 95 glyphs of
// varied widths: wrapped into a 400-unit box, with the ellipsis, and as one
// unwrapped line. Drawing comes with the device half of the text renderer.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/source/directx/text/resource_font.h"
#include "engine/source/directx/text/text_layout.h"

namespace
{

cResourceFont& BenchFont()
{
    static cResourceFont* font = [] {
        cResourceFont* made = new cResourceFont("bench_font", ResourceSource());
        cXmlNode element("resource");
        element.AddAttribute("space")->value = "5";
        for (int code = 33; code <= 126; ++code)
        {
            const int width = 6 + code % 7;
            const int x = (code - 33) * 14;
            cXmlNode* symbol = new cXmlNode("symbol");
            symbol->AddAttribute("char")->value = std::to_string(code);
            symbol->AddAttribute("rect")->value = std::to_string(x % 512) + " " + std::to_string(20 * (x / 512)) +
                                                  " " + std::to_string(x % 512 + width) + " " +
                                                  std::to_string(20 * (x / 512) + 19);
            symbol->AddAttribute("right")->value = "1";
            element.AddChild(symbol);
        }
        made->ReadXml(&element);
        return made;
    }();
    return *font;
}

const std::u16string& Paragraph()
{
    static const std::u16string text = [] {
        const std::u16string words[] = {u"The", u"island", u"resort", u"opens", u"new", u"hotels,", u"and",
                                        u"tourists", u"arrive", u"by", u"boat", u"every", u"morning."};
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

void Layout(benchmark::State& state, int mode)
{
    cResourceFont& font = BenchFont();
    const std::u16string& text = Paragraph();
    std::vector<float> storage;
    TextLayout layout;
    PrepareTextLayout(layout, storage, text.size());
    for (auto _ : state)
    {
        layout.vertexCount = 0;
        LayoutTextWithFont(font, 400.0f, false, layout, text, mode);
        benchmark::DoNotOptimize(layout.bounds);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["vertices"] = layout.vertexCount;
}

void BM_LayoutWrapped(benchmark::State& state)
{
    Layout(state, 0);
}

void BM_LayoutEllipsis(benchmark::State& state)
{
    Layout(state, kTextEllipsis);
}

void BM_LayoutUnwrapped(benchmark::State& state)
{
    Layout(state, kTextUnwrapped);
}

BENCHMARK(BM_LayoutWrapped);
BENCHMARK(BM_LayoutEllipsis);
BENCHMARK(BM_LayoutUnwrapped);

} // namespace
