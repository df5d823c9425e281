// Writes the models of a line list into the given folder:
//   model_writer <list> <folder>
// one NAME.model per line (see models.txt for the kinds).

#include <cstdio>
#include <string>
#include <vector>

#include "tools/model_writer/model_list.h"

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: model_writer <list> <folder>\n");
        return 2;
    }
    const std::string list = argv[1];
    const std::string folder = argv[2];
    std::vector<AssetEntry> entries;
    std::string error;
    if (!ReadAssetList(list, entries, error))
    {
        std::fprintf(stderr, "model_writer: %s\n", error.c_str());
        return 1;
    }
    for (const AssetEntry& entry : entries)
    {
        ModelFileData model;
        std::string problem;
        if (!BuildListedModel(entry, model, problem))
        {
            std::fprintf(stderr, "model_writer: %s: %s\n", entry.Where(list).c_str(), problem.c_str());
            return 1;
        }
        if (!WriteAssetFile("model_writer", folder + "/" + entry.name + ".model", WriteModelFile(model)))
        {
            return 1;
        }
    }
    return 0;
}
