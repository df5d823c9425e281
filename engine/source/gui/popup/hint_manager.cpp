/*
 * Shows a popup for the control under the mouse after a delay, one at a time. The input step
 * chooses the hovered entry, and the update counts the time and places the popup; PreInput has to
 * run before both, so that the update can tell whether input reached the manager. The current
 * entry and the shown popup are separate state: a popup that is disappearing may still be held
 * when no entry is current. Delete handlers on controls and on factory popups clear the pointers
 * held here.
 */
#include "engine/source/gui/popup/hint_manager.h"

#include "engine/source/gui/popup/popup_window.h"

namespace
{

bool HitsMouse(cGameObject* control)
{
    return control->graphicNode != nullptr && control->NodeHitTest(control->GetMouseRay());
}

} // namespace

cPopupWindow* HintEntry::GetPopup() const
{
    // A fixed popup wins over the factory and is returned as it is.
    if (popup != nullptr)
    {
        return popup;
    }
    if (!factory)
    {
        return nullptr;
    }
    cPopupWindow* made = nullptr;
    // The factory hands its result back through the address of the local pointer. Each call asks
    // for a popup anew, so call this only when one is to be shown.
    factory->Invoke(reinterpret_cast<intptr_t>(&made));
    if (made != nullptr)
    {
        made->deleteWhenClosed = true;
    }
    return made;
}

cHintManager::cHintManager(const std::string& objectName, cGameObject* parent)
    : cGameObject(objectName, parent),
      removeDelegate(new cMethodDelegate<cHintManager>(this, &cHintManager::OnControlDeleted)),
      popupDeleteDelegate(new cMethodDelegate<cHintManager>(this, &cHintManager::OnPopupDeleted))
{
}

cHintManager::~cHintManager()
{
    // Takes the handlers off the controls while the manager is still whole; a control deleted
    // later must not call into it.
    RemoveAll();
    removeDelegate = SharedPointer<cDelegate>();
    popupDeleteDelegate = SharedPointer<cDelegate>();
}

