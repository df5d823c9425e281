#include "game_source/source/building/income_building.h"

cIncomeBuilding::cIncomeBuilding(const std::string& type, cGameObject* level) : cBuilding(type, level) {}

cIncomeBuilding::~cIncomeBuilding() = default;
