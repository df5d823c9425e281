#include "game_source/source/pages/material_page.h"

cMaterialPage::cMaterialPage(const std::string& objectName, cGameObject* parent) : cPanelPage(objectName, parent) {}

const char* cMaterialPage::GetTypeName() const
{
    return "material_page";
}
