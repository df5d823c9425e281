#pragma once

// The quest manager as far as the front end needs it: the global panel it
// reports to, the manual-stop flag of the dialog forms, and the hooks the
// game object calls. Quests themselves arrive with the gameplay.

class cGlobalPanel;

#include "engine/source/core/published_pointer.h"
#include "engine/source/core/singleton.h"

class cQuestManager : public cSingletonOf<cQuestManager>
{
public:
    ~cQuestManager() override;

    // The per-frame tick; the game object calls it only while no dialog runs
    // and the screens are settled.
    void Update(float dt);
    // Clears the highlight flags of every quest form and scene.
    void ClearHighlights();
    // Empties the quest lists and adds the current profile's active quests.
    void ResetForProfile();

    // Stored by the game loader, on its thread, once the global panel is built.
    cPublishedPointer<cGlobalPanel> globalPanel;
    // Set by the script function "dlg_manual_stop": while set, a click on a
    // message bubble runs its callback but leaves the bubble shown.
    bool manualStop = false;

private:
    friend class cSingletonOf<cQuestManager>;
    // Registers the quest script functions.
    cQuestManager();
};
