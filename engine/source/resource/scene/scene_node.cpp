/*
 * Converts scene trees between XML elements, packed bytes and SceneNode objects in memory, and
 * finds nodes of a finished tree by path. The XML parser and the binary reader turn type names
 * into ids through the table they are given, and the writer turns the ids back into names.
 * cSceneWriter::Node and ReadNode mirror each other field by field, so a change in one needs the
 * same change in the other. ScenePathIndex::Build keeps raw node pointers, so the tree must be
 * complete before Build and unchanged until the next Build or clear.
 */
#include "engine/source/resource/scene/scene_node.h"

#include <cstdio>
#include <cstring>

#include "engine/source/core/binary_reader.h"
#include "engine/source/core/property_table.h"
#include "engine/source/xml/xml.h"
#include "engine/sources/win32/streams/stream.h"

// cObjectTypeList

cObjectTypeList::cObjectTypeList(const std::vector<std::string>& typeNames)
{
    for (const std::string& typeName : typeNames)
    {
        // The new id is the current length of `names`, which grows only when the insertion
        // succeeds, so an id is also the position of its name. For "a", "b", "a" the ids are a = 0
        // and b = 1.
        if (ids.try_emplace(typeName, static_cast<int32_t>(names.size())).second)
        {
            names.push_back(typeName);
        }
    }
}

int32_t cObjectTypeList::GetObjectTypeId(const std::string& typeName) const
{
    const auto found = ids.find(typeName);
    return found != ids.end() ? found->second : -1;
}

std::string cObjectTypeList::GetObjectTypeName(int32_t typeId) const
{
    // A node of unknown type carries id -1 and ends here, so it is written with an empty type
    // name.
    if (typeId < 0 || static_cast<size_t>(typeId) >= names.size())
    {
        return std::string();
    }
    return names[static_cast<size_t>(typeId)];
}

