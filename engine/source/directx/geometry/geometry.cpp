/*
 * Draws a model's sub-meshes through an effect or the fixed-function pipeline and tests rays
 * against its triangles. SetModel ties the parts together: it takes the buffers from the model
 * data, builds sub-meshes with their textures and creates the animation controller, which may call
 * for an own vertex buffer. currentVertexBuffer points at that own copy or at the shared one, and
 * drawing, vertex locking and ray tests follow it. Textures and effects come from the object given
 * to SetGeometryResources, which must be set before models and effects are and remain until the
 * geometries are gone.
 */
#include "engine/source/directx/geometry/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/source/directx/device/device_block.h"
#include "engine/source/directx/device/directx_graphics.h"
#include "engine/source/directx/geometry/anim_controller.h"
#include "engine/source/math/packed_color.h"

namespace
{

// Not owned. While it is null, textures stay null, effects are not acquired and releases are
// skipped.
cGeometryResources* gResources = nullptr;

// Stages the effect contract has.
constexpr uint32_t kEffectStages = 4;
// Distance IntersectRay starts from and reports when nothing is hit.
constexpr float kNoHitDistance = 100000.0f;

// Relies on the position being the first data in a vertex. The bytes are copied because the
// address need not be aligned for a Vector3.
Vector3 PositionAt(const uint8_t* vertices, uint32_t stride, uint16_t index)
{
    Vector3 position;
    std::memcpy(&position, vertices + static_cast<size_t>(index) * stride, sizeof(position));
    return position;
}

// Plane test with the hit ahead of the origin, then barycentric
// coordinates in the coordinate plane that drops the normal's largest
// component.
bool RayHitsTriangle(const Vector3& origin, const Vector3& direction, const Vector3& p0, const Vector3& p1,
                     const Vector3& p2)
{
    Vector3 normal = Cross(p1 - p0, p2 - p0);
    // A degenerate triangle has a normal of almost no length; it is left as it is so that nothing
    // is divided by zero.
    if (normal.Length() >= 0.0001f)
    {
        normal.Normalize();
    }
    const float d = -Dot(normal, p0);
    const float along = Dot(normal, direction);
    // The ray runs almost within the plane, and dividing by so small a value would give a
    // meaningless distance.
    if (std::fabs(along) < 0.0001f)
    {
        return false;
    }
    // For a triangle in the plane z = 5 with normal (0, 0, 1), d is -5. A ray from (0, 0, 0) along
    // (0, 0, 2) has along = 2, so t is 2.5 and the hit lies at z = 5.
    const float t = -(Dot(normal, origin) + d) / along;
    // Written as a negation so that a NaN counts as a miss too.
    if (!(t > 0.0f))
    {
        return false;
    }
    const Vector3 hit = origin + direction * t;
    // Project onto two axes.
    const float ax = std::fabs(normal.x);
    const float ay = std::fabs(normal.y);
    const float az = std::fabs(normal.z);
    // Dropping the largest normal component keeps the projected triangle as wide as possible;
    // dropping another could flatten it to a line. Normal (0, 0.6, 0.8) drops z and keeps x and y.
    // On a tie x goes before y, and y before z.
    auto project = [&](const Vector3& v, float& a, float& b)
    {
        if (ax >= ay && ax >= az)
        {
            a = v.y;
            b = v.z;
        }
        else if (ay >= az)
        {
            a = v.x;
            b = v.z;
        }
        else
        {
            a = v.x;
            b = v.y;
        }
    };
    float h0, h1, a0, a1, b0, b1, c0, c1;
    project(hit, h0, h1);
    project(p0, a0, a1);
    project(p1, b0, b1);
    project(p2, c0, c1);
    const float e10 = b0 - a0, e11 = b1 - a1;
    const float e20 = c0 - a0, e21 = c1 - a1;
    const float q0 = h0 - a0, q1 = h1 - a1;
    // Twice the signed area of the projected triangle. With corners (0, 0), (4, 0), (0, 4) and a
    // hit at (1, 1) it is 16, and b and c both come to 4 / 16 = 0.25; their sum of 0.5 is within
    // 1, so the hit is inside. Zero means the triangle has no area to hit.
    const float denominator = e10 * e21 - e11 * e20;
    if (denominator == 0.0f)
    {
        return false;
    }
    const float b = (q0 * e21 - q1 * e20) / denominator;
    const float c = (e10 * q1 - e11 * q0) / denominator;
    return b >= 0.0f && b <= 1.0f && c >= 0.0f && b + c <= 1.0f;
}

// A ray parallel to the triangle: its crossings with the edges in the XY
// plane, as distances from the origin to the crossing at z = 0.
bool ParallelEdgeDistance(const Vector3& origin, const Vector3& direction, const Vector3* points, float& best)
{
    bool hit = false;
    for (int e = 0; e < 3; ++e)
    {
        const Vector3& a = points[e];
        // The remainder closes the loop: edge 2 runs from points[2] back to points[0].
        const Vector3& b = points[(e + 1) % 3];
        const float ex = b.x - a.x;
        const float ey = b.y - a.y;
        const float denominator = direction.x * ey - direction.y * ex;
        // In the XY plane the ray is parallel to this edge, or the edge shrinks to a point, so
        // there is no single crossing.
        if (denominator == 0.0f)
        {
            continue;
        }
        // Solves for the crossing of the two lines. From (0, 0) along (1, 0), with an edge from
        // (2, -1) to (2, 1), the denominator is 2 and s is 4 / 2 = 2, which puts the crossing at
        // (2, 0). The range check that follows rejects crossings beyond the ends of the edge.
        const float s = ((a.x - origin.x) * ey - (a.y - origin.y) * ex) / denominator;
        const float x = origin.x + direction.x * s;
        const float y = origin.y + direction.y * s;
        if (x < std::min(a.x, b.x) || x > std::max(a.x, b.x) || y < std::min(a.y, b.y) ||
            y > std::max(a.y, b.y))
        {
            continue;
        }
        const Vector3 crossing(x, y, 0.0f);
        const float distance = (crossing - origin).Length();
        // best is only ever lowered, so it carries the nearest distance across a caller's whole
        // loop. A crossing farther away than best still counts as a hit.
        if (distance < best)
        {
            best = distance;
        }
        hit = true;
    }
    return hit;
}

} // namespace

