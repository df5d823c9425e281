#pragma once

// The profile menu: the player names in fixed rows with the current one
// checked, and the create, rename and delete flows over the profile
// manager, asked through the message boxes.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/source/gui/window/window.h"

class cProfileMenu : public cModalWindow
{
public:
    // Any thread (the loader's): builds the scene and queues the menu for
    // attachment under the object manager's camera.
    cProfileMenu();
    ~cProfileMenu() override;

    void Show() override;
    void Refresh();

    int OnRowClick(intptr_t row);
    int OnBack(intptr_t);
    // With an argument (the button) asks for a name; without one (the edit
    // box's accept) creates the profile named there.
    int OnCreateAccept(intptr_t button);
    int OnRenameAccept(intptr_t button);
    int OnDelete(intptr_t button);
    int AskRenameAgain(intptr_t);

    const std::vector<cGameObject*>& GetRows() const { return rows; }

private:
    std::vector<cGameObject*> rows;
};

// The name entry again, offering the text the edit box holds.
int AskNewProfileName(intptr_t);
// The name entry's cancel: with no profile left, asks whether to quit.
int OnProfileQuitCancel(intptr_t);
int QuitFromProfileMenu(intptr_t);
// The position of the name in the list, or -1.
int FindProfileNameIndex(const std::vector<std::u16string>& names, const std::u16string& name);
