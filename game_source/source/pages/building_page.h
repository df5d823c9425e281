#pragma once

// "building_page": one of the in-level panel's pages of build buttons. Its
// direct children named after building types start construction when
// clicked; each shows by the type's build state: enabled when the level
// can build it, disabled when short of materials or workers, hidden with
// its "lock" look when the level does not offer it. A child whose property
// "ignore" is "true" (an information panel, an icon) is left alone.

#include <string>

#include "game_source/source/pages/panel_page.h"

class cBuildingPage : public cPanelPage
{
public:
    cBuildingPage(const std::string& objectName, cGameObject* parent);
    const char* GetTypeName() const override;

    // The build buttons bound; every "push" look hidden.
    void OnCreated() override;
    // A negative step (the page's own Update) refreshes the buttons.
    void Refresh() override;
    void RefreshButtons();

    // Set by its creator.
    bool available = false;

private:
    int OnButtonClick(intptr_t button);
};
