// Writes the game's motions from their text source into the given folder:
//   motion_writer <source> <folder>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/sources/win32/streams/stream.h"
#include "tools/motion_writer/motion_source.h"

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: motion_writer <source> <folder>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in)
    {
        std::fprintf(stderr, "motion_writer: cannot read %s\n", argv[1]);
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<NamedMotion> motions;
    std::string error;
    if (!ParseMotionSource(text.str(), motions, error))
    {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    for (const NamedMotion& motion : motions)
    {
        cMemoryStream bytes;
        WriteMotionData(bytes, motion.data);
        const std::string path = std::string(argv[2]) + "/" + motion.name + ".motion";
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.GetData()), static_cast<std::streamsize>(bytes.GetSize()));
        out.close();
        if (!out)
        {
            std::fprintf(stderr, "motion_writer: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
