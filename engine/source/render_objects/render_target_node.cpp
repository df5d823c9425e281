/*
 * Redirects drawing into a texture and then draws that texture back, on the first sub-mesh of the
 * owner's model or, without a model, on a flat quad of 1024 by 768. BeginTarget pairs with
 * EndTarget and BeginTextureTarget with EndTextureTarget; both ends meet in DrawTexture, which
 * also undoes the blend state set at the beginning. The playback methods pass their calls to the
 * model's animation controller and do nothing, or answer zero or false, when there is none.
 */
#include "engine/source/render_objects/render_target_node.h"

#include <algorithm>

#include "engine/source/directx/device/depth_surface.h"
#include "engine/source/directx/device/directx_graphics.h"
#include "engine/source/directx/device/directx_texture.h"
#include "engine/source/directx/geometry/anim_controller.h"
#include "engine/source/directx/model/animation.h"
#include "engine/source/scene/game_object.h"

namespace
{

// The order and size of the fields must match the format given in BuildQuad: a position, then one
// pair of texture coordinates, 20 bytes in all.
struct QuadVertex
{
    float x, y, z, u, v;
};

} // namespace

cRenderTargetNode::cRenderTargetNode(cGameObject* nodeOwner) : cDefaultGraphicNode(nodeOwner)
{
    BuildQuad();
}

cRenderTargetNode::~cRenderTargetNode() = default;

bool cRenderTargetNode::HasModel() const
{
    // Both tests are needed, because callers take the first sub-mesh right after a true answer.
    return geometry.GetModelData() != nullptr && !geometry.subMeshes.empty();
}

void cRenderTargetNode::BuildQuad()
{
    // Texture v is 1 at y 0: the logical screen's y points up, the
    // texture's rows go down.
    const QuadVertex corners[4] = {
        {0.0f, 0.0f, 0.0f, 0.0f, 1.0f},
        {0.0f, 768.0f, 0.0f, 0.0f, 0.0f},
        {1024.0f, 768.0f, 0.0f, 1.0f, 0.0f},
        {1024.0f, 0.0f, 0.0f, 1.0f, 1.0f},
    };
    // Two triangles sharing the diagonal from corner 0 to corner 2, written out as six vertices
    // because no index buffer is used.
    const QuadVertex triangles[6] = {corners[0], corners[1], corners[2], corners[2], corners[3], corners[0]};
    quad.SetFormat(gfx::kFvfXyz | gfx::kFvfTex1, nullptr, 0);
    quad.Assign(triangles, 6);
}

float cRenderTargetNode::GetLength()
{
    cAnimController* controller = geometry.GetController();
    return controller != nullptr ? controller->GetDuration() : 0.0f;
}

float cRenderTargetNode::GetTime()
{
    cAnimController* controller = geometry.GetController();
    return controller != nullptr ? controller->GetTime() : 0.0f;
}

void cRenderTargetNode::Play(const char* clipName)
{
    if (cAnimController* controller = geometry.GetController())
    {
        PlayRequest request;
        request.targetWeight = 1.0f;
        request.name = clipName != nullptr ? clipName : "";
        // With no fade and a full target weight, the clip takes over at once.
        request.fadeIn = 0.0f;
        request.fadeOut = 0.0f;
        request.loop = 0;
        controller->Play(0, request);
    }
}

void cRenderTargetNode::SetMode(const char* clipName, int32_t value)
{
    if (cAnimController* controller = geometry.GetController())
    {
        controller->SetClipLoop(clipName != nullptr ? clipName : "", value != 0);
    }
}

void cRenderTargetNode::SetTime(float seconds)
{
    if (cAnimController* controller = geometry.GetController())
    {
        controller->Seek(seconds);
    }
}

void cRenderTargetNode::Pause()
{
    if (cAnimController* controller = geometry.GetController())
    {
        // Passes the same 0 that Play gives as its first argument.
        controller->Stop(0);
    }
}

bool cRenderTargetNode::IsPlaying()
{
    cAnimController* controller = geometry.GetController();
    return controller != nullptr && controller->IsPlaying();
}

bool cRenderTargetNode::IsPlayingNamed(const char* clipName)
{
    cAnimController* controller = geometry.GetController();
    // The null test has to stand before the comparison with the current name.
    return controller != nullptr && controller->IsPlaying() && clipName != nullptr &&
           controller->GetCurrentName() == clipName;
}

bool cRenderTargetNode::GetLoop()
{
    cAnimController* controller = geometry.GetController();
    return controller != nullptr && controller->IsLooped();
}

void cRenderTargetNode::SetAnimationSpeed(const char* clipName, float value)
{
    if (cAnimController* controller = geometry.GetController())
    {
        // The value is handed on as the clip's duration, not as a rate, so a larger value means
        // slower playback.
        controller->SetClipDuration(clipName != nullptr ? clipName : "", value);
    }
}

void cRenderTargetNode::SetTextureOffset(float u, float v)
{
    geometry.SetTextureOffset(u, v);
}

void cRenderTargetNode::Update(float seconds)
{
    cAnimController* controller = geometry.GetController();
    if (controller == nullptr)
    {
        return;
    }
    if (controller->IsPlaying())
    {
        controller->Update(seconds);
    }
    else if (geometry.ownVertexBuffer != nullptr && geometry.ownVertexBuffer->contentsLost &&
             controller->NeedsOwnVertexBuffer())
    {
        // A reset lost the skinned vertices: build them again.
        controller->Update(0.0f);
    }
}

void cRenderTargetNode::UpdateOwnerBounds()
{
    const cModelData* data = geometry.GetModelData();
    // Without a model the owner gets an empty default box. The dirty flag must follow, so that
    // bounds derived from the old box are not kept.
    owner->transform.localBounds = data != nullptr ? data->bounds : BoundingBox();
    owner->transform.boundsDirty = true;
}

