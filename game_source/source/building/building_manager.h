#pragma once

// The game's catalogue of building types: the records of "building_config"
// (building types, cell type values, research items), the types the running
// level offers with the upgrade level researched for each, and the scenes
// buildings and their job bars are built from.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/source/core/singleton.h"
#include "engine/source/resource/scene/scene_resource.h"
#include "game_source/source/config/building_config.h"

class cXmlNode;

// One research item.
struct ResearchConfig
{
    // Seconds until the research completes; 0 or less completes at once.
    float time = 0.0f;
    // Research points to start it.
    int32_t moneyTime = 0;
    // Research points to finish it at once (or to buy a route).
    int32_t moneyFast = 0;
    // The prerequisites, from "building_0" to "building_9", empty ones left
    // out.
    std::vector<std::string> names;

    bool operator==(const ResearchConfig&) const = default;
};

// The name the game object's research timer knows it by.
using ResearchRecord = ResearchConfig;

class cBuildingManager : public cSingletonOf<cBuildingManager>
{
public:
    ~cBuildingManager() override;

    // Reads "building_config". Records keep what a later read does not
    // replace; the available types start empty.
    void LoadConfig();
    // Reads a document's root as LoadConfig reads the resource's.
    void ReadConfig(const cXmlNode& root);

    // Makes the type and its base name (the part before "#") available and
    // works out the base's unlocked level from the current profile's
    // research flags.
    void AddAvailableType(const std::string& name);
    // The highest upgrade level (0 to 3) researched for a base name, by the
    // flags base + "#3", "#2", "#1": a flag that does not exist counts as
    // researched. Null flags count as none.
    static int32_t UnlockedLevelFor(const std::string& base, const std::map<std::string, bool>* flags);

    // Null for a type without a record.
    const BuildingConfig* FindConfig(const std::string& type) const;
    bool IsAvailable(const std::string& type) const;
    // 0 for a type the running level does not offer.
    int32_t GetUnlockedLevel(const std::string& type) const;
    // Already divided by 100; false for an unknown cell type.
    bool FindCellTypeValue(const std::string& cellType, float& value) const;
    // Null for an item not in the table, whose research never completes.
    const ResearchRecord* FindResearch(const std::string& item) const;

    std::map<std::string, BuildingConfig> configs;
    std::map<std::string, bool> availableTypes;
    std::map<std::string, float> cellTypeValues;
    // By the "building" attribute of each "research" element.
    std::map<std::string, ResearchRecord> research;
    std::map<std::string, int32_t> unlockedLevels;

    // The scene describing every building type, the job bar scenes and
    // "no_road" (held only).
    SceneResourceHandle buildingsScene;
    SceneResourceHandle demolishingBars;
    SceneResourceHandle buildingBars;
    SceneResourceHandle upgradingBars;
    SceneResourceHandle repairingBars;
    SceneResourceHandle sellBars;
    SceneResourceHandle noRoad;

private:
    friend class cSingletonOf<cBuildingManager>;
    cBuildingManager();

    void ReadBuilding(const cXmlNode* element);
    void ReadResearch(const cXmlNode* element);
};
