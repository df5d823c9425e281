#pragma once

// The game's own mouse cursor: named cursor images (small models, often
// animated) with hot-spot offsets, drawn last in every frame at the mouse
// position through a camera of their own. The cursor can also be left to
// the window system: the system arrow in place of the drawn image, or a
// hardware mode that shows window-system cursors by name.

#include <map>
#include <memory>
#include <string>

#include "engine/platform/window/cursor.h"
#include "engine/source/core/singleton.h"
#include "engine/source/directx/device/view_camera.h"
#include "engine/source/directx/geometry/geometry.h"
#include "engine/source/math/vector3.h"

class cCursorManager : public cSingletonOf<cCursorManager>
{
public:
    ~cCursorManager() override;

    // Finds or makes the image of that name and binds it to the "model"
    // resource (an empty or unknown model name leaves it without one).
    void SetImage(const std::string& name, const std::string& modelName);
    void SetHotSpot(const std::string& name, const Vector3& offset);
    // A name without an image keeps the current image; one without a hot
    // spot keeps the current offset.
    void Select(const std::string& name);
    void Show(bool visible);
    void UseSystemCursor(bool on);
    void SetHardwareMode(bool on);
    // Hands a window-system cursor to the hardware table (the manager owns
    // and destroys it; null removes the entry).
    void SetSystemCursor(const std::string& name, plat::Cursor* handle);
    // Orthographic over the renderer's logical screen, eye at z -1000.
    void ResetCamera();
    void Update(float dt);
    // After the scene's render pass.
    void Draw();

    // True while hardware mode has a window-system cursor for the current
    // name; otherwise the drawn cursor stands in.
    bool UsesHardwareCursor() const;

    std::map<std::string, std::unique_ptr<cGeometryHolder>> images;
    std::map<std::string, Vector3> hotSpots;
    std::map<std::string, plat::Cursor*> systemCursors;
    cGeometry* currentImage = nullptr;
    Vector3 hotSpot;
    cViewCamera camera;
    std::string currentName;
    bool shown = false;
    bool hardwareMode = false;
    bool systemCursor = false;

private:
    friend class cSingletonOf<cCursorManager>;
    cCursorManager();

    plat::Cursor* FindSystemCursor(const std::string& name) const;
    // The window-system cursor the drawn modes ask for.
    void ApplySoftwareCursor();
};
