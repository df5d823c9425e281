/*
 * Keeps a panel page's build buttons in step with what the page's owner reports for each of them.
 * OnCreated binds the clicks once, RefreshButtons then asks the owner for every button's state and
 * sets its look, and a click is passed back to the owner, which decides what to build.
 */
#include "game_source/source/pages/building_page.h"

#include "engine/source/gui/popup/hint_manager.h"
#include "game_source/source/building/building_manager.h"
#include "game_source/source/object_steps/object_steps.h"

namespace
{

using object_steps::ShowNow;

bool Ignored(cGameObject* child)
{
    return child->state.GetProperty("ignore") == "true";
}

} // namespace

cBuildingPage::cBuildingPage(const std::string& objectName, cGameObject* parent)
    : cPanelPage(objectName, parent)
{
}

const char* cBuildingPage::GetTypeName() const
{
    return "building_page";
}

void cBuildingPage::OnCreated()
{
    cPanelPage::OnCreated();
    // With no building manager alive no child gets a click handler, though the "push" looks are
    // still hidden.
    const cBuildingManager* buildings = cBuildingManager::IsAlive() ? cBuildingManager::Instance() : nullptr;
    for (cGameObject* child : GetChildren())
    {
        if (buildings != nullptr && buildings->FindConfig(child->GetName()) != nullptr)
        {
            child->SetEventHandler("on_click", MakeDelegate(this, &cBuildingPage::OnButtonClick));
        }
        ShowNow(child->childList->FindChild("push"), false);
    }
}

void cBuildingPage::Refresh()
{
    RefreshButtons();
}

void cBuildingPage::RefreshButtons()
{
    // Stays false when every child is ignored or not offered; one offered button, even a disabled
    // one, makes it true.
    hasContent = false;
    cPanelPageOwner* owner = Owner();
    cHintManager* hints = owner != nullptr ? owner->BuildHints() : nullptr;
    for (cGameObject* button : GetChildren())
    {
        if (Ignored(button))
        {
            continue;
        }
        // A pressed button disables its page and keeps its look.
        if (state.enabled)
        {
            ShowNow(button->childList->FindChild("push"), false);
        }
        // Without an owner each button counts as state 2 and is hidden. State 0 shows it enabled;
        // any other value shows it disabled.
        const int32_t buildState = owner != nullptr ? owner->GetBuildState(button) : 2;
        if (buildState == 2)
        {
            ShowNow(button, false);
        }
        else
        {
            hasContent = true;
            ShowNow(button, true);
            button->state.SetEnabled(buildState == 0);
        }
        if (hints != nullptr)
        {
            hints->EnableHint(button, buildState != 2);
        }
        ShowNow(button->childList->FindChild("lock"), buildState == 2);
    }
}

int cBuildingPage::OnButtonClick(intptr_t button)
{
    if (cPanelPageOwner* owner = Owner())
    {
        // The event's argument is the clicked button's pointer carried as an integer.
        owner->OnBuildButton(reinterpret_cast<cGameObject*>(button));
    }
    return 0;
}
