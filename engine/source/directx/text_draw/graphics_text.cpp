#include "engine/source/directx/text_draw/graphics_text.h"

#include <algorithm>
#include <atomic>

#include "engine/source/directx/device/device_block.h"
#include "engine/source/directx/device/directx_graphics.h"
#include "engine/source/directx/device/directx_texture.h"
#include "engine/source/directx/text/resource_font.h"
#include "engine/source/log/log.h"
#include "engine/source/math/matrix4.h"

namespace
{

std::atomic<TextTextureResolver> textureResolver{nullptr};

uint32_t PackChannel(float value)
{
    return static_cast<uint32_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f);
}

// The device texture a batch samples; null when its font has none.
cDirectXTexture* BatchTexture(const cResourceFont* font)
{
    const TextTextureResolver resolve = textureResolver.load();
    if (font == nullptr || font->GetTexture() == nullptr || resolve == nullptr)
    {
        return nullptr;
    }
    cDirectXTexture* texture = resolve(font->GetTexture());
    return texture != nullptr && texture->texture ? texture : nullptr;
}

} // namespace

void SetTextTextureResolver(TextTextureResolver resolver)
{
    textureResolver.store(resolver);
}

TextTextureResolver GetTextTextureResolver()
{
    return textureResolver.load();
}

uint32_t PackTextColour(const TextColour& colour)
{
    return PackChannel(colour.alpha) << 24 | PackChannel(colour.red) << 16 | PackChannel(colour.green) << 8 |
           PackChannel(colour.blue);
}

cGraphicsText::cGraphicsText()
{
    vertexBuffer.SetFormat(gfx::kFvfXyz | gfx::kFvfTex1, nullptr, 0);
    vertexBuffer.SetDynamic(true);
    vertexBuffer.Reserve(kTextVertexCapacity);
}

cGraphicsText::~cGraphicsText()
{
    if (locked)
    {
        UnlockBuffer(vertexBuffer);
    }
}

void cGraphicsText::EnsureBuffer()
{
    // The text singleton may be made before the device (fonts are bound
    // early); its reserved buffer then has no device memory yet.
    if (!vertexBuffer.buffer && vertexBuffer.capacity != 0 && gDeviceBlock.Device != nullptr)
    {
        const uint32_t capacity = vertexBuffer.capacity;
        const uint32_t count = vertexBuffer.count;
        vertexBuffer.Reserve(0);
        vertexBuffer.Reserve(capacity);
        vertexBuffer.count = std::min(count, vertexBuffer.capacity);
    }
}

void cGraphicsText::AddQuads(const float* vertices, int count, bool alreadyInBuffer)
{
    if (alreadyInBuffer)
    {
        return;
    }
    EnsureBuffer();
    vertexBuffer.Assign(vertices, vertices != nullptr && count > 0 ? static_cast<uint32_t>(count) : 0u);
}

float* cGraphicsText::LockBatch(int vertexCount)
{
    if (vertexCount <= 0)
    {
        return nullptr;
    }
    EnsureBuffer();
    vertexBuffer.SetCount(static_cast<uint32_t>(vertexCount));
    float* data = static_cast<float*>(vertexBuffer.Lock(0, static_cast<uint32_t>(vertexCount)));
    locked = data != nullptr;
    return data;
}

void cGraphicsText::UnlockBatch(int vertexCount)
{
    if (locked)
    {
        UnlockBuffer(vertexBuffer);
        locked = false;
    }
    vertexBuffer.count = static_cast<uint32_t>(std::clamp<int64_t>(vertexCount, 0, vertexBuffer.capacity));
}

void cGraphicsText::PlaceBlock(const TextLayout& layout)
{
    cGraphicsTextBase::PlaceBlock(layout);
    if (!batch.placement.moves)
    {
        return;
    }
    Matrix4 translation;
    translation.SetTranslation(Vector3(batch.placement.x, batch.placement.y, 0.0f));
    cDirectXGraphics::Instance()->SetWorldTransform(translation * gDeviceBlock.WorldMatrix);
}

