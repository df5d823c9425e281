/*
 * Turns a scene subtree into text by a depth-first walk that writes each parent before its
 * children, in the order GetChildren gives them. The tree dump and the single line share one
 * formatter, so their columns agree. The placement text is separate and has the signature of an
 * extra column.
 */
#include "tests/support/scene_dump.h"

#include <cstdio>

#include "engine/source/scene/game_object.h"

namespace
{

std::string Number(float value)
{
    char buffer[32];
    // %g keeps six significant digits and drops trailing zeros, so 1.0f prints as 1 and 0.1f as
    // 0.1 despite its rounding error.
    std::snprintf(buffer, sizeof(buffer), "%g", static_cast<double>(value));
    return buffer;
}

void DumpInto(const cGameObject& object, const SceneDumpExtra& extra, std::string& out)
{
    out += DumpSceneLine(object, extra);
    out += '\n';
    for (const cGameObject* child : object.GetChildren())
    {
        DumpInto(*child, extra, out);
    }
}

} // namespace

std::string DumpSceneLine(const cGameObject& object, const SceneDumpExtra& extra)
{
    const cObjectState& state = object.state;
    const ObjectColor& color = object.transform.effectiveColor;
    std::string line = object.GetPath() + " " + object.GetTypeName();
    if (extra)
    {
        const std::string more = extra(object);
        // An empty answer adds no column and no second space.
        if (!more.empty())
        {
            line += " " + more;
        }
    }
    line += " e=" + std::to_string(state.enabled) + "/" + std::to_string(state.effectivelyEnabled);
    line += " v=" + std::to_string(state.visible) + "/" + std::to_string(state.effectivelyVisible);
    line += " wait=" + std::to_string(state.waitingForFirstUpdate);
    line += " del=" + std::to_string(object.pendingDelete);
    line += " color=" + Number(color.red) + "," + Number(color.green) + "," + Number(color.blue) + "," +
            Number(color.alpha);
    return line;
}

std::string DumpSceneTree(const cGameObject& top, const SceneDumpExtra& extra)
{
    std::string out;
    DumpInto(top, extra, out);
    return out;
}

std::string DumpPlacement(const cGameObject& object)
{
    const Matrix4& world = object.transform.world;
    std::string text = "at=" + Number(world._41) + "," + Number(world._42) + "," + Number(world._43);
    const BoundingBox& box = object.transform.localBounds;
    // A box whose min.x lies above its max.x counts as none; a zero-width box is still printed.
    if (box.min.x <= box.max.x)
    {
        text += " box=" + Number(box.max.x - box.min.x) + "x" + Number(box.max.y - box.min.y);
    }
    if (object.sortKey != 0)
    {
        text += " sort=" + std::to_string(object.sortKey);
    }
    return text;
}
