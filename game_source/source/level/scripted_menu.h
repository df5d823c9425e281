#pragma once

// The scripted buildings' view of the selected-building menu: page 6 of the
// in-level panel, its groups "buy", "building" and "special". The level
// publishes one as ScriptedMenuLink while it lives.

#include <string>

#include "game_source/source/building/scripted_building.h"

class cGamePanel;

class cScriptedMenu : public cScriptedMenuLink
{
public:
    bool HideAll(const cBuilding* building) override;
    void ShowAction(const std::string& name, bool enabled) override;
    void UpdatePage() override;
    void BindAction(const std::string& name, const SharedPointer<cDelegate>& handler) override;
    void AddButtonHint(cPopupWindow* popup, const std::string& name) override;
    cGameObject* HintParent() override;
    void ClearFrozen() override;

    // The page the panel showed before the menu switched to page 6.
    int32_t previousPage = 0;

private:
    // Page 6's group of that name, or null.
    cGameObject* Group(const char* name) const;
};
