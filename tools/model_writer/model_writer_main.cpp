// Writes the game's model files into the given folder:
//   model_writer <folder>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/model_writer/model_file_writer.h"

namespace
{

// The texture every generated model names (resource "model_grid").
const char* const kTexture = "Data\\Textures\\model_grid.png";

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
    {
        std::fprintf(stderr, "model_writer: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: model_writer <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    struct Output
    {
        const char* name;
        ModelFileData model;
    };
    const Output outputs[] = {
        {"quad.model", MakeQuadModel(kTexture)},
        {"box.model", MakeBoxModel(Vector3(1.0f, 1.0f, 1.0f), kTexture)},
        {"sprite.model", MakeSpriteModel(kTexture, 4, 2)},
        {"morph.model", MakeMorphModel(kTexture)},
        // Drawn in the cursor's colour: no texture.
        {"cur_arrow.model", MakeCursorModel("")},
        {"cur_demolish.model", MakeDemolishCursorModel("")},
        // Blend data in the vertices, so that shaders skin it too.
        {"skinned.model", WithBlendData(MakeSkinnedModel(kTexture, 12, 8))},
    };
    for (const Output& output : outputs)
    {
        if (!WriteFile(folder + "/" + output.name, WriteModelFile(output.model)))
        {
            return 1;
        }
    }
    return 0;
}
