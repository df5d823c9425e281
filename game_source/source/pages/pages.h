#pragma once

// The level interface's controls as the scene types need them now: each is
// built by its type's creator from a scene description and shows what its
// scene gives it. Their counters, pages and buttons arrive with the game
// screens.

#include <string>

#include "engine/source/scene/game_object.h"
#include "engine/source/scene/model_node.h"

// "touristmetr": the level's tourist counter.
class cTouristMeter : public cGameObject
{
public:
    cTouristMeter(const std::string& objectName, cGameObject* parent);
    const char* GetTypeName() const override;
};

// "material_page": the building materials page of the in-level panel.
class cMaterialPage : public cGameObject
{
public:
    cMaterialPage(const std::string& objectName, cGameObject* parent);
    const char* GetTypeName() const override;
};

// "worker_page": the workers page of the in-level panel.
class cWorkerPage : public cGameObject
{
public:
    cWorkerPage(const std::string& objectName, cGameObject* parent);
    const char* GetTypeName() const override;
};

// "level_button": a location's button on the world map.
class cLevelButton : public cGameObject
{
public:
    cLevelButton(const std::string& objectName, cGameObject* parent);
    const char* GetTypeName() const override;
};

// "building_page" and "construction_page": geometry objects with the
// page's own operations and an availability flag, set by their creators.
class cBuildingPage : public cGeometryObject
{
public:
    cBuildingPage(const std::string& objectName, cGameObject* parent);
    const char* GetTypeName() const override;

    bool available = false;
};

class cConstructionPage : public cGeometryObject
{
public:
    cConstructionPage(const std::string& objectName, cGameObject* parent);
    const char* GetTypeName() const override;

    bool available = false;
};
