#include "game_source/source/pages/construction_page.h"

cConstructionPage::cConstructionPage(const std::string& objectName, cGameObject* parent)
    : cPanelPage(objectName, parent)
{
}

const char* cConstructionPage::GetTypeName() const
{
    return "construction_page";
}

void cConstructionPage::Update(float dt)
{
    // Selected with a negative step: nothing runs backwards.
    cPanelPage::Update(dt < 0.0f ? 0.0f : dt);
}
