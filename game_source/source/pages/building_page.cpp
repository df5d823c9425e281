#include "game_source/source/pages/building_page.h"

cBuildingPage::cBuildingPage(const std::string& objectName, cGameObject* parent)
    : cPanelPage(objectName, parent)
{
}

const char* cBuildingPage::GetTypeName() const
{
    return "building_page";
}
