/*
 * Decides whether the mouse cursor is drawn as a model or shown by the window, and keeps the
 * window in step with that choice. Select records the name, image and hot spot; Show,
 * UseSystemCursor and SetHardwareMode then lead to one test, UsesHardwareCursor. When it holds,
 * the handle from the table goes to the window; otherwise ApplySoftwareCursor hides the window's
 * cursor or shows the arrow. Update advances the current image's animation and Draw places it at
 * the mouse, and both return at once while the window shows a cursor by name.
 */
#include "engine/source/cursor/cursor_manager.h"

#include "engine/source/directx/device/directx_graphics.h"
#include "engine/source/directx/geometry/anim_controller.h"
#include "engine/source/input/input_manager.h"
#include "engine/source/math/matrix4.h"
#include "engine/sources/win32/application/win32_application.h"

namespace
{

// The drawn cursor sits just in front of the GUI plane.
constexpr float kCursorDepth = -5.0f;

void SetWindowCursor(plat::Cursor* cursor)
{
    cWin32Application::Instance()->SetCursor(cursor);
}

} // namespace

cCursorManager::cCursorManager()
{
    ResetCamera();
}

cCursorManager::~cCursorManager()
{
    // The window would set a destroyed cursor again on its next cursor event.
    if (cWin32Application::IsAlive())
    {
        cWin32Application* app = cWin32Application::Instance();
        for (const auto& entry : systemCursors)
        {
            if (entry.second != nullptr && app->cursor == entry.second)
            {
                app->SetCursor(nullptr);
            }
        }
    }
    for (const auto& entry : systemCursors)
    {
        plat::DestroyCursor(entry.second);
    }
    // Points into one of the holders in images, so it is cleared before they go.
    currentImage = nullptr;
    images.clear();
}

void cCursorManager::SetImage(const std::string& name, const std::string& modelName)
{
    // An existing holder is kept and just gets another model, so currentImage stays valid when the
    // selected image is set again.
    std::unique_ptr<cGeometryHolder>& image = images[name];
    if (!image)
    {
        image = std::make_unique<cGeometryHolder>();
    }
    ModelHandle model;
    model.Set(modelName.c_str());
    image->geometry.SetModel(model);
}

void cCursorManager::SetHotSpot(const std::string& name, const Vector3& offset)
{
    // Stored for later: Select copies the offset into hotSpot, so a change for the current name
    // shows after the next Select.
    hotSpots[name] = offset;
}

void cCursorManager::Select(const std::string& name)
{
    currentName = name;
    // The image is kept up to date in hardware mode too, so the drawn cursor
    // can stand in when there is no window-system cursor of that name.
    const auto image = images.find(name);
    if (image != images.end())
    {
        currentImage = &image->second->geometry;
        const auto offset = hotSpots.find(name);
        if (offset != hotSpots.end())
        {
            hotSpot = offset->second;
        }
    }
    if (hardwareMode)
    {
        plat::Cursor* handle = FindSystemCursor(name);
        if (handle != nullptr)
        {
            SetWindowCursor(handle);
        }
        else
        {
            ApplySoftwareCursor();
        }
    }
}

void cCursorManager::Show(bool visible)
{
    shown = visible;
    if (UsesHardwareCursor())
    {
        SetWindowCursor(visible ? FindSystemCursor(currentName) : nullptr);
        return;
    }
    ApplySoftwareCursor();
}

void cCursorManager::UseSystemCursor(bool on)
{
    systemCursor = on;
    Show(shown);
}

void cCursorManager::SetHardwareMode(bool on)
{
    if (hardwareMode == on)
    {
        return;
    }
    hardwareMode = on;
    // Select may hand a handle to the window without looking at shown, so Show comes last and
    // settles visibility. When the mode goes off, Show also takes the named cursor away.
    Select(currentName);
    Show(shown);
}