void SetGeometryResources(cGeometryResources* resources)
{
    gResources = resources;
}

cGeometryResources* GetGeometryResources()
{
    return gResources;
}

// cSubMesh

cSubMesh::cSubMesh(const ModelSubMeshRecord& record)
    : startIndex(record.startIndex), triangleCount(record.triangleCount), matrices(record.matrices)
{
    for (const std::string& name : record.textureNames)
    {
        textureNames.push_back(TextureResourceName(name));
    }
    AcquireTextures();
}

// The copy acquires the textures again by name instead of copying the pointers, because each
// sub-mesh releases its own references.
cSubMesh::cSubMesh(const cSubMesh& other)
    : startIndex(other.startIndex), triangleCount(other.triangleCount), offsetU(other.offsetU),
      offsetV(other.offsetV), matrices(other.matrices), textureNames(other.textureNames),
      directTextures(other.directTextures)
{
    AcquireTextures();
}

cSubMesh& cSubMesh::operator=(const cSubMesh& other)
{
    if (this != &other)
    {
        // The old references go back while the old pointers are still held; AcquireTextures
        // overwrites them at the end.
        ReleaseTextures();
        startIndex = other.startIndex;
        triangleCount = other.triangleCount;
        offsetU = other.offsetU;
        offsetV = other.offsetV;
        matrices = other.matrices;
        textureNames = other.textureNames;
        directTextures = other.directTextures;
        AcquireTextures();
    }
    return *this;
}

cSubMesh::~cSubMesh()
{
    ReleaseTextures();
}

void cSubMesh::AcquireTextures()
{
    textures.assign(textureNames.size(), nullptr);
    // Keeps direct textures brought over by a copy and pads with null. Both vectors thus match
    // textureNames in length, which GetTexture relies on when it checks a stage against the names
    // alone.
    directTextures.resize(textureNames.size(), nullptr);
    cGeometryResources* resources = GetGeometryResources();
    for (size_t stage = 0; resources != nullptr && stage < textureNames.size(); ++stage)
    {
        if (!textureNames[stage].empty())
        {
            textures[stage] = resources->AcquireTexture(textureNames[stage]);
        }
    }
}

