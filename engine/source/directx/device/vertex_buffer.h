#pragma once

// The only way the engine makes vertex and index buffers. Every grow adds a
// tenth plus two and loses the previous contents; binds skip the wrapper
// bound last (the caches are cleared each frame). Dynamic vertex buffers
// live in the default pool, join the device resource list and are made
// again after a reset with their contents marked lost.

#include <cstdint>
#include <vector>

#include "engine/platform/gfx/device.h"
#include "engine/source/directx/device/device_resource.h"

class cVertexBuffer : public cDeviceResource
{
public:
    cVertexBuffer() = default;
    // As SetFormat.
    cVertexBuffer(int32_t vertexFormat, const gfx::VertexElement* elements, uint32_t elementCount);
    ~cVertexBuffer() override;

    // An FVF code, or -1 with the declaration's elements (the count includes
    // the terminating element). Nothing when the format is unchanged (any two
    // declaration formats count as equal); else the buffer is dropped.
    void SetFormat(int32_t vertexFormat, const gfx::VertexElement* elements, uint32_t elementCount);
    void CopyFormat(const cVertexBuffer& other);
    void SetDynamic(bool isDynamic);
    void Reserve(uint32_t newCapacity);
    void SetCount(uint32_t newCount);
    // Null when first is not below the count in use; count 0 locks to the end.
    void* Lock(uint32_t first, uint32_t lockCount);
    void Append(const void* vertices, uint32_t vertexCount);
    void Assign(const void* vertices, uint32_t vertexCount);
    void Bind();
    // Byte offset of an FVF component (kFvfXyz, kFvfNormal, kFvfDiffuse, or
    // a texture-set count n << 8) within a vertex.
    uint32_t GetElementOffset(uint32_t component) const;

    void OnLostDevice() override;
    void OnResetDevice() override;

    gfx::Ref<gfx::VertexBuffer> buffer;
    gfx::Ref<gfx::VertexLayout> declaration;
    uint32_t count = 0;
    uint32_t capacity = 0;
    uint32_t stride = 0;
    int32_t format = 0;
    bool dynamic = false;
    // Set by a reset; cleared by Append. Owners test it to write their
    // vertices again.
    bool contentsLost = false;

private:
    void CreateBuffer();
};

class cIndexBuffer : public cDeviceResource
{
public:
    cIndexBuffer() = default;
    ~cIndexBuffer() override;

    void Reserve(uint32_t newCapacity);
    void SetCount(uint32_t newCount);
    void* Lock(uint32_t first, uint32_t lockCount);
    void Append(const uint16_t* indices, uint32_t indexCount);
    // Recreates the buffer with exactly the number when the capacity differs.
    void Assign(const uint16_t* indices, uint32_t indexCount);
    void Bind();

    gfx::Ref<gfx::IndexBuffer> buffer;
    uint32_t count = 0;
    uint32_t capacity = 0;
};

void UnlockBuffer(cVertexBuffer& wrapper);
void UnlockBuffer(cIndexBuffer& wrapper);