void cCursorManager::SetSystemCursor(const std::string& name, plat::Cursor* handle)
{
    const auto entry = systemCursors.find(name);
    plat::Cursor* previous = entry != systemCursors.end() ? entry->second : nullptr;
    // Covers two cases: the same handle given again, which must not be destroyed while still
    // listed, and null for a name that has no entry. The erase below therefore has a valid
    // iterator.
    if (previous == handle)
    {
        return;
    }
    if (handle != nullptr)
    {
        systemCursors[name] = handle;
    }
    else
    {
        systemCursors.erase(entry);
    }
    // The window lets go of the old handle before it is destroyed.
    if (cWin32Application::IsAlive() && previous != nullptr &&
        cWin32Application::Instance()->cursor == previous)
    {
        SetWindowCursor(nullptr);
    }
    plat::DestroyCursor(previous);
    if (hardwareMode && name == currentName)
    {
        Show(shown);
    }
}

void cCursorManager::ResetCamera()
{
    float width = 1024.0f;
    float height = 768.0f;
    // Not made here: the renderer comes first in the game, and a cursor
    // manager read from the configuration alone needs no device.
    if (cDirectXGraphics::IsAlive())
    {
        const cDirectXGraphics* graphics = cDirectXGraphics::Instance();
        if (graphics->screenWidth > 0 && graphics->screenHeight > 0)
        {
            width = static_cast<float>(graphics->screenWidth);
            height = static_cast<float>(graphics->screenHeight);
        }
    }
    // The eye at z -1000 looks at the origin, so an image at kCursorDepth lies 995 units ahead of
    // it, inside the range 1 to 2000.
    camera.SetOrtho(0.0f, 0.0f, width, height, 1.0f, 2000.0f);
    Matrix4 placement;
    placement.SetTranslation(Vector3(0.0f, 0.0f, -1000.0f));
    placement.OrientToward(Vector3(0.0f, 0.0f, 0.0f));
    camera.SetWorldMatrix(placement);
}

void cCursorManager::Update(float dt)
{
    if (UsesHardwareCursor() || currentImage == nullptr)
    {
        return;
    }
    cAnimController* controller = currentImage->GetController();
    if (controller == nullptr)
    {
        return;
    }
    if (controller->IsPlaying())
    {
        controller->Update(dt);
        return;
    }
    // A paused animation writes its vertices only when it advances.
    const cVertexBuffer* own = currentImage->ownVertexBuffer;
    if (own != nullptr && own->contentsLost && !controller->GetCurrentName().empty())
    {
        // A step of zero time writes the current pose again without moving the animation on.
        controller->Update(0.0f);
    }
}

void cCursorManager::Draw()
{
    if (UsesHardwareCursor() || !shown || currentImage == nullptr || systemCursor)
    {
        return;
    }
    cDirectXGraphics* graphics = cDirectXGraphics::Instance();
    // Taken before the camera is applied (it sets its own depth test), so
    // the scene's states come back exactly.
    const bool depthTest = graphics->depthTest;
    const bool lighting = graphics->lighting;

    const Vector3& mouse = cInputManager::Instance()->mousePosition;
    // The camera is orthographic, so the ray's origin already has the x and y under the mouse and
    // its direction is not needed.
    const CameraRay ray = camera.Unproject(Vector3(mouse.x, mouse.y, 0.0f), Matrix4());
    camera.Apply();
    Matrix4 world;
    world.SetTranslation(Vector3(ray.origin.x + hotSpot.x, ray.origin.y + hotSpot.y, kCursorDepth));
    graphics->SetWorldTransform(world);

    // This also stops depth writes, so the cursor is neither hidden by the scene nor leaves its
    // own depth behind.
    graphics->SetDepthTest(false);
    graphics->SetLighting(false);
    currentImage->Draw(1.0f, 1.0f, 1.0f, 1.0f);
    graphics->SetDepthTest(depthTest);
    graphics->SetLighting(lighting);
}

bool cCursorManager::UsesHardwareCursor() const
{
    return hardwareMode && FindSystemCursor(currentName) != nullptr;
}

plat::Cursor* cCursorManager::FindSystemCursor(const std::string& name) const
{
    const auto entry = systemCursors.find(name);
    return entry != systemCursors.end() ? entry->second : nullptr;
}

void cCursorManager::ApplySoftwareCursor()
{
    if (!systemCursor)
    {
        // The drawn cursor takes the window cursor's place.
        SetWindowCursor(nullptr);
        return;
    }
    // The arrow has to follow shown here, while the drawn image is hidden by Draw itself.
    SetWindowCursor(shown ? cWin32Application::Instance()->arrowCursor : nullptr);
}
