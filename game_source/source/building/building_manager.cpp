#include "game_source/source/building/building_manager.h"

#include "engine/source/core/property_table.h"
#include "engine/source/log/log.h"
#include "engine/source/resource/resource.h"

cBuildingManager::cBuildingManager()
{
    XmlResourceHandle config;
    config.Set("building_config");
    if (!config)
    {
        LOGF(2, "building manager: no \"building_config\"; no research completes");
        return;
    }
    const cXmlNode& root = config->GetDocument().GetRoot();
    for (const cXmlNode* element = root.firstChild; element != nullptr; element = element->next)
    {
        if (element->name != "research")
        {
            continue;
        }
        ResearchRecord record;
        record.time = GetXmlAttributeFloat(element, "time", 0.0f);
        record.moneyTime = ParseInt(GetXmlAttribute(element, "money_time", "0"));
        record.moneyFast = ParseInt(GetXmlAttribute(element, "money_fast", "0"));
        for (size_t i = 0; i < record.buildings.size(); ++i)
        {
            record.buildings[i] = GetXmlAttribute(element, "building_" + std::to_string(i), "");
        }
        research[GetXmlAttribute(element, "building", "")] = record;
    }
}

cBuildingManager::~cBuildingManager() = default;

const ResearchRecord* cBuildingManager::FindResearch(const std::string& item) const
{
    auto found = research.find(item);
    return found != research.end() ? &found->second : nullptr;
}