// Gives back only what was acquired by name. Direct textures are borrowed: no reference is taken
// for them here, so whoever sets them must keep them alive.
void cSubMesh::ReleaseTextures()
{
    cGeometryResources* resources = GetGeometryResources();
    for (cDirectXTexture* texture : textures)
    {
        if (texture != nullptr && resources != nullptr)
        {
            resources->ReleaseTexture(texture);
        }
    }
    textures.clear();
}

// A stage without an entry in textureNames is ignored. Passing null removes the direct texture and
// lets the named one show again.
void cSubMesh::SetDirectTexture(uint32_t stage, cDirectXTexture* texture)
{
    if (stage < textureNames.size())
    {
        directTextures[stage] = texture;
    }
}

cDirectXTexture* cSubMesh::GetTexture(uint32_t stage) const
{
    if (stage >= textureNames.size())
    {
        return nullptr;
    }
    if (directTextures[stage] != nullptr)
    {
        return directTextures[stage];
    }
    return textures[stage];
}

// The matrix belongs to the texture, not to the sub-mesh, so it has to be written again right
// before each bind; otherwise a texture used by two sub-meshes would keep the other's offset. With
// _11 at 0.5 and offsetU at 0.25, the shift is 0.125.
cDirectXTexture* cSubMesh::PrepareStage(uint32_t stage) const
{
    cDirectXTexture* texture = GetTexture(stage);
    if (texture != nullptr)
    {
        // The offset scaled by the image rectangle; the third row translates
        // two-dimensional coordinates.
        texture->textureMatrix._31 = texture->textureMatrix._11 * offsetU;
        texture->textureMatrix._32 = texture->textureMatrix._22 * offsetV;
    }
    return texture;
}

void cSubMesh::BindTextures()
{
    const uint32_t named = static_cast<uint32_t>(textureNames.size());
    for (uint32_t stage = 0; stage < named && stage < static_cast<uint32_t>(kTextureStages); ++stage)
    {
        cDirectXTexture* texture = PrepareStage(stage);
        if (texture != nullptr)
        {
            texture->BindToStage(stage);
        }
        else if (stage == 0)
        {
            // Stage 0 is never "in use"; unbinding it is a plain null texture.
            if (gDeviceBlock.Device != nullptr)
            {
                gDeviceBlock.Device->SetTexture(0, nullptr);
            }
        }
        else
        {
            UnbindTextureStage(stage);
        }
    }
    // Clears the stages beyond this sub-mesh's names, so that textures of an earlier sub-mesh with
    // more stages do not show through.
    for (uint32_t stage = named; stage < static_cast<uint32_t>(kTextureStages); ++stage)
    {
        if (stage == 0)
        {
            if (gDeviceBlock.Device != nullptr)
            {
                gDeviceBlock.Device->SetTexture(0, nullptr);
            }
        }
        else
        {
            UnbindTextureStage(stage);
        }
    }
}

void cSubMesh::BindTexturesToEffect(cGeometryEffect* effect)
{
    if (effect == nullptr)
    {
        BindTextures();
        return;
    }
    // Every effect stage is set, a missing texture as null: skipping it
    // would leave the previous draw's texture on the stage.
    for (uint32_t stage = 0; stage < kEffectStages; ++stage)
    {
        effect->SetTexture(stage, PrepareStage(stage));
    }
}

// cGeometry

cGeometry::cGeometry() = default;

cGeometry::cGeometry(const cGeometry& other)
{
    CopyFrom(other);
}

cGeometry::~cGeometry()
{
    // The controller goes first, while the geometry and the model data it points to still exist.
    // The own buffer goes before the model, because DropOwnVertexBuffer looks the model data up.
    delete controller;
    controller = nullptr;
    subMeshes.clear();
    DropOwnVertexBuffer();
    ReleaseEffect();
    model.Release();
}

