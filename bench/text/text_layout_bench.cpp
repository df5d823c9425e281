// Lays a paragraph of 2000 characters out with a font of 94 glyphs of
// varied widths: wrapped into a 400-unit box, with the ellipsis, and as one
// unwrapped line. text_draw_bench draws it.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/text/bench_paragraph.h"
#include "engine/source/directx/text/resource_font.h"
#include "engine/source/directx/text/text_layout.h"

namespace
{

using bench_text::BenchFont;
using bench_text::Paragraph;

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
