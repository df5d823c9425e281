#pragma once

// The support buildings: "help_button_0" holds off the breakdowns of the
// buildings in its range, "help_button_1" only shows its range,
// "help_button_2" keeps the water cells under its range safe from drowning.
// The range is the child "range", shown while the building is selected.

#include "game_source/source/building/building.h"

class cSupportBuilding : public cBuilding
{
public:
    cSupportBuilding(const std::string& type, cGameObject* level);
    ~cSupportBuilding() override;

    // The building's, then the range found and hidden.
    void OnCreated() override;
    // The range; no action: support buildings are neither sold nor
    // demolished from the menu.
    void OnMenuClick() override;
    void ShowMenu() override;
    // The support panel: the type's name and its description.
    void FillPopup() override;
    void OnDeselected() override;
    // Drawn above the island, whatever the building's own depth.
    void ShowRange() override;
    void HideRange() override;

    // Owned, in a level that is not being left: the range acts.
    bool Acts() const;

    cGameObject* range = nullptr;
};

class cSupportBuilding0 : public cSupportBuilding
{
public:
    using cSupportBuilding::cSupportBuilding;
    // Every working repairable building in the range keeps its breakdown
    // countdown held.
    void Update(float dt) override;
};

class cSupportBuilding1 : public cSupportBuilding
{
public:
    using cSupportBuilding::cSupportBuilding;
};

class cSupportBuilding2 : public cSupportBuilding
{
public:
    using cSupportBuilding::cSupportBuilding;
    // Every cell under the range is safe for this frame.
    void Update(float dt) override;
};
