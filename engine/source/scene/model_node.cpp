/*
 * Puts a model on its owner by passing nearly every call on to holder.geometry or to that
 * geometry's animation controller. The controller pointer is read afresh in each method and may be
 * null; the animation calls then do nothing or give a neutral answer. SetModel picks the model,
 * the effect and the owner's box, Update steps the pose or restores a lost one, and Draw sends the
 * result out with the owner's world matrix and colour.
 */
#include "engine/source/scene/model_node.h"

#include "engine/platform/gfx/gfx_types.h"
#include "engine/source/core/property_table.h"
#include "engine/source/directx/device/device_block.h"
#include "engine/source/directx/device/directx_graphics.h"
#include "engine/source/directx/geometry/anim_controller.h"
#include "engine/source/directx/geometry/model_data.h"

namespace
{

constexpr float kCrossFade = 0.3f;

} // namespace

cModelNode::cModelNode(cGameObject* nodeOwner, bool) : cGraphicNode(nodeOwner)
{
    cPropertyTable& table = owner->state.properties;
    // An empty delegate in the first place leaves the properties without a read side; only the
    // setters reach this node.
    const SharedPointer<cDelegate> none;
    table.BindStringDelegates("shader", none, MakeDelegate(this, &cModelNode::SetShaderText));
    table.BindStringDelegates("filter", none, MakeDelegate(this, &cModelNode::SetFilterText));
    table.BindStringDelegates("model", none, MakeDelegate(this, &cModelNode::SetModelText));
}

cModelNode::~cModelNode() = default;

// The match is exact and case-sensitive: "Linear" or an empty text gives kFilterNone, which also
// undoes an earlier choice.
int32_t cModelNode::ParseFilter(const std::string& text)
{
    if (text == "true" || text == "linear")
    {
        return gfx::kFilterLinear;
    }
    return text == "anisotropic" ? gfx::kFilterAnisotropic : gfx::kFilterNone;
}

// Takes effect at once. With shaders on, a later "model" write puts the "default" effect back, so
// "shader" has to be written after "model" to last.
int cModelNode::SetShaderText(intptr_t text)
{
    holder.geometry.SetEffect(TextArgument(text).c_str());
    return 0;
}

int cModelNode::SetFilterText(intptr_t text)
{
    // Only stored here; Draw reads it the next time the model is drawn.
    filter = ParseFilter(TextArgument(text));
    return 0;
}

int cModelNode::SetModelText(intptr_t text)
{
    SetModel(TextArgument(text).c_str());
    return 0;
}

float cModelNode::GetLength()
{
    cAnimController* controller = holder.geometry.controller;
    return controller != nullptr ? controller->GetDuration() : 0.0f;
}

float cModelNode::GetTime()
{
    cAnimController* controller = holder.geometry.controller;
    return controller != nullptr ? controller->GetTime() : 0.0f;
}

// Does nothing without a controller, and a null name goes on as an empty one. The request leaves
// loop at 0; looping is chosen for each clip through SetMode.
void cModelNode::Play(const char* clipName)
{
    cAnimController* controller = holder.geometry.controller;
    if (controller == nullptr)
    {
        return;
    }
    PlayRequest request;
    request.targetWeight = 1.0f;
    request.name = clipName != nullptr ? clipName : "";
    request.fadeIn = kCrossFade;
    request.fadeOut = kCrossFade;
    request.loop = 0;
    controller->Play(0, request);
}

void cModelNode::Resume()
{
    if (cAnimController* controller = holder.geometry.controller)
    {
        controller->Resume();
    }
}

void cModelNode::SetMode(const char* clipName, int32_t value)
{
    if (cAnimController* controller = holder.geometry.controller)
    {
        controller->SetClipLoop(clipName != nullptr ? clipName : "", value != 0);
    }
}

void cModelNode::SetTime(float seconds)
{
    if (cAnimController* controller = holder.geometry.controller)
    {
        controller->Seek(seconds);
    }
}

void cModelNode::SetPosition(float fraction)
{
    if (cAnimController* controller = holder.geometry.controller)
    {
        // With a 4 second clip, 0.5 seeks to 2 seconds. The fraction is not clamped here.
        controller->Seek(fraction * controller->GetDuration());
    }
}

void cModelNode::Pause()
{
    if (cAnimController* controller = holder.geometry.controller)
    {
        controller->Stop(0);
    }
}

bool cModelNode::IsPlaying()
{
    cAnimController* controller = holder.geometry.controller;
    return controller != nullptr && controller->IsPlaying();
}

