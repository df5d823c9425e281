#pragma once

// "construction_page": a page without behaviour of its own, for the
// selected building's page and any scene that needs a plain page.

#include <string>

#include "game_source/source/pages/panel_page.h"

class cConstructionPage : public cPanelPage
{
public:
    cConstructionPage(const std::string& objectName, cGameObject* parent);
    const char* GetTypeName() const override;
    // The plain update: a negative step refreshes nothing here.
    void Update(float dt) override;

    // Set by its creator.
    bool available = false;
};
