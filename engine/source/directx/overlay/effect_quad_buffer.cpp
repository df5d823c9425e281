/*
 * Runs a chain of post effects over captured frames. SetEffects acquires the named effects, and
 * RebuildQuads lays out one quad per pass in chain order plus a final full-screen one, kept in
 * quads and copied to vertexBuffer. For a frame, BeginCapture pushes one render target per effect,
 * the scene is drawn, and Draw or DrawBlended pops them as the effects' input. Quad numbers tie
 * both halves together: RunChain must step through passes in the order RebuildQuads laid them out.
 */
#include "engine/source/directx/overlay/effect_quad_buffer.h"

#include <atomic>

#include "engine/source/core/string_utils.h"
#include "engine/source/directx/device/device_block.h"
#include "engine/source/directx/device/directx_graphics.h"
#include "engine/source/directx/device/directx_texture.h"
#include "engine/source/math/matrix4.h"
#include "engine/source/resource/resource.h"

namespace
{

// Not owned here. While it is null no effect is acquired, RebuildQuads counts zero passes and
// RunChain draws nothing.
std::atomic<cPostEffectAccess*> effectAccess{nullptr};

constexpr float kScreenWidth = 1024.0f;
constexpr float kScreenHeight = 768.0f;

// u runs over the screen's column of the capture, from left to left + u.
void AppendQuad(std::vector<PostQuadVertex>& quads, float width, float height, float left, float u, float v)
{
    // The half-pixel offset puts texel centres on pixel centres.
    quads.push_back({-0.5f, 0.5f, 0.0f, left, 1.0f});
    quads.push_back({-0.5f, height + 0.5f, 0.0f, left, 1.0f - v});
    quads.push_back({width - 0.5f, height + 0.5f, 0.0f, left + u, 1.0f - v});
    quads.push_back({width - 0.5f, 0.5f, 0.0f, left + u, 1.0f});
}

} // namespace

void SetPostEffectAccess(cPostEffectAccess* access)
{
    effectAccess.store(access);
}

cPostEffectAccess* GetPostEffectAccess()
{
    return effectAccess.load();
}

cEffectQuadBuffer::cEffectQuadBuffer()
{
    vertexBuffer.SetFormat(gfx::kFvfXyz | gfx::kFvfTex1, nullptr, 0);
    vertexBuffer.Reserve(kInitialVertices);
    if (cPostEffectAccess* access = GetPostEffectAccess())
    {
        blendEffect = access->Acquire("pe_default");
    }
}

// Each successful Acquire is paired with one release, so an effect named twice is released twice.
cEffectQuadBuffer::~cEffectQuadBuffer()
{
    for (cResource* effect : effects)
    {
        ReleaseResource(effect);
    }
    effects.clear();
    if (blendEffect != nullptr)
    {
        ReleaseResource(blendEffect);
        blendEffect = nullptr;
    }
}

// Splits at commas and trims each part: "glow, blur" gives "glow" and "blur". Empty parts and
// names that Acquire answers with null are skipped. The last part sets start to size + 1, which
// ends the loop.
void cEffectQuadBuffer::SetEffects(const std::string& text)
{
    cPostEffectAccess* access = GetPostEffectAccess();
    size_t start = 0;
    while (access != nullptr && start <= text.size())
    {
        size_t end = text.find(',', start);
        if (end == std::string::npos)
        {
            end = text.size();
        }
        std::string name = text.substr(start, end - start);
        TrimString(name);
        if (cResource* effect = name.empty() ? nullptr : access->Acquire(name))
        {
            effects.push_back(effect);
        }
        start = end + 1;
    }
    RebuildQuads();
}

void cEffectQuadBuffer::RebuildQuads()
{
    quads.clear();
    if (cDirectXGraphics::IsAlive())
    {
        cDirectXGraphics::Instance()->GetScreenColumn(columnLeft, columnWidth);
    }
    cPostEffectAccess* access = GetPostEffectAccess();
    // The running scale carries over from pass to pass and from effect to effect.
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    for (cResource* effect : effects)
    {
        const int passes = access != nullptr ? access->GetPassCount(effect) : 0;
        for (int pass = 0; pass < passes; ++pass)
        {
            // Each pass reads what the one before it wrote.
            const float readX = scaleX;
            const float readY = scaleY;
            // With fScaleX 0.5 and then 2, the first pass draws 512 wide from the full column, and
            // the second draws 1024 wide from half the column.
            scaleX *= access->GetPassAnnotation(effect, pass, "fScaleX", 1.0f);
            scaleY *= access->GetPassAnnotation(effect, pass, "fScaleY", 1.0f);
            AppendQuad(quads, kScreenWidth * scaleX, kScreenHeight * scaleY, columnLeft, columnWidth * readX,
                       readY);
        }
    }
    // Always last and unscaled, which is how DrawBlended finds it.
    AppendQuad(quads, kScreenWidth, kScreenHeight, columnLeft, columnWidth, 1.0f);
    vertexBuffer.Assign(quads.data(), static_cast<uint32_t>(quads.size()));
}

