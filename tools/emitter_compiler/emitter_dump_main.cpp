// Prints an emitter file as the text it compiles from:
//   emitter_dump <file> [--derived]
// --derived adds what the reader derives from each definition as comments.

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/emitter_compiler/emitter_source.h"

int main(int argc, char** argv)
{
    const bool derived = argc == 3 && std::strcmp(argv[2], "--derived") == 0;
    if (argc != 2 && !derived)
    {
        std::fprintf(stderr, "usage: emitter_dump <file> [--derived]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in)
    {
        std::fprintf(stderr, "emitter_dump: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string text;
    std::string error;
    if (!DumpEmitterFile(bytes, text, error, derived))
    {
        std::fprintf(stderr, "emitter_dump: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    std::fputs(text.c_str(), stdout);
    return 0;
}
