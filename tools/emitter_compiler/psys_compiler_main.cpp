// Compiles a particle-system definition's text into a psys file:
//   psys_compiler <source> <output>
// Nothing is written when the source is refused.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/emitter_compiler/psys_source.h"
#include "tools/psys_writer/psys_file_writer.h"

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: psys_compiler <source> <output>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in)
    {
        std::fprintf(stderr, "psys_compiler: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    const PsysCompileResult result = CompilePsysSource(text.str());
    for (const std::string& error : result.errors)
    {
        std::fprintf(stderr, "%s: error: %s\n", argv[1], error.c_str());
    }
    if (!result.ok)
    {
        return 1;
    }
    const std::vector<uint8_t> bytes = WritePsysFile(result.definition);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
    {
        std::fprintf(stderr, "psys_compiler: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
