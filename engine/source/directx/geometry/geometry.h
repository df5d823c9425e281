#pragma once

// One drawable instance of a model: instances share the model's buffers and
// each has its own effect, sub-mesh textures, UV offset and animation
// controller (which may give it a private copy of the vertices to deform).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/source/directx/device/device_resource.h"
#include "engine/source/directx/device/directx_texture.h"
#include "engine/source/directx/device/vertex_buffer.h"
#include "engine/source/directx/device/view_camera.h"
#include "engine/source/directx/geometry/geometry_resources.h"
#include "engine/source/directx/geometry/model_data.h"
#include "engine/source/directx/node/graphic_node.h"
#include "engine/source/math/matrix4.h"
#include "engine/source/math/random.h"
#include "engine/source/math/vector3.h"

class cAnimController;
class cGeometry;

// A ray: origin and (not necessarily unit) direction.
using GeometryRay = CameraRay;

// The draw record of one range of the model's indices with its textures.
class cSubMesh
{
public:
    cSubMesh() = default;
    explicit cSubMesh(const ModelSubMeshRecord& record);
    // Copies take their own texture references.
    cSubMesh(const cSubMesh& other);
    cSubMesh& operator=(const cSubMesh& other);
    virtual ~cSubMesh();

    // Fixed-function stages: each named stage gets its texture (with the UV
    // offset in its texture matrix) or is unbound; stages beyond up to 7 are
    // unbound.
    void BindTextures();
    // The same through the effect's stages 0..3; null falls back to
    // BindTextures.
    void BindTexturesToEffect(cGeometryEffect* effect);
    void SetDirectTexture(uint32_t stage, cDirectXTexture* texture);
    cDirectXTexture* GetTexture(uint32_t stage) const;

    uint32_t startIndex = 0;
    uint32_t triangleCount = 0;
    float offsetU = 0.0f;
    float offsetV = 0.0f;
    std::vector<Matrix4> matrices;
    // The resource name of each stage ("" for none).
    std::vector<std::string> textureNames;
    // The texture of each stage's resource, referenced; null when missing.
    std::vector<cDirectXTexture*> textures;
    // Overrides of the stages' textures (not referenced).
    std::vector<cDirectXTexture*> directTextures;

private:
    void AcquireTextures();
    void ReleaseTextures();
    // The stage's texture with the UV offset placed in its matrix.
    cDirectXTexture* PrepareStage(uint32_t stage) const;
};

class cGeometry
{
public:
    cGeometry();
    // CopyFrom.
    cGeometry(const cGeometry& other);
    cGeometry& operator=(const cGeometry&) = delete;
    virtual ~cGeometry();

    // Takes the other's model, effect, buffers and sub-meshes and a clone of
    // its controller; never shares the other's own vertex buffer.
    void CopyFrom(const cGeometry& other);
    void SetModel(const ModelHandle& handle);
    void SetEffect(const char* effectName);
    void SetTextureOffset(float u, float v);
    void Draw(float red, float green, float blue, float alpha);
    // Advances the controller by the frame step.
    void Update(float step);
    // First triangle hit in front of the origin.
    bool HitTest(const GeometryRay& ray) const;
    // Nearest triangle along the ray's line (behind the origin counts);
    // the point is untouched when the bounding box is missed.
    bool IntersectRay(const GeometryRay& ray, Vector3& point) const;
    cVertexBuffer* MakeOwnVertexBuffer();
    void* LockVertices();
    void UnlockVertices();
    void* LockIndices();
    void UnlockIndices();
    void CopyModelVertices();

    // Null without a model.
    cModelData* GetModelData() const;
    cGeometryEffect* GetEffect() const { return effect; }
    cAnimController* GetController() const { return controller; }
    // Points the geometry back at the model's shared vertices (a shader
    // skins them); the own copy is kept.
    void UseModelVertices();

    ModelHandle model;
    cGeometryEffect* effect = nullptr;
    std::string effectName;
    // Private dynamic copy of the model's vertices, or null.
    cVertexBuffer* ownVertexBuffer = nullptr;
    cVertexBuffer* currentVertexBuffer = nullptr;
    cIndexBuffer* indexBuffer = nullptr;
    std::vector<cSubMesh> subMeshes;
    cAnimController* controller = nullptr;
    // Bit 1 positions, 2 normals, 4 texture coordinates; read and cleared by
    // the target-object batch.
    uint8_t changeFlags = 0xFF;

private:
    void DropOwnVertexBuffer();
    void ReleaseEffect();
};

// A device resource whose only member is one geometry.
class cGeometryHolder : public cDeviceResource
{
public:
    cGeometryHolder() = default;
    ~cGeometryHolder() override = default;

    cGeometry geometry;
};
