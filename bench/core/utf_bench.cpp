/*
 * Measures conversion between UTF-8 and UTF-16 strings in both directions, for plain ASCII and for
 * mixed text at three sizes. Each registered benchmark picks the kind of text; the shared function
 * for its direction builds the input before timing starts, converts it into the same output string
 * every iteration and reports throughput in bytes of input.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "engine/source/core/string_utils.h"

namespace
{

// Texts of about `bytes` bytes: plain ASCII, or a mix of one-, two- and
// three-byte characters as in localised texts.
std::string MakeUtf8(std::size_t bytes, bool mixed)
{
    // The literal is split after \x9F and \xAC because a hex escape swallows the hex digits that
    // follow, here the e and the 5.
    const std::string piece = mixed ? "Stra\xC3\x9F"
                                      "e \xE2\x82\xAC"
                                      "5 caf\xC3\xA9 "
                                    : "Tree house 12 ";
    std::string text;
    // Adds whole pieces, so no character is cut: 32 bytes asked for become 42 of ASCII or 38
    // mixed.
    while (text.size() < bytes)
        text += piece;
    return text;
}

void Utf8ToWideBench(benchmark::State& state, bool mixed)
{
    const std::string text = MakeUtf8(static_cast<std::size_t>(state.range(0)), mixed);
    std::u16string wide;
    for (auto _ : state)
    {
        Utf8ToWideInto(text, wide);
        benchmark::DoNotOptimize(wide.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void WideToUtf8Bench(benchmark::State& state, bool mixed)
{
    const std::u16string wide = Utf8ToWide(MakeUtf8(static_cast<std::size_t>(state.range(0)), mixed));
    std::string text;
    for (auto _ : state)
    {
        WideToUtf8Into(wide, text);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(wide.size() * 2));
}

void BM_Utf8ToWideAscii(benchmark::State& state)
{
    Utf8ToWideBench(state, false);
}

void BM_Utf8ToWideMixed(benchmark::State& state)
{
    Utf8ToWideBench(state, true);
}

void BM_WideToUtf8Ascii(benchmark::State& state)
{
    WideToUtf8Bench(state, false);
}

void BM_WideToUtf8Mixed(benchmark::State& state)
{
    WideToUtf8Bench(state, true);
}

} // namespace

BENCHMARK(BM_Utf8ToWideAscii)->Arg(32)->Arg(1024)->Arg(65536);
BENCHMARK(BM_Utf8ToWideMixed)->Arg(32)->Arg(1024)->Arg(65536);
BENCHMARK(BM_WideToUtf8Ascii)->Arg(32)->Arg(1024)->Arg(65536);
BENCHMARK(BM_WideToUtf8Mixed)->Arg(32)->Arg(1024)->Arg(65536);
