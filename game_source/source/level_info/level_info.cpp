/*
 * Reads what a location earns and demands from XML, and tests those demands against a player's
 * profile. ReadLocationDesc fills a record from two sources, the shared list of research points
 * and the location's own resource; IsOpen and IsReachable then compare the record with the
 * profile's results, totals and research flags. The XML helpers accept a null element and hand on
 * null or the fallback, so lookups nest without checks in between.
 */
#include "game_source/source/level_info/level_info.h"

#include "engine/source/log/log.h"
#include "engine/source/xml/xml.h"
#include "game_source/source/profile/game_profile.h"

namespace
{

const cXmlNode* ChildElement(const cXmlNode* element, const char* childName)
{
    for (const cXmlNode* child = element != nullptr ? element->firstChild : nullptr; child != nullptr;
         child = child->next)
    {
        if (child->name == childName)
        {
            return child;
        }
    }
    return nullptr;
}

// A present attribute reads as a leading decimal integer (0 for other
// text); a missing one, or a missing element, gives the fallback.
int32_t IntAttribute(const cXmlNode* element, const char* attributeName, int32_t fallback)
{
    const cXmlNode* attribute = element != nullptr ? element->FindAttribute(attributeName) : nullptr;
    return attribute != nullptr ? attribute->GetInt() : fallback;
}

// Money and research points a result earns: a negative figure would take
// from the player every income period, so it reads as 0, with a record.
int32_t EarnedAttribute(const cXmlNode* element, const char* attributeName, const std::string& levelName)
{
    const int32_t value = IntAttribute(element, attributeName, 0);
    if (value >= 0)
    {
        return value;
    }
    LOGF(2, "%s: the %s %d is below 0; it reads as 0", levelName.c_str(), attributeName, value);
    return 0;
}

} // namespace

LevelInfo& FindLevelInfo(LevelInfoTable& table, const std::string& levelName)
{
    // References into a std::map stay valid while other names are added, so a caller may hold one
    // record across further lookups.
    return table[levelName];
}

bool IsResearched(const std::map<std::string, bool>& research, const std::string& name)
{
    const auto found = research.find(name);
    return found == research.end() || found->second;
}

bool IsResearched(const std::string& name)
{
    return CurrentGameProfile == nullptr || IsResearched(CurrentGameProfile->research, name);
}

bool LevelInfo::IsRouteBought(const cGameProfile& profile) const
{
    // Island 3 asks for the flag "route_3"; when the flags have no such entry the route counts as
    // bought.
    return island == 0 || IsResearched(profile.research, "route_" + std::to_string(island));
}

bool LevelInfo::IsReachable(const cGameProfile& profile) const
{
    if (level >= 0)
    {
        // Location 4 is looked up as "location4". A missing result and a stored one with medal 0
        // both mean not passed; a level below 0 skips the test.
        const auto result = profile.levelResults.find("location" + std::to_string(level));
        if (result == profile.levelResults.end() || result->second.medal == 0)
        {
            return false;
        }
    }
    return IsRouteBought(profile);
}

// Contains both tests of IsReachable, so an open location is also a reachable one; a change to the
// passing rule has to go into both methods to keep that true.
bool LevelInfo::IsOpen(const cGameProfile& profile) const
{
    for (const std::string& type : buildingTypes)
    {
        if (!IsResearched(profile.research, type))
        {
            return false;
        }
    }
    if (level >= 0)
    {
        const auto result = profile.levelResults.find("location" + std::to_string(level));
        if (result == profile.levelResults.end() || result->second.medal == 0)
        {
            return false;
        }
    }
    if (profile.wealth < money || profile.touristsTotal < tourist || profile.income < income)
    {
        return false;
    }
    return IsRouteBought(profile);
}

void ReadLocationDesc(LevelInfo& info, const std::string& levelName, const cXmlNode* levelsDescRoot)
{
    info.xml.Assign(levelName);
    // Cleared before the early return, so a record whose resource is missing earns no money even
    // if it was filled before.
    info.moneyByResult.fill(0);
    if (!info.xml)
    {
        return;
    }
    const cXmlNode* points = ChildElement(ChildElement(levelsDescRoot, "locations_desc"), levelName.c_str());
    // Both tables share one order: entry 1 is "common" here and "none_money" below, then come
    // bronze, silver and gold, so medal 3 picks the silver figures.
    info.ratingByResult = {
        0, EarnedAttribute(points, "common", levelName), EarnedAttribute(points, "bronze", levelName),
        EarnedAttribute(points, "silver", levelName), EarnedAttribute(points, "gold", levelName)};

    const cXmlNode& root = info.xml->GetDocument().GetRoot();
    const cXmlNode* settings = ChildElement(&root, "settings");
    info.moneyByResult = {0, EarnedAttribute(settings, "none_money", levelName),
                          EarnedAttribute(settings, "bronze_money", levelName),
                          EarnedAttribute(settings, "silver_money", levelName),
                          EarnedAttribute(settings, "gold_money", levelName)};
    const cXmlNode* availability = ChildElement(&root, "availability");
    // The fallbacks serve a missing element or attribute: island 0 needs no route and level -1
    // skips the result test, while amounts of 0 turn away only a player whose own figure is
    // negative.
    info.island = IntAttribute(availability, "island", 0);
    info.money = IntAttribute(availability, "money", 0);
    info.income = IntAttribute(availability, "income", 0);
    info.tourist = IntAttribute(availability, "tourist", 0);
    info.level = IntAttribute(availability, "level", -1);
    info.quest = IntAttribute(availability, "quest", -1);
    const cXmlNode* types = ChildElement(&root, "available_building_types");
    for (const cXmlNode* type = types != nullptr ? types->firstChild : nullptr; type != nullptr;
         type = type->next)
    {
        info.buildingTypes.push_back(GetXmlAttribute(type, "name", ""));
    }
}
