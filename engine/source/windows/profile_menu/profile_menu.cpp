/*
 * Shows the player profiles as rows and lets the player select, create, rename and delete them.
 * Row i shows name i of the profile manager's list, and Refresh repaints the rows after a change.
 * Create, rename and delete each use one method twice: a click passes a nonzero argument and opens
 * a message box, and the box's answer calls the same method with zero to do the work. A refused
 * name leads through a notice back to the name box.
 */
#include "engine/source/windows/profile_menu/profile_menu.h"

#include <algorithm>

#include "engine/source/core/critical_section.h"
#include "engine/source/core/property_table.h"
#include "engine/source/core/string_utils.h"
#include "engine/source/directx/text/right_to_left.h"
#include "engine/source/log/log.h"
#include "engine/source/profile/profile_manager.h"
#include "engine/source/resource/scene/scene_resource.h"
#include "engine/source/scene/camera_object.h"
#include "engine/source/scene/object_manager.h"
#include "engine/source/text/text_manager.h"
#include "engine/source/windows/message_box/message_boxes.h"
#include "engine/sources/win32/application/win32_application.h"

namespace
{

constexpr const char* kSceneName = "profile_menu";
constexpr const char* kUsers = "window_users";
constexpr const char* kCreate = "window_users/create";
constexpr const char* kRename = "window_users/rename";
constexpr const char* kDelete = "window_users/delete";
constexpr const char* kOk = "window_users/ok";

std::u16string Text(const char* textId)
{
    return cTextManager::IsAlive() ? cTextManager::Instance()->GetText(textId) : std::u16string();
}

cProfileManager* Profiles()
{
    return cProfileManager::Instance();
}

} // namespace

