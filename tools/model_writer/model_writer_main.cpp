// Writes the models of a line list into the given folder:
//   model_writer <list> <folder>
// one NAME.model per line (see models.txt for the kinds).

#include <string>

#include "tools/model_writer/model_list.h"

int main(int argc, char** argv)
{
    return RunAssetWriter(argc, argv, "model_writer", "<list> <folder>",
                          [](const std::string& folder, const AssetEntry& entry, std::string& problem)
                          {
                              ModelFileData model;
                              return BuildListedModel(entry, model, problem) &&
                                     WriteAssetFile("model_writer", folder + "/" + entry.name + ".model",
                                                    WriteModelFile(model));
                          });
}
