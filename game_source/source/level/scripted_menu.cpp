/*
 * Shows, hides and wires the action buttons that scripted buildings offer on page 6 of the level's
 * panel. No panel object is kept between calls: the methods ask cLevel::Panel() again, mostly
 * through Group, so a missing panel, page, group or button turns the call into a no-op or a null
 * result. HideAll and ShowAction change only the groups and buttons; UpdatePage has to run after
 * them, since it alone switches the panel's page to match.
 */
#include "game_source/source/level/scripted_menu.h"

#include "engine/source/gui/popup/hint_manager.h"
#include "engine/source/gui/popup/popup_window.h"
#include "game_source/source/game_panel/game_panel.h"
#include "game_source/source/level/level.h"
#include "game_source/source/pages/panel_page.h"

namespace
{

constexpr int32_t kMenuPage = 6;
const char* const kGroups[] = {"buy", "building", "special"};

} // namespace

cGameObject* cScriptedMenu::Group(const char* name) const
{
    cGamePanel* panel = cLevel::Panel();
    if (panel == nullptr || panel->pages.size() <= static_cast<size_t>(kMenuPage) ||
        panel->pages[kMenuPage] == nullptr)
    {
        return nullptr;
    }
    return static_cast<cGameObject*>(panel->pages[kMenuPage])->childList->FindChild(name);
}

bool cScriptedMenu::HideAll(const cBuilding* building)
{
    for (const char* name : kGroups)
    {
        if (cGameObject* group = Group(name))
        {
            group->state.visible = false;
        }
    }
    // Clears the buttons as well as the group; otherwise one from an earlier selection would still
    // be flagged visible when ShowAction brings the group back.
    if (cGameObject* special = Group("special"))
    {
        for (cGameObject* button : special->GetChildren())
        {
            button->state.visible = false;
        }
    }
    // Everything is hidden whichever building asks; the result only tells whether that building is
    // the selected one, and null never is.
    return building != nullptr && building == cBuilding::Selected();
}

void cScriptedMenu::ShowAction(const std::string& name, bool enabled)
{
    cGameObject* special = Group("special");
    cGameObject* button = special != nullptr ? special->childList->FindChild(name) : nullptr;
    // An unknown name leaves all three groups as they are. Past this point special is not null, so
    // the comparison below shows that group and hides the other two.
    if (button == nullptr)
    {
        return;
    }
    button->state.SetEnabled(enabled);
    ShowObject(button, true, true);
    for (const char* group : kGroups)
    {
        if (cGameObject* other = Group(group))
        {
            ShowObject(other, other == special, true);
        }
    }
}

void cScriptedMenu::UpdatePage()
{
    cGamePanel* panel = cLevel::Panel();
    if (panel == nullptr)
    {
        return;
    }
    bool anyShown = false;
    for (const char* name : kGroups)
    {
        const cGameObject* group = Group(name);
        anyShown = anyShown || (group != nullptr && group->state.visible);
    }
    if (anyShown)
    {
        // Remembered only on the way in: with page 2 open the first call stores 2 and selects 6, a
        // second call leaves the 2 alone, and once every group is hidden the panel returns to 2.
        if (panel->currentPage != kMenuPage)
        {
            previousPage = panel->currentPage;
            panel->SelectPage(kMenuPage, true);
        }
    }
    else if (panel->currentPage == kMenuPage)
    {
        panel->SelectPage(previousPage, true);
    }
}

void cScriptedMenu::BindAction(const std::string& name, const SharedPointer<cDelegate>& handler)
{
    if (cGameObject* special = Group("special"))
    {
        if (cGameObject* button = special->childList->FindChild(name))
        {
            button->SetEventHandler("on_click", handler);
        }
    }
}

void cScriptedMenu::AddButtonHint(cPopupWindow* popup, const std::string& name)
{
    cGamePanel* panel = cLevel::Panel();
    for (const char* groupName : kGroups)
    {
        cGameObject* group = Group(groupName);
        cGameObject* button = group != nullptr ? group->childList->FindChild(name) : nullptr;
        if (button == nullptr)
        {
            continue;
        }
        const BoundingBox& box = button->transform.localBounds;
        popup->SetHintBox(box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z);
        if (panel != nullptr && panel->hintManager != nullptr)
        {
            panel->hintManager->SetHintPopup(button, popup, SharedPointer<cDelegate>());
        }
        // The first group holding the name wins, in kGroups order; a button of the same name in a
        // later group gets no hint.
        return;
    }
}

cGameObject* cScriptedMenu::HintParent()
{
    cGamePanel* panel = cLevel::Panel();
    return panel != nullptr ? static_cast<cGameObject*>(panel->hintManager) : nullptr;
}

void cScriptedMenu::ClearFrozen()
{
    if (cGamePanel* panel = cLevel::Panel())
    {
        panel->frozen = false;
    }
}
