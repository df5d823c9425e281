/*
 * Shows one picture at a time out of a numbered set, stepping with wrap-around on button clicks or
 * jumping through the "logo" property. Both routes end in Select, which keeps the current index
 * and the pictures' visibility in step. OnCreated has to collect the pictures before a selection
 * can show anything.
 */
#include "game_source/source/icon_switcher/icon_switcher.h"

#include "engine/source/core/delegate.h"
#include "engine/source/core/property_table.h"
#include "engine/source/scene/object_manager.h"
#include "engine/source/scene/object_steps.h"

cIconSwitcher::cIconSwitcher(const std::string& objectName, cGameObject* parent)
    : cGameObject(objectName, parent)
{
    state.properties.BindIntDelegates("logo", MakeDelegate(this, &cIconSwitcher::GetLogo),
                                      MakeDelegate(this, &cIconSwitcher::SetLogo));
}

cIconSwitcher::~cIconSwitcher() = default;

const char* cIconSwitcher::GetTypeName() const
{
    return "icon_switcher";
}

void cIconSwitcher::OnCreated()
{
    cGameObject::OnCreated();
    // Cleared first so that a repeated call does not list the pictures twice.
    logos.clear();
    // The scene counts from 1 but the index from 0, so "logo" value 0 means logo_1.
    childList->CollectNumbered(logos, "logo_", 1);
    // Either button may be absent; the other still gets its handler.
    for (const char* button : {"prev", "next"})
    {
        if (childList->FindChild(button) == nullptr)
        {
            continue;
        }
        auto method = button[0] == 'p' ? &cIconSwitcher::OnPrevious : &cIconSwitcher::OnNext;
        BindChildEvent(button, "on_click", MakeDelegate(this, method));
    }
    Select(0);
}

void cIconSwitcher::Select(int32_t index)
{
    // Choosing the current index again leaves visibility untouched.
    if (index == selected)
    {
        return;
    }
    selected = index;
    for (size_t position = 0; position < logos.size(); ++position)
    {
        cGameObject* logo = logos[position];
        const bool shown = static_cast<int32_t>(position) == index;
        // A chosen picture is there in this very frame.
        object_steps::ShowNow(logo, shown);
    }
}

int cIconSwitcher::OnPrevious(intptr_t)
{
    if (logos.empty())
    {
        return 0;
    }
    const int32_t index = selected - 1;
    // With three pictures, stepping back from 0 gives -1, which wraps to 2.
    Select(index < 0 ? static_cast<int32_t>(logos.size()) - 1 : index);
    return 0;
}

int cIconSwitcher::OnNext(intptr_t)
{
    // No pictures to wrap through.
    if (logos.empty())
    {
        return 0;
    }
    // With three pictures, 2 steps to 3 % 3 = 0; the empty check above prevents a division by
    // zero.
    Select((selected + 1) % static_cast<int32_t>(logos.size()));
    return 0;
}

int cIconSwitcher::SetLogo(intptr_t value)
{
    // The argument carries the address of an int, not the index itself.
    Select(*reinterpret_cast<const int*>(value));
    return 0;
}

int cIconSwitcher::GetLogo(intptr_t value)
{
    *reinterpret_cast<int*>(value) = selected;
    return 0;
}

cGameObject* CreateIconSwitcher(SceneNode* description, cGameObject* parent)
{
    return CreateSceneObject<cIconSwitcher>(description, parent);
}
