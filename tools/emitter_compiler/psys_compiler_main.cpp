// Compiles a particle-system definition's text into a psys file:
//   psys_compiler <source> <output>
// Nothing is written when the source is refused.

#include <cstdio>
#include <string>

#include "tools/asset_list/asset_list.h"
#include "tools/emitter_compiler/psys_source.h"
#include "tools/psys_writer/psys_file_writer.h"

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: psys_compiler <source> <output>\n");
        return 2;
    }
    std::string text;
    if (!ReadAssetText("psys_compiler", argv[1], text))
    {
        return 1;
    }
    const PsysCompileResult result = CompilePsysSource(text);
    for (const std::string& error : result.errors)
    {
        std::fprintf(stderr, "%s: error: %s\n", argv[1], error.c_str());
    }
    return result.ok && WriteAssetFile("psys_compiler", argv[2], WritePsysFile(result.definition)) ? 0 : 1;
}
