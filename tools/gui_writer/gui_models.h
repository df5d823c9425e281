#pragma once

// Flat quads for the GUI controls: centred on the origin in GUI pixels,
// facing the GUI camera, with the texture coordinates of one atlas cell
// (the controls move to the other cells through the texture offset). The
// boxes reach from z -1 to 1, so a ray along z never meets a flat box.

#include <string>
#include <vector>

#include "tools/model_writer/model_file_writer.h"

struct GuiQuad
{
    const char* name;
    float width;
    float height;
    // The cell of the atlas the quad maps: u 0..uCell, v 0..vCell.
    float uCell;
    float vCell;
    const char* texture;
};

ModelFileData MakeGuiQuadModel(const GuiQuad& quad);

// The quads the scenes and the controls' tests use.
extern const std::vector<GuiQuad> kGuiQuads;