// A paused clip fails this test while IsCurrent still holds for it.
bool cModelNode::IsPlayingNamed(const char* clipName)
{
    return IsPlaying() && IsCurrent(clipName);
}

bool cModelNode::IsCurrent(const char* clipName)
{
    cAnimController* controller = holder.geometry.controller;
    // The null test comes before the comparison because a std::string must not be compared with a
    // null pointer.
    return controller != nullptr && clipName != nullptr && controller->GetCurrentName() == clipName;
}

const std::string& cModelNode::GetCurrentName()
{
    cAnimController* controller = holder.geometry.controller;
    // The method returns a reference, so without a controller it falls back on the member name
    // rather than on a temporary that would be gone on return.
    return controller != nullptr ? controller->GetCurrentName() : name;
}

bool cModelNode::GetLoop()
{
    cAnimController* controller = holder.geometry.controller;
    return controller != nullptr && controller->IsLooped();
}

bool cModelNode::Pick(const NodeRay& ray, Vector3& point)
{
    return holder.geometry.IntersectRay(ray, point);
}

bool cModelNode::HitTest(const NodeRay& ray)
{
    return holder.geometry.HitTest(ray);
}

cGeometry* cModelNode::GetMesh()
{
    return &holder.geometry;
}

cGeometry* cModelNode::GetMeshSecond()
{
    // The same geometry as GetMesh gives, so a change made through either pointer shows in both.
    // It lives inside this node and must not be kept beyond it.
    return &holder.geometry;
}

void cModelNode::Draw()
{
    if (holder.geometry.GetModelData() == nullptr)
    {
        return;
    }
    cDirectXGraphics* graphics = cDirectXGraphics::Instance();
    // At exactly 1024 x 768 the game turns filtering off; only then may a
    // model ask for its own.
    if (graphics->defaultFilter == gfx::kFilterNone)
    {
        // Set even when filter is 0, so that a linear filter asked for by one model does not carry
        // over to the next one drawn.
        graphics->SetTextureFilter(static_cast<uint32_t>(filter));
    }
    graphics->SetWorldTransform(owner->transform.world);
    const ObjectColor& color = owner->transform.effectiveColor;
    holder.geometry.Draw(color.red, color.green, color.blue, color.alpha);
}

void cModelNode::Update(float seconds)
{
    cGeometry& geometry = holder.geometry;
    cAnimController* controller = geometry.controller;
    if (controller == nullptr)
    {
        return;
    }
    // A running clip is stepped on every update, so the check for lost contents further down
    // concerns only a clip that stands still.
    if (controller->IsPlaying())
    {
        geometry.Update(seconds);
        return;
    }
    // A reset left the own vertices empty: write the paused pose again.
    if (geometry.ownVertexBuffer != nullptr && geometry.ownVertexBuffer->contentsLost &&
        !controller->GetCurrentName().empty())
    {
        // A step of zero seconds writes the vertices without moving the clip on. With no current
        // clip there is no pose to restore, hence the name test.
        geometry.Update(0.0f);
    }
}

void cModelNode::UpdateOwnerBounds()
{
    const cModelData* data = holder.geometry.GetModelData();
    owner->transform.localBounds = data != nullptr ? data->bounds : BoundingBox();
    owner->transform.boundsDirty = true;
}

void cModelNode::SetModel(const char* modelName)
{
    ModelHandle model;
    model.Set(modelName);
    holder.geometry.SetModel(model);
    if (gDeviceBlock.ShadersEnabled)
    {
        holder.geometry.SetEffect("default");
    }
    // Has to follow the geometry's SetModel, since it reads the box from the model data the
    // geometry holds by then.
    UpdateOwnerBounds();
}

void cModelNode::SetAnimationSpeed(const char* clipName, float value)
{
    if (cAnimController* controller = holder.geometry.controller)
    {
        // The value is a length, not a rate: 4 makes the clip take twice as long as 2.
        controller->SetClipDuration(clipName != nullptr ? clipName : "", value);
    }
}

void cModelNode::SetTextureOffset(float u, float v)
{
    holder.geometry.SetTextureOffset(u, v);
}

void cModelNode::CompleteLoading() {}

// The node's constructor already uses the owner's property table. That works because the
// cGameObject base is complete before modelNode is initialised.
cGeometryObject::cGeometryObject(const std::string& objectName, cGameObject* parent)
    : cGameObject(objectName, parent), modelNode(new cModelNode(this, true))
{
    SetGraphicNode(modelNode);
}

const char* cGeometryObject::GetTypeName() const
{
    return "geometry";
}
