/*
 * Connects the buttons, information panels and cost popups of page 6 to the selected building, and
 * switches the panel between that page and the one shown before it. Bind has to run first, because
 * the other methods work on the pointers and groups it stores. ShowAction and HideAll only change
 * what shows on the page; UpdatePage then looks at which groups are visible and turns the page to
 * match. A group the scene lacks stays in the list as a null entry, so the index constants keep
 * pointing at the right places.
 */
#include "game_source/source/building_menu/building_menu.h"

#include "engine/source/gui/popup/hint_manager.h"
#include "engine/source/scene/game_object.h"
#include "game_source/source/building_menu/cost_popups.h"
#include "game_source/source/object_steps/object_steps.h"

namespace
{

using object_steps::ShowNow;

constexpr const char* kGroupNames[] = {"buy", "building", "special"};
constexpr size_t kBuyGroup = 0;
constexpr size_t kBuildingGroup = 1;
constexpr size_t kSpecialGroup = 2;

cGameObject* ChildOf(cGameObject* holder, const std::string& name)
{
    return holder != nullptr ? holder->childList->FindChild(name) : nullptr;
}

} // namespace

void cBuildingMenu::Bind(cGameObject* panelObject, cMenuPages* pageSwitch, cHintManager* hints)
{
    panel = panelObject;
    pages = pageSwitch;
    hintManager = hints;
    // The buy and sell popups share the object name "repair", so the members, not the names, tell
    // them apart.
    upgradePopup = new cUpgradePopup("upgrade", hints);
    buyPopup = new cBuyPopup("repair", hints);
    demolishPopup = new cDemolishPopup("demolish", hints);
    sellPopup = new cSellPopup("repair", hints);
    // They stay where their scenes put them, above page 6's buttons.
    for (cPopupWindow* popup :
         {static_cast<cPopupWindow*>(upgradePopup), static_cast<cPopupWindow*>(buyPopup),
          static_cast<cPopupWindow*>(demolishPopup), static_cast<cPopupWindow*>(sellPopup)})
    {
        popup->anchor = 0;
    }
    sellPopup->flip = false;
    building = nullptr;

    page = panel != nullptr ? panel->childList->FindChild("page_6") : nullptr;
    const struct
    {
        cPopupWindow* popup;
        const char* path;
    } hints_[] = {
        {upgradePopup, "page_6/building/upgrade"},
        {sellPopup, "page_6/building/sell"},
        {demolishPopup, "page_6/building/remove"},
        {buyPopup, "page_6/buy/buy"},
    };
    // A path the panel lacks is skipped, so an absent button costs only its own hint.
    for (const auto& hint : hints_)
    {
        cGameObject* control = panel != nullptr ? panel->childList->FindByPath(hint.path) : nullptr;
        if (control != nullptr && hintManager != nullptr)
        {
            hintManager->AttachHint(control, hint.popup, SharedPointer<cDelegate>());
        }
    }
    groups.clear();
    for (const char* name : kGroupNames)
    {
        groups.push_back(ChildOf(page, name));
    }
    hotelInfo = ChildOf(page, "hotel_info");
    ratingInfo = ChildOf(page, "rating_info");
    incomeInfo = ChildOf(page, "income_info");
    supportInfo = ChildOf(page, "support_info");
}

cGameObject* cBuildingMenu::FindAction(const std::string& name) const
{
    // Before Bind the list is empty, and the indexing below would run past its end.
    if (groups.size() <= kSpecialGroup)
    {
        return nullptr;
    }
    if (name == "buy")
    {
        return ChildOf(groups[kBuyGroup], name);
    }
    // Any name but "buy" is tried in "building" before "special", so a name present in both gives
    // the "building" button.
    if (cGameObject* button = ChildOf(groups[kBuildingGroup], name))
    {
        return button;
    }
    return ChildOf(groups[kSpecialGroup], name);
}

void cBuildingMenu::ShowAction(const std::string& name, bool visible, bool enabled)
{
    cGameObject* button = FindAction(name);
    if (button == nullptr)
    {
        return;
    }
    button->state.SetEnabled(enabled);
    ShowNow(button, visible);
    // The button's group shows even when the button itself was just hidden, so hiding "sell" still
    // leaves "building" visible and UpdatePage on page 6.
    for (size_t group = 0; group < groups.size(); ++group)
    {
        ShowNow(groups[group], groups[group] == button->GetParent());
    }
}

bool cBuildingMenu::UpdatePage()
{
    if (pages == nullptr)
    {
        return true;
    }
    bool anyShown = false;
    for (const cGameObject* group : groups)
    {
        anyShown = anyShown || (group != nullptr && group->state.visible);
    }
    const int32_t current = pages->CurrentPage();
    if (anyShown)
    {
        // The page is remembered only on the way in. From page 2 this stores 2 and shows 6; a
        // second call finds 6 and keeps the 2, so hiding the groups later returns to page 2 and
        // not to the menu itself.
        if (current != kMenuPage)
        {
            previousPage = current;
        }
        pages->ShowPage(kMenuPage);
    }
    else if (current == kMenuPage)
    {
        pages->ShowPage(previousPage);
    }
    return true;
}

void cBuildingMenu::BindAction(const std::string& name, const SharedPointer<cDelegate>& handler)
{
    if (cGameObject* button = FindAction(name))
    {
        button->SetEventHandler("on_click", handler);
    }
}

void cBuildingMenu::AddButtonHint(cPopupWindow* popup, const std::string& name)
{
    if (hintManager == nullptr || popup == nullptr)
    {
        return;
    }
    // Unlike FindAction, this searches the groups in list order, "buy" included, and stops at the
    // first match.
    for (cGameObject* group : groups)
    {
        cGameObject* button = ChildOf(group, name);
        if (button == nullptr)
        {
            continue;
        }
        const BoundingBox& box = button->transform.localBounds;
        popup->SetHintBox(box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z);
        hintManager->SetHintPopup(button, popup, SharedPointer<cDelegate>());
        return;
    }
}

bool cBuildingMenu::HideAll(const cBuilding* owner)
{
    for (cGameObject* group : groups)
    {
        ShowNow(group, false);
    }
    // Hiding a group does not touch its buttons' own state, so a special button left on would
    // reappear as soon as ShowAction shows the group for another one.
    if (groups.size() > kSpecialGroup && groups[kSpecialGroup] != nullptr)
    {
        for (cGameObject* button : groups[kSpecialGroup]->GetChildren())
        {
            ShowNow(button, false);
        }
    }
    // A job's cancel button shows only while its job runs: the menu filled
    // after the job must not keep it.
    for (const char* cancel : {"cancel_sell", "cancel_demolish"})
    {
        ShowNow(ChildOf(groups.size() > kBuildingGroup ? groups[kBuildingGroup] : nullptr, cancel), false);
    }
    // A null owner gives false even while the menu has no building.
    return owner != nullptr && owner == building;
}

void cBuildingMenu::HideInfoPanels()
{
    for (cGameObject* info : {hotelInfo, ratingInfo, incomeInfo, supportInfo})
    {
        ShowNow(info, false);
    }
}

void cBuildingMenu::ReturnToPreviousPage()
{
    // Looks only at the current page, not at the groups, and leaves any page other than the menu's
    // alone.
    if (pages != nullptr && pages->CurrentPage() == kMenuPage)
    {
        pages->ShowPage(previousPage);
    }
}
