#pragma once

// A rating building ("raiting_button_0" to "raiting_button_5"): it draws tourists to the island once the tourist flow is there.

#include "game_source/source/building/building.h"

class cRatingBuilding : public cBuilding
{
public:
    cRatingBuilding(const std::string& type, cGameObject* level);
    ~cRatingBuilding() override;
};
