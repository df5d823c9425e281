// Writes the sounds of a line list as mono Ogg Vorbis files into a folder:
//   sound_writer <list> <folder>
// one NAME.ogg per "sound" line (see sounds.txt).

#include <cstdio>
#include <string>
#include <vector>

#include "tools/asset_list/asset_list.h"
#include "tools/sound_encoding/sound_encoding.h"
#include "tools/sound_writer/sound_list.h"

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: sound_writer <list> <folder>\n");
        return 2;
    }
    const std::string list = argv[1];
    const std::string folder = argv[2];
    std::vector<AssetEntry> entries;
    std::string error;
    if (!ReadAssetList(list, entries, error))
    {
        std::fprintf(stderr, "sound_writer: %s\n", error.c_str());
        return 1;
    }
    for (const AssetEntry& entry : entries)
    {
        ListedSound sound;
        std::string problem;
        if (!BuildListedSound(entry, sound, problem))
        {
            std::fprintf(stderr, "sound_writer: %s: %s\n", entry.Where(list).c_str(), problem.c_str());
            return 1;
        }
        std::vector<uint8_t> bytes;
        if (!EncodeOgg(sound.samples, sound.rate, sound.quality, bytes))
        {
            std::fprintf(stderr, "sound_writer: %s: the encoder refuses rate %u at quality %g\n",
                         entry.Where(list).c_str(), sound.rate, static_cast<double>(sound.quality));
            return 1;
        }
        if (!WriteAssetFile("sound_writer", folder + "/" + entry.name + ".ogg", bytes))
        {
            return 1;
        }
    }
    return 0;
}
