#include "tools/gui_writer/gui_models.h"

#include <vector>

const std::vector<GuiQuad> kGuiQuads = {
    {"btn_240x48", 240.0f, 48.0f, 0.5f, 0.5f, "Data\\Textures\\tex_button.png"},
    {"btn_48x48", 48.0f, 48.0f, 0.5f, 0.5f, "Data\\Textures\\tex_button.png"},
    {"chk_32", 32.0f, 32.0f, 0.25f, 0.5f, "Data\\Textures\\tex_check.png"},
    {"slider_track", 300.0f, 16.0f, 1.0f, 1.0f, "Data\\Textures\\tex_slider.png"},
    {"slider_knob", 24.0f, 32.0f, 1.0f, 1.0f, "Data\\Textures\\tex_knob.png"},
    {"panel_options", 480.0f, 520.0f, 1.0f, 1.0f, "Data\\Textures\\tex_panel.png"},
    // Main menu and credits: the full-screen back and a text box (texts lay
    // out in their model's bounds and never draw it).
    {"menu_back", 1024.0f, 768.0f, 1.0f, 1.0f, "Data\\Textures\\tex_menu_back.png"},
    {"text_box_480x48", 480.0f, 48.0f, 1.0f, 1.0f, "Data\\Textures\\tex_panel.png"},
    // --- Logos and loading screen (textures from the texture writer) ---
    {"logo_verrin", 480.0f, 480.0f, 1.0f, 1.0f, "Data\\Textures\\tex_logo_verrin.png"},
    {"logo_quendals", 480.0f, 480.0f, 1.0f, 1.0f, "Data\\Textures\\tex_logo_quendals.png"},
    {"logo_portal", 480.0f, 480.0f, 1.0f, 1.0f, "Data\\Textures\\tex_logo_portal.png"},
    {"loading_back", 1024.0f, 768.0f, 1.0f, 1.0f, "Data\\Textures\\tex_loading_back.png"},
    {"loading_track", 416.0f, 32.0f, 1.0f, 1.0f, "Data\\Textures\\tex_loading_track.png"},
    {"loading_bar", 400.0f, 20.0f, 1.0f, 1.0f, "Data\\Textures\\tex_loading_bar.png"},
    // --- end of the logos and loading screen ---
};

ModelFileData MakeGuiQuadModel(const GuiQuad& quad)
{
    ModelFileData model;
    model.name = quad.name;
    // Top-left, top-right, bottom-left, bottom-right, wound as the unit quad.
    const float xs[4] = {-0.5f, 0.5f, -0.5f, 0.5f};
    const float ys[4] = {0.5f, 0.5f, -0.5f, -0.5f};
    std::vector<ModelToolVertex> vertices(4);
    for (int i = 0; i < 4; ++i)
    {
        vertices[i].position = Vector3(xs[i] * quad.width, ys[i] * quad.height, 0.0f);
        vertices[i].normal = Vector3(0.0f, 0.0f, -1.0f);
        vertices[i].u = (xs[i] + 0.5f) * quad.uCell;
        vertices[i].v = (0.5f - ys[i]) * quad.vCell;
    }
    SetToolVertices(model, vertices);
    model.indices = {0, 1, 2, 2, 1, 3};
    ModelSubMeshRecord record;
    record.startIndex = 0;
    record.triangleCount = 2;
    record.textureNames.push_back(quad.texture);
    model.subMeshes.push_back(record);
    BoundingBox box;
    box.AddPoint(Vector3(-0.5f * quad.width, -0.5f * quad.height, -1.0f));
    box.AddPoint(Vector3(0.5f * quad.width, 0.5f * quad.height, 1.0f));
    model.readBounds = box;
    model.bounds = box;
    return model;
}
