/*
 * Turns a model held in memory into one flat byte stream, and generates small shapes in that same
 * in-memory form. The generators build typed 32-byte vertices, pack them into the model's raw byte
 * array, add 16-bit indices and sub-mesh records, and set the bounds. FinishBounds reads the
 * packed bytes back, so it has to come after SetToolVertices. WithBlendData converts a finished
 * model to a wider vertex layout that carries skin weights. The functions share no state: they
 * work on the object passed in or return a new one.
 */
#include "tools/model_writer/model_file_writer.h"

#include <cmath>
#include <cstring>

#include "tools/model_writer/byte_writer.h"

namespace
{

// Recursive: a bone's children, with their count, sit between its skin index and its own
// transform. For root with one child tip the stream is 1, root, 0, 1, tip, 1, 0, tip's transform,
// root's transform. A reader has to recurse at the same point, and the zero count of a leaf ends
// the recursion.
void WriteBones(cByteWriter& out, const std::vector<ModelBone>& bones)
{
    out.U32(static_cast<uint32_t>(bones.size()));
    for (const ModelBone& bone : bones)
    {
        out.String(bone.name);
        out.U32(bone.skinIndex);
        WriteBones(out, bone.children);
        out.Vec3(bone.scale);
        out.Quat(bone.rotation);
        out.Vec3(bone.translation);
    }
}

// The map iterates in key order, so equal clip sets give the same bytes whatever order they were
// added in.
void WriteClips(cByteWriter& out, const std::map<std::string, ModelClip>& clips)
{
    out.U32(static_cast<uint32_t>(clips.size()));
    for (const auto& [key, clip] : clips)
    {
        out.String(key);
        out.F32(clip.start);
        out.F32(clip.end);
        out.F32(clip.duration);
        out.U8(clip.flags);
    }
}

void WriteVectors(cByteWriter& out, const std::vector<Vector3>& list)
{
    out.U32(static_cast<uint32_t>(list.size()));
    for (const Vector3& v : list)
    {
        out.Vec3(v);
    }
}

void WriteFloats(cByteWriter& out, const std::vector<float>& list)
{
    out.U32(static_cast<uint32_t>(list.size()));
    for (float value : list)
    {
        out.F32(value);
    }
}

// Two triangles sharing the edge between corners 1 and 2. With first = 4 the indices added are 4,
// 5, 6, 6, 5, 7. The sum is cut to 16 bits, so first + 3 must not exceed 65535.
void AddQuadIndices(std::vector<uint16_t>& indices, uint16_t first)
{
    const uint16_t quad[6] = {0, 1, 2, 2, 1, 3};
    for (uint16_t i : quad)
    {
        indices.push_back(static_cast<uint16_t>(first + i));
    }
}

// startIndex is a position in the index list, not a vertex number or a triangle number. The
// groups, values and matrices of the record stay as default construction leaves them.
ModelSubMeshRecord SubMesh(uint32_t startIndex, uint32_t triangles, const std::string& textureName)
{
    ModelSubMeshRecord record;
    record.startIndex = startIndex;
    record.triangleCount = triangles;
    record.textureNames.push_back(textureName);
    return record;
}

// Decodes the raw vertex bytes as tool vertices, so the model must still have that layout here.
// Both boxes get the same value, but WriteModelFile stores readBounds alone; a caller that widens
// one afterwards has to copy it to the other.
void FinishBounds(ModelFileData& model)
{
    BoundingBox box;
    for (const ModelToolVertex& vertex : GetToolVertices(model))
    {
        box.AddPoint(vertex.position);
    }
    model.readBounds = box;
    model.bounds = box;
}

// Corners of the unit quad, in the order the quad indices expect:
// top-left, top-right, bottom-left, bottom-right, seen from -Z.
std::vector<ModelToolVertex> QuadVertices(float uScale, float vScale)
{
    std::vector<ModelToolVertex> vertices(4);
    const float xs[4] = {-0.5f, 0.5f, -0.5f, 0.5f};
    const float ys[4] = {0.5f, 0.5f, -0.5f, -0.5f};
    for (int i = 0; i < 4; ++i)
    {
        vertices[i].position = Vector3(xs[i], ys[i], 0.0f);
        vertices[i].normal = Vector3(0.0f, 0.0f, -1.0f);
        // Texture v runs downwards while y runs upwards, hence the opposite signs. With uScale
        // 0.25 the left corners get u = 0 and the right ones 0.25.
        vertices[i].u = (xs[i] + 0.5f) * uScale;
        vertices[i].v = (0.5f - ys[i]) * vScale;
    }
    return vertices;
}

// A quaternion holds the sine and cosine of half the angle: a quarter turn gives z and w of about
// 0.7071 each.
Quaternion RotationZ(float angle)
{
    return Quaternion(0.0f, 0.0f, std::sin(angle * 0.5f), std::cos(angle * 0.5f));
}

} // namespace

