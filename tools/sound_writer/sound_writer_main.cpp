// Writes the sounds of a line list as mono Ogg Vorbis files into a folder:
//   sound_writer <list> <folder>
// one NAME.ogg per "sound" line (see sounds.txt).

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/asset_list/asset_list.h"
#include "tools/sound_encoding/sound_encoding.h"
#include "tools/sound_writer/sound_list.h"

namespace
{

bool WriteSound(const std::string& folder, const AssetEntry& entry, std::string& problem)
{
    ListedSound sound;
    if (!BuildListedSound(entry, sound, problem))
    {
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!EncodeOgg(sound.samples, sound.rate, sound.quality, bytes))
    {
        char text[96];
        std::snprintf(text, sizeof text, "the encoder refuses rate %u at quality %g", sound.rate,
                      static_cast<double>(sound.quality));
        problem = text;
        return false;
    }
    return WriteAssetFile("sound_writer", folder + "/" + entry.name + ".ogg", bytes);
}

} // namespace

int main(int argc, char** argv)
{
    return RunAssetWriter(argc, argv, "sound_writer", "<list> <folder>", WriteSound);
}
