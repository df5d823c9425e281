#pragma once

// The support buildings "help_button_0" (holds off breakdowns in its
// range), "help_button_1" and "help_button_2" (keeps the water in its range
// safe); their effects come with the breakdowns and the drowning.

#include "game_source/source/building/building.h"

class cSupportBuilding0 : public cBuilding
{
public:
    cSupportBuilding0(const std::string& type, cGameObject* level);
    ~cSupportBuilding0() override;
};

class cSupportBuilding1 : public cBuilding
{
public:
    cSupportBuilding1(const std::string& type, cGameObject* level);
    ~cSupportBuilding1() override;
};

class cSupportBuilding2 : public cBuilding
{
public:
    cSupportBuilding2(const std::string& type, cGameObject* level);
    ~cSupportBuilding2() override;
};