// The format has no tags or offsets, so a reader must consume the fields in exactly this order,
// and moving or adding one changes the format. Variable-length parts start with a 32-bit count.
// The vertex count, the vertex stride and the bounds member are not written.
std::vector<uint8_t> WriteModelFile(const ModelFileData& model)
{
    cByteWriter out;
    out.Vec3(model.readBounds.min);
    out.Vec3(model.readBounds.max);
    out.String(model.name);
    out.I32(model.fvf);
    // The declaration is present or absent depending on the fvf value just written, so a reader
    // has to test that value before it goes on.
    if (model.fvf == kModelDeclarationFvf)
    {
        out.U32(static_cast<uint32_t>(model.declaration.size()));
        for (const ModelVertexElement& element : model.declaration)
        {
            out.U16(element.stream);
            out.U16(element.offset);
            out.U8(element.type);
            out.U8(element.method);
            out.U8(element.usage);
            out.U8(element.usageIndex);
        }
    }
    // This count is in bytes, not vertices: the unit quad writes 4 * 32 = 128. The index count
    // below is in indices, so the same quad writes 6 there.
    out.U32(static_cast<uint32_t>(model.vertices.size()));
    out.Bytes(model.vertices.data(), model.vertices.size());
    out.U32(static_cast<uint32_t>(model.indices.size()));
    for (uint16_t index : model.indices)
    {
        out.U16(index);
    }

    out.U32(static_cast<uint32_t>(model.subMeshes.size()));
    for (const ModelSubMeshRecord& record : model.subMeshes)
    {
        out.U32(record.startIndex);
        out.U32(record.triangleCount);
        out.U32(static_cast<uint32_t>(record.groups.size()));
        for (const ModelSubMeshGroup& group : record.groups)
        {
            // Each list carries its own count, but the number of lists in a group is not written,
            // so a reader has to know it beforehand.
            for (const std::vector<ModelVectorEntry>& list : group.lists)
            {
                out.U32(static_cast<uint32_t>(list.size()));
                for (const ModelVectorEntry& entry : list)
                {
                    out.Vec3(entry.vector);
                    out.F32(entry.value);
                }
            }
        }
        out.U32(static_cast<uint32_t>(record.values.size()));
        for (uint32_t value : record.values)
        {
            out.U32(value);
        }
        out.U32(static_cast<uint32_t>(record.matrices.size()));
        for (const Matrix4& matrix : record.matrices)
        {
            out.Matrix43(matrix);
        }
        out.U32(static_cast<uint32_t>(record.textureNames.size()));
        for (const std::string& name : record.textureNames)
        {
            out.String(name);
        }
    }

    out.U32(static_cast<uint32_t>(model.skinNames.size()));
    for (const std::string& name : model.skinNames)
    {
        out.String(name);
    }
    out.U32(static_cast<uint32_t>(model.skins.size()));
    for (const ModelSkin& skin : model.skins)
    {
        out.String(skin.boneName);
        out.U32(static_cast<uint32_t>(skin.influences.size()));
        for (const ModelInfluence& influence : skin.influences)
        {
            out.U32(influence.vertexIndex);
            out.F32(influence.weight);
        }
        out.Matrix43(skin.offsetMatrix);
    }
    WriteBones(out, model.boneTree);

    out.U32(static_cast<uint32_t>(model.skeletalClips.size()));
    for (const auto& [key, clip] : model.skeletalClips)
    {
        out.String(key);
        out.String(clip.name);
        out.F32(clip.startTime);
        out.F32(clip.endTime);
    }
    // The key times are written once for all bone tracks. Each track then stores its scale,
    // rotation and translation keys as three separately counted lists.
    WriteFloats(out, model.skeletalKeyTimes);
    out.U32(static_cast<uint32_t>(model.boneTracks.size()));
    for (const ModelBoneTrack& track : model.boneTracks)
    {
        out.String(track.boneName);
        WriteVectors(out, track.scaleKeys);
        out.U32(static_cast<uint32_t>(track.rotationKeys.size()));
        for (const Quaternion& key : track.rotationKeys)
        {
            out.Quat(key);
        }
        WriteVectors(out, track.translationKeys);
    }

    out.U32(static_cast<uint32_t>(model.morphStreams.size()));
    for (const MorphStream& stream : model.morphStreams)
    {
        out.U32(stream.component);
        out.U32(static_cast<uint32_t>(stream.frames.size()));
        for (const std::vector<Vector3>& frame : stream.frames)
        {
            WriteVectors(out, frame);
        }
    }
    WriteFloats(out, model.morphKeyTimes);
    WriteClips(out, model.morphClips);

    // Written for every model, with or without sprite clips, so the fields after the morph clips
    // stay at a fixed place in the sequence.
    out.F32(model.spriteSheet.frameWidth);
    out.F32(model.spriteSheet.frameHeight);
    out.I32(model.spriteSheet.frameCount);
    out.I32(model.spriteSheet.columns);
    WriteClips(out, model.spriteClips);
    return out.bytes;
}

