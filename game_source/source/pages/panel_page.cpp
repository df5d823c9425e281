/*
 * Gives panel pages their defaults: a negative step becomes a Refresh and skips the base update,
 * and Owner looks no further than the direct parent.
 */
#include "game_source/source/pages/panel_page.h"

cPanelPage::cPanelPage(const std::string& objectName, cGameObject* parent)
    : cGeometryObject(objectName, parent)
{
}

void cPanelPage::Update(float dt)
{
    if (dt < 0.0f)
    {
        Refresh();
        return;
    }
    cGeometryObject::Update(dt);
}

void cPanelPage::Refresh() {}

void cPanelPage::Reset() {}

const char* cPanelPage::GetPageTypeName() const
{
    return GetTypeName();
}

cPanelPageOwner* cPanelPage::Owner() const
{
    return dynamic_cast<cPanelPageOwner*>(GetParent());
}
