/*
 * Merges a sorted list of objects into one vertex and one index buffer, working on copies in main
 * memory. Init fixes the vertex format, texture and buffer sizes and must come before Build. Build
 * walks the list, rewrites the vertex parts that changed, rebases the indices and uploads the
 * copies when something differs; objects it cannot merge go to the caller's leftovers. Draw then
 * submits the merged result with lighting off.
 */
#include "engine/source/render_objects/target_object_batch.h"

#include <cstring>

#include "engine/source/directx/device/device_block.h"
#include "engine/source/directx/device/directx_graphics.h"
#include "engine/source/directx/geometry/anim_controller.h"
#include "engine/source/directx/geometry/geometry.h"
#include "engine/source/directx/geometry/model_data.h"
#include "engine/source/directx/node/graphic_node.h"
#include "engine/source/math/packed_color.h"

namespace
{

constexpr int32_t kAbsent = -1;

// Where each part of a vertex lies; kAbsent when it has none.
struct VertexParts
{
    int32_t position = kAbsent;
    int32_t normal = kAbsent;
    int32_t diffuse = kAbsent;
    int32_t texture = kAbsent;
};

// Finds the byte offsets of the parts the batch can copy. A format of -1 means the layout is
// described by a vertex declaration; otherwise it is read from the flexible vertex format bits. A
// part that is not found stays kAbsent, and callers must test for that before using an offset.
VertexParts PartsOf(const cVertexBuffer& buffer)
{
    VertexParts parts;
    if (buffer.format == -1)
    {
        if (!buffer.declaration)
        {
            return parts;
        }
        for (const gfx::VertexElement& element : buffer.declaration->Elements())
        {
            // Stream 0xFF marks the end of a Direct3D vertex declaration, so nothing from here on
            // is a real element.
            if (element.stream == 0xFF)
            {
                break;
            }
            const int32_t offset = static_cast<int32_t>(element.offset);
            if (element.usage == gfx::kUsagePosition && element.usageIndex == 0)
            {
                parts.position = offset;
            }
            else if (element.usage == gfx::kUsageNormal && element.usageIndex == 0)
            {
                parts.normal = offset;
            }
            else if (element.usage == gfx::kUsageColor && element.usageIndex == 0)
            {
                parts.diffuse = offset;
            }
            else if (element.usage == gfx::kUsageTexCoord && element.usageIndex == 0)
            {
                parts.texture = offset;
            }
        }
        return parts;
    }
    const uint32_t fvf = static_cast<uint32_t>(buffer.format);
    if ((fvf & gfx::kFvfPositionMask) != 0)
    {
        parts.position = static_cast<int32_t>(buffer.GetElementOffset(gfx::kFvfXyz));
    }
    if ((fvf & gfx::kFvfNormal) != 0)
    {
        parts.normal = static_cast<int32_t>(buffer.GetElementOffset(gfx::kFvfNormal));
    }
    if ((fvf & gfx::kFvfDiffuse) != 0)
    {
        parts.diffuse = static_cast<int32_t>(buffer.GetElementOffset(gfx::kFvfDiffuse));
    }
    if (((fvf & gfx::kFvfTexCountMask) >> gfx::kFvfTexCountShift) != 0)
    {
        parts.texture = static_cast<int32_t>(buffer.GetElementOffset(gfx::kFvfTex1));
    }
    return parts;
}

Vector3 ReadVector(const uint8_t* vertex, int32_t offset)
{
    float values[3];
    std::memcpy(values, vertex + offset, sizeof(values));
    return Vector3(values[0], values[1], values[2]);
}

void WriteFloats(uint8_t* vertex, int32_t offset, const float* values, size_t count)
{
    std::memcpy(vertex + offset, values, count * sizeof(float));
}

// Multiplies a row vector by the matrix, with the translation in the fourth row. Under a move by
// (10, 0, 0) the point (1, 2, 3) becomes (11, 2, 3), while a normal, passed with translate false,
// keeps its direction. The result is not normalised.
Vector3 TransformPoint(const Matrix4& m, const Vector3& p, bool translate)
{
    const float w = translate ? 1.0f : 0.0f;
    return Vector3(p.x * m._11 + p.y * m._21 + p.z * m._31 + w * m._41,
                   p.x * m._12 + p.y * m._22 + p.z * m._32 + w * m._42,
                   p.x * m._13 + p.y * m._23 + p.z * m._33 + w * m._43);
}

uint32_t PackArgbColor(const ObjectColor& color)
{
    return PackColor(color.alpha, color.red, color.green, color.blue);
}

} // namespace

cDirectXTexture* cTargetObjectBatch::BatchTexture() const
{
    return texture ? texture->GetTexture() : nullptr;
}

