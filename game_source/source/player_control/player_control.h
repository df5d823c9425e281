#pragma once

// Whether the player may act now. The quests hold it (a quest takes the
// control away, waits for a click on one object, keeps its bubbles up
// after their clicks); the panels and bubbles only read it, so they need
// not know the quests.

class cGameObject;

struct PlayerControl
{
    // "allow_control".
    bool allowed = true;
    // The object whose click a quest waits for; null when no click check
    // is armed.
    cGameObject* clickCheck = nullptr;
    // "dlg_manual_stop": a click on a message bubble runs its callback but
    // leaves the bubble shown.
    bool manualStop = false;

    // Screens take no input while either holds.
    bool IsBlocked() const { return !allowed || clickCheck != nullptr; }
};

// The one record; the main thread's.
PlayerControl& CurrentPlayerControl();
