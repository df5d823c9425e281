/*
 * Builds the controller that suits a model's content and turns clip playback into changes on a
 * cGeometry. Update advances the player, records what changed in changeFlags and, for animation
 * done in memory, rewrites the geometry's own vertex buffer. At draw time ApplyToShader passes
 * bone matrices on for skeletal models. The controllers keep plain pointers to the geometry and
 * the model data, so both must outlive them. The base class supplies neutral answers for kinds
 * that lack a feature.
 */
#include "engine/source/directx/geometry/anim_controller.h"

#include "engine/source/directx/device/device_block.h"
#include "engine/source/directx/device/directx_graphics.h"
#include "engine/source/directx/geometry/geometry.h"

// cAnimController: what a controller without the slot does.

bool cAnimController::IsLayerPlaying(int) const
{
    return false;
}

float cAnimController::GetLayerLength(int) const
{
    return 0.0f;
}

Matrix4 cAnimController::GetBoneMatrix(const std::string&) const
{
    return Matrix4();
}

void cAnimController::Seek(float) {}

void cAnimController::SetClipLoop(const std::string& name, bool loop)
{
    // Overrides() leads to the derived class's player, so the setting lands in that player's own
    // map; a second call for the same name replaces the first.
    Overrides().loops[name] = loop;
}

void cAnimController::SetLoop(bool) {}

void cAnimController::Resume() {}

void cAnimController::Stop(int) {}

void cAnimController::SetClipDuration(const std::string& name, float seconds)
{
    Overrides().durations[name] = seconds;
}

void cAnimController::ApplyToShader(cGeometryEffect*) {}

// The caller owns the result and deletes it. Null means the content has no animation, which
// callers have to accept.
cAnimController* CreateAnimController(cGeometry* geometry, const cModelData& data)
{
    switch (ChooseControllerKind(data.file))
    {
    case ModelControllerKind::kSkeletal:
        return new cSkeletalAnimController(geometry, data);
    case ModelControllerKind::kMorph:
        return new cMorphAnimController(geometry, data);
    case ModelControllerKind::kFrame:
        return new cFrameAnimController(geometry, data);
    case ModelControllerKind::kNone:
        break;
    }
    return nullptr;
}

// Frames

cFrameAnimController::cFrameAnimController(cGeometry* animated, const cModelData& data)
    : cAnimController(animated), model(&data), player(data.file)
{
}

// Copies the player's current offset to the geometry, so it has to follow each change of position
// in the player: a seek, a step or a new clip.
void cFrameAnimController::ApplyFrame()
{
    geometry->SetTextureOffset(player.GetOffsetU(), player.GetOffsetV());
}

void cFrameAnimController::Seek(float time)
{
    player.Seek(time);
    ApplyFrame();
}

void cFrameAnimController::Update(float step)
{
    if (!player.IsPlaying())
    {
        return;
    }
    // The flags are assigned, not merged, so those of this step replace the ones left by the step
    // before.
    geometry->changeFlags = player.Update(step);
    ApplyFrame();
}

void cFrameAnimController::Play(int, const PlayRequest& request)
{
    // An unknown name leaves the running clip as it is.
    if (model->file.spriteClips.count(request.name) == 0)
    {
        return;
    }
    player.Play(request.name);
    ApplyFrame();
}

void cFrameAnimController::SetLoop(bool loop)
{
    player.SetLoop(loop);
}

void cFrameAnimController::Resume()
{
    player.Resume();
}

void cFrameAnimController::Stop(int)
{
    player.Stop();
}

cAnimController* cFrameAnimController::Clone(cGeometry* target) const
{
    // Only the model data carries over; the clip, its time and the overrides do not reach the
    // copy.
    return new cFrameAnimController(target, *model);
}

// Morph

cMorphAnimController::cMorphAnimController(cGeometry* animated, const cModelData& data)
    : cAnimController(animated), model(&data), player(data.file)
{
}