// Compares names exactly, so a difference in case makes a different name; -1 stands for not found.
int FindProfileNameIndex(const std::vector<std::u16string>& names, const std::u16string& name)
{
    auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

int QuitFromProfileMenu(intptr_t)
{
    cWin32Application::Instance()->Quit();
    return 0;
}

// A free function, so it can be an answer handler without a menu at hand; it finds the menu by
// name among the camera's children. The name box reopens with the text typed last, so a refused
// name can be corrected rather than retyped.
int AskNewProfileName(intptr_t)
{
    // The menu is the accept's owner; without one the name has nowhere to go.
    cProfileMenu* menu = nullptr;
    if (cObjectManager::IsAlive())
    {
        menu = dynamic_cast<cProfileMenu*>(
            cObjectManager::Instance()->camera->childList->FindChild("Profile Menu"));
    }
    if (menu == nullptr)
    {
        LOGF(2, "profile menu: no menu to take the new name");
        return 0;
    }
    ShowEditMessage(menu, Text("enter_title"), Text("enter_your_name"), GetEditBoxText(),
                    MakeDelegate(menu, &cProfileMenu::OnCreateAccept), MakeDelegate(&OnProfileQuitCancel),
                    SharedPointer<cDelegate>());
    return 0;
}

// While a profile exists, cancelling has no further effect. With none, Yes quits and No goes back
// to AskNewProfileName, whose cancel leads here again, so the loop ends with a profile or by
// quitting.
int OnProfileQuitCancel(intptr_t)
{
    std::vector<std::u16string> names;
    if (!Profiles()->GetNames(names))
    {
        ShowYesNoMessage(nullptr, Text("exit_title"), Text("quit_game"), MakeDelegate(&QuitFromProfileMenu),
                         MakeDelegate(&AskNewProfileName));
    }
    return 0;
}

cProfileMenu::cProfileMenu() : cModalWindow("Profile Menu", nullptr, false)
{
    events["on_back"];
    events["on_create_new"];
    SceneResourceHandle scene;
    scene.Set(kSceneName);
    const SceneNode* description = scene ? scene->FindDescription(kSceneName) : nullptr;
    if (description != nullptr)
    {
        BuildFromScene(*description);
    }
    else
    {
        LOGF(2, "profile menu: no scene \"%s\"; it shows without children", kSceneName);
    }
    modelAnimator->SetMode("working", 1);
    if (cGameObject* users = childList->FindByPath(kUsers))
    {
        // The order of rows matters: Refresh and OnRowClick pair a row with the name of the same
        // index.
        users->childList->CollectNumbered(rows, "user_text_", 0);
    }
    for (cGameObject* row : rows)
    {
        row->SetEventHandler("on_click", MakeDelegate(this, &cProfileMenu::OnRowClick));
    }
    // The first three methods also serve as answer handlers; bound to a button, they rely on the
    // click passing a nonzero argument.
    const struct
    {
        const char* path;
        int (cProfileMenu::*method)(intptr_t);
    } buttons[] = {
        {kCreate, &cProfileMenu::OnCreateAccept},
        {kRename, &cProfileMenu::OnRenameAccept},
        {kDelete, &cProfileMenu::OnDelete},
        {kOk, &cProfileMenu::OnBack},
    };
    for (const auto& button : buttons)
    {
        if (childList->FindByPath(button.path) == nullptr)
        {
            LOGF(2, "profile menu: the child \"%s\" is missing", button.path);
            continue;
        }
        BindChildEvent(button.path, "on_click", MakeDelegate(this, button.method));
    }
    scene.Release();
    if (!cObjectManager::IsAlive())
    {
        LOGF(2, "profile menu: no object manager to attach it to");
        return;
    }
    cObjectManager* manager = cObjectManager::Instance();
    cScopedLock lock(manager->sceneLock);
    manager->QueueAttach(this, manager->camera, SharedPointer<cDelegate>());
}

cProfileMenu::~cProfileMenu() = default;

void cProfileMenu::Show()
{
    cModalWindow::Show();
    Refresh();
}

// With 5 rows and 3 names, rows 0 to 2 are filled, rows 3 and 4 are blanked and disabled, and
// create stays enabled since 3 is below 5. Names beyond the last row are not shown.
void cProfileMenu::Refresh()
{
    std::vector<std::u16string> names;
    Profiles()->GetNames(names);
    const std::u16string current = Profiles()->CurrentProfileName();
    for (size_t i = 0; i < rows.size(); ++i)
    {
        cGameObject* row = rows[i];
        if (i < names.size())
        {
            Profiles()->ShowProfileInRow(names[i], row);
            // Reordered for display only; the profile manager is given the name as stored.
            row->state.SetProperty("text", WideToUtf8(ReorderRightToLeft(names[i])));
            row->state.SetEnabled(true);
            // Every row, so a check left by an earlier current player goes.
            row->state.SetProperty("checked", names[i] == current ? "true" : "false");
        }
        else
        {
            Profiles()->ShowProfileInRow(std::u16string(), row);
            row->state.SetProperty("text", "");
            row->state.SetProperty("checked", "false");
            row->state.SetEnabled(false);
        }
    }
    if (cGameObject* create = childList->FindByPath(kCreate))
    {
        create->state.SetEnabled(names.size() < rows.size());
    }
}

int cProfileMenu::OnRowClick(intptr_t row)
{
    auto found = std::find(rows.begin(), rows.end(), reinterpret_cast<cGameObject*>(row));
    std::vector<std::u16string> names;
    Profiles()->GetNames(names);
    const size_t index = static_cast<size_t>(found - rows.begin());
    // A row that is not in the list, or one past the last name, is ignored.
    if (found != rows.end() && index < names.size())
    {
        Profiles()->Select(names[index]);
        Refresh();
    }
    return 0;
}

int cProfileMenu::OnBack(intptr_t)
{
    Hide();
    FireEvent("on_back");
    return 0;
}

int cProfileMenu::OnCreateAccept(intptr_t button)
{
    // A click passes its object, which is nonzero. The message box calls its handlers with null,
    // so the accept arrives as 0 and the name is read from the edit box.
    if (button != 0)
    {
        ShowEditMessage(this, Text("enter_title"), Text("enter_your_name"), std::string(),
                        MakeDelegate(this, &cProfileMenu::OnCreateAccept), MakeDelegate(&OnProfileQuitCancel),
                        SharedPointer<cDelegate>());
        return 0;
    }
    const std::u16string newName = Utf8ToWide(GetEditBoxText());
    if (Profiles()->Create(newName))
    {
        // Selecting comes before Refresh so that the new row gets the check, and before the event
        // so that its handler runs with the new profile already selected.
        Profiles()->Select(newName);
        Refresh();
        FireEvent("on_create_new");
    }
    else
    {
        ShowOkMessage(this, Text("name_conflict_title"), Text("name_conflict_text"),
                      MakeDelegate(&AskNewProfileName));
    }
    return 0;
}

int cProfileMenu::OnRenameAccept(intptr_t button)
{
    if (button != 0)
    {
        ShowEditMessage(this, Text("enter_title"), Text("enter_your_name"),
                        WideToUtf8(Profiles()->CurrentProfileName()),
                        MakeDelegate(this, &cProfileMenu::OnRenameAccept), SharedPointer<cDelegate>(),
                        SharedPointer<cDelegate>());
        return 0;
    }
    const std::u16string newName = Utf8ToWide(GetEditBoxText());
    const std::u16string current = Profiles()->CurrentProfileName();
    // Accepting the unchanged name ends quietly, with neither a rename nor a conflict notice.
    if (newName == current)
    {
        return 0;
    }
    if (Profiles()->Rename(current, newName))
    {
        Profiles()->Select(newName);
        Refresh();
    }
    else
    {
        ShowOkMessage(this, Text("name_conflict_title"), Text("name_conflict_text"),
                      MakeDelegate(this, &cProfileMenu::AskRenameAgain));
    }
    return 0;
}

// The notice's OK also passes zero, which OnRenameAccept would take as an accepted name and try
// the refused one again. This method ignores its argument and offers the refused text for editing.
int cProfileMenu::AskRenameAgain(intptr_t)
{
    ShowEditMessage(this, Text("enter_title"), Text("enter_your_name"), GetEditBoxText(),
                    MakeDelegate(this, &cProfileMenu::OnRenameAccept), SharedPointer<cDelegate>(),
                    SharedPointer<cDelegate>());
    return 0;
}

int cProfileMenu::OnDelete(intptr_t button)
{
    // Read in both passes: the question names the current profile, and the answer deletes
    // whichever is current when Yes arrives.
    const std::u16string current = Profiles()->CurrentProfileName();
    if (button != 0)
    {
        ShowYesNoMessage(this, Text("delete_profile_title"),
                         Text("delete_profile_text_0") + ReorderRightToLeft(current) +
                             Text("delete_profile_text_1"),
                         MakeDelegate(this, &cProfileMenu::OnDelete), SharedPointer<cDelegate>());
        return 0;
    }
    std::vector<std::u16string> names;
    Profiles()->GetNames(names);
    const int index = FindProfileNameIndex(names, current);
    if (index < 0)
    {
        return 0;
    }
    Profiles()->Delete(names[static_cast<size_t>(index)]);
    if (Profiles()->GetNames(names))
    {
        // The index was taken before the deletion, so it now points at the next name, or past the
        // end if the last one went. If the list keeps its order, deleting B from A, B, C gives
        // min(1, 1), which is C; deleting C gives min(2, 1), which is B.
        Profiles()->Select(names[std::min(static_cast<size_t>(index), names.size() - 1)]);
    }
    else
    {
        // No profile is left, so the name box opens at once. The pointer serves only as a nonzero
        // argument, the sign of a first pass.
        OnCreateAccept(reinterpret_cast<intptr_t>(this));
    }
    Refresh();
    return 0;
}
