// Parses one generated scene-like document of about 1 MB with our parser and
// with tinyxml2, each on its own and both within one benchmark that reports
// the ratio of their times (ours / tinyxml2). A document's time is its parse
// and its freeing together; the paired one is timed on the thread's
// processor clock, so other load on the machine shifts neither side.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <malloc.h>
#include <string>

#include <tinyxml2.h>

#include "bench/support/thread_clock.h"
#include "engine/source/xml/xml.h"
#include "engine/sources/win32/streams/stream.h"

namespace
{

// Both parsers allocate megabytes per document. Left to itself the allocator
// hands the top of the heap back after each document, and the next one pays
// a page fault per page, whichever parser runs into it: that measures the
// system, not the parsers.
const bool kHeapKept = []
{
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 16 << 20);
    return true;
}();

// Nested objects with attributes, a little text and comments, the shape of
// the scene files.
const std::string& SceneDocument()
{
    static const std::string document = []
    {
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<scene name=\"island\">\n";
        int object = 0;
        char line[512];
        while (text.size() < 1000000)
        {
            std::snprintf(line, sizeof(line),
                          "\t<!-- group %d -->\n"
                          "\t<object type=\"model\" name=\"building_%d\" position=\"%d.5 0.000000 %d.25\" "
                          "rotation=\"0 90 0\" visible=\"1\">\n",
                          object, object, object % 97, object % 53);
            text += line;
            for (int child = 0; child < 4; ++child)
            {
                std::snprintf(line, sizeof(line),
                              "\t\t<button name=\"b%d_%d\" text_id=\"menu\\item_%d\" font_id=\"2\" "
                              "on_click=\"OnClick&amp;Go\" size=\"120 40 0\"/>\n",
                              object, child, child);
                text += line;
            }
            std::snprintf(line, sizeof(line),
                          "\t\t<text name=\"label_%d\">Resort &quot;%d&quot; income</text>\n\t</object>\n",
                          object, object);
            text += line;
            ++object;
        }
        text += "</scene>";
        return text;
    }();
    return document;
}

struct Times
{
    double parse = 0;
    double free = 0;
};

Times ParseOurs(cMemoryStream& stream)
{
    const double start = bench::ThreadSeconds();
    double parsed = 0;
    {
        stream.Seek(0, 0);
        cXmlDocument document;
        const bool loaded = document.Load(stream);
        benchmark::DoNotOptimize(loaded);
        benchmark::DoNotOptimize(document.GetRoot().firstChild);
        parsed = bench::ThreadSeconds();
    }
    const double freed = bench::ThreadSeconds();
    return {parsed - start, freed - parsed};
}

Times ParseTinyXml2(const std::string& text)
{
    const double start = bench::ThreadSeconds();
    double parsed = 0;
    {
        tinyxml2::XMLDocument document;
        const tinyxml2::XMLError error = document.Parse(text.data(), text.size());
        benchmark::DoNotOptimize(error);
        benchmark::DoNotOptimize(document.RootElement());
        parsed = bench::ThreadSeconds();
    }
    const double freed = bench::ThreadSeconds();
    return {parsed - start, freed - parsed};
}

void BM_OurParser(benchmark::State& state)
{
    const std::string& text = SceneDocument();
    cMemoryStream stream(text.data(), static_cast<uint32_t>(text.size()));
    for (auto _ : state)
    {
        ParseOurs(stream);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_OurParser)->Unit(benchmark::kMillisecond);

void BM_TinyXml2(benchmark::State& state)
{
    const std::string& text = SceneDocument();
    for (auto _ : state)
    {
        ParseTinyXml2(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TinyXml2)->Unit(benchmark::kMillisecond);

// Both parsers in every iteration; "ratio" is our parse and free over
// tinyxml2's (at most 1/1.5 is the aim), "free_ratio" the same for freeing
// alone.
void BM_OursOverTinyXml2(benchmark::State& state)
{
    const std::string& text = SceneDocument();
    cMemoryStream stream(text.data(), static_cast<uint32_t>(text.size()));
    Times ours;
    Times theirs;
    for (auto _ : state)
    {
        const Times one = ParseOurs(stream);
        const Times other = ParseTinyXml2(text);
        ours.parse += one.parse;
        ours.free += one.free;
        theirs.parse += other.parse;
        theirs.free += other.free;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["bytes"] = static_cast<double>(text.size());
    state.counters["ours_ms"] = (ours.parse + ours.free) / iterations * 1e3;
    state.counters["tinyxml2_ms"] = (theirs.parse + theirs.free) / iterations * 1e3;
    state.counters["ratio"] =
        theirs.parse + theirs.free > 0 ? (ours.parse + ours.free) / (theirs.parse + theirs.free) : 0;
    state.counters["ours_free_ms"] = ours.free / iterations * 1e3;
    state.counters["tinyxml2_free_ms"] = theirs.free / iterations * 1e3;
    state.counters["free_ratio"] = theirs.free > 0 ? ours.free / theirs.free : 0;
}
BENCHMARK(BM_OursOverTinyXml2)->Unit(benchmark::kMillisecond);

} // namespace
