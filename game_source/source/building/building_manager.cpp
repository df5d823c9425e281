/*
 * Loads the building catalogue from "building_config" and answers lookups on it by type name. The
 * constructor sets the scene handles and then reads the config, whose three sections fill the
 * building, cell value and research maps. What a level offers is kept apart from these records:
 * AddAvailableType marks the names and stores the upgrade level that the current profile's
 * research flags allow at that moment. Lookups never add entries; an unknown name yields null,
 * false or 0.
 */
#include "game_source/source/building/building_manager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/source/core/property_table.h"
#include "engine/source/log/log.h"
#include "engine/source/resource/resource.h"
#include "engine/source/xml/xml.h"
#include "game_source/source/profile/game_profile.h"

namespace
{

// The upgrade levels a research can unlock, highest first.
constexpr int32_t kTopUpgradeLevel = 3;

// The section of that name among the root's children, or null.
const cXmlNode* FindSection(const cXmlNode& root, const char* sectionName)
{
    // Only direct children are searched and the first match wins, so a second section of the same
    // name would not be read.
    for (const cXmlNode* child = root.firstChild; child != nullptr; child = child->next)
    {
        if (child->name == sectionName)
        {
            return child;
        }
    }
    return nullptr;
}

// Any text other than the two known words, the empty string included, falls into the "other" kind.
int32_t ReadPadType(const std::string& text)
{
    if (text == "land")
    {
        return kPadLand;
    }
    if (text == "water")
    {
        return kPadWater;
    }
    return kPadOther;
}

// A job's seconds, or false with a record: a time that is no finite number
// ("nan", "inf", "1e999") or a negative one made a job whose bar never ended,
// so the record keeps its default.
bool ReadSeconds(const BuildingConfig& record, const std::string& key, const std::string& text, float& value)
{
    // The caller's value is written only after the check passes, so a rejected text leaves the
    // default in place. The message names the record by what has been read so far: its name is
    // still empty if the "name" attribute comes later in the element.
    const float read = StringToFloat(text);
    if (!std::isfinite(read) || read < 0.0f)
    {
        LOGF(2, "building_config: the %s \"%s\" of \"%s\" is no finite number of 0 or more; it keeps %g",
             key.c_str(), text.c_str(), record.name.c_str(), static_cast<double>(value));
        return false;
    }
    value = read;
    return true;
}

} // namespace

cBuildingManager::cBuildingManager()
{
    buildingsScene.Set("buildings");
    demolishingBars.Set("demolishing_bars");
    buildingBars.Set("building_bars");
    upgradingBars.Set("upgrading_bars");
    repairingBars.Set("repairing_bars");
    sellBars.Set("sell_bars");
    noRoad.Set("no_road");
    LoadConfig();
}

cBuildingManager::~cBuildingManager() = default;

void cBuildingManager::LoadConfig()
{
    // Cleared before the resource is checked, so the available types end up empty even when the
    // config cannot be loaded.
    availableTypes.clear();
    XmlResourceHandle config;
    config.Set("building_config");
    if (!config)
    {
        LOGF(2, "building manager: no \"building_config\"; no building types, no research completes");
        return;
    }
    ReadConfig(config->GetDocument().GetRoot());
}

void cBuildingManager::ReadConfig(const cXmlNode& root)
{
    if (const cXmlNode* section = FindSection(root, "building_config"))
    {
        for (const cXmlNode* element = section->firstChild; element != nullptr; element = element->next)
        {
            if (element->name == "building")
            {
                ReadBuilding(element);
            }
        }
    }
    if (const cXmlNode* section = FindSection(root, "cell_type_values"))
    {
        for (const cXmlNode* element = section->firstChild; element != nullptr; element = element->next)
        {
            if (element->name == "cell_type_value")
            {
                // The file gives percentages and the map holds fractions: a "value" of 25 is
                // stored as 0.25. A later element for the same cell type replaces the earlier one.
                cellTypeValues[GetXmlAttribute(element, "cell_type", "")] =
                    GetXmlAttributeFloat(element, "value", 0.0f) / 100.0f;
            }
        }
    }
    if (const cXmlNode* section = FindSection(root, "researches"))
    {
        for (const cXmlNode* element = section->firstChild; element != nullptr; element = element->next)
        {
            if (element->name == "research")
            {
                ReadResearch(element);
            }
        }
    }
}

