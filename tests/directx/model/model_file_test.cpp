/*
 * Builds models in memory, turns them into bytes with the model writer and reads them back through
 * the engine's reader, then compares the result with the source. Most tests take one path: a Make
 * function gives a ModelFileData, WriteModelFile serialises it, and Read wraps the bytes in a
 * memory stream for ReadModelFile. The refusal tests shorten or patch the bytes in between and
 * expect false, an untouched output and a log line. The rest check what is derived from a model:
 * vertex strides, component offsets, texture resource names, the controller kind, and the winding
 * of the model files on disk.
 */
#include "engine/source/directx/model/model_file.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/sources/win32/streams/stream.h"
#include "tests/support/log_capture.h"
#include "tools/model_writer/byte_writer.h"
#include "tools/model_writer/model_file_writer.h"

namespace
{

const char* const kTexture = "Data\\Tex\\Palm_Leaf.PNG";

// A model with a declaration whose elements sit at their own offsets and
// include a colour, so the stride is the end of the furthest element.
ModelFileData MakeDeclarationModel()
{
    ModelFileData model = MakeQuadModel(kTexture);
    model.fvf = kModelDeclarationFvf;
    model.declaration = {
        {0, 0, 2, 0, 0, 0},   // FLOAT3 position
        {0, 12, 4, 0, 10, 0}, // D3DCOLOR colour
        {0, 20, 1, 0, 5, 0},  // FLOAT2 texture coordinates 0
        {0xFF, 0, 17, 0, 0, 0},
    };
    // The last element starts at 20 and is 8 bytes long, so 28. Bytes 16 to 19 belong to no
    // element; adding up the element sizes would give only 24.
    model.vertexStride = 28;
    model.vertexCount = 4;
    model.vertices.assign(4 * 28, 0);
    for (size_t i = 0; i < model.vertices.size(); ++i)
    {
        // Multiples of 7 kept to one byte repeat only after 256 steps, so all 112 bytes differ and
        // a shifted or lost byte shows in the comparison.
        model.vertices[i] = static_cast<uint8_t>(i * 7);
    }
    Matrix4 matrix;
    matrix.SetTranslation(Vector3(1.0f, 2.0f, 3.0f));
    model.subMeshes[0].matrices.push_back(matrix);
    model.subMeshes[0].values = {7, 8};
    ModelSubMeshGroup group;
    // Only the list at index 2 gets an entry, so a reader that mixes up the order of the lists
    // cannot give an equal model.
    group.lists[2].push_back(ModelVectorEntry{Vector3(1.0f, 0.0f, 0.0f), 0.5f});
    model.subMeshes[0].groups.push_back(group);
    return model;
}

bool Read(const std::vector<uint8_t>& bytes, ModelFileData& out)
{
    cMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    // The name given here appears in the reader's log message, which the truncation test searches
    // for.
    return ReadModelFile(stream, out, "test");
}

// Overwrites four bytes in place, low byte first: 33 becomes 21 00 00 00. The size stays the same
// and the offset is not checked, so offset + 3 must lie inside the bytes.
void PutU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
    {
        bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// Byte offset of the vertex byte size in a file written for an FVF model:
// bounds, the name, the FVF.
size_t VertexSizeOffset(const ModelFileData& model)
{
    // 24 is the six floats of the bounds, the first 4 the length word before the name, the last 4
    // the FVF. With a declaration this would not hold, as its elements come before the vertex
    // size.
    return 24 + 4 + model.name.size() + 4;
}

} // namespace

TEST(ModelFile, EveryGeneratedModelReadsBackAsWritten)
{
    const ModelFileData models[] = {
        MakeQuadModel(kTexture),          MakeBoxModel(Vector3(1.0f, 2.0f, 3.0f), kTexture),
        MakeSpriteModel(kTexture, 4, 2),  MakeMorphModel(kTexture),
        MakeSkinnedModel(kTexture, 6, 5), MakeDeclarationModel(),
    };
    for (const ModelFileData& model : models)
    {
        SCOPED_TRACE(model.name);
        ModelFileData read;
        ASSERT_TRUE(Read(WriteModelFile(model), read));
        EXPECT_EQ(read, model);
        EXPECT_EQ(read.bounds, read.readBounds);
        // Neither the count nor the stride is stored in the file. Both are worked out from the
        // format and the byte size, so their product must give back every byte.
        EXPECT_EQ(read.vertexCount * read.vertexStride, read.vertices.size());
    }
}

TEST(ModelFile, FvfModelHasNoDeclarationAndDeclarationStrideHonoursOffsets)
{
    // Hand-made: no item 5 after FVF 0x112, the next word is the vertex size.
    cByteWriter out;
    for (int i = 0; i < 6; ++i)
    {
        out.F32(static_cast<float>(i));
    }
    out.String("m");
    out.I32(0x112);
    // FVF 0x112 is position, normal and one texture set: 12 + 12 + 8 = 32 bytes. The 64 bytes are
    // the 16 floats below and make two vertices.
    out.U32(64);
    for (int i = 0; i < 16; ++i)
    {
        out.F32(static_cast<float>(i));
    }
    // Two vertices allow only the indices 0 and 1, so the triangle repeats one. The reader takes
    // such a triangle with no area.
    out.U32(3);
    out.U16(0);
    out.U16(1);
    out.U16(1);
    for (int i = 0; i < 10; ++i)
    {
        out.U32(0); // items 8 to 17: empty lists
    }
    out.F32(0.0f);
    out.F32(0.0f);
    out.I32(0);
    out.I32(0);
    out.U32(0);
    ModelFileData model;
    // This overload takes a pointer and a size, so the hand-made bytes do not pass through the
    // stream that Read sets up.
    ASSERT_TRUE(ReadModelFile(out.bytes.data(), out.bytes.size(), model));
    EXPECT_EQ(model.fvf, 0x112);
    EXPECT_TRUE(model.declaration.empty());
    EXPECT_EQ(model.vertexStride, 32u);
    EXPECT_EQ(model.vertexCount, 2u);
    EXPECT_EQ(model.readBounds, BoundingBox(Vector3(0, 1, 2), Vector3(3, 4, 5)));
    EXPECT_EQ(model.indices, (std::vector<uint16_t>{0, 1, 1}));

    EXPECT_EQ(DeclarationVertexStride(MakeDeclarationModel().declaration), 28u);
    EXPECT_EQ(FvfVertexStride(0x112), 32u);
    // Position 12, diffuse colour 4 and one texture set 8 give 24; without the colour, 0x102 gives
    // 20.
    EXPECT_EQ(FvfVertexStride(0x142), 24u);
    EXPECT_EQ(FvfVertexStride(0x102), 20u);
    // The three blend weights add 12 bytes to the position's 12. Bit 0x1000 only says that the
    // last weight holds packed indices, so it adds nothing.
    EXPECT_EQ(FvfVertexStride(0x100A | 0x010 | 0x100), 24u + 12u + 8u); // XYZB3 + normal + tex
    // Direct3D allows eight texture sets. A format beyond that answers 0, which a caller has to
    // catch before it divides a byte size by the stride.
    EXPECT_EQ(FvfVertexStride(0x902), 0u);                              // nine texture sets
}

TEST(ModelFile, MatricesReadFourRowsOfThreeAndGetTheLastColumn)
{
    ModelFileData model = MakeDeclarationModel();
    // The nines fill the fourth column, which the file does not carry. They must come back as 0,
    // 0, 0 and 1, which proves that the reader supplies that column itself.
    Matrix4 odd(1, 2, 3, 9, 4, 5, 6, 9, 7, 8, 9, 9, 10, 11, 12, 9);
    model.subMeshes[0].matrices = {odd};
    // The skin has no influences, so this also shows that an empty influence list is accepted.
    model.skins.push_back(ModelSkin{"b", {}, odd});
    model.skinNames.push_back("b");
    const std::vector<uint8_t> bytes = WriteModelFile(model);
    ModelFileData read;
    ASSERT_TRUE(Read(bytes, read));
    const Matrix4 expected(1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 1);
    EXPECT_EQ(read.subMeshes[0].matrices[0], expected);
    EXPECT_EQ(read.skins[0].offsetMatrix, expected);
}

TEST(ModelFile, EveryTruncationIsRefusedAndLeavesTheOutputAlone)
{
    SingletonResettingLogCapture log;
    const ModelFileData sentinel = MakeQuadModel("sentinel");
    for (const ModelFileData& model :
         {MakeSkinnedModel(kTexture, 3, 3), MakeDeclarationModel(), MakeMorphModel(kTexture)})
    {
        const std::vector<uint8_t> bytes = WriteModelFile(model);
        // Runs from no bytes at all to one byte short of the whole file, so the reader has to
        // notice a missing end in every field, the last one included.
        for (size_t length = 0; length < bytes.size(); ++length)
        {
            ModelFileData out = sentinel;
            const std::vector<uint8_t> cut(bytes.begin(),
                                           bytes.begin() + static_cast<std::ptrdiff_t>(length));
            ASSERT_FALSE(Read(cut, out)) << model.name << " cut to " << length;
            // The reader may change its output only after the whole file has been accepted. A
            // partly filled model would differ from the sentinel.
            ASSERT_EQ(out, sentinel);
        }
    }
    EXPECT_NE(log.text.find("Model file test is damaged"), std::string::npos);
}

TEST(ModelFile, DamagedCountsAndReferencesAreRefused)
{
    const ModelFileData quad = MakeQuadModel(kTexture);
    const size_t vertexSize = VertexSizeOffset(quad);
    // After the vertex size word come the vertices themselves, and the index count follows
    // directly.
    const size_t indexCount = vertexSize + 4 + quad.vertices.size();
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* logged;
    };
    std::vector<Case> cases;
    // The patch changes one word and leaves the length of the file alone, so a huge count promises
    // more data than remains.
    auto patched = [&](const ModelFileData& model, size_t offset, uint32_t value)
    {
        std::vector<uint8_t> bytes = WriteModelFile(model);
        PutU32(bytes, offset, value);
        return bytes;
    };
    cases.push_back({"huge vertex size", patched(quad, vertexSize, 0xFFFFFFF0u), "vertex bytes"});
    // 33 bytes are one vertex of 32 and a single byte over, so the size is not a multiple of the
    // stride.
    cases.push_back({"partial vertex", patched(quad, vertexSize, 33), "vertex bytes"});
    // At two bytes an index this count needs 0xFFFFFFFE bytes, which still fits 32 bits. Only a
    // comparison with what is left in the file refuses it.
    cases.push_back({"huge index count", patched(quad, indexCount, 0x7FFFFFFFu), "indices"});
    cases.push_back({"huge name", patched(quad, 24, 0xFFFFFFFFu), "name"});
    {
        ModelFileData model = quad;
        // Four vertices have the indices 0 to 3, so 4 is the first one out of range.
        model.indices[2] = 4;
        cases.push_back({"index beyond vertices", WriteModelFile(model), "an index beyond the vertices"});
    }
    {
        ModelFileData model = quad;
        // The triangle count stays, so moving the start by one moves the end one past the index
        // list.
        model.subMeshes[0].startIndex = 1;
        cases.push_back({"sub-mesh beyond indices", WriteModelFile(model), "a sub-mesh beyond the indices"});
    }
    {
        ModelFileData model = MakeSkinnedModel(kTexture, 3, 3);
        model.skins[1].influences.back().vertexIndex = model.vertexCount;
        cases.push_back({"influence beyond vertices", WriteModelFile(model), "a skin influence beyond"});
    }
    {
        ModelFileData model = MakeMorphModel(kTexture);
        model.morphStreams[0].frames[1].push_back(Vector3());
        cases.push_back({"long morph frame", WriteModelFile(model), "a morph frame longer"});
    }
    {
        ModelFileData model = quad;
        // The stride of this format is 0, so the file is refused at the vertex bytes, before a
        // vertex count can be worked out.
        model.fvf = 0x902;
        cases.push_back({"nine texture sets", WriteModelFile(model), "vertex bytes"});
    }
    {
        ModelFileData model = quad;
        // The root and kMaxBoneDepth descendants make one level more than the limit. The pointer
        // stays valid because each step grows only the newest bone's own child list, never the
        // list that holds that bone.
        ModelBone* bone = &model.boneTree.emplace_back();
        for (uint32_t depth = 1; depth <= kMaxBoneDepth; ++depth)
        {
            bone = &bone->children.emplace_back();
        }
        cases.push_back({"deep bone tree", WriteModelFile(model), "bone tree depth"});
    }
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        SingletonResettingLogCapture log;
        ModelFileData out;
        EXPECT_FALSE(Read(test.bytes, out));
        EXPECT_EQ(out, ModelFileData());
        // The message must name the expected part; otherwise a file refused for some other reason
        // would pass. The capture is new for each case, so earlier messages cannot match.
        EXPECT_NE(log.text.find(test.logged), std::string::npos) << log.text;
    }
}

