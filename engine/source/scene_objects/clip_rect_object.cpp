/*
 * Limits a subtree's drawing to the screen rectangle of a model. The constructor copies the GUI
 * camera's settings once into a private camera; each collection then sets that copy's clip box
 * from the current world bounds and hands it down in place of the caller's camera.
 */
#include "engine/source/scene_objects/clip_rect_object.h"

#include "engine/source/scene/object_manager.h"

cClipRectObject::cClipRectObject(const std::string& objectName, cGameObject* parent)
    : cGameObject(objectName, parent), modelNode(new cModelNode(this, true)),
      clipCamera(new cCameraObject(objectName, this))
{
    SetGraphicNode(modelNode);
    // Without a manager or its camera the private camera keeps the settings it was built with.
    const cCameraObject* gui = cObjectManager::IsAlive() ? cObjectManager::Instance()->camera : nullptr;
    if (gui != nullptr)
    {
        const cViewCamera& source = gui->viewCamera;
        cViewCamera& copy = clipCamera->viewCamera;
        copy.projection = source.projection;
        copy.view = source.view;
        copy.clipBox = source.clipBox;
        copy.clipFlag = source.clipFlag;
        copy.depthTest = source.depthTest;
        copy.spare = source.spare;
        copy.frustum = source.frustum;
        copy.farPlane = source.farPlane;
    }
}

const char* cClipRectObject::GetTypeName() const
{
    return "clip_rect";
}

void cClipRectObject::Draw() {}

void cClipRectObject::CollectRenderList(RenderList& list, cViewCamera*)
{
    // Read while dirty, the bounds would still give an earlier rectangle.
    if (transform.boundsDirty)
    {
        transform.UpdateBounds();
    }
    const BoundingBox& world = transform.worldBounds;
    BoundingBox clip;
    // The depth range is fixed whatever the model's own: bounds (10, 20, 5) to (110, 70, 5) give
    // the box (10, 20, 0) to (110, 70, 1).
    clip.min = Vector3(world.min.x, world.min.y, 0.0f);
    clip.max = Vector3(world.max.x, world.max.y, 1.0f);
    clipCamera->viewCamera.SetClipBox(true, clip);
    // The caller's camera stays in force for what comes after: the list
    // names each entry's camera.
    cGameObject::CollectRenderList(list, &clipCamera->viewCamera);
}