void cEffectQuadBuffer::RefillIfLost()
{
    float left = 0.0f;
    float width = 1.0f;
    if (cDirectXGraphics::IsAlive())
    {
        cDirectXGraphics::Instance()->GetScreenColumn(left, width);
    }
    // The column is baked into the texture coordinates, so a change needs new quads, not just a
    // refill.
    if (left != columnLeft || width != columnWidth)
    {
        // A new display mode moved the column.
        RebuildQuads();
    }
    if (vertexBuffer.contentsLost || (!vertexBuffer.buffer && gDeviceBlock.Device != nullptr))
    {
        // Also covers quads built before the device existed.
        vertexBuffer.Reserve(0);
        vertexBuffer.Assign(quads.data(), static_cast<uint32_t>(quads.size()));
    }
}

// Pushes one target per effect because RunChain pops one before each effect.
void cEffectQuadBuffer::BeginCapture()
{
    cDirectXGraphics* graphics = cDirectXGraphics::Instance();
    for (size_t i = 0; i < effects.size(); ++i)
    {
        graphics->PushRenderTarget();
    }
}

void cEffectQuadBuffer::DrawQuad(uint32_t quad)
{
    // An effect with more passes than when the quads were built draws
    // nothing for the extra ones.
    if (gDeviceBlock.Device == nullptr || 4 * static_cast<size_t>(quad) + 4 > quads.size())
    {
        return;
    }
    // The base vertex selects the quad, so the same six indices serve them all: quad 3 starts at
    // vertex 12.
    gDeviceBlock.Device->DrawIndexedPrimitive(gfx::Prim::TriangleList, static_cast<int32_t>(4 * quad), 0,
                                              vertexBuffer.count, 0, 2);
}

uint32_t cEffectQuadBuffer::RunChain()
{
    cDirectXGraphics* graphics = cDirectXGraphics::Instance();
    cPostEffectAccess* access = GetPostEffectAccess();
    RefillIfLost();
    vertexBuffer.Bind();
    graphics->quadIndexBuffer.Bind();
    graphics->SetWorldTransform(Matrix4());
    uint32_t quad = 0;
    for (cResource* effect : effects)
    {
        // Popped before the passes run, so the effect reads this capture while drawing to the
        // target beneath it.
        cDirectXTexture* capture = graphics->PopRenderTarget();
        if (capture == nullptr || access == nullptr)
        {
            break;
        }
        access->SetTexture(effect, 0, capture);
        while (access->NextPass(effect))
        {
            DrawQuad(quad);
            // Counts even when DrawQuad skips, keeping later passes in step with their numbers.
            ++quad;
        }
    }
    return quad;
}

void cEffectQuadBuffer::Draw()
{
    if (effects.empty())
    {
        return;
    }
    RunChain();
}

void cEffectQuadBuffer::DrawBlended(float alpha)
{
    if (effects.empty())
    {
        return;
    }
    cDirectXGraphics* graphics = cDirectXGraphics::Instance();
    // The capture the first effect reads: the top of the stack.
    cDirectXTexture* captured = nullptr;
    // Must be noted before RunChain, which pops the stack.
    if (graphics->renderTargetTop >= 0 &&
        graphics->renderTargetTop < static_cast<int32_t>(graphics->renderTargets.size()))
    {
        captured = graphics->renderTargets[static_cast<size_t>(graphics->renderTargetTop)];
    }
    RunChain();
    cPostEffectAccess* access = GetPostEffectAccess();
    if (blendEffect == nullptr || access == nullptr)
    {
        return;
    }
    access->SetTexture(blendEffect, 0, captured);
    // The weight is inverted: alpha 0.25 passes 0.75 to the blend effect.
    access->SetColor(blendEffect, 1.0f, 1.0f, 1.0f, 1.0f - alpha);
    // Every pass of the blend draws the final full-screen quad, also when
    // the chain stopped early for want of a capture.
    const uint32_t fullScreen = static_cast<uint32_t>(quads.size() / 4) - 1;
    while (access->NextPass(blendEffect))
    {
        DrawQuad(fullScreen);
    }
}
