#pragma once

// The speech bubble of the quest forms: a window (not modal) built from
// the scene of its name, showing a text id in "back/message". The player
// closes it with a click anywhere when it has no buttons, or with one of
// its numbered buttons "back/b_1", "back/b_2", ...; each way calls the
// script function the quest gave for it.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/source/dsound/resource_sound.h"
#include "engine/source/gui/window/window.h"
#include "game_source/source/dialog/script_link.h"

class cScriptCall;

class cMessageBubble : public cWindow
{
public:
    // Detached: the quest attaches it under the GUI camera.
    explicit cMessageBubble(const std::string& objectName);
    ~cMessageBubble() override;

    void PreInput() override;
    void Show() override;

    // Empties the callbacks, shows the text id and keeps the calling script.
    void ShowText(const std::string& textId, cScriptCall* call);
    // The first callback.
    void CallScript();
    int OnBackClick(intptr_t button);

    // Script function names by position: the first for a click on a bubble
    // without buttons, the i-th for the i-th button.
    std::vector<std::string> callbacks;
    std::vector<cGameObject*> buttons;
    cGameObject* back = nullptr;
    cGameObject* message = nullptr;

private:
    // A modal window in front takes the click, not the bubble behind it.
    bool ModalInFront() const;
    void HideUnlessManualStop();

    cScriptLink scriptLink;
    SoundResourceHandle sound;
    bool justShown = false;
};
