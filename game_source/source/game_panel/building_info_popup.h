#pragma once

// The hover popup of a build button on the panel's building pages: built
// from the scene "button_popup" under the type's name, it shows the page's
// information panel with the type's name. The figures (needs, income,
// guests) come with the buildings.

#include <string>

#include "engine/source/gui/popup/popup_window.h"

class cBuildingInfoPopup : public cPopupWindow
{
public:
    cBuildingInfoPopup(const std::string& typeName, cGameObject* infoPanel, cGameObject* parent);

    void PlaceAt(cGameObject* target) override;

    // The page's shared information panel.
    cGameObject* infoPanel = nullptr;
};