void cTargetObjectBatch::Init(int32_t vertexFormat, const char* textureName)
{
    effect.Set("default_color");
    texture.Set(textureName != nullptr ? textureName : "");
    // The format comes first because the size of the vertex copy depends on the stride; at 24
    // bytes a vertex, 30000 vertices take 720000 bytes.
    vertexBuffer.SetFormat(vertexFormat, nullptr, 0);
    vertexBuffer.Reserve(kCapacity);
    indexBuffer.Reserve(kCapacity);
    vertices.assign(static_cast<size_t>(kCapacity) * vertexBuffer.stride, 0);
    indices.assign(kCapacity, 0);
    // With the history empty, the next Build treats each merged object as new and writes all its
    // parts.
    lastSeen.clear();
    lastBase.clear();
    lastCount.clear();
}

void cTargetObjectBatch::Build(const RenderList& objects, RenderList& leftovers)
{
    const VertexParts target = PartsOf(vertexBuffer);
    const uint32_t stride = vertexBuffer.stride;
    cDirectXTexture* batchTexture = BatchTexture();
    uint32_t baseVertex = 0;
    uint32_t mergedIndices = 0;
    // Counts merged objects only, so a leftover or skipped object does not shift the history
    // places of those after it.
    size_t position = 0;
    bool changed = false;
    for (const RenderEntry& entry : objects)
    {
        cGameObject* object = entry.object;
        // Unlike collecting, the batch keeps an object at exactly the minimum.
        if (object->transform.effectiveColor.alpha < cGameObject::kMinimumAlpha)
        {
            // A nearly transparent object is dropped altogether: it is neither merged nor handed
            // back as a leftover.
            continue;
        }
        cGeometry* geometry = object->graphicNode != nullptr ? object->graphicNode->GetMesh() : nullptr;
        cVertexBuffer* source = geometry != nullptr ? geometry->currentVertexBuffer : nullptr;
        // Merging needs a loaded model, both buffers and the batch's texture on the first submesh;
        // that submesh alone decides for the whole mesh.
        if (geometry == nullptr || geometry->GetModelData() == nullptr || geometry->subMeshes.empty() ||
            source == nullptr || geometry->indexBuffer == nullptr ||
            geometry->subMeshes.front().GetTexture(0) != batchTexture)
        {
            leftovers.push_back(entry);
            continue;
        }
        const uint32_t count = source->count;
        const uint32_t sourceIndices = geometry->indexBuffer->count;
        // Checked before anything is written, so an object is merged whole or not at all. With
        // 29900 vertices in place, one of 200 is left over, yet a later one of 50 still fits.
        if (baseVertex + count > kCapacity || mergedIndices + sourceIndices > kCapacity || stride == 0)
        {
            leftovers.push_back(entry);
            continue;
        }
        const auto* sourceBytes = static_cast<const uint8_t*>(geometry->LockVertices());
        const auto* sourceIndexData = static_cast<const uint16_t*>(geometry->LockIndices());
        if (sourceBytes == nullptr || sourceIndexData == nullptr)
        {
            // Either lock may have failed, so both are released before the object is handed back.
            geometry->UnlockVertices();
            geometry->UnlockIndices();
            leftovers.push_back(entry);
            continue;
        }
        // The history grows on demand. Suppose two objects of 4 vertices start at 0 and 4: if the
        // first grows to 6, the second now starts at 6, differs from its recorded base and is
        // rewritten in full.
        if (position >= lastSeen.size())
        {
            lastSeen.resize(position + 1, nullptr);
            lastBase.resize(position + 1, 0);
            lastCount.resize(position + 1, 0);
        }
        // Another object in this place, or this one moved along the buffer
        // (an earlier one changed its vertex count) or resized: all of it
        // is written again.
        const bool other =
            lastSeen[position] != object || lastBase[position] != baseVertex || lastCount[position] != count;
        lastSeen[position] = object;
        lastBase[position] = baseVertex;
        lastCount[position] = count;
        const uint8_t flags = geometry->changeFlags;
        // A changed world transform affects positions and normals alike, while texture coordinates
        // and colours have their own triggers, so a moving object does not cause those to be
        // copied again.
        const bool positions = other || object->transform.worldChanged || (flags & 1) != 0;
        const bool normals = other || object->transform.worldChanged || (flags & 2) != 0;
        const bool coordinates = other || (flags & 4) != 0;
        const bool colours = other || object->transform.colorChanged;
        if (positions || normals || coordinates || colours)
        {
            changed = true;
            const VertexParts from = PartsOf(*source);
            // Takes a vertex from the object's space to the world and then into the batch owner's
            // space; the owner's world transform is applied again at draw time.
            const Matrix4 toBatch = object->transform.world * inverseWorld;
            float offsetU = 0.0f;
            float offsetV = 0.0f;
            cAnimController* controller = geometry->GetController();
            // The texture offset is baked into the coordinates for frame animation, because one
            // draw call cannot carry a separate offset per object.
            if (controller != nullptr && controller->IsFrameAnimation())
            {
                offsetU = geometry->subMeshes.front().offsetU;
                offsetV = geometry->subMeshes.front().offsetV;
            }
            const uint32_t colour = PackArgbColor(object->transform.effectiveColor);
            for (uint32_t v = 0; v < count; ++v)
            {
                const uint8_t* in = sourceBytes + static_cast<size_t>(v) * source->stride;
                uint8_t* out = vertices.data() + static_cast<size_t>(baseVertex + v) * stride;
                if (positions && target.position != kAbsent && from.position != kAbsent)
                {
                    const Vector3 p = TransformPoint(toBatch, ReadVector(in, from.position), true);
                    const float values[3] = {p.x, p.y, p.z};
                    WriteFloats(out, target.position, values, 3);
                }
                if (normals && target.normal != kAbsent && from.normal != kAbsent)
                {
                    const Vector3 n = TransformPoint(toBatch, ReadVector(in, from.normal), false);
                    const float values[3] = {n.x, n.y, n.z};
                    WriteFloats(out, target.normal, values, 3);
                }
                if (coordinates && target.texture != kAbsent)
                {
                    // A source without texture coordinates gets zeros, so no values from an
                    // earlier occupant of these bytes remain.
                    float uv[2] = {0.0f, 0.0f};
                    if (from.texture != kAbsent)
                    {
                        std::memcpy(uv, in + from.texture, sizeof(uv));
                        uv[0] += offsetU;
                        uv[1] += offsetV;
                    }
                    WriteFloats(out, target.texture, uv, 2);
                }
                if (colours && target.diffuse != kAbsent)
                {
                    // The object's effective colour is the fallback; a source that has vertex
                    // colours supplies its own instead.
                    uint32_t value = colour;
                    if (from.diffuse != kAbsent)
                    {
                        std::memcpy(&value, in + from.diffuse, sizeof(value));
                    }
                    std::memcpy(out + target.diffuse, &value, sizeof(value));
                }
            }
        }
        // The change marks are cleared only once the object is merged; the paths that leave it out
        // keep them set.
        object->transform.worldChanged = false;
        object->transform.colorChanged = false;
        geometry->changeFlags = 0;
        for (uint32_t i = 0; i < sourceIndices; ++i)
        {
            // Source indices count from the object's own first vertex, so with a base of 100 index
            // 2 becomes 102. The vertex limit of 30000 keeps the sum within 16 bits.
            const uint16_t index = static_cast<uint16_t>(sourceIndexData[i] + baseVertex);
            // Comparing first means an unchanged index list does not force an upload.
            if (indices[mergedIndices + i] != index)
            {
                indices[mergedIndices + i] = index;
                changed = true;
            }
        }
        geometry->UnlockVertices();
        geometry->UnlockIndices();
        baseVertex += count;
        mergedIndices += sourceIndices;
        ++position;
    }
    // When the last object disappears, no remaining vertex or index differs, and only the totals
    // reveal the change.
    if (static_cast<int32_t>(baseVertex) != vertexCount || static_cast<int32_t>(mergedIndices) != indexCount)
    {
        changed = true;
    }
    vertexCount = static_cast<int32_t>(baseVertex);
    indexCount = static_cast<int32_t>(mergedIndices);
    // Lost device contents are refilled from the copies in memory, even when no object changed.
    if (changed || vertexBuffer.contentsLost)
    {
        // Empty data is not uploaded; the zero counts make Draw return early instead.
        if (vertexCount != 0)
        {
            vertexBuffer.Assign(vertices.data(), static_cast<uint32_t>(vertexCount));
        }
        if (indexCount != 0)
        {
            indexBuffer.Assign(indices.data(), static_cast<uint32_t>(indexCount));
        }
    }
}

