/*
 * Keeps a view camera in step with a scene object. Writes to the lens properties only store a
 * value and mark the projection dirty; the next Update acts on it and places the camera again, as
 * it also does while the object's own motion plays. The same view camera serves the input pass,
 * where it yields the mouse ray kept in the object manager, and the render pass, where it goes
 * down with the subtree's entries.
 */
#include "engine/source/scene/camera_object.h"

#include <cstdio>

#include "engine/source/core/critical_section.h"
#include "engine/source/directx/device/directx_graphics.h"
#include "engine/source/input/input_manager.h"
#include "engine/source/resource/scene/scene_node.h"
#include "engine/source/scene/animators.h"
#include "engine/source/scene/object_manager.h"

namespace
{

cGameObject* TopOf(cGameObject* object)
{
    while (object->GetParent() != nullptr)
    {
        object = object->GetParent();
    }
    return object;
}

} // namespace

std::string FormatMatrixText(const Matrix4& m)
{
    // Room for 15 characters a number: 12 x 15, 11 spaces and the terminator make 192. Longer text
    // is cut by snprintf, not written past the end.
    char buffer[200];
    std::snprintf(buffer, sizeof(buffer), "%f %f %f %f %f %f %f %f %f %f %f %f", m._11, m._12, m._13, m._21,
                  m._22, m._23, m._31, m._32, m._33, m._41, m._42, m._43);
    return buffer;
}

cCameraObject::cCameraObject(const std::string& objectName, cGameObject* parent)
    : cGameObject(objectName, parent)
{
    cPropertyTable& table = state.properties;
    table.BindStringDelegates("offset", MakeDelegate(this, &cCameraObject::GetOffsetText),
                              MakeDelegate(this, &cCameraObject::SetOffsetText));
    const SharedPointer<cDelegate> none;
    table.BindBoolDelegates("ortho", none, MakeDelegate(this, &cCameraObject::SetOrthoText));
    table.BindFloatDelegates("aspect", none,
                             MakeDelegate(this, &cCameraObject::SetLensText<&cCameraObject::aspect>));
    table.BindFloatDelegates("fov", none,
                             MakeDelegate(this, &cCameraObject::SetLensText<&cCameraObject::fov>));
    table.BindFloatDelegates("znear", none,
                             MakeDelegate(this, &cCameraObject::SetLensText<&cCameraObject::znear>));
    table.BindFloatDelegates("zfar", none,
                             MakeDelegate(this, &cCameraObject::SetLensText<&cCameraObject::zfar>));
}

// Every name bound in the constructor has to be in this list.
cCameraObject::~cCameraObject()
{
    // The delegates point at this object; the table outlives this part of it.
    for (const char* bound : {"offset", "ortho", "aspect", "fov", "znear", "zfar"})
    {
        state.properties.Unbind(bound);
    }
}

const char* cCameraObject::GetTypeName() const
{
    return "camera";
}

void cCameraObject::PlaceViewCamera()
{
    viewCamera.SetWorldMatrix(offset * transform.local);
}

// BuildFromScene calls this last, so the offset and the local matrix from the scene are already
// set.
void cCameraObject::OnCreated()
{
    cObjectManager* manager = cObjectManager::Instance();
    cGameObject* top = TopOf(this);
    if (top == &manager->root)
    {
        // In the live tree: only while no pass runs on the main thread.
        cScopedLock lock(manager->sceneLock);
        manager->UpdateTransforms(&manager->root);
        PlaceViewCamera();
        // At the front of its parent's list the camera is reached before its siblings, so PreInput
        // has set the mouse ray when they handle input.
        Reorder(true);
        return;
    }
    // A tree still being built (perhaps on the loader thread) is its
    // builder's alone: touch nothing outside it.
    manager->UpdateTransforms(top);
    PlaceViewCamera();
    Reorder(true);
}

void cCameraObject::PreInput()
{
    const Vector3& mouse = cInputManager::Instance()->mousePosition;
    const CameraRay ray = viewCamera.Unproject(Vector3(mouse.x, mouse.y, 0.0f), Matrix4());
    cObjectManager* manager = cObjectManager::Instance();
    manager->mouseRayOrigin = ray.origin;
    manager->mouseRayDirection = ray.direction;
}

// The caller's camera is ignored: this object's own one is passed down the subtree, until a camera
// object further down replaces it for its part.
void cCameraObject::CollectRenderList(RenderList& list, cViewCamera*)
{
    cGameObject::CollectRenderList(list, &viewCamera);
}

void cCameraObject::Update(float dt)
{
    // Read before the base Update, which advances the player: a motion that ends in this step may
    // still have moved the object and needs one more placement.
    const bool moving = motionAnimator->IsOwnPlayerPlaying();
    cGameObject::Update(dt);
    bool rebuilt = false;
    if (projectionDirty)
    {
        projectionDirty = false;
        rebuilt = true;
        cCameraObject* gui = cObjectManager::Instance()->camera;
        if (ortho)
        {
            // The default camera cannot copy from itself and keeps its values. The copy is made
            // once per dirtying, so later changes to the source are not followed.
            if (gui != nullptr && gui != this)
            {
                const cViewCamera& source = gui->viewCamera;
                viewCamera.projection = source.projection;
                viewCamera.view = source.view;
                viewCamera.clipBox = source.clipBox;
                viewCamera.clipFlag = source.clipFlag;
                viewCamera.depthTest = source.depthTest;
                viewCamera.spare = source.spare;
                viewCamera.frustum = source.frustum;
                viewCamera.farPlane = source.farPlane;
            }
        }
        else
        {
            const cDirectXGraphics* graphics = cDirectXGraphics::Instance();
            // Before the screen is known, the logical 1024 x 768.
            const float width =
                graphics->screenWidth > 0 ? static_cast<float>(graphics->screenWidth) : 1024.0f;
            const float height =
                graphics->screenHeight > 0 ? static_cast<float>(graphics->screenHeight) : 768.0f;
            // The float casts above keep the fraction: 1024 / 768 gives 1.333, where integers
            // would give 1.
            viewCamera.SetPerspective(fov, width / height, znear, zfar);
        }
    }
    if (rebuilt || moving)
    {
        PlaceViewCamera();
    }
}

int cCameraObject::SetOrthoText(intptr_t value)
{
    ortho = *reinterpret_cast<const bool*>(value);
    projectionDirty = true;
    return 0;
}

template <float cCameraObject::*Field>
int cCameraObject::SetLensText(intptr_t value)
{
    this->*Field = *reinterpret_cast<const float*>(value);
    projectionDirty = true;
    return 0;
}

int cCameraObject::GetOffsetText(intptr_t text)
{
    *reinterpret_cast<std::string*>(text) = FormatMatrixText(offset);
    return 0;
}

int cCameraObject::SetOffsetText(intptr_t text)
{
    // Takes effect at the next PlaceViewCamera; during a scene build that is the one in OnCreated.
    offset = ParseSceneMatrix(*reinterpret_cast<const std::string*>(text));
    return 0;
}