// The copy shares the model and its index buffer but gets its own effect reference, sub-meshes,
// controller and, where the source has one, vertex buffer.
void cGeometry::CopyFrom(const cGeometry& other)
{
    if (this == &other)
    {
        return;
    }
    delete controller;
    controller = nullptr;
    DropOwnVertexBuffer();
    ReleaseEffect();
    model = other.model;
    if (other.effect != nullptr && GetGeometryResources() != nullptr)
    {
        // A new reference to the same effect.
        effect = GetGeometryResources()->AcquireEffect(other.effectName);
        effectName = other.effectName;
    }
    indexBuffer = other.indexBuffer;
    currentVertexBuffer = other.currentVertexBuffer;
    subMeshes = other.subMeshes;
    changeFlags = other.changeFlags;
    if (other.controller != nullptr)
    {
        controller = other.controller->Clone(this);
    }
    if (other.ownVertexBuffer != nullptr)
    {
        // MakeOwnVertexBuffer makes the new buffer current, so if the source was drawing the
        // shared vertices, the copy has to be switched back to them. The new buffer is filled from
        // the model, not from the source's current pose.
        const bool usedOwn = other.currentVertexBuffer == other.ownVertexBuffer;
        MakeOwnVertexBuffer();
        if (!usedOwn && GetModelData() != nullptr)
        {
            currentVertexBuffer = &GetModelData()->vertexBuffer;
        }
    }
}

cModelData* cGeometry::GetModelData() const
{
    return model ? model->GetModel() : nullptr;
}

void cGeometry::ReleaseEffect()
{
    if (effect != nullptr && GetGeometryResources() != nullptr)
    {
        GetGeometryResources()->ReleaseEffect(effect);
    }
    effect = nullptr;
    effectName.clear();
}

void cGeometry::DropOwnVertexBuffer()
{
    if (ownVertexBuffer == nullptr)
    {
        return;
    }
    // Moves the current pointer off the buffer before it is deleted, falling back to the model's
    // vertices, or to null without a model.
    if (currentVertexBuffer == ownVertexBuffer)
    {
        cModelData* data = GetModelData();
        currentVertexBuffer = data != nullptr ? &data->vertexBuffer : nullptr;
    }
    delete ownVertexBuffer;
    ownVertexBuffer = nullptr;
}

void cGeometry::SetModel(const ModelHandle& handle)
{
    // The new reference first, so binding the same model again never unloads it.
    const ModelHandle previous = model;
    // The previous handle lasts until the method returns, so the old controller and own buffer are
    // torn down while the data they came from is still held.
    model = handle;
    delete controller;
    controller = nullptr;
    DropOwnVertexBuffer();
    subMeshes.clear();
    cModelData* data = GetModelData();
    indexBuffer = data != nullptr ? &data->indexBuffer : nullptr;
    currentVertexBuffer = data != nullptr ? &data->vertexBuffer : nullptr;
    if (data == nullptr)
    {
        return;
    }
    // Without the reserve, growing the vector would copy sub-meshes, and each copy acquires and
    // releases its textures.
    subMeshes.reserve(data->file.subMeshes.size());
    for (const ModelSubMeshRecord& record : data->file.subMeshes)
    {
        subMeshes.emplace_back(record);
    }
    // Created once the buffers and sub-meshes are in place, since the controller acts on them
    // through this geometry.
    controller = CreateAnimController(this, *data);
    if (controller != nullptr && controller->NeedsOwnVertexBuffer())
    {
        MakeOwnVertexBuffer();
    }
}

// Null or an empty name just removes the effect. effectName is filled only when an effect was
// acquired, and CopyFrom uses it to acquire the same one.
void cGeometry::SetEffect(const char* name)
{
    ReleaseEffect();
    if (name != nullptr && name[0] != '\0' && GetGeometryResources() != nullptr)
    {
        effect = GetGeometryResources()->AcquireEffect(name);
        if (effect != nullptr)
        {
            effectName = name;
        }
    }
}

void cGeometry::SetTextureOffset(float u, float v)
{
    for (cSubMesh& subMesh : subMeshes)
    {
        subMesh.offsetU = u;
        subMesh.offsetV = v;
    }
}

void cGeometry::Update(float step)
{
    if (controller != nullptr)
    {
        controller->Update(step);
    }
}