void cGraphicsText::DrawBatch(const TextColour& colour)
{
    gfx::Device* device = gDeviceBlock.Device;
    const uint32_t vertexCount = vertexBuffer.count;
    if (device == nullptr || vertexCount < kTextVerticesPerGlyph || !vertexBuffer.buffer)
    {
        return;
    }
    cDirectXTexture* texture = BatchTexture(batch.font);
    if (texture == nullptr)
    {
        // Untextured glyphs would come out as solid boxes.
        static std::atomic<bool> said{false};
        if (!said.exchange(true))
        {
            LOGF(1, "Text is not drawn: its font has no texture");
        }
        return;
    }
    cDirectXGraphics* graphics = cDirectXGraphics::Instance();
    texture->BindToStage(0);
    vertexBuffer.Bind();
    graphics->quadIndexBuffer.Bind();

    const cFixedFunctionClipPlanes planes;
    device->SetRenderState(gfx::RS::TextureFactor, PackTextColour(colour));
    device->SetTextureStageState(0, gfx::TSS::ColorOp, gfx::kTopModulate);
    device->SetTextureStageState(0, gfx::TSS::ColorArg1, gfx::kTaTexture);
    device->SetTextureStageState(0, gfx::TSS::ColorArg2, gfx::kTaTFactor);
    device->SetTextureStageState(0, gfx::TSS::AlphaOp, gfx::kTopModulate);
    device->SetTextureStageState(0, gfx::TSS::AlphaArg1, gfx::kTaTexture);
    device->SetTextureStageState(0, gfx::TSS::AlphaArg2, gfx::kTaTFactor);
    // Stages first: the filter change forgets which stages are bound.
    for (uint32_t stage = 1; stage < static_cast<uint32_t>(kTextureStages); ++stage)
    {
        UnbindTextureStage(stage);
    }
    // A font marked "no_filter" keeps its pixels sharp.
    const bool filter = batch.font == nullptr || batch.font->GetFilter();
    graphics->SetTextureFilter(filter ? gfx::kFilterLinear : gfx::kFilterPoint);

    // A glyph's rectangle is a whole line high and wider than its letter:
    // its transparent texels must keep no depth, or whatever is drawn
    // behind the text later (a box fading out under a title) shows the
    // rectangles as holes.
    const uint32_t alphaTest = device->GetRenderState(gfx::RS::AlphaTestEnable);
    const uint32_t alphaFunc = device->GetRenderState(gfx::RS::AlphaFunc);
    const uint32_t alphaRef = device->GetRenderState(gfx::RS::AlphaRef);
    device->SetRenderState(gfx::RS::AlphaTestEnable, 1);
    device->SetRenderState(gfx::RS::AlphaFunc, gfx::kCmpGreater);
    device->SetRenderState(gfx::RS::AlphaRef, 0);

    // The shared indices wrap every 16384 quads, so longer batches are drawn
    // in pieces, each from its own base vertex. The text draws leave the
    // frame's counters alone.
    const uint32_t quads = vertexCount / kTextVerticesPerGlyph;
    for (uint32_t first = 0; first < quads; first += kTextQuadsPerDraw)
    {
        const uint32_t piece = std::min<uint32_t>(quads - first, kTextQuadsPerDraw);
        device->DrawIndexedPrimitive(gfx::Prim::TriangleList,
                                     static_cast<int32_t>(first * kTextVerticesPerGlyph), 0,
                                     piece * kTextVerticesPerGlyph, 0, piece * 2);
    }
    device->SetRenderState(gfx::RS::AlphaTestEnable, alphaTest);
    device->SetRenderState(gfx::RS::AlphaFunc, alphaFunc);
    device->SetRenderState(gfx::RS::AlphaRef, alphaRef);
}
