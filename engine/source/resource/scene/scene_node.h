#pragma once

// Scene descriptions: the tree of object descriptions a scene resource holds,
// its XML form (the child elements of a "resource" element) and its binary
// form (what packs store).
//
// Binary form, little-endian, strings as a u32 byte count and the bytes, one
// node (the root) laid out recursively:
//   name, type name, model, motion (strings); local (12 floats, rows 1 to 4,
//   columns 1 to 3); visible, enable (one byte each); u32 children and the
//   nodes; u32 animations, each name and f32 speed; u32 properties, each
//   name and value; u32 clips, each u8 loop, f32 first, last, length,
//   target and name; i32 shader requirement; colour as 4 floats a r g b.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/source/math/matrix4.h"

class cStream;
class cXmlNode;

struct AnimationSpeedDesc
{
    std::string name;
    float speed = 1.0f;

    bool operator==(const AnimationSpeedDesc& other) const = default;
};

struct PropertyPairDesc
{
    std::string name;
    std::string value;

    bool operator==(const PropertyPairDesc& other) const = default;
};

struct MotionClipDesc
{
    std::string name;
    float first = 0.0f;
    float last = 0.0f;
    float length = 0.0f;
    std::string target;
    bool loop = false;

    bool operator==(const MotionClipDesc& other) const = default;
};

// One object description; copied with everything below it.
struct SceneNode
{
    std::string name;
    // The object factory's type id; -1 for a type it does not know.
    int32_t typeId = -1;
    std::string model;
    std::string motion;
    // The fourth column is always (0, 0, 0, 1).
    Matrix4 local;
    bool visible = true;
    bool enable = true;
    // 0 none, 1 only with shaders, 2 only without.
    int32_t shaderRequirement = 0;
    // Red, green, blue, alpha.
    std::array<float, 4> color{1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<SceneNode> children;
    std::vector<AnimationSpeedDesc> animations;
    std::vector<PropertyPairDesc> properties;
    std::vector<MotionClipDesc> motions;

    bool operator==(const SceneNode& other) const = default;
};

// The object types by name and id, as the object factory numbers them. The
// factory provides the real table; without one only "object" (id 0) is
// known.
class cObjectTypeTable
{
public:
    virtual ~cObjectTypeTable() = default;
    // -1 for a name that is not registered.
    virtual int32_t GetObjectTypeId(const std::string& typeName) const = 0;
    // "" for an id that no name has.
    virtual std::string GetObjectTypeName(int32_t typeId) const = 0;
};

// A table of names numbered 0, 1, 2, ... in order; the first of two equal
// names keeps its id.
class cObjectTypeList : public cObjectTypeTable
{
public:
    cObjectTypeList() = default;
    explicit cObjectTypeList(const std::vector<std::string>& typeNames);

    int32_t GetObjectTypeId(const std::string& typeName) const override;
    std::string GetObjectTypeName(int32_t typeId) const override;

private:
    std::vector<std::string> names;
    std::unordered_map<std::string, int32_t> ids;
};

// The table scene descriptions are read and written with; null restores the
// default. The table must outlive its use.
void SetSceneObjectTypes(const cObjectTypeTable* table);
const cObjectTypeTable& GetSceneObjectTypes();

// Text forms of the attributes: twelve floats into rows 1 to 4, columns 1 to
// 3 (values that do not parse keep the identity's); four floats a r g b
// (values that do not parse keep 1).
Matrix4 ParseSceneMatrix(const std::string& text);
std::array<float, 4> ParseSceneColor(const std::string& text);

// Appends to `parent` the node the element describes, with everything below
// it. An element name the table does not know gets the id of "object".
void ParseSceneElement(const cXmlNode& element, SceneNode& parent, const cObjectTypeTable& types);
// The root named `rootName`, with one child per child element of the
// resource element (its own attributes are not part of the scene).
SceneNode ParseSceneXml(const cXmlNode& resourceElement, const std::string& rootName,
                        const cObjectTypeTable& types);

void WriteSceneBinary(cStream& stream, const SceneNode& root, const cObjectTypeTable& types);
// Nesting deeper than this is not read.
constexpr int kMaxSceneDepth = 512;
// Reads the binary form from [bytes, bytes + size). Every count and length is
// checked against the bytes left; at damaged or missing bytes reading stops
// with what was read so far (a node cut short before its flags is left out)
// and the answer is false. Bytes after the root are ignored.
bool ReadSceneBinary(const uint8_t* bytes, size_t size, SceneNode& root, const cObjectTypeTable& types);

// Path -> node: the root under its name, every other node under its parent's
// path + "/" + its name (only its name while the parent's path is empty); of
// equal paths the first in document order. It keeps per node a hash of its
// path and its parent, never the path itself: a long name near the root
// would otherwise be copied into the path of every node below it.
class ScenePathIndex
{
public:
    // Indexes the tree; the nodes must stay where they are while it is used.
    void Build(SceneNode& root);
    void clear();
    bool empty() const { return entries.empty(); }
    // Null when no node has that path.
    SceneNode* Find(std::string_view path) const;

private:
    struct Entry
    {
        SceneNode* node;
        // -1 for the root.
        int32_t parent;
        bool emptyPath;
    };

    bool HasPath(uint32_t entry, std::string_view path) const;

    // In document order.
    std::vector<Entry> entries;
    std::unordered_multimap<uint64_t, uint32_t> byHash;
};
