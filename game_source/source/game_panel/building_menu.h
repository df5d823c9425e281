#pragma once

// The selected building's menu on page 6 of the panel. Its groups, actions
// and cost popups come with the buildings; until then closing it is all
// the panel asks of it.

class cGamePanel;

class cBuildingMenu
{
public:
    void Bind(cGamePanel* owner);
    // Nothing is selected yet, so nothing is to close.
    void Close();

    cGamePanel* panel = nullptr;
};
