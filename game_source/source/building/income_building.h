#pragma once

// An income building ("income_button_0" to "income_button_5"): it earns from the guests of the hotels in its range once the economy is there.

#include "game_source/source/building/building.h"

class cIncomeBuilding : public cBuilding
{
public:
    cIncomeBuilding(const std::string& type, cGameObject* level);
    ~cIncomeBuilding() override;
};