TEST(ModelFile, ClipKeysReadTwiceKeepTheLaterRecordAndBoneSkinIndicesStayAsRead)
{
    ModelFileData model = MakeSpriteModel(kTexture, 2, 2);
    std::vector<uint8_t> bytes = WriteModelFile(model);
    // The sprite clips come last: "once" then "play" (map order). Rename
    // "play" to "once" in place.
    const std::string play = "play";
    // The search covers only the last 40 bytes, to keep clear of the same letters elsewhere. Both
    // names have four letters, so the length word before the name stays right.
    auto at = std::search(bytes.end() - 40, bytes.end(), play.begin(), play.end());
    ASSERT_NE(at, bytes.end());
    std::memcpy(&*at, "once", 4);
    ModelFileData read;
    ASSERT_TRUE(Read(bytes, read));
    ASSERT_EQ(read.spriteClips.size(), 1u);
    EXPECT_EQ(read.spriteClips.at("once"), model.spriteClips.at("play"));

    ModelFileData skinned = MakeSkinnedModel(kTexture, 3, 3);
    // No skin can have this index, yet the file is accepted and the value kept. Code that uses
    // skinIndex must check it first, unlike the vertex indices, which the reader checks.
    skinned.boneTree[0].skinIndex = 0xFFFFFFFF;
    skinned.boneTree[0].children[0].skinIndex = 2;
    ASSERT_TRUE(Read(WriteModelFile(skinned), read));
    EXPECT_EQ(read.boneTree[0].skinIndex, 0xFFFFFFFFu);
    EXPECT_EQ(read.boneTree[0].children[0].skinIndex, 2u);
}

