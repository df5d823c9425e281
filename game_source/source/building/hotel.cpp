#include "game_source/source/building/hotel.h"

cHotel::cHotel(const std::string& type, cGameObject* level) : cBuilding(type, level) {}

cHotel::~cHotel() = default;