cVertexBuffer* cGeometry::MakeOwnVertexBuffer()
{
    cModelData* data = GetModelData();
    // An existing own buffer is returned untouched: it is neither refilled nor made current again.
    if (data == nullptr || ownVertexBuffer != nullptr)
    {
        return ownVertexBuffer;
    }
    ownVertexBuffer = new cVertexBuffer;
    ownVertexBuffer->CopyFormat(data->vertexBuffer);
    ownVertexBuffer->SetDynamic(true);
    ownVertexBuffer->Assign(data->file.vertices.data(), data->vertexBuffer.count);
    currentVertexBuffer = ownVertexBuffer;
    return ownVertexBuffer;
}

// Null means there is no buffer or the lock failed, and UnlockVertices must then not be called.
// Between the two calls currentVertexBuffer must not change, or the wrong buffer gets unlocked.
void* cGeometry::LockVertices()
{
    return currentVertexBuffer != nullptr ? currentVertexBuffer->Lock(0, 0) : nullptr;
}

void cGeometry::UnlockVertices()
{
    if (currentVertexBuffer != nullptr)
    {
        UnlockBuffer(*currentVertexBuffer);
    }
}

void* cGeometry::LockIndices()
{
    return indexBuffer != nullptr ? indexBuffer->Lock(0, 0) : nullptr;
}

void cGeometry::UnlockIndices()
{
    if (indexBuffer != nullptr)
    {
        UnlockBuffer(*indexBuffer);
    }
}

void cGeometry::CopyModelVertices()
{
    cModelData* data = GetModelData();
    if (data == nullptr || ownVertexBuffer == nullptr)
    {
        return;
    }
    // From the model's own copy of its vertices: the same bytes the shared
    // buffer holds, without reading a write-only buffer back.
    const uint32_t count = std::min(ownVertexBuffer->count, data->file.vertexCount);
    void* target = ownVertexBuffer->Lock(0, 0);
    if (target != nullptr)
    {
        // Copies the smaller of the two counts: with 100 vertices in the buffer, 80 in the file
        // and a stride of 32, that is 80 * 32 = 2560 bytes, which neither side overruns.
        std::memcpy(target, data->file.vertices.data(), static_cast<size_t>(count) * ownVertexBuffer->stride);
        UnlockBuffer(*ownVertexBuffer);
        // Cleared only after a copy that went through, so a failed lock leaves the mark for a
        // later attempt.
        ownVertexBuffer->contentsLost = false;
    }
}

// The own buffer is kept, so that the skeletal controller can go back to it if the effect drops
// out.
void cGeometry::UseModelVertices()
{
    cModelData* data = GetModelData();
    if (data != nullptr)
    {
        currentVertexBuffer = &data->vertexBuffer;
    }
}

