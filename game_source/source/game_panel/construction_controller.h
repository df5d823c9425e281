#pragma once

// The panel's construction controller: build mode for a pressed build
// button, with the half-transparent ghost of the type under the mouse, and
// demolish mode with its cursor. It places nothing itself: the level reads
// the mode, the ghost's box and the configuration every frame, moves the
// ghost, places the building on a click and then cancels the mode.

#include <cstdint>
#include <vector>

#include "engine/source/math/bounding_box.h"
#include "engine/source/math/vector3.h"

class cGameObject;
class cGamePanel;
struct BuildingConfig;

class cConstructionController
{
public:
    enum : int32_t
    {
        kModeNone = 0,
        kModeBuild = 1,
        kModeDemolish = 3,
    };

    // Inside the panel's constructor: the panel raises "on_build" and
    // "on_cancel_build"; the ghosts are built from the scene "buildings",
    // out of sight.
    void Bind(cGamePanel* owner);
    // Kind 1: build mode for the type the button is named after. Kind 3:
    // demolish mode, or back to none when already in it.
    void SetMode(cGameObject* button, int32_t kind);
    // Shows the button pressed (its "push" child, its page disabled) and
    // releases the one pressed before; null releases only.
    void PressButton(cGameObject* button);
    // The ghost's box centred on the point (the centre of the cells under
    // the mouse), in front of the island.
    void MoveGhost(const Vector3& position);
    // The ghost out of sight (no cell under the mouse).
    void ParkGhost();
    // Back to no mode: the normal cursor, the ghost parked and forgotten,
    // "on_cancel_build", the button released. Nothing without a mode.
    void Cancel();

    cGamePanel* panel = nullptr;
    std::vector<cGameObject*> ghosts;
    int32_t mode = kModeNone;
    BoundingBox ghostBox;
    const BuildingConfig* config = nullptr;
    cGameObject* ghost = nullptr;
    cGameObject* pressedButton = nullptr;

private:
    void DropGhost();
};
