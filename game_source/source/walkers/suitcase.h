#pragma once

// A suitcase: carries one arriving tourist's luggage from the level's work
// areas along the roads to a hotel, checks the tourist in on arrival and
// raises "on_reach_target"; while its hotel is being demolished it raises
// "on_demolish_hotel" instead. The tourist waiting place sends them.

#include <string>

#include "game_source/source/walkers/path_walker.h"

class cHotel;

class cSuitcase : public cPathWalker
{
public:
    static constexpr float kSpeed = 200.0f;

    // The hotel counts one more suitcase on the way.
    cSuitcase(const std::string& objectName, cHotel* target, cGameObject* parent);
    ~cSuitcase() override;

    // From the work areas to the hotel's cells.
    void SetRoute();
    void Update(float dt) override;
    // One guest in, then "on_reach_target" (once).
    void OnReachTarget() override;

    cHotel* hotel = nullptr;
    bool delivered = false;
};
