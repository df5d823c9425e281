#pragma once

// The support buildings: "help_button_0" holds off the breakdowns of the
// buildings in its range, "help_button_1" only shows its range,
// "help_button_2" keeps the water cells under its range safe from drowning.
// The range is the child "range", shown while the building is selected.

#include <vector>

#include "game_source/source/building/building.h"

class cSupportBuilding : public cBuilding
{
public:
    cSupportBuilding(const std::string& type, cGameObject* level);
    ~cSupportBuilding() override;

    // The building's, then the range found and hidden.
    void OnCreated() override;
    void OnMenuClick() override;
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

// True when the building's box meets the box of a child of the range
// holder: each box is the object's local bounds moved to its world
// position, shrunk by 2 units a side in x and y; touching boxes meet.
bool IsInRange(const cGameObject& building, const cGameObject* rangeHolder);

// The breakdown gate the repair layer asks: a working building inside the
// range of an acting "help_button_0" does not break down (its countdown
// stays at kHeldBreakdownCountdown).
bool IsHeldFromBreakdown(const cGameObject& building);
constexpr float kHeldBreakdownCountdown = 5.0f;

// Every live support building, in the order they were made.
std::vector<cSupportBuilding*>& SupportBuildings();