// The rule is to drop everything up to the last backslash, cut at the last dot and lower the case.
// Only a backslash separates folders, so "a/b/C.png" keeps its path, and a name that is only an
// extension becomes empty.
TEST(ModelFile, TextureNamesBecomeResourceNames)
{
    const struct
    {
        const char* file;
        const char* resource;
    } cases[] = {
        {"Data\\Tex\\Palm_Leaf.PNG", "palm_leaf"},
        {"Palm.Leaf.Dds", "palm.leaf"},
        {"NoExtension", "noextension"},
        {"Data\\Folder\\", ""},
        {"", ""},
        {"Data\\Tex\\.png", ""},
        {"a/b/C.png", "a/b/c"},
    };
    for (const auto& test : cases)
    {
        EXPECT_EQ(TextureResourceName(test.file), test.resource) << test.file;
    }
}

TEST(ModelFile, ControllerIsChosenByContent)
{
    ModelFileData none = MakeQuadModel(kTexture);
    ModelFileData morph = MakeMorphModel(kTexture);
    ModelFileData sprite = MakeSpriteModel(kTexture, 2, 2);
    ModelFileData skinned = MakeSkinnedModel(kTexture, 3, 3);
    // Skeletal clips win over morph streams, morph streams over sprites.
    ModelFileData everything = skinned;
    everything.morphStreams = morph.morphStreams;
    everything.spriteSheet = sprite.spriteSheet;
    ModelFileData morphAndSprite = morph;
    morphAndSprite.spriteSheet = sprite.spriteSheet;
    // A skeleton without clips is not animated by it.
    ModelFileData bonesOnly = skinned;
    bonesOnly.skeletalClips.clear();
    ModelFileData negativeFrames = none;
    // A negative frame count survives the file and still selects the frame controller, so the
    // choice does not ask for a count above zero.
    negativeFrames.spriteSheet.frameCount = -1;
    const struct
    {
        const ModelFileData* model;
        ModelControllerKind kind;
    } cases[] = {
        {&none, ModelControllerKind::kNone},           {&morph, ModelControllerKind::kMorph},
        {&sprite, ModelControllerKind::kFrame},        {&skinned, ModelControllerKind::kSkeletal},
        {&everything, ModelControllerKind::kSkeletal}, {&morphAndSprite, ModelControllerKind::kMorph},
        {&bonesOnly, ModelControllerKind::kNone},      {&negativeFrames, ModelControllerKind::kFrame},
    };
    for (const auto& test : cases)
    {
        ModelFileData read;
        ASSERT_TRUE(Read(WriteModelFile(*test.model), read));
        EXPECT_EQ(ChooseControllerKind(read), test.kind) << test.model->name;
    }
}

