#include "game_source/source/building/support_building.h"

cSupportBuilding0::cSupportBuilding0(const std::string& type, cGameObject* level) : cBuilding(type, level) {}
cSupportBuilding0::~cSupportBuilding0() = default;

cSupportBuilding1::cSupportBuilding1(const std::string& type, cGameObject* level) : cBuilding(type, level) {}
cSupportBuilding1::~cSupportBuilding1() = default;

cSupportBuilding2::cSupportBuilding2(const std::string& type, cGameObject* level) : cBuilding(type, level) {}
cSupportBuilding2::~cSupportBuilding2() = default;