int32_t cHintManager::FindEntry(const cGameObject* control) const
{
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (entries[i].control == control)
        {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

void cHintManager::ForgetShown()
{
    // A factory popup outlives the manager's interest while it disappears;
    // its "on_delete" must not reach back into a manager that may be gone.
    if (shownPopup != nullptr && shownFromFactory &&
        shownPopup->onDeleteHandler.Get() == popupDeleteDelegate.Get())
    {
        shownPopup->onDeleteHandler = SharedPointer<cDelegate>();
    }
    shownPopup = nullptr;
    shownFromFactory = false;
}

void cHintManager::HideShown()
{
    // The popup stays recorded here, and the input step forgets it once it is no longer visible.
    if (shownPopup != nullptr)
    {
        shownPopup->Hide();
    }
}

void cHintManager::PreInput()
{
    // Stays false until HandleInput runs, and Update reads a false as input having been blocked.
    inputReached = false;
}

bool cHintManager::HandleInput()
{
    inputReached = true;
    // While a hint is pinned the mouse neither chooses nor hides one.
    if (pinned)
    {
        return false;
    }
    // The four branches are: nothing chosen, chosen but still waiting, shown, and disappearing. No
    // new hint is chosen in the last one, so a closing popup holds back the next.
    if (shownPopup == nullptr && currentEntry < 0)
    {
        for (size_t i = 0; i < entries.size(); ++i)
        {
            HintEntry& entry = entries[i];
            if (entry.enabled && entry.control->state.effectivelyVisible && HitsMouse(entry.control))
            {
                currentEntry = static_cast<int32_t>(i);
                hoverTime = 0.0f;
                // Where controls overlap, the entry added first wins.
                break;
            }
        }
    }
    else if (shownPopup == nullptr)
    {
        if (!HitsMouse(entries[currentEntry].control))
        {
            // The mouse left before the delay was over, so coming back starts the count from zero.
            currentEntry = -1;
        }
    }
    else if (currentEntry >= 0)
    {
        cGameObject* control = entries[currentEntry].control;
        if (!(control->state.visible && HitsMouse(control)))
        {
            shownPopup->Hide();
            currentEntry = -1;
        }
    }
    else if (!shownPopup->state.visible)
    {
        ForgetShown();
    }
    return false;
}

void cHintManager::PlaceCurrent()
{
    HintEntry& entry = entries[currentEntry];
    cPopupWindow* popup = entry.GetPopup();
    if (popup == nullptr)
    {
        return;
    }
    shownPopup = popup;
    // With no fixed popup in the entry, this one can only have come from the factory.
    shownFromFactory = entry.popup == nullptr;
    if (shownFromFactory)
    {
        // A factory popup can be deleted on its own, and this handler then clears the pointer to
        // it.
        popup->onDeleteHandler = popupDeleteDelegate;
    }
    // The popup is loaded before it gets its box, and the control before the popup is placed
    // against it.
    popup->CompleteLoading();
    if (entry.hasBox)
    {
        popup->SetHintBox(entry.box.min.x, entry.box.min.y, entry.box.min.z, entry.box.max.x, entry.box.max.y,
                          entry.box.max.z);
    }
    entry.control->CompleteLoading();
    popup->PlaceAt(entry.control);
}

void cHintManager::Update(float dt)
{
    cGameObject::Update(dt);
    if (currentEntry < 0 || pinned)
    {
        return;
    }
    // With a delay of 0.5 and steps of 0.2 the count goes 0.2, 0.4, 0.6, so the third update shows
    // the hint.
    hoverTime += dt;
    if (!inputReached)
    {
        // The hovered control lies under a modal window now: its hint goes,
        // and none shows there until the mouse comes back to it.
        HideShown();
        currentEntry = -1;
        return;
    }
    if (!entries[currentEntry].control->state.effectivelyVisible && shownPopup != nullptr &&
        shownPopup->state.visible)
    {
        // A hidden control takes its hint away at once, without the gradual Hide used when the
        // mouse leaves.
        shownPopup->HideNow();
        currentEntry = -1;
        ForgetShown();
        return;
    }
    // The test for no shown popup keeps a hint from being placed again on each later update.
    if (hoverTime >= hoverDelay && shownPopup == nullptr)
    {
        PlaceCurrent();
    }
}

void cHintManager::AttachHint(cGameObject* control, cPopupWindow* popup,
                              const SharedPointer<cDelegate>& factory)
{
    HintEntry entry;
    entry.control = control;
    entry.enabled = true;
    entry.popup = popup;
    entry.factory = factory;
    AddHint(entry);
}

void cHintManager::AddHint(const HintEntry& entry)
{
    if (entry.control == nullptr)
    {
        return;
    }
    const int32_t found = FindEntry(entry.control);
    if (found >= 0)
    {
        // A control has at most one entry: adding it again replaces the whole entry, its box and
        // enabled flag included. Its delete handler is already in place.
        entries[found] = entry;
        return;
    }
    entry.control->onDeleteHandler = removeDelegate;
    entries.push_back(entry);
}

void cHintManager::SetHintPopup(cGameObject* control, cPopupWindow* popup,
                                const SharedPointer<cDelegate>& factory)
{
    const int32_t found = FindEntry(control);
    if (found < 0)
    {
        AttachHint(control, popup, factory);
        return;
    }
    // The old popup has to be hidden before the entry changes, and clearing the current entry
    // makes the mouse choose it afresh.
    if (found == currentEntry)
    {
        HideShown();
        currentEntry = -1;
    }
    // The box and the enabled flag of the entry are kept.
    entries[found].popup = popup;
    entries[found].factory = factory;
}

void cHintManager::EnableHint(cGameObject* control, bool on)
{
    const int32_t found = FindEntry(control);
    if (found < 0)
    {
        return;
    }
    entries[found].enabled = on;
    if (!on && found == currentEntry)
    {
        HideShown();
        currentEntry = -1;
    }
}

void cHintManager::ShowHint(cGameObject* control, bool pin)
{
    // Unpinning hides nothing by itself; the next input step decides by where the mouse is.
    pinned = pin;
    if (!pin)
    {
        return;
    }
    if (currentEntry < 0 || entries[currentEntry].control != control)
    {
        HideShown();
        // Forgotten at once, because the new popup is placed only when none is recorded as shown.
        ForgetShown();
        // A control without a hint gives -1, and then nothing is placed.
        currentEntry = FindEntry(control);
    }
    // A hint still waiting for its delay is shown immediately when pinned.
    if (currentEntry >= 0 && shownPopup == nullptr)
    {
        PlaceCurrent();
    }
}

void cHintManager::SetHintBox(cGameObject* control, const BoundingBox& box)
{
    const int32_t found = FindEntry(control);
    if (found >= 0)
    {
        // Read when a popup is placed, so one already on screen keeps its position.
        entries[found].box = box;
        entries[found].hasBox = true;
    }
}

void cHintManager::SetEnabled(bool on)
{
    if (on == state.enabled)
    {
        return;
    }
    state.SetEnabled(on);
    if (!on && currentEntry >= 0)
    {
        HideShown();
        currentEntry = -1;
    }
}

void cHintManager::HideHint()
{
    if (shownPopup != nullptr && shownPopup->state.visible)
    {
        shownPopup->Hide();
        currentEntry = -1;
        // Forgetting it here lets the next input step choose a hint while this popup is still
        // disappearing.
        ForgetShown();
    }
}

void cHintManager::RemoveAll()
{
    while (!entries.empty())
    {
        // Each call erases at least the last entry, so the loop ends.
        RemoveHint(entries.back().control);
    }
    ForgetShown();
}

void cHintManager::RemoveHint(cGameObject* control)
{
    for (size_t i = 0; i < entries.size();)
    {
        if (entries[i].control != control)
        {
            ++i;
            continue;
        }
        if (static_cast<int32_t>(i) == currentEntry)
        {
            // The control may be in the middle of its deletion, so the popup goes at once.
            if (shownPopup != nullptr && shownPopup->state.visible)
            {
                shownPopup->HideNow();
                ForgetShown();
            }
            currentEntry = -1;
        }
        else if (currentEntry > static_cast<int32_t>(i))
        {
            // Later entries move down by one: with entry 3 current, erasing entry 1 makes it 2.
            --currentEntry;
        }
        control->onDeleteHandler = SharedPointer<cDelegate>();
        // The index does not advance, since the next entry has moved into this place.
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void cHintManager::ForgetPopup(const cPopupWindow* popup)
{
    // Entries that use a factory hold a null popup, so a null argument would match them all.
    if (popup == nullptr)
    {
        return;
    }
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (entries[i].popup != popup)
        {
            continue;
        }
        // The entry stays, and a factory it has can still supply a popup.
        entries[i].popup = nullptr;
        if (static_cast<int32_t>(i) == currentEntry)
        {
            currentEntry = -1;
        }
    }
    if (shownPopup == popup)
    {
        // Only the record is cleared, with no call on the popup, unlike in ForgetShown.
        shownPopup = nullptr;
        shownFromFactory = false;
    }
}

int cHintManager::OnControlDeleted(intptr_t object)
{
    RemoveHint(reinterpret_cast<cGameObject*>(object));
    return 0;
}

int cHintManager::OnPopupDeleted(intptr_t object)
{
    // The address is only compared; a popup that is no longer the shown one changes nothing.
    if (reinterpret_cast<cPopupWindow*>(object) == shownPopup)
    {
        shownPopup = nullptr;
    }
    return 0;
}