TEST(ModelFile, ComponentOffsetsFollowTheFormat)
{
    const ModelFileData fvf = MakeQuadModel(kTexture); // 0x112
    EXPECT_EQ(ModelComponentOffset(fvf, kMorphPosition), 0);
    EXPECT_EQ(ModelComponentOffset(fvf, kMorphNormal), 12);
    // -1 marks a component the format lacks. It must be tested before it is added to a vertex
    // address, as the winding test does.
    EXPECT_EQ(ModelComponentOffset(fvf, kMorphDiffuse), -1);
    EXPECT_EQ(ModelComponentOffset(fvf, kMorphTexCoord0), 24);
    EXPECT_EQ(ModelComponentOffset(fvf, kMorphTexCoord0 + 1), -1);
    const ModelFileData declared = MakeDeclarationModel();
    EXPECT_EQ(ModelComponentOffset(declared, kMorphPosition), 0);
    EXPECT_EQ(ModelComponentOffset(declared, kMorphNormal), -1);
    EXPECT_EQ(ModelComponentOffset(declared, kMorphDiffuse), 12);
    EXPECT_EQ(ModelComponentOffset(declared, kMorphTexCoord0), 20);
}

TEST(ModelFile, TheDataSetModelsRead)
{
    for (const char* name : {"quad", "box", "sprite", "morph", "skinned"})
    {
        const std::string path = std::string(MODEL_DATA_DIR) + "/" + name + ".model";
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in.good()) << path;
        // The extra parentheses around the first argument keep this from being parsed as a
        // function declaration.
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        ModelFileData model;
        ASSERT_TRUE(Read(bytes, model)) << path;
        EXPECT_EQ(model.name, name);
        ASSERT_FALSE(model.subMeshes.empty());
        EXPECT_EQ(TextureResourceName(model.subMeshes[0].textureNames.at(0)), "model_grid");
    }
}

