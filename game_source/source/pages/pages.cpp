/*
 * Gives six scene object types their constructors and type names. Each constructor only hands name
 * and parent to its base, and each GetTypeName returns a fixed string, the same one
 * object_types.cpp registers for the type; a renamed type has to change in both places.
 */
#include "game_source/source/pages/pages.h"

cTouristMeter::cTouristMeter(const std::string& objectName, cGameObject* parent) : cGameObject(objectName, parent) {}

const char* cTouristMeter::GetTypeName() const
{
    return "touristmetr";
}

cMaterialPage::cMaterialPage(const std::string& objectName, cGameObject* parent) : cGameObject(objectName, parent) {}

const char* cMaterialPage::GetTypeName() const
{
    return "material_page";
}

cWorkerPage::cWorkerPage(const std::string& objectName, cGameObject* parent) : cGameObject(objectName, parent) {}

const char* cWorkerPage::GetTypeName() const
{
    return "worker_page";
}

cLevelButton::cLevelButton(const std::string& objectName, cGameObject* parent) : cGameObject(objectName, parent) {}

const char* cLevelButton::GetTypeName() const
{
    return "level_button";
}

// This page and the construction page build on cGeometryObject, the other four directly on
// cGameObject.
cBuildingPage::cBuildingPage(const std::string& objectName, cGameObject* parent)
    : cGeometryObject(objectName, parent)
{
}

const char* cBuildingPage::GetTypeName() const
{
    return "building_page";
}

cConstructionPage::cConstructionPage(const std::string& objectName, cGameObject* parent)
    : cGeometryObject(objectName, parent)
{
}

const char* cConstructionPage::GetTypeName() const
{
    return "construction_page";
}
