/*
 * Draws the objects below it through one batch. Collection enters this object in the caller's
 * list, gathers the children into a private list, sorts it and lets the batch merge what it can,
 * with the rest going back to the caller. Draw then shows the merged buffers as the last
 * collection left them.
 */
#include "engine/source/render_objects/target_object.h"

#include "engine/source/directx/device/directx_graphics.h"

cTargetObject::cTargetObject(const std::string& objectName, cGameObject* parent)
    : cGameObject(objectName, parent)
{
    customDraw = true;
}

cTargetObject::~cTargetObject() = default;

const char* cTargetObject::GetTypeName() const
{
    return "target_object";
}

void cTargetObject::OnCreated()
{
    SetBatchTexture(kBatchFormat, state.GetProperty("texture"));
}

void cTargetObject::SetBatchTexture(int32_t vertexFormat, const std::string& textureName)
{
    batch.Init(vertexFormat, textureName.c_str());
}

void cTargetObject::CollectRenderList(RenderList& list, cViewCamera* camera)
{
    // Returning here drops the whole subtree, since the children are reached only through this
    // method.
    if (suppressDraw || transform.effectiveColor.alpha <= 0.0001f)
    {
        return;
    }
    list.push_back({this, camera, sortKey, transform.GetDepth(), static_cast<uint32_t>(list.size())});
    ownList.clear();
    // The children only: this object is already in the caller's list.
    for (cGameObject* child : GetChildren())
    {
        if (child->state.visible && !child->state.waitingForFirstUpdate)
        {
            child->CollectRenderList(ownList, camera);
        }
    }
    SortRenderList(ownList);
    // Merged vertices are stored relative to this object because Draw applies its world transform;
    // Build reads this matrix, so it is set first.
    batch.inverseWorld = transform.GetInverseWorld();
    const size_t before = list.size();
    batch.Build(ownList, list);
    // The leftovers keep their place among the caller's entries.
    for (size_t i = before; i < list.size(); ++i)
    {
        // Leftovers arrive numbered for the private list; with 7 entries already present they
        // become 7, 8 and so on.
        list[i].order = static_cast<uint32_t>(i);
    }
}

void cTargetObject::Draw()
{
    if (suppressDraw)
    {
        return;
    }
    cDirectXGraphics* graphics = cDirectXGraphics::Instance();
    graphics->SetWorldTransform(transform.world);
    const bool depthBefore = graphics->depthTest;
    graphics->SetDepthTest(false);
    batch.Draw();
    graphics->SetDepthTest(depthBefore);
}
