/*
 * Runs the build and demolish modes as a small state machine, whose state is the mode, the ghost,
 * its configuration and the pressed button. Bind makes the ghosts once and hides them; SetMode
 * picks one by the button's name, MoveGhost and ParkGhost only shift it, and Cancel leaves the
 * mode. Bind has to come first, since the mode changes fire their events through the panel.
 */
#include "game_source/source/game_panel/construction_controller.h"

#include "engine/source/cursor/cursor_manager.h"
#include "engine/source/math/matrix4.h"
#include "engine/source/windows/screen_build/screen_build.h"
#include "game_source/source/building/building_manager.h"
#include "game_source/source/game_panel/game_panel.h"
#include "game_source/source/object_steps/object_steps.h"

namespace
{

using object_steps::ShowNow;

// Out of sight: where the ghosts wait.
const Vector3 kParked(-1000.0f, -1000.0f, 1000.0f);
// In front of the island and the panel, behind every window over the level
// (its tips among them) and the buildings' hover popups.
constexpr float kGhostDepth = -900.0f;
constexpr float kGhostAlpha = 0.5f;

// The ghosts show only their own model: the scene's parts of a building
// in play stay hidden.
constexpr const char* kHiddenParts[] = {"lux",     "builds", "parent",  "info",    "not_owned",
                                        "sales",   "cost",   "range_0", "range_1", "range_2",
                                        "range_3", "range",  "light"};

void Select(const char* cursor)
{
    cCursorManager::Instance()->Select(cursor);
}

cGameObject* PushOf(cGameObject* button)
{
    return button != nullptr ? button->childList->FindChild("push") : nullptr;
}

// The offset is local and adds to the parent's: a ghost parked under the parked container ends up
// at -2000, -2000 from the panel.
void Park(cGameObject* object)
{
    Matrix4 local;
    local.SetTranslation(kParked);
    object->transform.SetLocalMatrix(local);
    object->UpdateWorld(true, false);
}

} // namespace

void cConstructionController::Bind(cGamePanel* owner)
{
    panel = owner;
    panel->events["on_build"];
    panel->events["on_cancel_build"];
    auto* container = new cGameObject("buildings", panel);
    BuildFromNamedScene(container, "buildings");
    Park(container);
    ghosts = container->GetChildren();
    for (cGameObject* each : ghosts)
    {
        ShowNow(each, false);
        for (const char* part : kHiddenParts)
        {
            ShowNow(each->childList->FindChild(part), false);
        }
    }
}

void cConstructionController::PressButton(cGameObject* button)
{
    if (button == pressedButton)
    {
        return;
    }
    // The old button is released before the new one is pressed. When both sit on the same page,
    // the page is enabled and then disabled again; the other order would leave it enabled during
    // build mode.
    if (pressedButton != nullptr)
    {
        ShowNow(PushOf(pressedButton), false);
        if (cGameObject* page = pressedButton->GetParent())
        {
            page->state.SetEnabled(true);
        }
    }
    pressedButton = button;
    if (button != nullptr)
    {
        ShowNow(PushOf(button), true);
        if (cGameObject* page = button->GetParent())
        {
            page->state.SetEnabled(false);
        }
    }
}

void cConstructionController::DropGhost()
{
    if (ghost == nullptr)
    {
        return;
    }
    ShowNow(ghost, false);
    Park(ghost);
    ghost = nullptr;
}

void cConstructionController::SetMode(cGameObject* button, int32_t kind)
{
    PressButton(button);
    DropGhost();
    if (kind == kModeBuild)
    {
        Select("cursor");
        for (cGameObject* each : ghosts)
        {
            // The names must match exactly, and the first match wins. A null button matches
            // nothing and takes the branch without a ghost.
            if (button != nullptr && each->GetName() == button->GetName())
            {
                ghost = each;
                break;
            }
        }
        if (ghost != nullptr)
        {
            ShowNow(ghost, true);
            ghost->transform.SetOwnColor({1.0f, 1.0f, 1.0f, kGhostAlpha});
            ghost->UpdateWorld(true, true);
            // The box is copied for the level to read, so one still marked dirty is recomputed
            // first.
            if (ghost->transform.boundsDirty)
            {
                ghost->transform.UpdateBounds();
            }
            ghostBox = ghost->transform.localBounds;
            config = cBuildingManager::Instance()->FindConfig(ghost->GetName());
            panel->FireEvent("on_build");
        }
        else
        {
            // No model to show: nothing is built from a stale type.
            config = nullptr;
        }
        mode = kModeBuild;
        return;
    }
    if (kind != kModeDemolish)
    {
        return;
    }
    // The first press enters the mode, also straight from build mode (1 to 3); a second press
    // finds 3 and goes back to 0.
    if (mode != kModeDemolish)
    {
        Select("demolish");
        panel->FireEvent("on_build");
        mode = kModeDemolish;
        return;
    }
    Select("cursor");
    panel->FireEvent("on_cancel_build");
    mode = kModeNone;
}

void cConstructionController::MoveGhost(const Vector3& position)
{
    if (ghost == nullptr)
    {
        return;
    }
    // The box's centre goes to the point, so that a model off its origin
    // still covers the cells it will be built on.
    const Vector3 centre = ghost->transform.localBounds.GetCenter();
    // A box from x 10 to 50 has its centre at 30, so for a point at x 200 the origin goes to 170.
    // The world matrix is set because the parent container itself stays parked out of sight.
    Matrix4 world;
    world.SetTranslation(Vector3(position.x - centre.x, position.y - centre.y, kGhostDepth));
    ghost->transform.SetWorldMatrix(world);
    ghost->UpdateWorld(true, false);
}

void cConstructionController::ParkGhost()
{
    if (ghost != nullptr)
    {
        Park(ghost);
    }
}

void cConstructionController::Cancel()
{
    if (mode == kModeNone)
    {
        return;
    }
    Select("cursor");
    // Cleared before the event fires, so a handler reads no mode, and one that calls Cancel again
    // returns at once.
    mode = kModeNone;
    DropGhost();
    panel->FireEvent("on_cancel_build");
    PressButton(nullptr);
}
