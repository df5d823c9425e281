#pragma once

// The building manager as far as the game object needs it: the research
// table read from "building_config". The buildings arrive with the
// gameplay.

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "engine/source/core/singleton.h"

struct ResearchRecord
{
    // Seconds until the research completes.
    float time = 0.0f;
    int32_t moneyTime = 0;
    int32_t moneyFast = 0;
    // "building_0" to "building_9".
    std::array<std::string, 10> buildings;
};

class cBuildingManager : public cSingletonOf<cBuildingManager>
{
public:
    ~cBuildingManager() override;

    // Null for an item not in the table, whose research never completes.
    const ResearchRecord* FindResearch(const std::string& item) const;

    // By the "building" attribute of each "research" element.
    std::map<std::string, ResearchRecord> research;

private:
    friend class cSingletonOf<cBuildingManager>;
    cBuildingManager();
};