namespace
{

const cObjectTypeTable* sceneTypes = nullptr;

const cObjectTypeTable& DefaultTypes()
{
    // Built at the first call and left allocated, so the reference still holds while other statics
    // are destroyed at exit.
    static const cObjectTypeList* defaults = new cObjectTypeList({"object"});
    return *defaults;
}

std::string LowerCased(std::string text)
{
    for (char& c : text)
    {
        if (c >= 'A' && c <= 'Z')
        {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

std::string AttributeText(const cXmlNode& element, const char* attributeName)
{
    const cXmlNode* attribute = element.FindAttribute(attributeName);
    return attribute != nullptr ? attribute->value : std::string();
}

float AttributeFloat(const cXmlNode& element, const char* attributeName, float defaultValue)
{
    const cXmlNode* attribute = element.FindAttribute(attributeName);
    // The default stands in only for an absent attribute; one that is present goes through
    // GetFloat whatever its text.
    return attribute != nullptr ? attribute->GetFloat() : defaultValue;
}

void ParseMotionClip(const cXmlNode& element, SceneNode& node)
{
    MotionClipDesc clip;
    clip.name = AttributeText(element, "name");
    clip.target = AttributeText(element, "target");
    clip.first = AttributeFloat(element, "first", 0.0f);
    clip.last = AttributeFloat(element, "last", 0.0f);
    clip.length = AttributeFloat(element, "length", 0.0f);
    clip.loop = IsTrueString(AttributeText(element, "loop"));
    node.motions.push_back(clip);
}

void ParseAnimationSpeed(const cXmlNode& element, SceneNode& node)
{
    AnimationSpeedDesc animation;
    animation.name = AttributeText(element, "name");
    animation.speed = AttributeFloat(element, "speed", 1.0f);
    node.animations.push_back(animation);
}

void ApplyAttribute(const cXmlNode& attribute, SceneNode& node)
{
    const std::string& key = attribute.name;
    const std::string& value = attribute.value;
    if (key == "name")
    {
        node.name = value;
    }
    else if (key == "shader_req")
    {
        node.shaderRequirement = value == "must_be" ? 1 : value == "must_not_be" ? 2 : 0;
    }
    else if (key == "local")
    {
        node.local = ParseSceneMatrix(value);
    }
    else if (key == "model")
    {
        node.model = value;
    }
    else if (key == "motion")
    {
        node.motion = LowerCased(value);
    }
    else if (key == "enable")
    {
        node.enable = IsTrueString(value);
    }
    else if (key == "visible")
    {
        node.visible = IsTrueString(value);
    }
    else if (key == "color")
    {
        node.color = ParseSceneColor(value);
    }
    else
    {
        // The comparisons above are case-sensitive, so "Name" also lands here and is kept as a
        // property.
        node.properties.push_back(PropertyPairDesc{key, value});
    }
}

// Writing: the bytes are collected and handed to the stream at once.
class cSceneWriter
{
public:
    void U8(uint8_t value) { bytes.push_back(value); }

    void U32(uint32_t value)
    {
        // The lowest byte goes first whatever the host's byte order: 0x01020304 becomes 04 03 02
        // 01.
        for (int shift = 0; shift < 32; shift += 8)
        {
            bytes.push_back(static_cast<uint8_t>(value >> shift));
        }
    }

    void F32(float value)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, 4);
        U32(bits);
    }

    void Text(const std::string& text)
    {
        // The length replaces a terminator, so an empty string takes four zero bytes and text may
        // itself contain zero bytes.
        U32(static_cast<uint32_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
    }

    void Node(const SceneNode& node, const cObjectTypeTable& types)
    {
        Text(node.name);
        Text(types.GetObjectTypeName(node.typeId));
        Text(node.model);
        Text(node.motion);
        for (int row = 0; row < 4; ++row)
        {
            for (int column = 0; column < 3; ++column)
            {
                F32(node.local(row, column));
            }
        }
        U8(node.visible ? 1 : 0);
        U8(node.enable ? 1 : 0);
        U32(static_cast<uint32_t>(node.children.size()));
        // Children sit in the middle of their parent's record: the parent's animations,
        // properties, clips and colour follow only after the whole subtree.
        for (const SceneNode& child : node.children)
        {
            Node(child, types);
        }
        U32(static_cast<uint32_t>(node.animations.size()));
        for (const AnimationSpeedDesc& animation : node.animations)
        {
            Text(animation.name);
            F32(animation.speed);
        }
        U32(static_cast<uint32_t>(node.properties.size()));
        for (const PropertyPairDesc& property : node.properties)
        {
            Text(property.name);
            Text(property.value);
        }
        U32(static_cast<uint32_t>(node.motions.size()));
        for (const MotionClipDesc& clip : node.motions)
        {
            U8(clip.loop ? 1 : 0);
            F32(clip.first);
            F32(clip.last);
            F32(clip.length);
            Text(clip.target);
            Text(clip.name);
        }
        U32(static_cast<uint32_t>(node.shaderRequirement));
        // Memory holds r g b a while the bytes start with alpha; ReadNode turns the order back.
        F32(node.color[3]);
        F32(node.color[0]);
        F32(node.color[1]);
        F32(node.color[2]);
    }

    std::vector<uint8_t> bytes;
};

// The smallest encodings, which bound every count by the bytes left.
constexpr size_t kMinNodeBytes = 4 * 4 + 12 * 4 + 2 + 4 * 4 + 4 + 4 * 4;
// An empty string still takes its 4-byte length, so an animation needs at least 4 + 4 = 8 bytes. A
// value above the writer's smallest record would turn away valid counts.
constexpr size_t kAnimationBytes = 4 + 4;
constexpr size_t kPropertyBytes = 4 + 4;
constexpr size_t kClipBytes = 1 + 3 * 4 + 4 + 4;

// `headerRead` tells whether the fields up to the flags were all read: a
// node cut short before that is left out.
bool ReadNode(cBinaryReader& reader, SceneNode& node, const cObjectTypeTable& types, int depth,
              bool& headerRead)
{
    // Cleared first because the caller looks at it after a failed return to decide whether the
    // node stays.
    headerRead = false;
    node.name = reader.ReadString("name");
    const std::string typeName = reader.ReadString("type name");
    node.model = reader.ReadString("model");
    node.motion = reader.ReadString("motion");
    const Matrix4 local = reader.ReadMatrix43("local");
    const bool visible = reader.ReadBool("visible");
    const bool enable = reader.ReadBool("enable");
    // One check covers the seven reads above. The strings may already be in the node by now, but
    // its type, matrix and flags still have their defaults.
    if (reader.Failed())
    {
        return false;
    }
    node.typeId = types.GetObjectTypeId(typeName);
    node.local = local;
    node.visible = visible;
    node.enable = enable;
    headerRead = true;
    uint32_t count = reader.ReadCount(kMinNodeBytes, "children");
    // The root has depth 0. A node at depth 512 is still read when it has no children; one with
    // children ends the read, which also limits the recursion.
    if (reader.Failed() || (count > 0 && depth >= kMaxSceneDepth))
    {
        return false;
    }
    for (uint32_t index = 0; index < count; ++index)
    {
        // Read in place: only the child's own lists grow meanwhile.
        node.children.emplace_back();
        bool childHeaderRead = false;
        if (!ReadNode(reader, node.children.back(), types, depth + 1, childHeaderRead))
        {
            // A child with a complete header stays, even if its lists are cut short. The parent's
            // own lists come after its children in the bytes, so they remain empty after this
            // return.
            if (!childHeaderRead)
            {
                node.children.pop_back();
            }
            return false;
        }
    }
    count = reader.ReadCount(kAnimationBytes, "animations");
    for (uint32_t index = 0; index < count && !reader.Failed(); ++index)
    {
        AnimationSpeedDesc animation;
        animation.name = reader.ReadString("animation name");
        animation.speed = reader.ReadF32("animation speed");
        // An entry joins the list only after its last field was read, so a half-read one is
        // dropped.
        if (!reader.Failed())
        {
            node.animations.push_back(std::move(animation));
        }
    }
    // After a failure the counts become 0 and control falls through to the last check, which
    // returns false with the complete entries kept.
    count = reader.Failed() ? 0 : reader.ReadCount(kPropertyBytes, "properties");
    for (uint32_t index = 0; index < count && !reader.Failed(); ++index)
    {
        PropertyPairDesc property;
        property.name = reader.ReadString("property name");
        property.value = reader.ReadString("property value");
        if (!reader.Failed())
        {
            node.properties.push_back(std::move(property));
        }
    }
    count = reader.Failed() ? 0 : reader.ReadCount(kClipBytes, "clips");
    for (uint32_t index = 0; index < count && !reader.Failed(); ++index)
    {
        MotionClipDesc clip;
        clip.loop = reader.ReadBool("clip loop");
        clip.first = reader.ReadF32("clip first");
        clip.last = reader.ReadF32("clip last");
        clip.length = reader.ReadF32("clip length");
        clip.target = reader.ReadString("clip target");
        clip.name = reader.ReadString("clip name");
        if (!reader.Failed())
        {
            node.motions.push_back(std::move(clip));
        }
    }
    const int32_t shaderRequirement = reader.ReadI32("shader requirement");
    std::array<float, 4> argb{};
    for (float& component : argb)
    {
        component = reader.ReadF32("colour");
    }
    if (reader.Failed())
    {
        return false;
    }
    // Assigned only once all five values were read, so a node cut short here keeps requirement 0
    // and opaque white.
    node.shaderRequirement = shaderRequirement;
    node.color = {argb[1], argb[2], argb[3], argb[0]};
    return true;
}

} // namespace

void SetSceneObjectTypes(const cObjectTypeTable* table)
{
    // Trees read earlier keep the ids of the previous table. The same id may name another type in
    // the new one, so such a tree must be written with the table it was read with.
    sceneTypes = table;
}

const cObjectTypeTable& GetSceneObjectTypes()
{
    return sceneTypes != nullptr ? *sceneTypes : DefaultTypes();
}

Matrix4 ParseSceneMatrix(const std::string& text)
{
    Matrix4 m;
    float v[12] = {m._11, m._12, m._13, m._21, m._22, m._23, m._31, m._32, m._33, m._41, m._42, m._43};
    // Fields after the first that does not parse keep their defaults.
    ScanFloats(text, v, 12);
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            // Three values per row: row 3, column 1 takes v[10], the eleventh number of the text.
            m(row, column) = v[row * 3 + column];
        }
        m(row, 3) = row == 3 ? 1.0f : 0.0f;
    }
    return m;
}

