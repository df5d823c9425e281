/*
 * Parses a binary model into a ModelFileData and answers questions about its vertex layout,
 * texture names and controller kind. Both ReadModelFile overloads wrap their input in a reader and
 * go through ReadFrom, which runs ReadStructure, then CheckReferences, and only then replaces the
 * caller's model. ReadStructure consumes the items strictly in file order, since nothing in the
 * format is looked up by position. The vertex format comes early because the stride derived from
 * it is needed to split the vertex bytes. FvfVertexStride and ModelComponentOffset walk the same
 * component order and have to be changed together.
 */
#include "engine/source/directx/model/model_file.h"

#include <utility>

#include "engine/platform/gfx/gfx_types.h"
#include "engine/source/core/binary_reader.h"
#include "engine/source/log/log.h"
#include "engine/sources/win32/streams/stream.h"

namespace
{

// Smallest encodings, for checking counts against the bytes left.
constexpr size_t kStringMin = 4;
// Twelve 4-byte floats.
constexpr size_t kMatrixSize = 48;
// Start index, triangle count, then the counts of the groups, values, matrices and texture names,
// all four lists empty: 24 bytes. A minimum larger than the real smallest record would reject
// valid files.
constexpr size_t kSubMeshMin = 4 + 4 + 4 + 4 + 4 + 4;
// Four empty lists, each only its 4-byte count.
constexpr size_t kGroupMin = 4 * 4;
constexpr size_t kEntrySize = 16;
constexpr size_t kSkinMin = kStringMin + 4 + kMatrixSize;
constexpr size_t kInfluenceSize = 8;
// Name length, skin index, child count, scale, rotation and translation: 52 bytes for a nameless
// bone without children.
constexpr size_t kBoneMin = kStringMin + 4 + 4 + 12 + 16 + 12;
constexpr size_t kSkeletalClipMin = kStringMin + kStringMin + 4 + 4;
constexpr size_t kTrackMin = kStringMin + 4 + 4 + 4;
constexpr size_t kMorphStreamMin = 4 + 4;
constexpr size_t kFrameMin = 4;
// Key length, start, end, duration and the single flags byte: 17 bytes.
constexpr size_t kModelClipMin = kStringMin + 4 + 4 + 4 + 1;

// FVF position kinds and their sizes.
uint32_t FvfPositionSize(uint32_t fvf)
{
    // The mask keeps the three position bits and the separate 0x4000 bit that marks XYZW; normals,
    // colours and texture counts are handled by the callers.
    switch (fvf & 0x400E)
    {
    case 0x000:
        return 0;
    case 0x002: // XYZ
        return 12;
    case 0x004:  // XYZRHW
    case 0x4002: // XYZW
        return 16;
    case 0x006:
    case 0x008:
    case 0x00A:
    case 0x00C:
    case 0x00E: // XYZ with 1 to 5 blend weights
        // The kinds go up in steps of 2, one 4-byte weight each: 0x006 gives 12 + 4 * 1 = 16 bytes
        // and 0x00E gives 12 + 4 * 5 = 32.
        return 12 + 4 * (((fvf & 0x00E) - 0x004) / 2);
    default:
        return 0;
    }
}

uint32_t FvfTexCoordSize(uint32_t fvf, uint32_t set)
{
    // Each set has a two-bit code from bit 16 upwards, so set 1 uses bits 18 and 19. The codes are
    // not in order of size: 0 is two floats, 1 three, 2 four and 3 a single one.
    switch ((fvf >> (16 + set * 2)) & 3)
    {
    case 0:
        return 8;
    case 1:
        return 12;
    case 2:
        return 16;
    default:
        return 4;
    }
}

void ReadStringList(cBinaryReader& reader, std::vector<std::string>& list, const char* what)
{
    list.resize(reader.ReadCount(kStringMin, what));
    for (std::string& text : list)
    {
        text = reader.ReadString(what);
    }
}

void ReadFloatList(cBinaryReader& reader, std::vector<float>& list, const char* what)
{
    list.resize(reader.ReadCount(4, what));
    for (float& value : list)
    {
        value = reader.ReadF32(what);
    }
}

void ReadVectorList(cBinaryReader& reader, std::vector<Vector3>& list, const char* what)
{
    list.resize(reader.ReadCount(12, what));
    for (Vector3& value : list)
    {
        value = reader.ReadVector3(what);
    }
}

void ReadSubMesh(cBinaryReader& reader, ModelSubMeshRecord& record)
{
    record.startIndex = reader.ReadU32("sub-mesh start index");
    record.triangleCount = reader.ReadU32("sub-mesh triangle count");
    record.groups.resize(reader.ReadCount(kGroupMin, "sub-mesh groups"));
    for (ModelSubMeshGroup& group : record.groups)
    {
        for (std::vector<ModelVectorEntry>& list : group.lists)
        {
            list.resize(reader.ReadCount(kEntrySize, "sub-mesh group entries"));
            for (ModelVectorEntry& entry : list)
            {
                entry.vector = reader.ReadVector3("sub-mesh group entry");
                entry.value = reader.ReadF32("sub-mesh group entry");
            }
            // Leaves the record half filled; ReadStructure checks the reader after each sub-mesh
            // and gives up on the model.
            if (reader.Failed())
            {
                return;
            }
        }
    }
    record.values.resize(reader.ReadCount(4, "sub-mesh values"));
    for (uint32_t& value : record.values)
    {
        value = reader.ReadU32("sub-mesh value");
    }
    record.matrices.resize(reader.ReadCount(kMatrixSize, "sub-mesh matrices"));
    for (Matrix4& matrix : record.matrices)
    {
        matrix = reader.ReadMatrix43("sub-mesh matrix");
    }
    ReadStringList(reader, record.textureNames, "sub-mesh texture names");
}

void ReadBones(cBinaryReader& reader, std::vector<ModelBone>& bones, uint32_t depth)
{
    const uint32_t count = reader.ReadCount(kBoneMin, "bones");
    // Limits the recursion, so a deeply nested file cannot exhaust the stack. Root bones are at
    // depth 0, so bones may sit at depths 0 to kMaxBoneDepth - 1. A bone on the deepest level
    // still passes as long as its own child count is 0.
    if (count != 0 && depth >= kMaxBoneDepth)
    {
        reader.Fail("bone tree depth");
        return;
    }
    bones.resize(count);
    for (ModelBone& bone : bones)
    {
        bone.name = reader.ReadString("bone name");
        bone.skinIndex = reader.ReadU32("bone skin index");
        // The whole subtree is stored between a bone's skin index and its transform, so this call
        // has to stay ahead of the scale, rotation and translation reads.
        ReadBones(reader, bone.children, depth + 1);
        bone.scale = reader.ReadVector3("bone scale");
        bone.rotation = reader.ReadQuaternion("bone rotation");
        bone.translation = reader.ReadVector3("bone translation");
        if (reader.Failed())
        {
            return;
        }
    }
}

void ReadClips(cBinaryReader& reader, std::map<std::string, ModelClip>& clips, const char* what)
{
    clips.clear();
    const uint32_t count = reader.ReadCount(kModelClipMin, what);
    for (uint32_t i = 0; i < count && !reader.Failed(); ++i)
    {
        std::string key = reader.ReadString(what);
        ModelClip clip;
        clip.start = reader.ReadF32(what);
        clip.end = reader.ReadF32(what);
        clip.duration = reader.ReadF32(what);
        clip.flags = reader.ReadU8(what);
        // A record cut off in the middle is not stored.
        if (!reader.Failed())
        {
            // A key read twice keeps the later record.
            clips[std::move(key)] = clip;
        }
    }
}

bool ReadStructure(cBinaryReader& reader, ModelFileData& model)
{
    // Items 1 to 3.
    model.readBounds.min = reader.ReadVector3("bounds");
    model.readBounds.max = reader.ReadVector3("bounds");
    model.name = reader.ReadString("name");

    // Items 4 and 5.
    model.fvf = reader.ReadI32("vertex format");
    // One special format value announces an explicit element list; any other value is taken as FVF
    // bits that describe the layout by themselves.
    if (model.fvf == kModelDeclarationFvf)
    {
        // An element takes 8 bytes: two 16-bit fields and four single bytes.
        model.declaration.resize(reader.ReadCount(8, "vertex declaration"));
        for (ModelVertexElement& element : model.declaration)
        {
            element.stream = reader.ReadU16("vertex declaration");
            element.offset = reader.ReadU16("vertex declaration");
            element.type = reader.ReadU8("vertex declaration");
            element.method = reader.ReadU8("vertex declaration");
            element.usage = reader.ReadU8("vertex declaration");
            element.usageIndex = reader.ReadU8("vertex declaration");
        }
        model.vertexStride = DeclarationVertexStride(model.declaration);
    }
    else
    {
        model.vertexStride = FvfVertexStride(static_cast<uint32_t>(model.fvf));
    }
    // Stops before a stride worked out from incomplete data is used to judge the vertex bytes.
    if (reader.Failed())
    {
        return false;
    }

    // Item 6.
    const uint32_t vertexBytes = reader.ReadCount(1, "vertex bytes");
    if (reader.Failed())
    {
        return false;
    }
    // With a stride of 32, 96 bytes make 3 vertices while 100 leave 4 over and are refused.
    // Testing for stride 0 first also keeps the modulo from dividing by zero. A format without a
    // usable stride is accepted only when there are no vertex bytes, and the vertex count is then
    // 0.
    if (vertexBytes != 0 && (model.vertexStride == 0 || vertexBytes % model.vertexStride != 0))
    {
        reader.Fail("vertex bytes (not whole vertices of the format)");
        return false;
    }
    model.vertexCount = model.vertexStride != 0 ? vertexBytes / model.vertexStride : 0;
    model.vertices.resize(vertexBytes);
    reader.ReadBytes(model.vertices.data(), vertexBytes, "vertex bytes");

    // Item 7.
    model.indices.resize(reader.ReadCount(2, "indices"));
    for (uint16_t& index : model.indices)
    {
        index = reader.ReadU16("indices");
    }

    // Item 8.
    model.subMeshes.resize(reader.ReadCount(kSubMeshMin, "sub-meshes"));
    for (ModelSubMeshRecord& record : model.subMeshes)
    {
        ReadSubMesh(reader, record);
        // Checked after each record, so a damaged one ends the read at once instead of running
        // through the rest of the count.
        if (reader.Failed())
        {
            return false;
        }
    }

    // Items 9 and 10.
    ReadStringList(reader, model.skinNames, "skin names");
    model.skins.resize(reader.ReadCount(kSkinMin, "skins"));
    for (ModelSkin& skin : model.skins)
    {
        skin.boneName = reader.ReadString("skin bone name");
        skin.influences.resize(reader.ReadCount(kInfluenceSize, "skin influences"));
        for (ModelInfluence& influence : skin.influences)
        {
            influence.vertexIndex = reader.ReadU32("skin influence");
            influence.weight = reader.ReadF32("skin influence");
        }
        skin.offsetMatrix = reader.ReadMatrix43("skin offset matrix");
        if (reader.Failed())
        {
            return false;
        }
    }

    // Item 11.
    ReadBones(reader, model.boneTree, 0);

    // Item 12.
    model.skeletalClips.clear();
    const uint32_t skeletalClipCount = reader.ReadCount(kSkeletalClipMin, "skeletal clips");
    // The loop condition ends the read on failure, including one left by ReadBones above, whose
    // result is not tested separately.
    for (uint32_t i = 0; i < skeletalClipCount && !reader.Failed(); ++i)
    {
        std::string key = reader.ReadString("skeletal clip key");
        SkeletalClip clip;
        clip.name = reader.ReadString("skeletal clip name");
        clip.startTime = reader.ReadF32("skeletal clip start");
        clip.endTime = reader.ReadF32("skeletal clip end");
        // Stores complete clips only; as in ReadClips, a repeated key keeps the later record.
        if (!reader.Failed())
        {
            model.skeletalClips[std::move(key)] = std::move(clip);
        }
    }

    // Items 13 and 14.
    ReadFloatList(reader, model.skeletalKeyTimes, "skeletal key times");
    model.boneTracks.resize(reader.ReadCount(kTrackMin, "bone tracks"));
    for (ModelBoneTrack& track : model.boneTracks)
    {
        track.boneName = reader.ReadString("bone track name");
        ReadVectorList(reader, track.scaleKeys, "bone track scale keys");
        track.rotationKeys.resize(reader.ReadCount(16, "bone track rotation keys"));
        for (Quaternion& key : track.rotationKeys)
        {
            key = reader.ReadQuaternion("bone track rotation keys");
        }
        ReadVectorList(reader, track.translationKeys, "bone track translation keys");
        if (reader.Failed())
        {
            return false;
        }
    }

    // Items 15 to 17.
    model.morphStreams.resize(reader.ReadCount(kMorphStreamMin, "morph streams"));
    for (MorphStream& stream : model.morphStreams)
    {
        stream.component = reader.ReadU32("morph stream component");
        stream.frames.resize(reader.ReadCount(kFrameMin, "morph frames"));
        for (std::vector<Vector3>& frame : stream.frames)
        {
            ReadVectorList(reader, frame, "morph frame");
            // Tested per frame, because a stream can announce many frames at only 4 bytes each.
            if (reader.Failed())
            {
                return false;
            }
        }
    }
    ReadFloatList(reader, model.morphKeyTimes, "morph key times");
    ReadClips(reader, model.morphClips, "morph clips");

    // Items 18 to 21.
    model.spriteSheet.frameWidth = reader.ReadF32("sprite frame size");
    model.spriteSheet.frameHeight = reader.ReadF32("sprite frame size");
    model.spriteSheet.frameCount = reader.ReadI32("sprite frame count");
    model.spriteSheet.columns = reader.ReadI32("sprite columns");
    ReadClips(reader, model.spriteClips, "sprite clips");

    // Bounds starts out equal to the box from the file, which readBounds keeps separately.
    model.bounds = model.readBounds;
    // Catches a failure in the items since the last check, such as the key times, the clips and
    // the sprite sheet.
    return !reader.Failed();
}

// References that the buffers and the deforming code would follow out of
// the model's own data. Answers what is wrong, or null.
const char* CheckReferences(const ModelFileData& model)
{
    // Runs once everything is read, since it compares lists with one another. Vertex numbers are
    // valid from 0 to vertexCount - 1, so a model without vertices may not have any indices.
    for (uint16_t index : model.indices)
    {
        if (index >= model.vertexCount)
        {
            return "an index beyond the vertices";
        }
    }
    for (const ModelSubMeshRecord& record : model.subMeshes)
    {
        // Summed in 64 bits: a start of 0xFFFFFFFD with one triangle would wrap to 0 in 32 bits
        // and pass. An end equal to the index count is allowed, as it lies one past the last index
        // used.
        const uint64_t end = static_cast<uint64_t>(record.startIndex) + 3ull * record.triangleCount;
        if (end > model.indices.size())
        {
            return "a sub-mesh beyond the indices";
        }
    }
    for (const ModelSkin& skin : model.skins)
    {
        for (const ModelInfluence& influence : skin.influences)
        {
            if (influence.vertexIndex >= model.vertexCount)
            {
                return "a skin influence beyond the vertices";
            }
        }
    }
    for (const MorphStream& stream : model.morphStreams)
    {
        for (const std::vector<Vector3>& frame : stream.frames)
        {
            // A frame may be shorter than the vertex list, but not longer, as its entries stand
            // for vertices.
            if (frame.size() > model.vertexCount)
            {
                return "a morph frame longer than the vertices";
            }
        }
    }
    return nullptr;
}

bool ReadFrom(cBinaryReader& reader, ModelFileData& out, const char* sourceName)
{
    const char* name = sourceName != nullptr ? sourceName : "model";
    // The reader can already have failed while being constructed, before any item was tried, so
    // this gets its own message without an offset.
    if (reader.Failed())
    {
        LOGF(2, "Model file %s could not be read (%s)", name, reader.GetFailure());
        return false;
    }
    // Filled apart from the caller's model, so that on every failure out keeps what it had.
    ModelFileData model;
    if (!ReadStructure(reader, model))
    {
        LOGF(2, "Model file %s is damaged: %s does not fit at byte %zu", name, reader.GetFailure(),
             reader.GetFailureOffset());
        return false;
    }
    if (const char* problem = CheckReferences(model))
    {
        LOGF(2, "Model file %s is damaged: %s", name, problem);
        return false;
    }
    out = std::move(model);
    return true;
}

} // namespace

