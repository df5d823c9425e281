/*
 * Supplies the scene and data tests with fixed inputs and with two ways to state an expected
 * result. The name lists fill the type tables that turn type names into ids, and Dump uses such a
 * table the other way round to print a node tree as text. Bytes builds the expected binary form by
 * hand through chained calls, without the engine's writer, so it can check that writer. Dump's
 * layout is part of the tests: a change to its spacing or field order breaks the texts they
 * compare with.
 */
#pragma once

// Type tables, a text dump of scene descriptions and a byte builder for the
// scene and data check tests.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/source/resource/scene/scene_node.h"

namespace scene_test
{

// The engine's object types in registration order, with shaders.
inline const std::vector<std::string> kShaderTypes = {
    "object",  "geometry",    "camera",        "button",        "anim_button", "text",        "flash",
    "slider",  "checkbox",    "render_target", "psystem",       "editbox",     "button_text", "menu_item",
    "emitter", "clip_rect",   "sound_control", "target_object", "clear_z",     "posteffect",  "motionblur",
    "radio",   "scene_light", "water2d",       "focus_group"};

// The same without the shader-only types.
inline const std::vector<std::string> kNoShaderTypes = []
{
    // Filters the list above while the program starts, so it has to stay below kShaderTypes in
    // this header.
    std::vector<std::string> names;
    for (const std::string& name : kShaderTypes)
    {
        // Names after the removed ones move up: "radio" is at position 21 in the full list and at
        // 19 here.
        if (name != "posteffect" && name != "motionblur")
        {
            names.push_back(name);
        }
    }
    return names;
}();

// Prints the shortest usual form, so 1.0 gives "1" and 0.25 gives "0.25". At most six significant
// digits are kept, so closer values look the same in a dump.
inline std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    return text;
}

// One line per node (indented by depth) with its properties, animations and
// clips below it, then its children.
inline std::string Dump(const SceneNode& node, const cObjectTypeTable& types, int depth = 0)
{
    // One space for each level, with the root at the margin.
    const std::string indent(static_cast<size_t>(depth), ' ');
    std::string text = indent + node.name + " " + types.GetObjectTypeName(node.typeId) +
                       " model=" + node.model + " motion=" + node.motion +
                       " visible=" + (node.visible ? "1" : "0") + " enable=" + (node.enable ? "1" : "0") +
                       " shader=" + std::to_string(node.shaderRequirement) +
                       " color=" + Number(node.color[0]) + "," + Number(node.color[1]) + "," +
                       Number(node.color[2]) + "," + Number(node.color[3]) + " at=" + Number(node.local._41) +
                       "," + Number(node.local._42) + "," + Number(node.local._43) + "\n";
    // These lines are indented as far as the node's children are. The leading word "property",
    // "animation" or "clip" tells them apart.
    for (const PropertyPairDesc& property : node.properties)
    {
        text += indent + " property " + property.name + "=" + property.value + "\n";
    }
    for (const AnimationSpeedDesc& animation : node.animations)
    {
        text += indent + " animation " + animation.name + " " + Number(animation.speed) + "\n";
    }
    for (const MotionClipDesc& clip : node.motions)
    {
        text += indent + " clip " + clip.name + " " + Number(clip.first) + ".." + Number(clip.last) +
                " length=" + Number(clip.length) + " loop=" + (clip.loop ? "1" : "0") +
                " target=" + clip.target + "\n";
    }
    // Children come last and in their stored order, so the dump also shows when siblings are
    // swapped.
    for (const SceneNode& child : node.children)
    {
        text += Dump(child, types, depth + 1);
    }
    return text;
}

// Little-endian bytes built field by field.
struct Bytes
{
    // Returns the object itself, as the other writers do, so that fields can be chained in file
    // order.
    Bytes& U8(uint8_t value)
    {
        bytes.push_back(value);
        return *this;
    }

    Bytes& U32(uint32_t value)
    {
        // Shifts out the low byte first whatever the machine's own byte order: 0x12345678 becomes
        // 78 56 34 12.
        for (int shift = 0; shift < 32; shift += 8)
        {
            bytes.push_back(static_cast<uint8_t>(value >> shift));
        }
        return *this;
    }

    Bytes& F32(float value)
    {
        uint32_t bits = 0;
        // Copies the float's bits unchanged instead of converting the value, so 1.0 is written as
        // 00 00 80 3F.
        std::memcpy(&bits, &value, 4);
        return U32(bits);
    }

    // A 32-bit length and then the characters, with no terminator. "ab" takes six bytes, and an
    // empty text is four zero bytes.
    Bytes& Text(const std::string& text)
    {
        U32(static_cast<uint32_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }

    // Grows only at the end. Tests compare it with the writer's output or pass it straight to the
    // reader.
    std::vector<uint8_t> bytes;
};

} // namespace scene_test
