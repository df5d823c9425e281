#include "game_source/source/pages/construction_page.h"

cConstructionPage::cConstructionPage(const std::string& objectName, cGameObject* parent)
    : cPanelPage(objectName, parent)
{
}

const char* cConstructionPage::GetTypeName() const
{
    return "construction_page";
}
