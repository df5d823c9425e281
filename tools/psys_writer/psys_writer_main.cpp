// Writes the game's particle definition files into the given folder:
//   psys_writer <folder>

#include <cstdio>
#include <fstream>
#include <string>

#include "tools/psys_writer/psys_file_writer.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: psys_writer <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    struct Output
    {
        const char* name;
        ParticleSystemDef def;
    };
    const Output outputs[] = {
        {"smoke.psys", MakeSmokeDef()},
        {"sparks.psys", MakeSparksDef()},
    };
    for (const Output& output : outputs)
    {
        const std::string path = folder + "/" + output.name;
        const std::vector<uint8_t> bytes = WritePsysFile(output.def);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out)
        {
            std::fprintf(stderr, "psys_writer: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
