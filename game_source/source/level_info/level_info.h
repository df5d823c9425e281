#pragma once

// One location (level) of the world map: its own XML resource, what each
// result earns, what the location needs before it opens and the building
// types it offers. A plain value: copies share only the XML resource, whose
// reference count keeps it loaded while any copy holds it.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/source/resource/resource.h"

struct LevelInfo
{
    // Index of the two tables: a level result's medal (0 no result to 4
    // gold).
    static constexpr int kResultCount = 5;

    // A copy takes its own reference to the XML resource; an assignment
    // releases the resource held before and takes the source's; destruction
    // releases it.
    LevelInfo() = default;
    LevelInfo(const LevelInfo&) = default;
    LevelInfo& operator=(const LevelInfo&) = default;
    ~LevelInfo() = default;

    // The "xml" resource named like the level.
    XmlResourceHandle xml;
    // Income earned by each result; entry 0 is always 0.
    std::array<int32_t, kResultCount> moneyByResult{};
    // Research points earned by each result; entry 0 is always 0.
    std::array<int32_t, kResultCount> ratingByResult{};
    // Requirements before the location opens: the island whose route must
    // be bought (0 none), wealth, income and tourists the player must have,
    // the number of the location that must have a result (-1 none), and a
    // quest (-1 none).
    int32_t island = -1;
    int32_t money = -1;
    int32_t income = 0;
    int32_t tourist = 0;
    int32_t level = -1;
    int32_t quest = -1;
    std::vector<std::string> buildingTypes;
};

// Level name (compared byte-wise) -> record, as the world map keeps them.
using LevelInfoTable = std::map<std::string, LevelInfo>;

// The record of the name; a name never read gets a record with the
// defaults, which stays in the table, so the lookup never fails.
LevelInfo& FindLevelInfo(LevelInfoTable& table, const std::string& levelName);
