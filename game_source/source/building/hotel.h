#pragma once

// A hotel ("hotel_button_0" to "hotel_button_3"): its guests and their income come with the tourist economy.

#include "game_source/source/building/building.h"

class cHotel : public cBuilding
{
public:
    cHotel(const std::string& type, cGameObject* level);
    ~cHotel() override;

    // Sell, remove and upgrade; upgrading itself comes with the upgrade
    // layer, so the button only shows whether the first upgrade is
    // researched and affordable.
    void ShowMenu() override;
};
