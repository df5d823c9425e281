#include "game_source/source/building/rating_building.h"

cRatingBuilding::cRatingBuilding(const std::string& type, cGameObject* level) : cBuilding(type, level) {}

cRatingBuilding::~cRatingBuilding() = default;
