#pragma once

// The hover hints of the in-level panel's counters: what the guest
// counters, the suitcases and the income strip count, and why the warning
// triangle is lit. Each is one text on a plate, above the panel.

#include <string>

#include "engine/source/gui/popup/popup_window.h"

class cGamePanel;
class cHintManager;
class cStatusPanel;

class cCounterHint : public cPopupWindow
{
public:
    // Built from the scene "counter_hint", showing the text of the id.
    cCounterHint(const std::string& objectName, const std::string& textId, cGameObject* parent);

    // Above the counter, clear of the panel and on the screen.
    void PlaceAt(cGameObject* target) override;

    cGameObject* text = nullptr;
};

// The warning triangle's: only while it is lit, naming its cause.
class cWarningHint : public cCounterHint
{
public:
    cWarningHint(const cStatusPanel* status, cGameObject* parent);

    void PlaceAt(cGameObject* target) override;

private:
    const cStatusPanel* status;
};

// Each counter's hint attached to its icon and its number.
void AttachCounterHints(cGamePanel* panel, cHintManager* hints);
