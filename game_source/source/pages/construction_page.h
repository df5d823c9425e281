#pragma once

// A stand-in as the scene type needs it now: built by its type's creator
// from a scene description, it shows what its scene gives it.

#include <string>

#include "game_source/source/pages/panel_page.h"

// "construction_page": a geometry object with the page's own operations and
// an availability flag, set by its creator.
class cConstructionPage : public cPanelPage
{
public:
    cConstructionPage(const std::string& objectName, cGameObject* parent);
    const char* GetTypeName() const override;

    bool available = false;
};
