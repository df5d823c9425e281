#pragma once

// A stand-in as the scene type needs it now: built by its type's creator
// from a scene description, it shows what its scene gives it.

#include <string>

#include "game_source/source/pages/panel_page.h"

// "material_page": the building materials page of the in-level panel.
class cMaterialPage : public cPanelPage
{
public:
    cMaterialPage(const std::string& objectName, cGameObject* parent);
    const char* GetTypeName() const override;
};