bool ReadModelFile(cStream& stream, ModelFileData& out, const char* sourceName)
{
    cBinaryReader reader(stream);
    return ReadFrom(reader, out, sourceName);
}

bool ReadModelFile(const uint8_t* data, size_t size, ModelFileData& out, const char* sourceName)
{
    cBinaryReader reader(data, size);
    return ReadFrom(reader, out, sourceName);
}

// Adds up the parts the FVF bits name. For 0x112 that is position 12, normal 12 and one two-float
// texture set 8, so 32 bytes. The answer 0 means there is no usable layout, and both ReadStructure
// and ModelComponentOffset treat it that way.
uint32_t FvfVertexStride(uint32_t fvf)
{
    const uint32_t texCount = (fvf & 0xF00) >> 8;
    // The four-bit field can hold up to 15, but only 8 sets have size codes in the upper 16 bits;
    // beyond that FvfTexCoordSize would shift by 32 or more.
    if (texCount > 8)
    {
        return 0;
    }
    uint32_t stride = FvfPositionSize(fvf);
    if ((fvf & 0x010) != 0)
    {
        stride += 12; // normal
    }
    if ((fvf & 0x020) != 0)
    {
        stride += 4; // point size
    }
    if ((fvf & 0x040) != 0)
    {
        stride += 4; // diffuse
    }
    if ((fvf & 0x080) != 0)
    {
        stride += 4; // specular
    }
    for (uint32_t set = 0; set < texCount; ++set)
    {
        stride += FvfTexCoordSize(fvf, set);
    }
    return stride;
}

