#include "game_source/source/building/tourist_wait.h"

cTouristWait::cTouristWait(const std::string& type, cGameObject* level) : cBuilding(type, level) {}

cTouristWait::~cTouristWait() = default;
