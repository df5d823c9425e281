#pragma once

// Tooltips for controls: when the mouse has rested on a control with an
// enabled hint for the hover delay, the hint's popup (a fixed one, or a new
// one from a factory for one showing) is placed at the control; it leaves
// when the mouse does, and a control is forgotten when it is deleted.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/source/core/delegate.h"
#include "engine/source/core/shared_pointer.h"
#include "engine/source/math/bounding_box.h"
#include "engine/source/scene/game_object.h"

class cPopupWindow;

struct HintEntry
{
    cGameObject* control = nullptr;
    bool enabled = true;
    cPopupWindow* popup = nullptr;
    // Invoked with the address of a cPopupWindow* that receives a new popup.
    SharedPointer<cDelegate> factory;
    BoundingBox box;
    bool hasBox = false;

    // The fixed popup, or a new one from the factory that deletes itself
    // when it closes; null when there is neither.
    cPopupWindow* GetPopup() const;
};

class cHintManager : public cGameObject
{
public:
    cHintManager(const std::string& objectName, cGameObject* parent);
    ~cHintManager() override;

    // Never blocks other controls.
    bool HandleInput() override;
    void PreInput() override;
    void Update(float dt) override;

    void AttachHint(cGameObject* control, cPopupWindow* popup, const SharedPointer<cDelegate>& factory);
    // Takes over the control's "on_delete" the first time it is added.
    void AddHint(const HintEntry& entry);
    void SetHintPopup(cGameObject* control, cPopupWindow* popup, const SharedPointer<cDelegate>& factory);
    void EnableHint(cGameObject* control, bool on);
    // Pinned, the hint of the control shows at once and stays.
    void ShowHint(cGameObject* control, bool pin);
    void SetHintBox(cGameObject* control, const BoundingBox& box);
    void SetEnabled(bool on);
    void HideHint();
    void RemoveHint(cGameObject* control);
    // The controls that showed this fixed popup show none from now on; for
    // an owner about to delete it.
    void ForgetPopup(const cPopupWindow* popup);
    // Every control's hint, the shown popup hidden first; for an owner whose
    // popups go before the manager does.
    void RemoveAll();

    float hoverDelay = 1.0f;
    float hoverTime = 0.0f;
    std::vector<HintEntry> entries;
    // Index into entries; an index rather than a pointer so that appending
    // an entry cannot leave it dangling.
    int32_t currentEntry = -1;
    cPopupWindow* shownPopup = nullptr;
    bool pinned = false;

private:
    int OnControlDeleted(intptr_t object);
    int OnPopupDeleted(intptr_t object);
    int32_t FindEntry(const cGameObject* control) const;
    void HideShown();
    // Drops the shown popup, and with it the manager's hold on its deletion.
    void ForgetShown();
    // Obtains the current entry's popup and places it at its control.
    void PlaceCurrent();

    SharedPointer<cDelegate> removeDelegate;
    SharedPointer<cDelegate> popupDeleteDelegate;
    // A factory popup tells the manager when it is deleted.
    bool shownFromFactory = false;
    // Whether the last input pass that came this way reached the manager's
    // own input: a modal window in front keeps it away, and the controls
    // under that window are no longer the mouse's.
    bool inputReached = true;
};