// Replaces whatever layout the model had: the old declaration is dropped along with the old bytes,
// and fvf, stride and count are set together so that they agree. Indices, sub-meshes and bounds
// are left alone.
void SetToolVertices(ModelFileData& model, const std::vector<ModelToolVertex>& vertices)
{
    // The vertices are copied as one block, so the struct must be exactly its eight floats with no
    // padding.
    static_assert(sizeof(ModelToolVertex) == 32);
    model.fvf = kModelToolFvf;
    model.declaration.clear();
    model.vertexStride = sizeof(ModelToolVertex);
    model.vertexCount = static_cast<uint32_t>(vertices.size());
    model.vertices.resize(vertices.size() * sizeof(ModelToolVertex));
    // An empty vector may return a null data pointer, which memcpy does not accept even for zero
    // bytes.
    if (!vertices.empty())
    {
        std::memcpy(model.vertices.data(), vertices.data(), model.vertices.size());
    }
}

// The count comes from the byte size, not from vertexCount, and a trailing partial vertex is
// dropped. fvf is not checked here, so the caller must know that the bytes have the tool layout.
std::vector<ModelToolVertex> GetToolVertices(const ModelFileData& model)
{
    std::vector<ModelToolVertex> vertices(model.vertices.size() / sizeof(ModelToolVertex));
    if (!vertices.empty())
    {
        std::memcpy(vertices.data(), model.vertices.data(), vertices.size() * sizeof(ModelToolVertex));
    }
    return vertices;
}

ModelFileData MakeQuadModel(const std::string& textureName)
{
    ModelFileData model;
    model.name = "quad";
    SetToolVertices(model, QuadVertices(1.0f, 1.0f));
    AddQuadIndices(model.indices, 0);
    model.subMeshes.push_back(SubMesh(0, 2, textureName));
    FinishBounds(model);
    return model;
}

