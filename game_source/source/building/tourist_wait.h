#pragma once

// The tourist waiting place ("tourist_wait"): it sends the waiting tourists to hotels with room once the tourist flow is there.

#include "game_source/source/building/building.h"

class cTouristWait : public cBuilding
{
public:
    cTouristWait(const std::string& type, cGameObject* level);
    ~cTouristWait() override;

    // The suitcases under way deleted; none are sent yet.
    void ClearSuitcases() {}
};