// True tells Update that the model's plain vertices were put back and the morph must be laid over
// them again. If the copy could not lock the buffer, contentsLost stays set and the next Update
// tries once more.
bool cMorphAnimController::RefillLostVertices()
{
    cVertexBuffer* own = geometry->ownVertexBuffer;
    if (own == nullptr || !own->contentsLost)
    {
        return false;
    }
    geometry->CopyModelVertices();
    return true;
}

void cMorphAnimController::WriteVertices()
{
    cVertexBuffer* own = geometry->ownVertexBuffer;
    // LockVertices locks whichever buffer is current, so this check keeps morph data out of the
    // vertex buffer shared through the model.
    if (own == nullptr || own != geometry->currentVertexBuffer)
    {
        return;
    }
    auto* vertices = static_cast<uint8_t*>(geometry->LockVertices());
    if (vertices == nullptr)
    {
        return;
    }
    // The player writes in the model's layout, which the own copy shares.
    if (own->stride == model->file.vertexStride)
    {
        player.Write(vertices, own->count);
    }
    // Reached on a stride mismatch too, because the lock has succeeded by then.
    geometry->UnlockVertices();
}

void cMorphAnimController::Seek(float time)
{
    if (!player.HasKeys())
    {
        return;
    }
    player.Seek(time);
    geometry->changeFlags = player.GetChangeMask();
    WriteVertices();
}

void cMorphAnimController::Update(float step)
{
    const bool refilled = RefillLostVertices();
    // After a refill even a stopped morph goes on, since its frame is no longer in the buffer.
    if (!player.IsPlaying() && !refilled)
    {
        return;
    }
    player.Update(step);
    geometry->changeFlags = player.GetChangeMask();
    if (player.HasKeys())
    {
        WriteVertices();
    }
}

void cMorphAnimController::Play(int, const PlayRequest& request)
{
    if (model->file.morphClips.count(request.name) == 0)
    {
        return;
    }
    // Asking again for a looped clip that is already running does not restart it; a clip that does
    // not loop starts over.
    if (request.name == clipName && player.IsLooped() && player.IsPlaying())
    {
        return;
    }
    clipName = request.name;
    player.Play(request.name);
    if (player.HasKeys())
    {
        geometry->changeFlags = player.GetChangeMask();
        WriteVertices();
    }
}

void cMorphAnimController::SetClipLoop(const std::string& name, bool loop)
{
    // The override is stored for any name, but the running player changes at once only if the name
    // is the current clip.
    player.overrides.loops[name] = loop;
    if (name == clipName)
    {
        player.SetLoop(loop);
    }
}

void cMorphAnimController::SetLoop(bool loop)
{
    player.SetLoop(loop);
}

void cMorphAnimController::Resume()
{
    player.Resume();
}

void cMorphAnimController::Stop(int)
{
    player.Stop();
}

cAnimController* cMorphAnimController::Clone(cGeometry* target) const
{
    return new cMorphAnimController(target, *model);
}

// Skeletal

bool cSkeletalAnimController::HasHardwareBlending()
{
    if (!cDirectXGraphics::IsAlive())
    {
        return false;
    }
    const gfx::Caps& caps = cDirectXGraphics::Instance()->caps;
    // Both limits must hold: 4 matrices with a highest index of 79 give false, which leaves the
    // skinning to the CPU or an effect.
    return caps.maxVertexBlendMatrices >= 4 && caps.maxVertexBlendMatrixIndex >= 80;
}

cSkeletalAnimController::cSkeletalAnimController(cGeometry* animated, const cModelData& data)
    : cAnimController(animated), model(&data), player(std::make_unique<cSkeletonPlayer>(data.file)),
      hardwareBlending(HasHardwareBlending())
{
}

bool cSkeletalAnimController::IsLayerPlaying(int layer) const
{
    return player->IsLayerPlaying(layer);
}

float cSkeletalAnimController::GetLayerLength(int layer) const
{
    return player->GetLayerLength(layer);
}

float cSkeletalAnimController::GetDuration() const
{
    return player->GetLayerLength(0);
}

Matrix4 cSkeletalAnimController::GetBoneMatrix(const std::string& name) const
{
    return player->GetBoneMatrix(name);
}

