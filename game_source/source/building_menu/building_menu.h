#pragma once

// The selected building's menu on page 6 of the in-level panel: the groups
// "buy" (a building for sale), "building" (an owned building's actions:
// "sell", "remove", "upgrade", "cancel_sell", "cancel_demolish") and
// "special" (a scripted building's own buttons), the four information
// panels a selected building fills, and the cost popups of "upgrade",
// "sell", "remove" and "buy". The menu decides nothing: the selected
// building says which buttons show, binds their clicks and asks for the
// page.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/source/core/delegate.h"
#include "engine/source/core/shared_pointer.h"

class cBuilding;
class cBuyPopup;
class cDemolishPopup;
class cGameObject;
class cHintManager;
class cPopupWindow;
class cSellPopup;
class cUpgradePopup;

// What the menu needs of the panel's pages; the panel implements it through
// cPanelLink (building_links.h), so the menu stands below the buildings.
class cMenuPages
{
public:
    virtual ~cMenuPages() = default;

    // The page shown, and another shown alone.
    virtual int32_t CurrentPage() const { return 0; }
    virtual void ShowPage(int32_t index) { (void)index; }
};

class cBuildingMenu
{
public:
    enum : int32_t
    {
        kMenuPage = 6,
    };

    // Inside the panel's constructor: the popups under the panel's hint
    // manager as the hints of their buttons, the groups and panels of
    // page 6 found. `pages` switches the panel's pages.
    void Bind(cGameObject* panelObject, cMenuPages* pages, cHintManager* hints);

    // Shows or hides one action button and makes its group the only one
    // shown; a name no group holds changes nothing.
    void ShowAction(const std::string& name, bool visible, bool enabled);
    // Page 6 while a group shows, the page before it once none does.
    bool UpdatePage();
    // The action button's click goes to the handler, replacing the last.
    void BindAction(const std::string& name, const SharedPointer<cDelegate>& handler);
    // The popup becomes the hover hint of the first group button so named.
    void AddButtonHint(cPopupWindow* popup, const std::string& name);
    // Every group hidden, and the special and cancel buttons; true when
    // `owner` is the menu's building.
    bool HideAll(const cBuilding* owner);
    // The four information panels hidden.
    void HideInfoPanels();
    // Page 6 left for the page before it (a building lost its selection).
    void ReturnToPreviousPage();
    // The action button of that name, null when no group holds it.
    cGameObject* FindAction(const std::string& name) const;

    cGameObject* panel = nullptr;
    cMenuPages* pages = nullptr;
    cHintManager* hintManager = nullptr;
    cGameObject* page = nullptr;
    cUpgradePopup* upgradePopup = nullptr;
    cDemolishPopup* demolishPopup = nullptr;
    cBuyPopup* buyPopup = nullptr;
    cSellPopup* sellPopup = nullptr;
    int32_t previousPage = 0;
    cGameObject* hotelInfo = nullptr;
    cGameObject* ratingInfo = nullptr;
    cGameObject* incomeInfo = nullptr;
    cGameObject* supportInfo = nullptr;
    // "buy", "building", "special".
    std::vector<cGameObject*> groups;
    cBuilding* building = nullptr;
};
