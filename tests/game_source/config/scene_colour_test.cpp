// Every scene of data/scenes read as the game reads it, its colours checked
// against what each part is for. A scene colour is written alpha first
// ("a r g b"); one written alpha last reads as another colour with another
// alpha, and shows as a sign that fades into the ground or as an opaque box
// over art that is meant to show through. So:
// - the highlights drawn over or around other art (the hover glow, the
//   selection light, click areas, ranges and catchments) are see-through;
// - the signs, bars, figures, houses and boxes drawn in their colour over
//   the atlas are opaque, or clear when a motion of their own fades them in.
// Pictures with colours of their own (icons, glows, textures) are not
// checked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/source/resource/scene/scene_node.h"
#include "engine/source/xml/xml.h"
#include "engine/sources/win32/streams/stream.h"

namespace
{

namespace fs = std::filesystem;

// The parts drawn over or around other art.
const std::set<std::string> kOverlayNames = {"glow", "light", "click_area", "area", "cells"};
// The models drawn in their object's colour over plain cells of an atlas
// (or, for the swimmer, over its picture): the colour is all they show.
const char* const kTintedModels[] = {"bld_", "worker_figure", "lighthouse_", "btn_", "swimmer", "help_range"};

bool IsTinted(const std::string& model)
{
    for (const char* prefix : kTintedModels)
    {
        if (model.rfind(prefix, 0) == 0)
        {
            return true;
        }
    }
    return false;
}

std::string ColourText(const SceneNode& node)
{
    std::ostringstream text;
    text << "a " << node.color[3] << " r " << node.color[0] << " g " << node.color[1] << " b "
         << node.color[2];
    return text.str();
}

// What is wrong with the node's colour, or "".
std::string ColourFault(const SceneNode& node)
{
    const float alpha = node.color[3];
    if (!IsTinted(node.model))
    {
        return "";
    }
    if (kOverlayNames.count(node.name) != 0)
    {
        return alpha > 0.0f && alpha < 1.0f ? "" : "a highlight that is not see-through";
    }
    const bool fadedIn = alpha == 0.0f && !node.motion.empty();
    return alpha == 1.0f || fadedIn ? "" : "art drawn see-through";
}

void CollectFaults(const SceneNode& node, const std::string& path, std::vector<std::string>& faults)
{
    for (const SceneNode& child : node.children)
    {
        const std::string childPath = path + "/" + child.name;
        const std::string fault = ColourFault(child);
        if (!fault.empty())
        {
            faults.push_back(childPath + " (" + child.model + ", " + ColourText(child) + "): " + fault);
        }
        CollectFaults(child, childPath, faults);
    }
}

TEST(SceneColours, EverySceneDrawsItsHighlightsSeeThroughAndItsSignsOpaque)
{
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(SCENES_DIR))
    {
        if (entry.path().extension() == ".resource")
        {
            files.push_back(entry.path());
        }
    }
    ASSERT_GT(files.size(), 10u) << SCENES_DIR;
    size_t checked = 0;
    std::vector<std::string> faults;
    for (const fs::path& file : files)
    {
        std::ifstream in(file, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        cMemoryStream stream(text.data(), static_cast<uint32_t>(text.size()));
        cXmlDocument document(stream);
        ASSERT_NE(document.GetRoot().firstChild, nullptr) << file << " does not parse";
        for (const cXmlNode* resource = document.GetRoot().firstChild; resource != nullptr;
             resource = resource->next)
        {
            const cXmlNode* name = resource->firstAttribute;
            while (name != nullptr && name->name != "name")
            {
                name = name->next;
            }
            const std::string scene = file.filename().string() + ":" + (name != nullptr ? name->value : "?");
            CollectFaults(ParseSceneXml(*resource, scene, GetSceneObjectTypes()), scene, faults);
            ++checked;
        }
    }
    EXPECT_GT(checked, files.size());
    std::string all;
    for (const std::string& fault : faults)
    {
        all += "\n  " + fault;
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " colours read wrongly:" << all;
}

} // namespace
