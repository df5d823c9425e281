// Writes the game's particle definition files into the given folder:
//   psys_writer <folder>

#include <cstdio>
#include <string>

#include "tools/asset_list/asset_list.h"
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
    // A file name sits next to its definition, and the loop below takes its length from the array,
    // so a further file needs just one more row.
    const Output outputs[] = {
        {"smoke.psys", MakeSmokeDef()},
        {"sparks.psys", MakeSparksDef()},
    };
    for (const Output& output : outputs)
    {
        // The first failed write ends the run with 1 and leaves earlier files in place.
        if (!WriteAssetFile("psys_writer", folder + "/" + output.name, WritePsysFile(output.def)))
        {
            return 1;
        }
    }
    return 0;
}
