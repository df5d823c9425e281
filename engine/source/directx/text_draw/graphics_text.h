#pragma once

// The text renderer: the device-independent text base drawn through one
// dynamic vertex buffer and the renderer's shared quad index buffer, tinted
// by the texture factor.

#include <cstdint>

#include "engine/source/core/singleton.h"
#include "engine/source/directx/device/device_resource.h"
#include "engine/source/directx/device/vertex_buffer.h"
#include "engine/source/directx/text/text_layout.h"

class cDirectXTexture;
class cResource;

// Finds the device texture of a font's texture resource (null when it has
// none). The texture resource types install it; until then fonts draw
// nothing.
using TextTextureResolver = cDirectXTexture* (*)(cResource* textureResource);
void SetTextTextureResolver(TextTextureResolver resolver);
TextTextureResolver GetTextTextureResolver();

// The most quads one draw takes: 16-bit indices reach 65536 vertices.
constexpr int kTextQuadsPerDraw = 16384;
// The vertex buffer's first size.
constexpr uint32_t kTextVertexCapacity = 1800;

// Packed ARGB of a colour, each channel clamped to 0..1.
uint32_t PackTextColour(const TextColour& colour);

class cGraphicsText : public cSingletonOf<cGraphicsText>, public cDeviceResource, public cGraphicsTextBase
{
public:
    ~cGraphicsText() override;

    void DrawBatch(const TextColour& colour) override;
    void AddQuads(const float* vertices, int count, bool alreadyInBuffer) override;
    void PlaceBlock(const TextLayout& layout) override;

    // The vertex buffer handles device loss itself.
    void OnLostDevice() override {}
    void OnResetDevice() override {}

    const cVertexBuffer& GetVertexBuffer() const { return vertexBuffer; }

protected:
    float* LockBatch(int vertexCount) override;
    void UnlockBatch(int vertexCount) override;

private:
    friend class cSingletonOf<cGraphicsText>;
    cGraphicsText();

    // A buffer sized before the device existed is made now.
    void EnsureBuffer();

    cVertexBuffer vertexBuffer;
    bool locked = false;
};