ModelFileData MakePanelModel(const std::string& name, float width, float height, float uCell, float vCell,
                             const std::string& textureName, float uFirst, float vFirst, bool fromLeft)
{
    ModelFileData model;
    model.name = name;
    // With width 100 and fromLeft, x runs from 0 to 100 instead of -50 to 50.
    const float shift = fromLeft ? 0.5f * width : 0.0f;
    // Top-left, top-right, bottom-left, bottom-right, wound as the unit quad.
    const float xs[4] = {-0.5f, 0.5f, -0.5f, 0.5f};
    const float ys[4] = {0.5f, 0.5f, -0.5f, -0.5f};
    std::vector<ModelToolVertex> vertices(4);
    for (int i = 0; i < 4; ++i)
    {
        vertices[i].position = Vector3(xs[i] * width + shift, ys[i] * height, 0.0f);
        vertices[i].normal = Vector3(0.0f, 0.0f, -1.0f);
        // With uFirst 0.5 and uCell 0.25 the quad spans u 0.5 to 0.75.
        vertices[i].u = uFirst + (xs[i] + 0.5f) * uCell;
        vertices[i].v = vFirst + (0.5f - ys[i]) * vCell;
    }
    SetToolVertices(model, vertices);
    model.indices = {0, 1, 2, 2, 1, 3};
    model.subMeshes.push_back(SubMesh(0, 2, textureName));
    // Built by hand because FinishBounds would give this flat quad a box without depth. It has to
    // include the same shift as the vertices.
    BoundingBox box;
    box.AddPoint(Vector3(-0.5f * width + shift, -0.5f * height, -1.0f));
    box.AddPoint(Vector3(0.5f * width + shift, 0.5f * height, 1.0f));
    model.readBounds = box;
    model.bounds = box;
    return model;
}

ModelFileData MakeCursorModel(const std::string& textureName)
{
    ModelFileData model;
    model.name = "cursor";
    // A head and a tail, wound as the quad is, in pixels of the GUI screen.
    const float corners[7][2] = {{0, 0}, {15, -15}, {0, -21}, {4, -16}, {8, -14}, {12, -26}, {8, -28}};
    std::vector<ModelToolVertex> vertices(7);
    for (int i = 0; i < 7; ++i)
    {
        vertices[i].position = Vector3(corners[i][0], corners[i][1], 0.0f);
        vertices[i].normal = Vector3(0.0f, 0.0f, -1.0f);
        // One texel per unit on a 16 x 32 image, with v negated because the shape extends towards
        // -y. The corner (8, -28) maps to (0.5, 0.875).
        vertices[i].u = corners[i][0] / 16.0f;
        vertices[i].v = -corners[i][1] / 32.0f;
    }
    SetToolVertices(model, vertices);
    // The first triangle is the head; the other two split the tail, corners 3 to 6, along its
    // diagonal from 3 to 5.
    model.indices = {0, 1, 2, 3, 4, 5, 3, 5, 6};
    model.subMeshes.push_back(SubMesh(0, 3, textureName));
    FinishBounds(model);
    return model;
}

ModelFileData MakeDemolishCursorModel(const std::string& textureName)
{
    ModelFileData model;
    model.name = "cur_demolish";
    // Two bars of 6 pixels' width, corner to corner.
    const float corners[8][2] = {{0, -4}, {4, 0},   {32, -28}, {28, -32},
                                 {28, 0}, {32, -4}, {4, -32},  {0, -28}};
    std::vector<ModelToolVertex> vertices(8);
    for (int i = 0; i < 8; ++i)
    {
        vertices[i].position = Vector3(corners[i][0], corners[i][1], 0.0f);
        vertices[i].normal = Vector3(0.0f, 0.0f, -1.0f);
        vertices[i].u = corners[i][0] / 32.0f;
        vertices[i].v = -corners[i][1] / 32.0f;
    }
    SetToolVertices(model, vertices);
    // Each bar lists its corners around the outline, not row by row as the unit quad does, so it
    // is split as a fan from its first corner. AddQuadIndices would join the wrong corners here.
    model.indices = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    model.subMeshes.push_back(SubMesh(0, 4, textureName));
    FinishBounds(model);
    return model;
}