void cSkeletalAnimController::Play(int layer, const PlayRequest& request)
{
    if (model->file.skeletalClips.count(request.name) == 0)
    {
        return;
    }
    player->Play(layer, request);
    clipName = request.name;
}

void cSkeletalAnimController::SetClipLoop(const std::string& name, bool loop)
{
    // Kept; skeletal clips always wrap.
    player->overrides.loops[name] = loop;
}

void cSkeletalAnimController::Stop(int layer)
{
    player->Stop(layer);
}

void cSkeletalAnimController::Update(float step)
{
    cVertexBuffer* own = geometry->ownVertexBuffer;
    const bool lost = own != nullptr && own->contentsLost;
    // Without active tracks there is nothing to advance, but a lost buffer still has to be filled
    // again.
    if (player->GetActiveTracks().empty() && !lost)
    {
        return;
    }
    const uint8_t changed = player->Update(step);
    // Zero leaves the flags already on the geometry untouched.
    if (changed != 0)
    {
        geometry->changeFlags = changed;
    }
    // The own vertices are not the ones drawn in these modes, so skinning them would be wasted
    // work.
    if (shaderSkinning || hardwareBlending)
    {
        return;
    }
    if (changed != 0 || lost)
    {
        SkinOnCpu();
    }
}

void cSkeletalAnimController::SkinOnCpu()
{
    cVertexBuffer* own = geometry->ownVertexBuffer;
    if (own == nullptr)
    {
        return;
    }
    if (own->contentsLost)
    {
        geometry->CopyModelVertices();
    }
    const ModelFileData& file = model->file;
    // The player is given the own buffer's count and stride for reading the file's vertices, so a
    // larger count would read past their end.
    if (own->stride != file.vertexStride || own->count > file.vertexCount)
    {
        return;
    }
    void* locked = own->Lock(0, 0);
    if (locked == nullptr)
    {
        return;
    }
    // The rest pose is the model's own copy of its vertices.
    player->SkinVertices(file.vertices.data(), static_cast<uint8_t*>(locked), own->count, own->stride);
    UnlockBuffer(*own);
}

void cSkeletalAnimController::ApplyToShader(cGeometryEffect* effect)
{
    if (effect != nullptr)
    {
        if (!shaderSkinning)
        {
            shaderSkinning = true;
            geometry->UseModelVertices();
        }
        const std::vector<Matrix4>& matrices = player->GetSkinMatrices();
        // A newly seen effect is tried once and the answer kept, so an effect that refuses g_Bones
        // is not asked again on later draws.
        if (effect != lastEffect)
        {
            lastEffect = effect;
            effectHasBones =
                effect->SetMatrixArray("g_Bones", matrices.data(), static_cast<uint32_t>(matrices.size()));
        }
        else if (effectHasBones)
        {
            effect->SetMatrixArray("g_Bones", matrices.data(), static_cast<uint32_t>(matrices.size()));
        }
        return;
    }
    if (shaderSkinning && geometry->ownVertexBuffer != nullptr)
    {
        // The effect is gone (it did not build): skin on the CPU again.
        shaderSkinning = false;
        // The own buffer has not been skinned while the shader did the work, so it is brought up
        // to date now instead of at the next Update.
        geometry->currentVertexBuffer = geometry->ownVertexBuffer;
        SkinOnCpu();
    }
    if (!hardwareBlending || !cDirectXGraphics::IsAlive())
    {
        return;
    }
    cDirectXGraphics* graphics = cDirectXGraphics::Instance();
    graphics->SetVertexBlending(true);
    const std::vector<Matrix4>& matrices = player->GetSkinMatrices();
    for (size_t i = 0; i < matrices.size(); ++i)
    {
        // The bone matrix comes first and the world matrix second, because the blend matrices take
        // the place of the single world transform.
        graphics->SetTransform(static_cast<int>(i), matrices[i] * gDeviceBlock.WorldMatrix);
    }
}

cAnimController* cSkeletalAnimController::Clone(cGeometry* target) const
{
    return new cSkeletalAnimController(target, *model);
}