uint32_t DeclarationTypeSize(uint8_t type)
{
    return gfx::DeclTypeSize(type);
}

uint32_t DeclarationVertexStride(const std::vector<ModelVertexElement>& declaration)
{
    return gfx::DeclarationStride(declaration.data(), declaration.size());
}

// Finds the byte offset of a component inside one vertex, or -1 when the layout lacks it. Declared
// layouts are searched element by element; FVF layouts are walked by adding the sizes of the parts
// that come before. For 0x152 the normal is at 12, diffuse at 24 and texture set 0 at 28.
int32_t ModelComponentOffset(const ModelFileData& model, uint32_t component)
{
    if (component > kMorphTexCoord7)
    {
        return -1;
    }
    if (model.fvf == kModelDeclarationFvf)
    {
        // POSITION, NORMAL, COLOR 0 or TEXCOORD n.
        static constexpr uint8_t kUsagePosition = 0, kUsageNormal = 3, kUsageTexCoord = 5, kUsageColor = 10;
        uint8_t usage = kUsageTexCoord;
        uint8_t usageIndex = 0;
        if (component == kMorphPosition)
        {
            usage = kUsagePosition;
        }
        else if (component == kMorphNormal)
        {
            usage = kUsageNormal;
        }
        else if (component == kMorphDiffuse)
        {
            usage = kUsageColor;
        }
        else
        {
            usageIndex = static_cast<uint8_t>(component - kMorphTexCoord0);
        }
        for (const ModelVertexElement& element : model.declaration)
        {
            // Stream 0xFF is the end marker of a Direct3D declaration, so whatever follows it is
            // not a real element.
            if (element.stream == 0xFF)
            {
                break;
            }
            if (element.usage == usage && element.usageIndex == usageIndex)
            {
                return element.offset;
            }
        }
        return -1;
    }
    const uint32_t fvf = static_cast<uint32_t>(model.fvf);
    if (FvfVertexStride(fvf) == 0)
    {
        return -1;
    }
    uint32_t offset = FvfPositionSize(fvf);
    if (component == kMorphPosition)
    {
        // Position always comes first, so its offset is 0 whenever the format has one; here offset
        // still holds the position's size.
        return offset != 0 ? 0 : -1;
    }
    if (component == kMorphNormal)
    {
        return (fvf & 0x010) != 0 ? static_cast<int32_t>(offset) : -1;
    }
    // Parts that are absent add nothing. The order is normal, point size, diffuse, specular, then
    // texture sets, as in FvfVertexStride.
    offset += (fvf & 0x010) != 0 ? 12 : 0;
    offset += (fvf & 0x020) != 0 ? 4 : 0;
    if (component == kMorphDiffuse)
    {
        return (fvf & 0x040) != 0 ? static_cast<int32_t>(offset) : -1;
    }
    offset += (fvf & 0x040) != 0 ? 4 : 0;
    offset += (fvf & 0x080) != 0 ? 4 : 0;
    const uint32_t set = component - kMorphTexCoord0;
    const uint32_t texCount = (fvf & 0xF00) >> 8;
    if (set >= texCount)
    {
        return -1;
    }
    // Sets can differ in size, so the earlier ones are summed singly instead of multiplying by the
    // set number.
    for (uint32_t i = 0; i < set; ++i)
    {
        offset += FvfTexCoordSize(fvf, i);
    }
    return static_cast<int32_t>(offset);
}

