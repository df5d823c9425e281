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

class cGameProfile;
class cXmlNode;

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

    // Every offered type researched, the required location passed, the
    // player's wealth, tourists and income at least what is asked (equal
    // passes) and the island's route bought.
    bool IsOpen(const cGameProfile& profile) const;
    // The required location passed and the island's route bought.
    bool IsReachable(const cGameProfile& profile) const;
    // The island needs no route or its route is bought.
    bool IsRouteBought(const cGameProfile& profile) const;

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

// Fills the record of the name from the XML resource of that name and from
// the research points of "levels_desc" (its root given, or null). Without
// the location's resource the record keeps its defaults and no money; a
// missing element reads like missing attributes.
void ReadLocationDesc(LevelInfo& info, const std::string& levelName, const cXmlNode* levelsDescRoot);

// A name is researched when the flags have no entry for it or its flag is
// set.
bool IsResearched(const std::map<std::string, bool>& research, const std::string& name);
// The same for the current game profile's flags; without a profile
// everything counts as researched.
bool IsResearched(const std::string& name);
