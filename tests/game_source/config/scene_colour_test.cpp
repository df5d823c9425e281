// Every scene of data/scenes read as the game reads it, its colours checked
// against what each part is for. A scene colour is written alpha first
// ("a r g b"); one written alpha last reads as another colour with another
// alpha: a gold mark "1 0.9 0.3 0.45" reads as an opaque dark pink, which
// only its hue gives away. So every coloured part names what it is meant to
// look like: how see-through (a highlight over other art, a sign drawn
// opaque, a part a motion fades in) and of which hue. A coloured part the
// table does not know is a fault too: its colour would go unchecked.
// The engine's own test scenes are not the game's look and are left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/source/resource/scene/scene_node.h"
#include "engine/source/xml/xml.h"
#include "engine/sources/win32/streams/stream.h"

namespace
{

namespace fs = std::filesystem;

enum class Alpha
{
    // Drawn over or around other art: lets it show through.
    kSeeThrough,
    // Drawn in its colour: all it shows.
    kOpaque,
    // Clear until a motion of its own fades it in.
    kFadedIn,
    // Never seen: a click area.
    kClear,
};

enum class Hue
{
    kAny,
    // No hue to speak of: white or a pale tint.
    kPale,
    kDark,
    kRed,
    // Gold, sand, straw: from orange to yellow.
    kGold,
    kGreen,
    kBlue,
};

struct MeantColour
{
    const char* name;
    // Empty for any model.
    const char* model;
    Alpha alpha;
    Hue hue;
};

const MeantColour kMeant[] = {
    // Highlights over the buildings and the panel.
    {"glow", "", Alpha::kSeeThrough, Hue::kPale},
    {"light", "", Alpha::kSeeThrough, Hue::kPale},
    {"area", "help_range", Alpha::kSeeThrough, Hue::kBlue},
    {"area", "", Alpha::kSeeThrough, Hue::kGold},
    {"cells", "", Alpha::kSeeThrough, Hue::kBlue},
    {"tab_mark", "", Alpha::kSeeThrough, Hue::kGold},
    {"push", "", Alpha::kSeeThrough, Hue::kGold},
    {"click_area", "", Alpha::kClear, Hue::kAny},
    // The dimmed screen behind a modal window.
    {"dim", "quad", Alpha::kSeeThrough, Hue::kDark},
    // Signs, plates and bars.
    {"plate", "", Alpha::kOpaque, Hue::kRed},
    // Dark words on light ground: the sale sign's, the main menu's over
    // the sky.
    {"label", "text_box_48x32", Alpha::kOpaque, Hue::kDark},
    {"name", "btn_240x48", Alpha::kOpaque, Hue::kDark},
    {"text_profile_welcome", "", Alpha::kOpaque, Hue::kDark},
    {"found", "", Alpha::kOpaque, Hue::kGreen},
    {"goal_done_back", "", Alpha::kOpaque, Hue::kGreen},
    {"beach", "", Alpha::kOpaque, Hue::kGold},
    {"case", "", Alpha::kOpaque, Hue::kGold},
    // The world map's sea route, in sand.
    {"route_1", "", Alpha::kOpaque, Hue::kGold},
    {"track", "", Alpha::kOpaque, Hue::kDark},
    {"bar", "", Alpha::kOpaque, Hue::kAny},
    {"back", "", Alpha::kOpaque, Hue::kPale},
    {"black", "", Alpha::kOpaque, Hue::kDark},
    // Houses, towers, walkers and their figures, each in a colour of its own.
    {"house", "", Alpha::kOpaque, Hue::kAny},
    {"parent", "", Alpha::kOpaque, Hue::kAny},
    {"lighthouse", "", Alpha::kOpaque, Hue::kAny},
    {"band_", "lighthouse_band", Alpha::kOpaque, Hue::kAny},
    {"gallery", "lighthouse_gallery", Alpha::kOpaque, Hue::kAny},
    {"lamp", "lighthouse_lamp", Alpha::kOpaque, Hue::kAny},
    {"roof", "lighthouse_roof", Alpha::kOpaque, Hue::kAny},
    {"tourist", "", Alpha::kOpaque, Hue::kAny},
    {"rescue", "", Alpha::kOpaque, Hue::kAny},
    {"up", "worker_figure", Alpha::kOpaque, Hue::kAny},
    {"down", "worker_figure", Alpha::kOpaque, Hue::kAny},
    {"left", "worker_figure", Alpha::kOpaque, Hue::kAny},
    {"right", "worker_figure", Alpha::kOpaque, Hue::kAny},
    {"stand", "worker_figure", Alpha::kOpaque, Hue::kAny},
    // Figures and pictures a motion brings in.
    // The rescue's reward over the sea in a light green, the sale's figure
    // in gold.
    {"money", "text_box_480x48", Alpha::kOpaque, Hue::kGreen},
    {"money", "", Alpha::kOpaque, Hue::kGold},
    {"bought", "", Alpha::kFadedIn, Hue::kAny},
    {"dollar", "", Alpha::kFadedIn, Hue::kAny},
    {"speaker_a", "", Alpha::kFadedIn, Hue::kAny},
    {"speaker_b", "", Alpha::kFadedIn, Hue::kAny},
    {"plus", "", Alpha::kFadedIn, Hue::kAny},
    {"minus", "", Alpha::kFadedIn, Hue::kAny},
    {"flash", "", Alpha::kFadedIn, Hue::kAny},
    {"bag_animated", "", Alpha::kFadedIn, Hue::kAny},
    // The avatar's male sign: the female one rests in its place.
    {"sex_male", "", Alpha::kFadedIn, Hue::kAny},
    {"card_", "", Alpha::kFadedIn, Hue::kAny},
    // The card game's closing line, brought in when the last pair is found.
    {"done", "text_box_480x48", Alpha::kFadedIn, Hue::kAny},
};

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// The entry's name is a prefix when it ends in "_".
bool NameMatches(const MeantColour& meant, const std::string& name)
{
    const std::string wanted = meant.name;
    return wanted.back() == '_' ? StartsWith(name, meant.name) : name == wanted;
}

bool AlphaFits(Alpha meant, const SceneNode& node)
{
    const float alpha = node.color[3];
    switch (meant)
    {
    case Alpha::kSeeThrough:
        return alpha > 0.05f && alpha < 1.0f;
    case Alpha::kOpaque:
        return alpha == 1.0f;
    case Alpha::kFadedIn:
        return alpha == 0.0f && !node.motion.empty();
    case Alpha::kClear:
        return alpha <= 0.05f;
    }
    return false;
}

// Hue in degrees, saturation and value of the colour as read.
struct Hsv
{
    float hue = 0.0f;
    float saturation = 0.0f;
    float value = 0.0f;
};

Hsv ToHsv(float red, float green, float blue)
{
    const float high = std::max({red, green, blue});
    const float low = std::min({red, green, blue});
    Hsv hsv;
    hsv.value = high;
    hsv.saturation = high > 0.0f ? (high - low) / high : 0.0f;
    const float span = high - low;
    if (span <= 0.0f)
    {
        return hsv;
    }
    float hue = 0.0f;
    if (high == red)
    {
        hue = std::fmod((green - blue) / span, 6.0f);
    }
    else if (high == green)
    {
        hue = (blue - red) / span + 2.0f;
    }
    else
    {
        hue = (red - green) / span + 4.0f;
    }
    hsv.hue = hue * 60.0f < 0.0f ? hue * 60.0f + 360.0f : hue * 60.0f;
    return hsv;
}

bool HueFits(Hue meant, const SceneNode& node)
{
    const Hsv hsv = ToHsv(node.color[0], node.color[1], node.color[2]);
    const bool tinted = hsv.saturation >= 0.3f;
    switch (meant)
    {
    case Hue::kAny:
        return true;
    case Hue::kPale:
        return hsv.value >= 0.85f && hsv.saturation <= 0.45f;
    case Hue::kDark:
        return hsv.value <= 0.3f;
    case Hue::kRed:
        return tinted && (hsv.hue <= 20.0f || hsv.hue >= 340.0f);
    case Hue::kGold:
        return tinted && hsv.hue >= 20.0f && hsv.hue <= 65.0f;
    case Hue::kGreen:
        return tinted && hsv.hue >= 80.0f && hsv.hue <= 160.0f;
    case Hue::kBlue:
        return tinted && hsv.hue >= 180.0f && hsv.hue <= 250.0f;
    }
    return false;
}

const char* AlphaText(Alpha alpha)
{
    switch (alpha)
    {
    case Alpha::kSeeThrough:
        return "see-through";
    case Alpha::kOpaque:
        return "opaque";
    case Alpha::kFadedIn:
        return "clear for its motion to fade in";
    case Alpha::kClear:
        return "clear";
    }
    return "?";
}

const char* HueText(Hue hue)
{
    switch (hue)
    {
    case Hue::kAny:
        return "of any hue";
    case Hue::kPale:
        return "white or pale";
    case Hue::kDark:
        return "dark";
    case Hue::kRed:
        return "red";
    case Hue::kGold:
        return "gold";
    case Hue::kGreen:
        return "green";
    case Hue::kBlue:
        return "blue";
    }
    return "?";
}

std::string ColourText(const SceneNode& node)
{
    std::ostringstream text;
    text << "a " << node.color[3] << " r " << node.color[0] << " g " << node.color[1] << " b "
         << node.color[2];
    return text.str();
}

bool IsUncoloured(const SceneNode& node)
{
    return std::all_of(node.color.begin(), node.color.end(), [](float part) { return part == 1.0f; });
}

// What is wrong with the node's colour, or "".
std::string ColourFault(const SceneNode& node)
{
    if (IsUncoloured(node))
    {
        return "";
    }
    std::string wanted;
    for (const MeantColour& meant : kMeant)
    {
        if (!NameMatches(meant, node.name) || !StartsWith(node.model, meant.model))
        {
            continue;
        }
        if (AlphaFits(meant.alpha, node) && HueFits(meant.hue, node))
        {
            return "";
        }
        wanted +=
            std::string(wanted.empty() ? "" : " or ") + AlphaText(meant.alpha) + " and " + HueText(meant.hue);
    }
    return wanted.empty() ? "a colour whose part has no meant look here" : "meant to be " + wanted;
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

SceneNode Node(const char* name, const char* model, std::array<float, 4> color, const char* motion = "")
{
    SceneNode node;
    node.name = name;
    node.model = model;
    node.color = color;
    node.motion = motion;
    return node;
}

// The check itself, on colours read from their text as the game reads them.
TEST(SceneColours, TheCheckCatchesAColourWrittenAlphaLastByItsHue)
{
    struct Case
    {
        const char* name;
        const char* model;
        const char* written;
        bool fits;
    };
    const Case cases[] = {
        // The gold mark, alpha first and alpha last: opaque pink.
        {"tab_mark", "btn_96x32", "0.45 1 0.9 0.3", true},
        {"tab_mark", "btn_96x32", "1 0.9 0.3 0.45", false},
        {"push", "btn_96x32", "1 0.9 0.3 0.45", false},
        // The support range's light blue, and the same written alpha last.
        {"area", "help_range", "0.35 0.4 0.8 1", true},
        {"area", "help_range", "0.4 0.8 1 0.35", false},
        // A red plate stays red; a blue one is not the plate.
        {"plate", "bld_sign_36x20", "1 0.9 0.35 0.3", true},
        {"plate", "bld_sign_36x20", "1 0.3 0.35 0.9", false},
        // A house is opaque in any colour.
        {"parent", "bld_house_80x80", "1 0.45 0.6 0.95", true},
        {"parent", "bld_house_80x80", "0.45 0.6 0.95 1", false},
        // A part the table does not know.
        {"sticker", "bld_sign_36x20", "1 0.5 0.5 0.5", false},
    };
    for (const Case& one : cases)
    {
        const SceneNode node = Node(one.name, one.model, ParseSceneColor(one.written));
        EXPECT_EQ(ColourFault(node).empty(), one.fits) << one.name << " \"" << one.written << "\"";
    }
    // A clear figure passes only with the motion that fades it in.
    EXPECT_EQ(ColourFault(Node("bought", "text_box_100x28", ParseSceneColor("0 1 1 1"), "income_flash")), "");
    EXPECT_NE(ColourFault(Node("bought", "text_box_100x28", ParseSceneColor("0 1 1 1"))), "");
}

TEST(SceneColours, EverySceneDrawsItsHighlightsSeeThroughAndItsSignsOpaque)
{
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(SCENES_DIR))
    {
        const std::string stem = entry.path().stem().string();
        if (entry.path().extension() == ".resource" && stem.find("test") == std::string::npos)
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
