// Compiles an emitter effect's text into an emitter file:
//   emitter_compiler <source> <output>
// Nothing is written when the source is refused.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/emitter_compiler/emitter_source.h"

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: emitter_compiler <source> <output>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in)
    {
        std::fprintf(stderr, "emitter_compiler: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    const EmitterCompileResult result = CompileEmitterSource(text.str());
    for (const std::string& warning : result.warnings)
    {
        std::fprintf(stderr, "%s: warning: %s\n", argv[1], warning.c_str());
    }
    for (const std::string& error : result.errors)
    {
        std::fprintf(stderr, "%s: error: %s\n", argv[1], error.c_str());
    }
    if (!result.ok)
    {
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(result.bytes.data()),
              static_cast<std::streamsize>(result.bytes.size()));
    out.close();
    if (!out)
    {
        std::fprintf(stderr, "emitter_compiler: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