// Every face has its own four vertices, 24 in all, because corners shared between faces would need
// different normals.
ModelFileData MakeBoxModel(const Vector3& size, const std::string& textureName)
{
    ModelFileData model;
    model.name = "box";
    std::vector<ModelToolVertex> vertices;
    const Vector3 half = size * 0.5f;
    // Per face: the normal axis and sign, then two in-plane axes.
    for (int axis = 0; axis < 3; ++axis)
    {
        for (float sign : {-1.0f, 1.0f})
        {
            const int a = (axis + 1) % 3;
            const int b = (axis + 2) % 3;
            const uint16_t first = static_cast<uint16_t>(vertices.size());
            for (int corner = 0; corner < 4; ++corner)
            {
                float p[3] = {0, 0, 0};
                const float h[3] = {half.x, half.y, half.z};
                p[axis] = sign * h[axis];
                // Bit 0 of the corner number selects the side along a, and bit 1 the side along b,
                // with b descending. That is the unit quad's corner order, so its index pattern
                // can be reused.
                p[a] = ((corner & 1) != 0 ? 1.0f : -1.0f) * h[a];
                p[b] = ((corner & 2) != 0 ? -1.0f : 1.0f) * h[b];
                float n[3] = {0, 0, 0};
                n[axis] = sign;
                ModelToolVertex vertex;
                vertex.position = Vector3(p[0], p[1], p[2]);
                vertex.normal = Vector3(n[0], n[1], n[2]);
                vertex.u = (corner & 1) != 0 ? 1.0f : 0.0f;
                vertex.v = (corner & 2) != 0 ? 1.0f : 0.0f;
                vertices.push_back(vertex);
            }
            // Front faces are clockwise as seen from outside: the edges'
            // cross product points along the outward normal.
            const Vector3 edge1 = vertices[first + 1u].position - vertices[first].position;
            const Vector3 edge2 = vertices[first + 2u].position - vertices[first].position;
            // The in-plane axes are the same for both signs, so one of the two faces comes out
            // mirrored. For axis 0 the edges run along +y and -z, whose cross product points to
            // -x: the face with sign -1 keeps the quad pattern and the one with sign +1 needs the
            // reversed one.
            if (Dot(Cross(edge1, edge2), vertices[first].normal) > 0.0f)
            {
                AddQuadIndices(model.indices, first);
            }
            else
            {
                const uint16_t quad[6] = {0, 2, 1, 1, 2, 3};
                for (uint16_t i : quad)
                {
                    model.indices.push_back(static_cast<uint16_t>(first + i));
                }
            }
        }
        // Both faces of an axis are finished by now: two faces of 6 indices are 12 indices or 4
        // triangles, so the sub-meshes start at 0, 12 and 24.
        model.subMeshes.push_back(SubMesh(static_cast<uint32_t>(axis * 12), 4, textureName));
    }
    SetToolVertices(model, vertices);
    FinishBounds(model);
    return model;
}

