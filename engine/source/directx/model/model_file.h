#pragma once

// The model file: one mesh (vertices, 16-bit indices, sub-meshes with their
// texture names) and what animates it (skeleton with skins and keyed bone
// tracks, morph streams, a sprite sheet), each with named clips.
//
// ReadModelFile takes the file apart into plain records that the device
// side turns into its buffers and controllers. Every count, size and
// reference is checked against the file: a file that does not fit is
// refused as a whole, with a log record, and the output is left as it was.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/source/math/bounding_box.h"
#include "engine/source/math/matrix4.h"
#include "engine/source/math/quaternion.h"
#include "engine/source/math/vector3.h"

class cStream;

// One element of a vertex declaration, as the file stores it (8 bytes).
struct ModelVertexElement
{
    uint16_t stream = 0;
    uint16_t offset = 0;
    uint8_t type = 0;
    uint8_t method = 0;
    uint8_t usage = 0;
    uint8_t usageIndex = 0;

    constexpr bool operator==(const ModelVertexElement& other) const = default;
};

struct ModelVectorEntry
{
    Vector3 vector;
    float value = 0.0f;

    constexpr bool operator==(const ModelVectorEntry& other) const = default;
};

// Kept with the model; nothing draws from it.
struct ModelSubMeshGroup
{
    std::array<std::vector<ModelVectorEntry>, 4> lists;

    bool operator==(const ModelSubMeshGroup& other) const = default;
};

struct ModelSubMeshRecord
{
    uint32_t startIndex = 0;
    uint32_t triangleCount = 0;
    std::vector<ModelSubMeshGroup> groups;
    std::vector<uint32_t> values;
    std::vector<Matrix4> matrices;
    // One per texture stage, in stage order, as written in the file.
    std::vector<std::string> textureNames;

    bool operator==(const ModelSubMeshRecord& other) const = default;
};

struct ModelInfluence
{
    uint32_t vertexIndex = 0;
    float weight = 0.0f;

    constexpr bool operator==(const ModelInfluence& other) const = default;
};

// Skin i is named by skin name i and driven by the bone whose skin index
// is i; its own bone name is kept but not used for matching.
struct ModelSkin
{
    std::string boneName;
    std::vector<ModelInfluence> influences;
    Matrix4 offsetMatrix;

    bool operator==(const ModelSkin& other) const = default;
};

struct ModelBone
{
    std::string name;
    // The skin this bone drives; at or beyond the skin count it drives none.
    uint32_t skinIndex = 0xFFFFFFFF;
    Vector3 scale{1.0f, 1.0f, 1.0f};
    Quaternion rotation;
    Vector3 translation;
    std::vector<ModelBone> children;

    bool operator==(const ModelBone& other) const = default;
};

struct SkeletalClip
{
    std::string name;
    float startTime = 0.0f;
    float endTime = 0.0f;

    bool operator==(const SkeletalClip& other) const = default;
};

// Key i belongs to skeletal key time i.
struct ModelBoneTrack
{
    std::string boneName;
    std::vector<Vector3> scaleKeys;
    std::vector<Quaternion> rotationKeys;
    std::vector<Vector3> translationKeys;

    bool operator==(const ModelBoneTrack& other) const = default;
};

// Vertex components a morph stream rewrites.
enum MorphComponent : uint32_t
{
    kMorphPosition = 0,
    kMorphNormal = 1,
    kMorphDiffuse = 2,
    kMorphTexCoord0 = 3, // .. 10 for sets 0 to 7
    kMorphTexCoord7 = 10,
};

// Frame i belongs to morph key time i; a frame holds one vector per vertex
// from the first vertex on.
struct MorphStream
{
    uint32_t component = kMorphPosition;
    std::vector<std::vector<Vector3>> frames;

    bool operator==(const MorphStream& other) const = default;
};

enum ModelClipFlags : uint8_t
{
    kClipLoop = 1,
    kClipStep = 2,
};

// Start and end are frame numbers for sprite clips, key times for morph
// clips.
struct ModelClip
{
    float start = 0.0f;
    float end = 0.0f;
    float duration = 0.0f;
    uint8_t flags = 0;

    constexpr bool operator==(const ModelClip& other) const = default;
};

struct SpriteSheet
{
    float frameWidth = 0.0f;
    float frameHeight = 0.0f;
    int32_t frameCount = 0;
    int32_t columns = 0;

    constexpr bool operator==(const SpriteSheet& other) const = default;
};

// FVF value that says a vertex declaration follows.
constexpr int32_t kModelDeclarationFvf = -1;

// Everything a model file holds.
struct ModelFileData
{
    // As read, and the box handed to users (the same after reading).
    BoundingBox readBounds;
    BoundingBox bounds;
    std::string name;
    // An FVF code, or kModelDeclarationFvf with the declaration.
    int32_t fvf = 0;
    std::vector<ModelVertexElement> declaration;
    // Bytes of one vertex, from the FVF or the declaration.
    uint32_t vertexStride = 0;
    uint32_t vertexCount = 0;
    // vertexCount x vertexStride bytes.
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;
    std::vector<ModelSubMeshRecord> subMeshes;
    std::vector<std::string> skinNames;
    std::vector<ModelSkin> skins;
    std::vector<ModelBone> boneTree;
    std::map<std::string, SkeletalClip> skeletalClips;
    std::vector<float> skeletalKeyTimes;
    std::vector<ModelBoneTrack> boneTracks;
    std::vector<MorphStream> morphStreams;
    std::vector<float> morphKeyTimes;
    std::map<std::string, ModelClip> morphClips;
    SpriteSheet spriteSheet;
    std::map<std::string, ModelClip> spriteClips;

    bool operator==(const ModelFileData& other) const = default;
};

// Bone trees nest at most this deep; deeper ones are refused (the tree is
// read and freed recursively).
constexpr uint32_t kMaxBoneDepth = 256;

// Reads a whole model file from the stream's position. On success the
// output is replaced and the result is true; otherwise a record is logged
// (naming sourceName), the output is untouched and the result is false.
bool ReadModelFile(cStream& stream, ModelFileData& out, const char* sourceName = "model");
bool ReadModelFile(const uint8_t* data, size_t size, ModelFileData& out, const char* sourceName = "model");

// Bytes of one vertex of an FVF code; 0 for a code that has none or that
// names more than eight texture coordinate sets.
uint32_t FvfVertexStride(uint32_t fvf);
// Bytes of a declaration element type; 0 for unused or unknown types.
uint32_t DeclarationTypeSize(uint8_t type);
// The end of the furthest element (each element at its own offset);
// 0 for an empty declaration.
uint32_t DeclarationVertexStride(const std::vector<ModelVertexElement>& declaration);

// Byte offset of a morph component inside a vertex of the model's format,
// -1 when the format has no such component.
int32_t ModelComponentOffset(const ModelFileData& model, uint32_t component);

// The texture resource a model names: the part after the last backslash,
// without its extension (from the last "."), in lower case. Empty means the
// stage has no texture.
std::string TextureResourceName(const std::string& fileName);

// Which animation controller a model gets: skeletal clips first, then
// morph streams, then a sprite sheet with frames.
enum class ModelControllerKind
{
    kNone,
    kFrame,
    kMorph,
    kSkeletal,
};
ModelControllerKind ChooseControllerKind(const ModelFileData& model);
