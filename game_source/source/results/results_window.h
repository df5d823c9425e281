#pragma once

// The level results window "level_complete", built from the scene
// "level_done"; the medals and earnings arrive with the game screens.

#include <string>

#include "engine/source/gui/window/window.h"

class cResultsWindow : public cWindow
{
public:
    // Queued for attachment under the parent; its "back/ok" hides it.
    cResultsWindow(const std::string& objectName, cGameObject* parent);
    ~cResultsWindow() override;

private:
    int OnOkClick(intptr_t);
};