ModelFileData MakeSpriteModel(const std::string& textureName, int32_t columns, int32_t rows)
{
    ModelFileData model;
    model.name = "sprite";
    // Both counts must be at least 1, since they are divisors. A sheet of 4 x 2 gives frames of
    // 0.25 x 0.5, and the vertices cover just the first of them.
    const float frameWidth = 1.0f / static_cast<float>(columns);
    const float frameHeight = 1.0f / static_cast<float>(rows);
    SetToolVertices(model, QuadVertices(frameWidth, frameHeight));
    AddQuadIndices(model.indices, 0);
    model.subMeshes.push_back(SubMesh(0, 2, textureName));
    model.spriteSheet = SpriteSheet{frameWidth, frameHeight, columns * rows, columns};
    // Frames count from 0, so the 8 frames of a 4 x 2 sheet end at 7.
    const float last = static_cast<float>(columns * rows - 1);
    model.spriteClips["play"] = ModelClip{0.0f, last, 1.0f, kClipLoop};
    model.spriteClips["once"] = ModelClip{0.0f, last, 1.0f, 0};
    FinishBounds(model);
    return model;
}

// Each frame stores complete positions, not offsets from the base shape, in the same order as the
// vertices. The number of frames has to match the number of key times.
ModelFileData MakeMorphModel(const std::string& textureName)
{
    ModelFileData model = MakeQuadModel(textureName);
    model.name = "morph";
    const std::vector<ModelToolVertex> vertices = GetToolVertices(model);
    MorphStream stream;
    stream.component = kMorphPosition;
    for (float lift : {0.0f, 0.5f, 0.0f})
    {
        std::vector<Vector3> frame;
        for (const ModelToolVertex& vertex : vertices)
        {
            Vector3 p = vertex.position;
            // Just the two top corners move, towards -z, and the last frame returns them to the
            // start so that the looping clip closes without a jump.
            if (p.y > 0.0f)
            {
                p.z -= lift;
            }
            frame.push_back(p);
        }
        stream.frames.push_back(frame);
    }
    model.morphStreams.push_back(stream);
    model.morphKeyTimes = {0.0f, 0.5f, 1.0f};
    model.morphClips["wave"] = ModelClip{0.0f, 1.0f, 1.0f, kClipLoop};
    model.morphClips["step"] = ModelClip{0.0f, 1.0f, 1.0f, kClipLoop | kClipStep};
    // The quad's own bounds were taken from the flat shape, so they are extended here to the
    // furthest lift of 0.5.
    model.readBounds.min.z = -0.5f;
    model.bounds = model.readBounds;
    return model;
}

