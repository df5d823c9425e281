// Compiles an emitter effect's text into an emitter file:
//   emitter_compiler <source> <output>
// Nothing is written when the source is refused.

#include <cstdio>
#include <string>

#include "tools/asset_list/asset_list.h"
#include "tools/emitter_compiler/emitter_source.h"

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: emitter_compiler <source> <output>\n");
        return 2;
    }
    std::string text;
    if (!ReadAssetText("emitter_compiler", argv[1], text))
    {
        return 1;
    }
    const EmitterCompileResult result = CompileEmitterSource(text);
    for (const std::string& warning : result.warnings)
    {
        std::fprintf(stderr, "%s: warning: %s\n", argv[1], warning.c_str());
    }
    for (const std::string& error : result.errors)
    {
        std::fprintf(stderr, "%s: error: %s\n", argv[1], error.c_str());
    }
    return result.ok && WriteAssetFile("emitter_compiler", argv[2], result.bytes) ? 0 : 1;
}