void cGeometry::Draw(float red, float green, float blue, float alpha)
{
    gfx::Device* device = gDeviceBlock.Device;
    if (currentVertexBuffer == nullptr || indexBuffer == nullptr || device == nullptr)
    {
        return;
    }
    // A reset leaves the own copy undefined; a controller that does not
    // play would never write it again.
    if (ownVertexBuffer != nullptr && ownVertexBuffer->contentsLost && currentVertexBuffer == ownVertexBuffer)
    {
        CopyModelVertices();
    }
    // The controller first: on its first effect a skeletal controller moves
    // the geometry back to the shared vertices, which must be the ones bound.
    cGeometryEffect* drawEffect = effect != nullptr && effect->IsUsable() ? effect : nullptr;
    if (controller != nullptr)
    {
        controller->ApplyToShader(drawEffect);
    }
    // Tested again because ApplyToShader may have switched the buffer.
    if (currentVertexBuffer == nullptr)
    {
        return;
    }
    currentVertexBuffer->Bind();
    indexBuffer->Bind();
    // Read after the controller has run, so that it belongs to the buffer just bound.
    const uint32_t vertexCount = currentVertexBuffer->count;
    if (drawEffect != nullptr)
    {
        drawEffect->SetColor(red, green, blue, alpha);
        for (cSubMesh& subMesh : subMeshes)
        {
            subMesh.BindTexturesToEffect(drawEffect);
            gDeviceBlock.DrawCallCount += 1;
            gDeviceBlock.TriangleCount += static_cast<int32_t>(subMesh.triangleCount);
            // Each turn selects a pass and draws the sub-mesh once more, until the effect reports
            // no further pass.
            while (drawEffect->NextPass())
            {
                device->DrawIndexedPrimitive(gfx::Prim::TriangleList, 0, 0, vertexCount, subMesh.startIndex,
                                             subMesh.triangleCount);
            }
        }
        return;
    }
    cDirectXGraphics* graphics = cDirectXGraphics::IsAlive() ? cDirectXGraphics::Instance() : nullptr;
    const bool lighting = graphics != nullptr && graphics->lighting;
    // With lighting on, the colour goes in as a material and stage 0 takes the lit diffuse result.
    // With lighting off, the same colour is a constant in the texture factor, and stage 0 reads
    // that instead.
    if (lighting)
    {
        gfx::Material material;
        material.diffuse = {red, green, blue, alpha};
        material.ambient = {red, green, blue, alpha};
        device->SetMaterial(material);
        device->SetRenderState(gfx::RS::DiffuseMaterialSource, gfx::kMcsMaterial);
        device->SetTextureStageState(0, gfx::TSS::ColorArg2, gfx::kTaDiffuse);
        device->SetTextureStageState(0, gfx::TSS::AlphaArg2, gfx::kTaDiffuse);
    }
    else
    {
        // PackColor takes alpha first, unlike the parameters of Draw.
        device->SetRenderState(gfx::RS::TextureFactor, PackColor(alpha, red, green, blue));
        device->SetTextureStageState(0, gfx::TSS::ColorArg2, gfx::kTaTFactor);
        device->SetTextureStageState(0, gfx::TSS::AlphaArg2, gfx::kTaTFactor);
    }
    {
        // The braces limit this object to the sub-mesh draws; its destructor runs before the
        // stages are released below.
        const cFixedFunctionClipPlanes planes;
        for (cSubMesh& subMesh : subMeshes)
        {
            subMesh.BindTextures();
            gDeviceBlock.DrawCallCount += 1;
            gDeviceBlock.TriangleCount += static_cast<int32_t>(subMesh.triangleCount);
            device->DrawIndexedPrimitive(gfx::Prim::TriangleList, 0, 0, vertexCount, subMesh.startIndex,
                                         subMesh.triangleCount);
        }
    }
    // Leaves no texture of this geometry on the upper stages for whatever is drawn next. Stage 0
    // is left out, as it is not tracked as in use.
    for (uint32_t stage = 1; stage < static_cast<uint32_t>(kTextureStages); ++stage)
    {
        if (gDeviceBlock.StageInUse[stage])
        {
            UnbindTextureStage(stage);
        }
    }
    // Undoes what ApplyToShader switched on for hardware skinning; left on, the next geometry
    // would be blended with these bones.
    if (graphics != nullptr && graphics->vertexBlending)
    {
        graphics->SetVertexBlending(false);
    }
}

// Answers only whether something is hit and stops at the first triangle. It reads the current
// buffer, so a pose skinned on the CPU is tested as posed, while skinning in the shader or in
// hardware leaves the model's shared vertices to test.
bool cGeometry::HitTest(const GeometryRay& ray) const
{
    cModelData* data = GetModelData();
    if (data == nullptr || currentVertexBuffer == nullptr ||
        !data->bounds.IntersectsSegment(ray.origin, ray.direction))
    {
        return false;
    }
    // Locking needs a non-const geometry, although the vertices and indices are only read here.
    cGeometry* self = const_cast<cGeometry*>(this);
    const auto* vertices = static_cast<const uint8_t*>(self->LockVertices());
    const auto* indices = static_cast<const uint16_t*>(self->LockIndices());
    bool hit = false;
    if (vertices != nullptr && indices != nullptr)
    {
        const uint32_t stride = currentVertexBuffer->stride;
        const uint32_t vertexCount = currentVertexBuffer->count;
        // Leftover indices are ignored: 8 indices make 2 triangles. indexBuffer cannot be null
        // here, since LockIndices would have returned null for it.
        const uint32_t triangles = indexBuffer->count / 3;
        for (uint32_t t = 0; t < triangles && !hit; ++t)
        {
            const uint16_t i0 = indices[t * 3];
            const uint16_t i1 = indices[t * 3 + 1];
            const uint16_t i2 = indices[t * 3 + 2];
            // An index past the end would read outside the locked vertices, so that triangle is
            // skipped.
            if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount)
            {
                continue;
            }
            hit = RayHitsTriangle(ray.origin, ray.direction, PositionAt(vertices, stride, i0),
                                  PositionAt(vertices, stride, i1), PositionAt(vertices, stride, i2));
        }
    }
    // Each buffer is unlocked on the strength of its own lock, as one can fail while the other is
    // held.
    if (vertices != nullptr)
    {
        self->UnlockVertices();
    }
    if (indices != nullptr)
    {
        self->UnlockIndices();
    }
    return hit;
}

