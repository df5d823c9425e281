// Parses one generated scene-like document of about 1 MB with our parser and
// with tinyxml2, each on its own and both within one benchmark that reports
// the ratio of their times (ours / tinyxml2).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include <tinyxml2.h>

#include "engine/source/xml/xml.h"
#include "engine/sources/win32/streams/stream.h"

namespace
{

// Nested objects with attributes, a little text and comments, the shape of
// the scene files.
const std::string& SceneDocument()
{
    static const std::string document = [] {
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
                          "\t\t<text name=\"label_%d\">Resort &quot;%d&quot; income</text>\n\t</object>\n", object,
                          object);
            text += line;
            ++object;
        }
        text += "</scene>";
        return text;
    }();
    return document;
}

double ParseOurs(cMemoryStream& stream)
{
    const auto start = std::chrono::steady_clock::now();
    stream.Seek(0, 0);
    cXmlDocument document;
    const bool loaded = document.Load(stream);
    benchmark::DoNotOptimize(loaded);
    benchmark::DoNotOptimize(document.GetRoot().firstChild);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double ParseTinyXml2(const std::string& text)
{
    const auto start = std::chrono::steady_clock::now();
    tinyxml2::XMLDocument document;
    const tinyxml2::XMLError error = document.Parse(text.data(), text.size());
    benchmark::DoNotOptimize(error);
    benchmark::DoNotOptimize(document.RootElement());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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

// Both parsers in every iteration; "ratio" is our time over tinyxml2's.
void BM_OursOverTinyXml2(benchmark::State& state)
{
    const std::string& text = SceneDocument();
    cMemoryStream stream(text.data(), static_cast<uint32_t>(text.size()));
    double ours = 0;
    double theirs = 0;
    for (auto _ : state)
    {
        ours += ParseOurs(stream);
        theirs += ParseTinyXml2(text);
    }
    state.counters["bytes"] = static_cast<double>(text.size());
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
}
BENCHMARK(BM_OursOverTinyXml2)->Unit(benchmark::kMillisecond);

} // namespace