std::array<float, 4> ParseSceneColor(const std::string& text)
{
    float argb[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    ScanFloats(text, argb, 4);
    return {argb[1], argb[2], argb[3], argb[0]};
}

void ParseSceneElement(const cXmlNode& element, SceneNode& parent, const cObjectTypeTable& types)
{
    // Growing the vector can move the earlier siblings, so references to them do not survive this
    // call; `node` is taken afterwards.
    parent.children.emplace_back();
    SceneNode& node = parent.children.back();
    node.typeId = types.GetObjectTypeId(element.name);
    if (node.typeId < 0)
    {
        node.typeId = types.GetObjectTypeId("object");
    }
    for (const cXmlNode* attribute = element.firstAttribute; attribute != nullptr;
         attribute = attribute->next)
    {
        ApplyAttribute(*attribute, node);
    }
    for (const cXmlNode* child = element.firstChild; child != nullptr; child = child->next)
    {
        // These two names are tested before any type lookup, so a nested element with either name
        // describes `node` itself and adds no child.
        if (child->name == "add_motion")
        {
            ParseMotionClip(*child, node);
        }
        else if (child->name == "animation")
        {
            ParseAnimationSpeed(*child, node);
        }
        else
        {
            // `node` stays valid: only its own children vector grows.
            ParseSceneElement(*child, node, types);
        }
    }
}

SceneNode ParseSceneXml(const cXmlNode& resourceElement, const std::string& rootName,
                        const cObjectTypeTable& types)
{
    SceneNode root;
    root.name = rootName;
    root.typeId = types.GetObjectTypeId("object");
    for (const cXmlNode* child = resourceElement.firstChild; child != nullptr; child = child->next)
    {
        // Elements directly under the resource element skip the test for "add_motion" and
        // "animation", so even those become child nodes of the root.
        ParseSceneElement(*child, root, types);
    }
    return root;
}

void WriteSceneBinary(cStream& stream, const SceneNode& root, const cObjectTypeTable& types)
{
    cSceneWriter writer;
    writer.Node(root, types);
    stream.Write(writer.bytes.data(), static_cast<uint32_t>(writer.bytes.size()));
}

bool ReadSceneBinary(const uint8_t* bytes, size_t size, SceneNode& root, const cObjectTypeTable& types)
{
    // The reader appends to the lists and leaves unread fields alone, so old contents would
    // otherwise mix with the new.
    root = SceneNode();
    cBinaryReader reader(bytes, size);
    bool headerRead = false;
    return ReadNode(reader, root, types, 0, headerRead);
}

namespace
{

constexpr uint64_t kFnvBasis = 1469598103934665603ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

// Hashing a text in parts gives the same result as hashing it whole. Build relies on this: it
// continues the parent's hash of "a" with "/" and "b" and gets the value Find computes for "a/b".
uint64_t HashMore(uint64_t hash, std::string_view bytes)
{
    for (char c : bytes)
    {
        hash = (hash ^ static_cast<unsigned char>(c)) * kFnvPrime;
    }
    return hash;
}

} // namespace

void ScenePathIndex::clear()
{
    // `byHash` stores positions in `entries`, so the two must be emptied together.
    entries.clear();
    byHash.clear();
}

void ScenePathIndex::Build(SceneNode& root)
{
    clear();
    struct Pending
    {
        SceneNode* node;
        int32_t parent;
    };
    // Depth first without recursion, children in order: document order.
    std::vector<Pending> pending = {{&root, -1}};
    std::vector<uint64_t> hashes;
    while (!pending.empty())
    {
        const Pending next = pending.back();
        pending.pop_back();
        const bool parentPathEmpty = next.parent < 0 || entries[static_cast<size_t>(next.parent)].emptyPath;
        uint64_t hash = kFnvBasis;
        if (!parentPathEmpty)
        {
            hash = HashMore(hashes[static_cast<size_t>(next.parent)], "/");
        }
        hash = HashMore(hash, next.node->name);
        const uint32_t index = static_cast<uint32_t>(entries.size());
        // A path is empty only when the parent's is too: an unnamed node below "a" has the path
        // "a/".
        entries.push_back({next.node, next.parent, parentPathEmpty && next.node->name.empty()});
        hashes.push_back(hash);
        byHash.emplace(hash, index);
        // The stack returns the newest item first, so children are pushed last to first. The first
        // child and its whole subtree then get lower indices than the second child.
        for (auto child = next.node->children.rbegin(); child != next.node->children.rend(); ++child)
        {
            pending.push_back({&*child, static_cast<int32_t>(index)});
        }
    }
}

bool ScenePathIndex::HasPath(uint32_t entry, std::string_view path) const
{
    size_t end = path.size();
    int32_t current = static_cast<int32_t>(entry);
    // Compares names from the end of the path upwards. For "a/b" and node "b" under root "a",
    // `end` goes from 3 to 2 after "b", to 1 after the slash and to 0 after "a", where the root
    // answers true.
    while (true)
    {
        const Entry& at = entries[static_cast<size_t>(current)];
        const std::string& name = at.node->name;
        // The length test comes first, since `end - name.size()` would wrap around for a name
        // longer than the text left.
        if (end < name.size() || path.substr(end - name.size(), name.size()) != name)
        {
            return false;
        }
        end -= name.size();
        if (at.parent < 0 || entries[static_cast<size_t>(at.parent)].emptyPath)
        {
            return end == 0;
        }
        if (end == 0 || path[end - 1] != '/')
        {
            return false;
        }
        --end;
        current = at.parent;
    }
}

SceneNode* ScenePathIndex::Find(std::string_view path) const
{
    const auto [first, last] = byHash.equal_range(HashMore(kFnvBasis, path));
    uint32_t best = UINT32_MAX;
    for (auto candidate = first; candidate != last; ++candidate)
    {
        // Different paths can share a hash, so HasPath confirms each candidate. The map promises
        // no order among equal keys, so the lowest index is sought to get the first node in
        // document order.
        if (candidate->second < best && HasPath(candidate->second, path))
        {
            best = candidate->second;
        }
    }
    return best != UINT32_MAX ? entries[best].node : nullptr;
}