// Builds the mesh and the skin influences in one pass, then the bones, then the animation. Indices
// are 16 bits wide, so rings * segments must not exceed 65536.
ModelFileData MakeSkinnedModel(const std::string& textureName, uint32_t rings, uint32_t segments)
{
    ModelFileData model;
    model.name = "skinned";
    const float height = 2.0f;
    const float radius = 0.25f;
    const float half = height * 0.5f;
    std::vector<ModelToolVertex> vertices;
    ModelSkin rootSkin;
    rootSkin.boneName = "root";
    ModelSkin tipSkin;
    tipSkin.boneName = "tip";
    // Moves mesh space into the tip bone's space. It undoes the bone's rest translation of +half
    // set below, so the unbent pose leaves the vertices where they are; the two must change
    // together.
    tipSkin.offsetMatrix.SetTranslation(Vector3(0.0f, -half, 0.0f));
    const float pi = 3.14159265f;
    for (uint32_t ring = 0; ring < rings; ++ring)
    {
        // A single ring would otherwise divide zero by zero.
        const float t = rings > 1 ? static_cast<float>(ring) / static_cast<float>(rings - 1) : 0.0f;
        const float y = t * height;
        // The tip bone takes over between 30 % and 70 % of the height.
        float tip = (t - 0.3f) / 0.4f;
        tip = tip < 0.0f ? 0.0f : (tip > 1.0f ? 1.0f : tip);
        // Smooths the ramp so the weight starts and ends with zero slope. At t = 0.4 the linear
        // value 0.25 becomes 0.0625 * 2.5 = 0.15625, leaving 0.84375 for the root.
        tip = tip * tip * (3.0f - 2.0f * tip);
        for (uint32_t segment = 0; segment < segments; ++segment)
        {
            const float angle = 2.0f * pi * static_cast<float>(segment) / static_cast<float>(segments);
            ModelToolVertex vertex;
            vertex.normal = Vector3(std::cos(angle), 0.0f, std::sin(angle));
            vertex.position = Vector3(radius * vertex.normal.x, y, radius * vertex.normal.z);
            vertex.u = static_cast<float>(segment) / static_cast<float>(segments);
            vertex.v = t;
            const uint32_t index = static_cast<uint32_t>(vertices.size());
            vertices.push_back(vertex);
            // The two weights add up to 1, and a zero weight is not stored. Vertices below the
            // blend zone therefore appear in the root skin alone, and those above it in the tip
            // skin alone.
            if (tip < 1.0f)
            {
                rootSkin.influences.push_back(ModelInfluence{index, 1.0f - tip});
            }
            if (tip > 0.0f)
            {
                tipSkin.influences.push_back(ModelInfluence{index, tip});
            }
        }
    }
    // Written as ring + 1 < rings because rings - 1 would wrap round for zero rings.
    for (uint32_t ring = 0; ring + 1 < rings; ++ring)
    {
        for (uint32_t segment = 0; segment < segments; ++segment)
        {
            // The last segment joins back to the first, which closes the tube without a second
            // column of vertices.
            const uint32_t next = (segment + 1) % segments;
            const uint16_t a = static_cast<uint16_t>(ring * segments + segment);
            const uint16_t b = static_cast<uint16_t>(ring * segments + next);
            const uint16_t c = static_cast<uint16_t>((ring + 1) * segments + segment);
            const uint16_t d = static_cast<uint16_t>((ring + 1) * segments + next);
            // a and b lie on the lower ring, c and d above them. This order makes both triangles
            // face outwards by the same cross product rule as the box.
            for (uint16_t i : {a, c, b, b, c, d})
            {
                model.indices.push_back(i);
            }
        }
    }
    SetToolVertices(model, vertices);
    model.subMeshes.push_back(SubMesh(0, static_cast<uint32_t>(model.indices.size() / 3), textureName));

    model.skinNames = {"root", "tip"};
    // The order matters: skinIndex in the bones below is a position in this list, and
    // WithBlendData writes the same positions into the vertices.
    model.skins = {rootSkin, tipSkin};
    ModelBone root;
    root.name = "root";
    root.skinIndex = 0;
    ModelBone tipBone;
    tipBone.name = "tip";
    tipBone.skinIndex = 1;
    tipBone.translation = Vector3(0.0f, half, 0.0f);
    // Children are stored by value, so the tip has to be complete before it is added, and the root
    // before it goes into the tree.
    root.children.push_back(tipBone);
    model.boneTree.push_back(root);

    model.skeletalKeyTimes = {0.0f, 1.0f, 2.0f, 3.0f};
    ModelBoneTrack rootTrack;
    rootTrack.boneName = "root";
    ModelBoneTrack tipTrack;
    tipTrack.boneName = "tip";
    // One angle per key time: 0, 45 and 90 degrees, then straight again. A key added here needs a
    // time in skeletalKeyTimes too.
    const float bends[4] = {0.0f, pi / 4.0f, pi / 2.0f, 0.0f};
    for (float bend : bends)
    {
        rootTrack.scaleKeys.push_back(Vector3(1.0f, 1.0f, 1.0f));
        rootTrack.rotationKeys.push_back(Quaternion());
        rootTrack.translationKeys.push_back(Vector3());
        tipTrack.scaleKeys.push_back(Vector3(1.0f, 1.0f, 1.0f));
        tipTrack.rotationKeys.push_back(RotationZ(bend));
        // Repeats the bone's rest translation in every key, so the joint stays at mid-height while
        // it turns.
        tipTrack.translationKeys.push_back(Vector3(0.0f, half, 0.0f));
    }
    model.boneTracks = {rootTrack, tipTrack};
    model.skeletalClips["bend"] = SkeletalClip{"bend", 0.0f, 2.0f};
    model.skeletalClips["rest"] = SkeletalClip{"rest", 2.0f, 3.0f};

    // Measures the straight tube; the widening below has to follow, because this call overwrites
    // both boxes.
    FinishBounds(model);
    // Room for the bent tip.
    model.readBounds.min.x -= height;
    model.readBounds.max.x += height;
    model.bounds = model.readBounds;
    return model;
}