void cRenderTargetNode::SetModel(const char* modelName)
{
    ModelHandle handle;
    handle.Set(modelName != nullptr ? modelName : "");
    geometry.SetModel(handle);
    // Cleared first, so a node that ends up without a model does not keep the previous model's
    // texture.
    replacedTexture = nullptr;
    if (HasModel())
    {
        const cSubMesh& first = geometry.subMeshes.front();
        // A direct texture in slot 0 wins, then the first ordinary one, else null. It is noted now
        // because DrawTexture later puts the capture into that slot.
        replacedTexture = !first.directTextures.empty() && first.directTextures[0] != nullptr
                              ? first.directTextures[0]
                              : (!first.textures.empty() ? first.textures[0] : nullptr);
        return;
    }
    BuildQuad();
}

void cRenderTargetNode::BeginTarget(uint32_t argb)
{
    cDirectXGraphics* graphics = cDirectXGraphics::Instance();
    // Colour blends as usual while alpha keeps the larger value: drawing alpha 0.5 over 1.0 leaves
    // 1.0, so translucent things do not punch holes into the capture. DrawTexture switches this
    // off again.
    graphics->SetSeparateAlphaBlend(true, gfx::kBlendOpMax);
    graphics->PushRenderTarget();
    // The push comes first, so that the fill and the depth clear hit the new target and not the
    // one drawn to before.
    graphics->renderTargets[static_cast<size_t>(graphics->renderTargetTop)]->Fill(argb);
    cDepthSurface::ClearDepth();
}

void cRenderTargetNode::BeginTextureTarget(uint32_t argb, cDirectXTexture* texture)
{
    cDirectXGraphics* graphics = cDirectXGraphics::Instance();
    graphics->SetSeparateAlphaBlend(true, gfx::kBlendOpMax);
    if (texture != nullptr)
    {
        texture->SetAsRenderTarget();
    }
    // A negative top means an empty stack. Cast to size_t it would index far outside the array, so
    // nothing is filled or cleared then.
    if (graphics->renderTargetTop >= 0)
    {
        graphics->renderTargets[static_cast<size_t>(graphics->renderTargetTop)]->Fill(argb);
        cDepthSurface::ClearDepth();
    }
}

void cRenderTargetNode::EndTarget()
{
    // Popping puts the screen's (perhaps pillarboxed) viewport back.
    cDirectXTexture* texture = cDirectXGraphics::Instance()->PopRenderTarget();
    // Drawn only after the pop, so the capture goes to the previous target and is not read while
    // still being drawn into.
    DrawTexture(texture);
}

void cRenderTargetNode::EndTextureTarget(cDirectXTexture* texture)
{
    // The texture must stop being the target before it is used as a source; Direct3D does not
    // support both at once.
    cDirectXGraphics::Instance()->SetRenderTarget(nullptr);
    DrawTexture(texture);
}

void cRenderTargetNode::DrawTexture(cDirectXTexture* texture)
{
    cDirectXGraphics* graphics = cDirectXGraphics::Instance();
    // Back to ordinary blending before the capture itself is drawn.
    graphics->SetSeparateAlphaBlend(false, gfx::kBlendOpAdd);
    graphics->SetWorldTransform(owner->transform.world);
    if (HasModel())
    {
        cSubMesh& first = geometry.subMeshes.front();
        // The model path passes the texture on even when it is null, and returns before the column
        // and half-texel corrections, which apply to the quad only.
        first.SetDirectTexture(0, texture);
        geometry.Draw(color[0], color[1], color[2], color[3]);
        return;
    }
    if (texture == nullptr)
    {
        return;
    }
    // A device reset can lose the vertices, so the quad is filled again before use.
    if (quad.contentsLost)
    {
        BuildQuad();
    }
    // Pixel centres sit half a pixel off the quad's corners; moving the
    // lookup by half a texel samples each texel at its centre, so the
    // capture comes back sharp instead of blurred across its neighbours.
    const Matrix4 kept = texture->textureMatrix;
    if (std::find(graphics->renderTargets.begin(), graphics->renderTargets.end(), texture) !=
        graphics->renderTargets.end())
    {
        // A stack texture holds the screen in the same column as the back
        // buffer; the quad shows that column only.
        float left = 0.0f;
        // These starting values stand for the full width of the texture.
        float width = 1.0f;
        graphics->GetScreenColumn(left, width);
        // With a left edge of 0.125 and a width of 0.75, an unchanged matrix maps u 0 to 0.125 and
        // u 1 to 0.875.
        texture->textureMatrix._11 *= width;
        texture->textureMatrix._31 += left;
    }
    // A texture 1024 wide is shifted by 0.5 / 1024, about 0.0005. The test keeps a zero size out
    // of the division.
    if (texture->description.width > 0 && texture->description.height > 0)
    {
        texture->textureMatrix._31 += 0.5f / static_cast<float>(texture->description.width);
        texture->textureMatrix._32 += 0.5f / static_cast<float>(texture->description.height);
    }
    texture->BindToStage(0);
    // The shift is meant for this draw alone. Left in place, it would add up with each further
    // draw of the same texture.
    texture->textureMatrix = kept;
    quad.Bind();
    // Two triangles use up the six vertices of the quad.
    graphics->DrawTriangles(0, 2, color[0], color[1], color[2], color[3]);
}

void cRenderTargetNode::SetColor(float red, float green, float blue, float alpha)
{
    // Only stored here, without clamping; the next DrawTexture applies it to the model or the
    // quad.
    color[0] = red;
    color[1] = green;
    color[2] = blue;
    color[3] = alpha;
}
