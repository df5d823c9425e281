#include "engine/source/render_objects/render_target_object.h"

#include <cstdio>
#include <cstdlib>

#include "engine/source/core/property_table.h"
#include "engine/source/directx/device/directx_graphics.h"
#include "engine/source/directx/device/view_camera.h"
#include "engine/source/scene/object_manager.h"

void cColorProperty::Set(const std::string& text)
{
    *member = ParseHexColor(text);
}

void cColorProperty::Get(std::string& output) const
{
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "%u", static_cast<unsigned int>(*member));
    output = buffer;
}

cRenderTargetObject::cRenderTargetObject(const std::string& objectName, cGameObject* parent)
    : cGameObject(objectName, parent), node(new cRenderTargetNode(this))
{
    SetGraphicNode(node);
    ownList.reserve(kOwnListReserve);
    sortKey = 5;
    state.properties.BindBool("force", &force);
    state.properties.Bind("fill_color", new cColorProperty(&fillColor));
}

cRenderTargetObject::~cRenderTargetObject()
{
    state.properties.Unbind("force");
    state.properties.Unbind("fill_color");
}

const char* cRenderTargetObject::GetTypeName() const
{
    return "render_target";
}

bool cRenderTargetObject::IsLive() const
{
    return force || node->IsPlaying();
}

void cRenderTargetObject::Update(float dt)
{
    cDirectXGraphics* graphics = cDirectXGraphics::Instance();
    const int32_t depthBefore = graphics->renderTargetTop;
    cGameObject::Update(dt);
    if (!IsLive())
    {
        if (neutralised)
        {
            transform.SetOwnColor(fade);
            neutralised = false;
        }
        return;
    }
    cObjectManager* manager = cObjectManager::Instance();
    // A colour written since the last live update is the object's new fade,
    // also when it equals the neutral one (the end of a fade-in).
    if (!neutralised || transform.colorWrites != neutralWrites)
    {
        fade = transform.ownColor;
    }
    transform.SetOwnColor(fade);
    manager->UpdateTransforms(this);
    const ObjectColor& effective = transform.effectiveColor;
    node->SetColor(effective.red, effective.green, effective.blue, effective.alpha);
    // The subtree goes into the texture without this object's own fade;
    // the quad carries it instead. The fade is kept, so the next frames and
    // a return to direct drawing still have it.
    const cGameObject* parent = GetParent();
    neutral = parent != nullptr ? parent->transform.effectiveColor : ObjectColor();
    transform.SetOwnColor(neutral);
    neutralWrites = transform.colorWrites;
    neutralised = true;
    manager->UpdateTransforms(this);
    pushedCount = graphics->renderTargetTop - depthBefore;
    if (pushedCount < 0)
    {
        pushedCount = 0;
    }
    // Captures the subtree started during its update are redone inside
    // this object's target when it draws.
    for (int32_t i = 0; i < pushedCount; ++i)
    {
        graphics->PopRenderTarget();
    }
}

void cRenderTargetObject::CollectRenderList(RenderList& list, cViewCamera* camera)
{
    if (!IsLive())
    {
        cGameObject::CollectRenderList(list, camera);
        return;
    }
    if (collecting)
    {
        for (cGameObject* child : GetChildren())
        {
            if (child->state.visible && !child->state.waitingForFirstUpdate)
            {
                child->CollectRenderList(list, camera);
            }
        }
        return;
    }
    CollectSelf(list, camera, true);
}

void cRenderTargetObject::Draw()
{
    if (!IsLive() || suppressDraw)
    {
        return;
    }
    cDirectXGraphics* graphics = cDirectXGraphics::Instance();
    for (int32_t i = 0; i < pushedCount; ++i)
    {
        graphics->PushRenderTarget();
        graphics->renderTargets[static_cast<size_t>(graphics->renderTargetTop)]->Fill(fillColor);
    }
    graphics->SetClipBox(false, BoundingBox());
    node->BeginTarget(fillColor);
    cViewCamera* before = graphics->currentCamera;
    // The outer list keeps the lighting it last set; the children may
    // change it.
    const bool lightingBefore = graphics->lighting;
    ownList.clear();
    collecting = true;
    cObjectManager::Instance()->DrawList(this, ownList, before);
    collecting = false;
    if (graphics->lighting != lightingBefore)
    {
        graphics->SetLighting(lightingBefore);
    }
    // The node itself draws nothing until EndTarget.
    cGameObject::Draw();
    if (before != nullptr && graphics->currentCamera != before)
    {
        before->Apply();
    }
    graphics->SetDepthTest(false);
    node->EndTarget();
    graphics->SetDepthTest(true);
    // Clipping was switched off for the texture; what follows under the
    // same camera is clipped again as its camera says.
    if (before != nullptr)
    {
        graphics->SetClipBox(before->clipFlag, before->clipBox);
    }
}