void cTargetObjectBatch::Draw()
{
    if (vertexCount == 0 || indexCount == 0)
    {
        return;
    }
    cDirectXGraphics* graphics = cDirectXGraphics::Instance();
    const bool lightingBefore = graphics->lighting;
    graphics->SetLighting(false);
    indexBuffer.Bind();
    // A null shader, whether from a missing effect or from shaders being disabled, leads to the
    // plain textured path below.
    cDirectXShaderEffect* shader = effect && gDeviceBlock.ShadersEnabled ? effect->GetEffect() : nullptr;
    if (shader != nullptr && shader->IsUsable() && shader->NextPass())
    {
        shader->SetTexture(0, BatchTexture());
        vertexBuffer.Bind();
        // The call takes triangles, not indices: 36 indices make 12.
        graphics->DrawIndexedTriangles(vertexCount, indexCount / 3);
        // Only the first pass is drawn.
        shader->End();
    }
    else
    {
        if (cDirectXTexture* batchTexture = BatchTexture())
        {
            batchTexture->BindToStage(0);
        }
        vertexBuffer.Bind();
        graphics->DrawIndexedTriangles(vertexCount, indexCount / 3);
    }
    // Puts back the lighting state found on entry, as entries drawn later may depend on it.
    graphics->SetLighting(lightingBefore);
}