void cBuildingManager::ReadBuilding(const cXmlNode* element)
{
    // Starts from the defaults, so an attribute the element lacks keeps its default value.
    // Attributes are handled in document order and each goes to exactly one branch below.
    BuildingConfig record;
    for (const cXmlNode* attribute = element->firstAttribute; attribute != nullptr;
         attribute = attribute->next)
    {
        const std::string& key = attribute->name;
        const std::string& text = attribute->value;
        if (key == "name")
        {
            record.name = text;
        }
        else if (key == "size")
        {
            // "3,2" reads as "3, 2": the blank in the pattern matches none.
            long columns = 0;
            // Both start at 0 because the scan may fill only some of them: "3" gives 3 columns and
            // 0 rows, and text that is no number gives 0 for both. The %li pattern also takes the
            // base from the prefix, so "010" reads as 8.
            long rows = 0;
            std::sscanf(text.c_str(), "%li, %li", &columns, &rows);
            // The range is tested while the numbers are still long; the casts to int32_t below
            // rely on it. One bad side discards both, so a record never keeps half a size.
            if (columns < 0 || rows < 0 || columns > kMaxGridSide || rows > kMaxGridSide)
            {
                LOGF(2,
                     "building_config: the size \"%s\" of \"%s\" is not one a ground can hold; it has none",
                     text.c_str(), record.name.c_str());
                columns = 0;
                rows = 0;
            }
            record.width = static_cast<int32_t>(columns);
            record.height = static_cast<int32_t>(rows);
        }
        else if (key == "pad_type")
        {
            record.padType = ReadPadType(text);
        }
        else if (key == "income")
        {
            record.income = ParseInt(text);
        }
        else if (key == "materials")
        {
            record.materials = ParseInt(text);
        }
        else if (key == "worker")
        {
            record.worker = ParseInt(text);
        }
        else if (key == "raiting_0")
        {
            record.raiting0 = ParseInt(text);
        }
        else if (key == "demolish_worker")
        {
            record.demolishWorker = ParseInt(text);
        }
        else if (key.size() == 14 && key.compare(0, 13, "upgrade_cost_") == 0 && key[13] >= '0' &&
                 key[13] <= '3')
        {
            // The key's last character is the index: "upgrade_cost_2" has 14 characters, the first
            // 13 match the prefix, and '2' - '0' selects entry 2. The test above admits only '0'
            // to '3', which bounds the index.
            record.upgradeCost[static_cast<size_t>(key[13] - '0')] = ParseInt(text);
        }
        else if (key == "building_time")
        {
            ReadSeconds(record, key, text, record.buildingTime);
        }
        else if (key == "demolish_time")
        {
            ReadSeconds(record, key, text, record.demolishTime);
        }
        else if (key == "periodicity_buy_time")
        {
            ReadSeconds(record, key, text, record.periodicityBuyTime);
        }
        else
        {
            // Attributes without a field of their own are kept as raw text under their name, so
            // nothing in the element is lost.
            record.other[key] = text;
        }
    }
    // The whole record: nothing of an earlier one of that name survives.
    const std::string name = record.name;
    configs[name] = std::move(record);
}

void cBuildingManager::ReadResearch(const cXmlNode* element)
{
    ResearchConfig& record = research[GetXmlAttribute(element, "building", "")];
    record.time = GetXmlAttributeFloat(element, "time", 0.0f);
    record.moneyTime = ParseInt(GetXmlAttribute(element, "money_time", "0"));
    record.moneyFast = ParseInt(GetXmlAttribute(element, "money_fast", "0"));
    // Empty numbers are skipped rather than ending the loop, so gaps are allowed: with only
    // "building_0" and "building_4" set, both names are taken, in that order.
    for (int i = 0; i <= 9; ++i)
    {
        const std::string name = GetXmlAttribute(element, "building_" + std::to_string(i), "");
        if (!name.empty())
        {
            record.names.push_back(name);
        }
    }
}

int32_t cBuildingManager::UnlockedLevelFor(const std::string& base, const std::map<std::string, bool>* flags)
{
    // Counts down and stops at the first level that is not explicitly false. With "#3" false and
    // "#2" true the result is 2; with no flags for the base it is 3 at once. Reaching 0 takes all
    // three flags present and false.
    for (int32_t level = kTopUpgradeLevel; level >= 1; --level)
    {
        if (flags == nullptr)
        {
            return level;
        }
        auto found = flags->find(base + "#" + std::to_string(level));
        if (found == flags->end() || found->second)
        {
            return level;
        }
    }
    return 0;
}

void cBuildingManager::AddAvailableType(const std::string& name)
{
    // "hotel_button_1#2" gives the base "hotel_button_1". Without a "#" the search returns npos
    // and the whole name is the base, so both entries made below are then the same one.
    const std::string base = name.substr(0, name.find('#'));
    const std::map<std::string, bool>* flags =
        CurrentGameProfile != nullptr ? &CurrentGameProfile->research : nullptr;
    // The level is worked out here and stored, so research flags that change afterwards have no
    // effect on it until the type is added again.
    unlockedLevels[base] = UnlockedLevelFor(base, flags);
    availableTypes[base] = true;
    availableTypes[name] = true;
}

const BuildingConfig* cBuildingManager::FindConfig(const std::string& type) const
{
    auto found = configs.find(type);
    // The pointer leads into the map itself. Adding other records does not move it, but reading a
    // record of the same name again changes what it points to.
    return found != configs.end() ? &found->second : nullptr;
}

bool cBuildingManager::IsAvailable(const std::string& type) const
{
    auto found = availableTypes.find(type);
    return found != availableTypes.end() && found->second;
}

int32_t cBuildingManager::GetUnlockedLevel(const std::string& type) const
{
    auto found = unlockedLevels.find(type);
    return found != unlockedLevels.end() ? found->second : 0;
}

bool cBuildingManager::FindCellTypeValue(const std::string& cellType, float& value) const
{
    auto found = cellTypeValues.find(cellType);
    if (found == cellTypeValues.end())
    {
        // The caller's value is left untouched here, so its own default stands for an unknown cell
        // type.
        return false;
    }
    value = found->second;
    return true;
}

const ResearchRecord* cBuildingManager::FindResearch(const std::string& item) const
{
    auto found = research.find(item);
    return found != research.end() ? &found->second : nullptr;
}
