// Writes the game's motions from their text source into the given folder:
//   motion_writer <source> <folder>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/sources/win32/streams/stream.h"
#include "tools/asset_list/asset_list.h"
#include "tools/motion_writer/motion_source.h"

int main(int argc, char** argv)
{
    // Exit code 2 marks wrong usage, 1 a failed read, parse or write.
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: motion_writer <source> <folder>\n");
        return 2;
    }
    std::string text;
    if (!ReadAssetText("motion_writer", argv[1], text))
    {
        return 1;
    }
    std::vector<NamedMotion> motions;
    std::string error;
    // The whole source is parsed before the first file is written, so a mistake in it leaves the
    // folder untouched.
    if (!ParseMotionSource(text, motions, error))
    {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    for (const NamedMotion& motion : motions)
    {
        // A fresh stream per motion, so a file holds the bytes of one motion alone.
        cMemoryStream bytes;
        WriteMotionData(bytes, motion.data);
        const std::vector<unsigned char> data(bytes.GetData(), bytes.GetData() + bytes.GetSize());
        // Stops at the first failed write; files written before it stay.
        if (!WriteAssetFile("motion_writer", std::string(argv[2]) + "/" + motion.name + ".motion", data))
        {
            return 1;
        }
    }
    return 0;
}