// Turns a texture file name into a lower-case name without folder or extension:
// "Maps\Wall.Old.DDS" becomes "wall.old". Only the backslash separates folders, and only the last
// dot and what follows it are dropped.
std::string TextureResourceName(const std::string& fileName)
{
    const size_t slash = fileName.rfind('\\');
    std::string name = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    // Searched after the folder is gone, so a dot in a folder name cannot cut the result short.
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
    {
        name.erase(dot);
    }
    for (char& c : name)
    {
        // Changes ASCII letters only, which keeps the result independent of the locale.
        if (c >= 'A' && c <= 'Z')
        {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return name;
}

// The order of the tests is the priority when a model has several kinds of animation: skeletal
// clips win over morph streams, and those over sprite frames. The skeletal case depends on clips,
// not bones, so a model with a skeleton but no skeletal clips falls through to the later tests.
ModelControllerKind ChooseControllerKind(const ModelFileData& model)
{
    if (!model.skeletalClips.empty())
    {
        return ModelControllerKind::kSkeletal;
    }
    if (!model.morphStreams.empty())
    {
        return ModelControllerKind::kMorph;
    }
    if (model.spriteSheet.frameCount != 0)
    {
        return ModelControllerKind::kFrame;
    }
    return ModelControllerKind::kNone;
}
