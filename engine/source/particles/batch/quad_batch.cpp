/*
 * Copies finished particle quads into a dynamic vertex buffer and draws them with the shared quad
 * indices, in as many batches as the 16-bit indices require. The same buffer is refilled for each
 * batch, so a batch is drawn before the next one is written. Texture stages are prepared once
 * before the loop, while an effect's passes are run anew for every batch.
 */
#include "engine/source/particles/batch/quad_batch.h"

#include <algorithm>
#include <cstring>

#include "engine/source/directx/device/device_block.h"
#include "engine/source/directx/device/directx_graphics.h"
#include "engine/source/directx/device/directx_texture.h"
#include "engine/source/directx/device/vertex_buffer.h"
#include "engine/source/directx/shader/directx_shader_effect.h"

namespace
{

constexpr size_t kQuadBytes = 4 * sizeof(EmitterVertex);

void DrawBatch(cDirectXGraphics& graphics, uint32_t quadCount)
{
    // A quad has four vertices and two triangles: 3 quads give 12 vertices and 12 / 2 = 6
    // triangles.
    const int vertices = static_cast<int>(quadCount * 4);
    graphics.DrawIndexedTriangles(vertices, vertices / 2);
}

} // namespace

void BindParticleTexture(cDirectXTexture* texture)
{
    if (texture != nullptr)
    {
        texture->BindToStage(0);
    }
    else if (gDeviceBlock.Device != nullptr)
    {
        gDeviceBlock.Device->SetTexture(0, nullptr);
    }
    UnbindParticleStages();
}

void UnbindParticleStages()
{
    for (uint32_t stage = 1; stage < static_cast<uint32_t>(kTextureStages); ++stage)
    {
        UnbindTextureStage(stage);
    }
}

void DrawQuadBatches(cVertexBuffer& buffer, const std::vector<const EmitterVertex*>& quads,
                     cDirectXTexture* texture, cDirectXShaderEffect* effect)
{
    if (quads.empty() || !cDirectXGraphics::IsAlive())
    {
        return;
    }
    cDirectXGraphics& graphics = *cDirectXGraphics::Instance();
    const uint32_t total = static_cast<uint32_t>(quads.size());
    // Sized for the largest single batch, not for all quads: 20000 quads ask for 16384 * 4 = 65536
    // vertices, exactly what 16-bit indices can reach.
    buffer.SetCount(std::min(total, kMaxBatchQuads) * 4);
    const bool depthTest = graphics.depthTest;
    if (effect == nullptr)
    {
        BindParticleTexture(texture);
    }
    else
    {
        UnbindParticleStages();
    }
    for (uint32_t first = 0; first < total; first += kMaxBatchQuads)
    {
        // With 20000 quads the first batch takes 16384 and the second the remaining 3616.
        const uint32_t count = std::min(kMaxBatchQuads, total - first);
        // This call already begins the first pass, which is why the loop below draws before it
        // asks for the next one.
        const bool passBegun = effect != nullptr && effect->NextPass();
        if (passBegun)
        {
            effect->SetTexture(0, texture);
        }
        auto* out = static_cast<uint8_t*>(buffer.Lock(0, count * 4));
        if (out != nullptr)
        {
            for (uint32_t quad = 0; quad < count; ++quad)
            {
                // One entry is copied as 4 * 24 = 96 bytes, so its four vertices must lie next to
                // each other in memory.
                std::memcpy(out + quad * kQuadBytes, quads[first + quad], kQuadBytes);
            }
            UnlockBuffer(buffer);
        }
        buffer.Bind();
        graphics.quadIndexBuffer.Bind();
        if (passBegun)
        {
            effect->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
        }
        graphics.SetDepthTest(false);
        if (effect == nullptr)
        {
            DrawBatch(graphics, count);
        }
        else if (passBegun)
        {
            do
            {
                DrawBatch(graphics, count);
            } while (effect->NextPass());
        }
    }
    graphics.SetDepthTest(depthTest);
}