// Finds the nearest hit, so it goes through all triangles. An early false leaves point untouched;
// once the box test has passed, point is written even on a miss, 100000 units along the ray, so
// callers must go by the return value.
bool cGeometry::IntersectRay(const GeometryRay& ray, Vector3& point) const
{
    cModelData* data = GetModelData();
    if (data == nullptr || currentVertexBuffer == nullptr ||
        !data->bounds.IntersectsSegment(ray.origin, ray.direction))
    {
        return false;
    }
    cGeometry* self = const_cast<cGeometry*>(this);
    const auto* vertices = static_cast<const uint8_t*>(self->LockVertices());
    const auto* indices = static_cast<const uint16_t*>(self->LockIndices());
    float best = kNoHitDistance;
    bool hit = false;
    if (vertices != nullptr && indices != nullptr)
    {
        const uint32_t stride = currentVertexBuffer->stride;
        const uint32_t vertexCount = currentVertexBuffer->count;
        const uint32_t triangles = indexBuffer->count / 3;
        const float directionLength = ray.direction.Length();
        for (uint32_t t = 0; t < triangles; ++t)
        {
            const uint16_t i0 = indices[t * 3];
            const uint16_t i1 = indices[t * 3 + 1];
            const uint16_t i2 = indices[t * 3 + 2];
            if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount)
            {
                continue;
            }
            const Vector3 p[3] = {PositionAt(vertices, stride, i0), PositionAt(vertices, stride, i1),
                                  PositionAt(vertices, stride, i2)};
            const Vector3 edge1 = p[1] - p[0];
            const Vector3 edge2 = p[2] - p[0];
            // The Moller-Trumbore test: it solves for the hit directly from the edges, without a
            // plane equation. u and v are the weights of p[1] and p[2], and the rest up to 1
            // belongs to p[0].
            const Vector3 pvec = Cross(ray.direction, edge2);
            const float determinant = Dot(edge1, pvec);
            // The ray is parallel to the triangle or the triangle has no area, so the division
            // below is ruled out and the edges are tested instead.
            if (std::fabs(determinant) < 0.00001f)
            {
                // The call stands on the left so that it still runs, and can lower best, when an
                // earlier triangle was hit already.
                hit = ParallelEdgeDistance(ray.origin, ray.direction, p, best) || hit;
                continue;
            }
            const float inverse = 1.0f / determinant;
            const Vector3 tvec = ray.origin - p[0];
            const float u = Dot(tvec, pvec) * inverse;
            if (u < 0.0f || u > 1.0f)
            {
                continue;
            }
            const Vector3 qvec = Cross(tvec, edge1);
            const float v = Dot(ray.direction, qvec) * inverse;
            // u = 0.7 with v = 0.5 fails, since the sum of 1.2 lies beyond the edge opposite p[0].
            if (v < 0.0f || u + v > 1.0f)
            {
                continue;
            }
            // t counts in lengths of the direction, which mouse rays do not
            // normalise; the point below is taken along the unit direction.
            const float distance = Dot(edge2, qvec) * inverse * directionLength;
            if (distance < best)
            {
                best = distance;
            }
            hit = true;
        }
    }
    if (vertices != nullptr)
    {
        self->UnlockVertices();
    }
    if (indices != nullptr)
    {
        self->UnlockIndices();
    }
    // best is a length in units, so it has to go along a unit vector: a direction of length 2 with
    // a hit at t = 2.5 gives best = 5, and the point lies 5 units from the origin.
    Vector3 direction = ray.direction;
    direction.Normalize();
    point = ray.origin + direction * best;
    return hit;
}
