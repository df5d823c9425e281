#pragma once

// Merges the geometry of many small objects that share one texture into a
// single vertex and index buffer, drawn in one call. Only the parts of an
// object's vertices that changed since the last build are written again.

#include <cstdint>
#include <vector>

#include "engine/source/directx/device/vertex_buffer.h"
#include "engine/source/directx/shader/effect_resources.h"
#include "engine/source/directx/texture/texture_resources.h"
#include "engine/source/math/matrix4.h"
#include "engine/source/scene/game_object.h"

class cTargetObjectBatch
{
public:
    cTargetObjectBatch() = default;
    cTargetObjectBatch(const cTargetObjectBatch&) = delete;
    cTargetObjectBatch& operator=(const cTargetObjectBatch&) = delete;

    void Init(int32_t vertexFormat, const char* textureName);
    // Objects that cannot be merged are appended to `leftovers`.
    void Build(const RenderList& objects, RenderList& leftovers);
    void Draw();

    // Vertices and indices the merged buffers hold at most. Objects that
    // would go past either are left to be drawn on their own.
    static constexpr uint32_t kCapacity = 30000;

    TextureHandle texture;
    EffectHandle effect;
    // Per list place at the last build: the object, its first vertex in the
    // merged buffer and its vertex count.
    std::vector<cGameObject*> lastSeen;
    std::vector<uint32_t> lastBase;
    std::vector<uint32_t> lastCount;
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;
    Matrix4 inverseWorld;
    cVertexBuffer vertexBuffer;
    cIndexBuffer indexBuffer;
    int32_t vertexCount = 0;
    int32_t indexCount = 0;

private:
    cDirectXTexture* BatchTexture() const;
};