// Front faces are clockwise as seen (the default culling drops the others),
// so in the left-handed frame the cross product of a triangle's edges points
// back at the viewer: along the normals of its vertices.
TEST(ModelFile, TheDataSetModelsWindWithTheirNormals)
{
    for (const char* name : {"quad", "box", "sprite", "morph", "skinned"})
    {
        SCOPED_TRACE(name);
        const std::string path = std::string(MODEL_DATA_DIR) + "/" + name + ".model";
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        ModelFileData model;
        ASSERT_TRUE(Read(bytes, model));
        const int32_t positionAt = ModelComponentOffset(model, kMorphPosition);
        const int32_t normalAt = ModelComponentOffset(model, kMorphNormal);
        ASSERT_GE(positionAt, 0);
        ASSERT_GE(normalAt, 0);
        auto vector = [&](uint16_t index, int32_t offset)
        {
            Vector3 v;
            // Copied because the vertices are plain bytes with no promised alignment for floats.
            // Vector3 has to be three floats without padding for this to work.
            std::memcpy(&v, model.vertices.data() + static_cast<size_t>(index) * model.vertexStride + offset,
                        sizeof(v));
            return v;
        };
        size_t triangles = 0;
        for (const ModelSubMeshRecord& subMesh : model.subMeshes)
        {
            for (uint32_t t = 0; t < subMesh.triangleCount; ++t)
            {
                const uint16_t* i = &model.indices[subMesh.startIndex + 3 * t];
                const Vector3 p0 = vector(i[0], positionAt);
                // For example, corners (0,0,0), (0,1,0) and (1,0,0) run clockwise for a viewer on
                // the negative z side. The edges (0,1,0) and (1,0,0) have the cross product
                // (0,0,-1), towards that viewer.
                const Vector3 facing = Cross(vector(i[1], positionAt) - p0, vector(i[2], positionAt) - p0);
                const Vector3 normal =
                    vector(i[0], normalAt) + vector(i[1], normalAt) + vector(i[2], normalAt);
                // Only the sign matters, so nothing is normalised. Zero fails too, which catches
                // triangles without area.
                ASSERT_GT(Dot(facing, normal), 0.0f)
                    << "triangle " << t << " from index " << subMesh.startIndex;
                ++triangles;
            }
        }
        // Keeps a model without triangles from passing with nothing checked.
        EXPECT_GT(triangles, 0u);
    }
}
