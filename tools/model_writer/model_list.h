#pragma once

// The models of a writer's line list (see models.txt for the kinds).

#include <string>

#include "tools/asset_list/asset_list.h"
#include "tools/model_writer/model_file_writer.h"

// The texture path a model names for a listed texture: "" stays empty (the
// model draws in its object's colour), a plain resource name NAME becomes
// "Data\Textures\NAME.png", anything with a dot or a backslash is kept.
std::string ListedTexturePath(const std::string& texture);

// True when the kind is one of the model kinds.
bool IsModelKind(const std::string& kind);

// Builds the model of a line of a model kind; false with `problem` set on a
// bad value or an unknown key.
bool BuildListedModel(const AssetEntry& entry, ModelFileData& model, std::string& problem);