// Works on a copy, so the skins, bones and clips stay in the result beside the per-vertex data.
// The vertex order does not change, which keeps the indices, the vertex count and the influences
// valid.
ModelFileData WithBlendData(const ModelFileData& model)
{
    if (model.fvf != kModelToolFvf)
    {
        return model;
    }
    struct BlendVertex
    {
        float position[3];
        float weights[3];
        uint8_t indices[4];
        float normal[3];
        float uv[2];
    };
    static_assert(sizeof(BlendVertex) == 48);
    const std::vector<ModelToolVertex> vertices = GetToolVertices(model);
    std::vector<BlendVertex> blended(vertices.size());
    // Number of blend slots already filled for each vertex.
    std::vector<uint32_t> used(vertices.size(), 0);
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        const ModelToolVertex& in = vertices[i];
        BlendVertex& out = blended[i];
        // Unfilled slots must read as weight 0 and index 0, and so must the fourth index byte,
        // which has no weight of its own.
        std::memset(&out, 0, sizeof(out));
        out.position[0] = in.position.x;
        out.position[1] = in.position.y;
        out.position[2] = in.position.z;
        out.normal[0] = in.normal.x;
        out.normal[1] = in.normal.y;
        out.normal[2] = in.normal.z;
        out.uv[0] = in.u;
        out.uv[1] = in.v;
    }
    // Blend indices are single bytes, so skins from number 256 on cannot be referred to and are
    // passed over.
    for (size_t skin = 0; skin < model.skins.size() && skin < 256; ++skin)
    {
        for (const ModelInfluence& influence : model.skins[skin].influences)
        {
            // The first three influences in skin order win, not the three heaviest, and the kept
            // weights are not rescaled. A vertex halfway up the tube gets weights 0.5, 0.5, 0 and
            // indices 0, 1, 0, 0.
            if (influence.vertexIndex >= blended.size() || used[influence.vertexIndex] >= 3)
            {
                continue;
            }
            const uint32_t slot = used[influence.vertexIndex]++;
            blended[influence.vertexIndex].weights[slot] = influence.weight;
            blended[influence.vertexIndex].indices[slot] = static_cast<uint8_t>(skin);
        }
    }
    // Declaration types and usages as Direct3D numbers them.
    constexpr uint8_t kFloat2 = 1, kFloat3 = 2, kUByte4 = 5;
    constexpr uint8_t kPosition = 0, kBlendWeight = 1, kBlendIndices = 2, kNormal = 3, kTexCoord = 5;
    ModelFileData result = model;
    result.fvf = kModelDeclarationFvf;
    // The second number of each entry is the byte offset in BlendVertex: 12 bytes of position, 12
    // of weights, 4 of indices and 12 of normal put the texture coordinates at 40. The struct and
    // this table have to change together.
    result.declaration = {
        {0, 0, kFloat3, 0, kPosition, 0},      {0, 12, kFloat3, 0, kBlendWeight, 0},
        {0, 24, kUByte4, 0, kBlendIndices, 0}, {0, 28, kFloat3, 0, kNormal, 0},
        {0, 40, kFloat2, 0, kTexCoord, 0},
    };
    result.vertexStride = sizeof(BlendVertex);
    result.vertices.resize(blended.size() * sizeof(BlendVertex));
    if (!blended.empty())
    {
        std::memcpy(result.vertices.data(), blended.data(), result.vertices.size());
    }
    return result;
}
