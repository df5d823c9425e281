#pragma once

// Buildings made by type name: the factory of building classes and
// CreateBuilding, which builds the new building from its node under the
// scene "buildings".
//
// The level gives its grid GridBuildingCreator() as the grid's creator, so
// that every placement makes its building here.

#include <map>
#include <string>
#include <vector>

#include "game_source/source/map_grid/map_grid.h"

class cBuilding;
class cGameObject;

class BuildingTypeFactory
{
public:
    using Creator = cBuilding* (*)(const std::string& type, cGameObject* level);

    // The game's building classes: the waiting place, hotels, rating and
    // income buildings and the three support buildings.
    static BuildingTypeFactory& Instance();

    // The first registration of a name wins.
    void Register(const std::string& type, Creator creator);
    // Null for a name that is not registered.
    cBuilding* Create(const std::string& type, cGameObject* level) const;

    std::vector<Creator> creators;
    std::map<std::string, size_t> positions;
};

// A new building of the type as a child of the level: a ground plot for
// "ground_" names, the registered class, else a plain building; built from
// "buildings/" + type (a missing node is logged and leaves the building as
// made), its "pb" given an "sfx" with the sale effects, "working" started.
cBuilding* CreateBuilding(cGameObject* level, const std::string& type);

// CreateBuilding for the map grid.
cMapGrid::BuildingCreator GridBuildingCreator();
