/*
 * Turns one parsed line of an asset list into model data. BuildListedModel picks a branch by the
 * line's kind, reads that kind's keys with their defaults, checks ranges and hands the values to a
 * Make...Model function. A failure travels back as false plus a message in `problem`, and the
 * first one found is the one kept. Unknown keys are looked for last, after the branch has read its
 * own.
 */
#include "tools/model_writer/model_list.h"

#include <cmath>
#include <vector>

namespace
{

// These names repeat the branches of BuildListedModel, so a new kind has to be added in both
// places.
const char* const kModelKinds[] = {"quad",    "box",  "sprite", "morph", "cursor", "demolish_cursor",
                                   "skinned", "panel"};

} // namespace

std::string ListedTexturePath(const std::string& texture)
{
    // find_first_of matches either character of the set, so one dot or one backslash is enough to
    // keep the text as written.
    if (texture.empty() || texture.find_first_of(".\\") != std::string::npos)
    {
        return texture;
    }
    return "Data\\Textures\\" + texture + ".png";
}

bool IsModelKind(const std::string& kind)
{
    for (const char* known : kModelKinds)
    {
        if (kind == known)
        {
            return true;
        }
    }
    return false;
}

bool BuildListedModel(const AssetEntry& entry, ModelFileData& model, std::string& problem)
{
    const cAssetFields& fields = entry.head;
    const std::string& kind = fields.kind;
    // Read before the kind is looked at, so texture= counts as a read key whatever the kind.
    const std::string texture = ListedTexturePath(fields.Text("texture"));
    if (!entry.parts.empty())
    {
        problem = "a model has no parts";
        return false;
    }
    bool ok = true;
    if (kind == "quad")
    {
        model = MakeQuadModel(texture);
    }
    else if (kind == "box")
    {
        std::vector<float> size;
        ok = fields.Numbers("size", 3, {1.0f, 1.0f, 1.0f}, size, problem);
        if (ok)
        {
            model = MakeBoxModel(Vector3(size[0], size[1], size[2]), texture);
        }
    }
    else if (kind == "sprite")
    {
        int columns = 0;
        int rows = 0;
        ok = fields.Integer("columns", 1, columns, problem) && fields.Integer("rows", 1, rows, problem);
        if (ok && (columns < 1 || rows < 1))
        {
            problem = "a sprite sheet needs at least one column and one row";
            ok = false;
        }
        if (ok)
        {
            model = MakeSpriteModel(texture, columns, rows);
        }
    }
    else if (kind == "morph")
    {
        model = MakeMorphModel(texture);
    }
    else if (kind == "cursor")
    {
        model = MakeCursorModel(texture);
    }
    else if (kind == "demolish_cursor")
    {
        model = MakeDemolishCursorModel(texture);
    }
    else if (kind == "skinned")
    {
        int rings = 0;
        int segments = 0;
        int blend = 0;
        ok = fields.Integer("rings", 12, rings, problem) &&
             fields.Integer("segments", 8, segments, problem) && fields.Integer("blend", 0, blend, problem);
        // Checked while still signed: the casts below would turn -1 into 4294967295.
        if (ok && (rings < 2 || segments < 3))
        {
            problem = "a tube needs at least 2 rings and 3 segments";
            ok = false;
        }
        if (ok)
        {
            model = MakeSkinnedModel(texture, static_cast<uint32_t>(rings), static_cast<uint32_t>(segments));
            if (blend != 0)
            {
                model = WithBlendData(model);
            }
        }
    }
    else if (kind == "panel")
    {
        // panel NAME WIDTH HEIGHT [cell=U,V] [at=C,R] [origin=left] [texture=...]
        float size[2] = {0.0f, 0.0f};
        if (fields.words.size() != 2 || !ParseAssetNumber(fields.words[0], size[0]) ||
            !ParseAssetNumber(fields.words[1], size[1]) || size[0] <= 0.0f || size[1] <= 0.0f)
        {
            problem = "a panel needs a width and a height above 0";
            return false;
        }
        std::vector<float> cell;
        std::vector<float> at;
        ok = fields.Numbers("cell", 2, {1.0f, 1.0f}, cell, problem) &&
             fields.Numbers("at", 2, {0.0f, 0.0f}, at, problem);
        // A cell past the atlas would sample its wrapped first cells.
        const auto inAtlas = [](float index, float span)
        {
            // With a span of 0.25, index 3 ends at 4 * 0.25 = 1 and passes, while index 4 ends at
            // 1.25 and fails. The extra 0.0001 absorbs rounding in spans such as 0.33334. Index 0
            // passes with any span.
            return index == std::floor(index) && index >= 0.0f &&
                   (index == 0.0f || (index + 1.0f) * span <= 1.0001f);
        };
        if (ok && !(inAtlas(at[0], cell[0]) && inAtlas(at[1], cell[1])))
        {
            problem = "at=C,R must name a whole cell of the atlas";
            ok = false;
        }
        const std::string origin = fields.Text("origin", "centre");
        if (ok && origin != "centre" && origin != "left")
        {
            problem = "origin= is \"centre\" or \"left\"";
            ok = false;
        }
        if (ok)
        {
            // The cell index becomes an offset in texture units: at=2,1 with cell=0.25,0.5 gives
            // 0.5,0.5.
            model = MakePanelModel(entry.name, size[0], size[1], cell[0], cell[1], texture, at[0] * cell[0],
                                   at[1] * cell[1], origin == "left");
        }
        // Returns here because the check below rejects bare words, and a panel's width and height
        // are such words.
        return ok && NoUnreadKeys(fields, problem);
    }
    else
    {
        problem = "\"" + kind + "\" is not a model kind";
        return false;
    }
    if (ok && !fields.words.empty())
    {
        problem = "unexpected \"" + fields.words.front() + "\"";
        ok = false;
    }
    // An earlier failure skips the key check, so its message is not replaced, and keys left unread
    // by a short-circuited && are not reported as unknown.
    return ok && NoUnreadKeys(fields, problem);
}
