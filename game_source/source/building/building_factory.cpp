/*
 * Turns a type name into a finished building. CreateBuilding first picks the class: a "ground_"
 * prefix bypasses the factory, a registered name goes through its creator, and any other name gets
 * a plain cBuilding. It then builds that object from the node named after the type in the building
 * manager's scene, hangs the sale effects under "pb" and starts "working". The factory fills
 * itself on first use, and the grid reaches the same path through the creator that
 * GridBuildingCreator returns.
 */
#include "game_source/source/building/building_factory.h"

#include "engine/source/scene/object_steps.h"
#include "engine/source/windows/screen_build/screen_build.h"
#include "game_source/source/building/building.h"
#include "game_source/source/building/building_manager.h"
#include "game_source/source/building/ground_plot.h"
#include "game_source/source/building/hotel.h"
#include "game_source/source/building/income_building.h"
#include "game_source/source/building/rating_building.h"
#include "game_source/source/building/scripted_building.h"
#include "game_source/source/building/support_building.h"
#include "game_source/source/building/tourist_wait.h"

namespace
{

template <class Building>
cBuilding* Make(const std::string& type, cGameObject* level)
{
    return new Building(type, level);
}

// The last number is included: "hotel_button_" with 3 registers four names, "hotel_button_0" to
// "hotel_button_3".
void RegisterNumbered(BuildingTypeFactory& factory, const std::string& prefix, int last,
                      BuildingTypeFactory::Creator creator)
{
    for (int i = 0; i <= last; ++i)
    {
        factory.Register(prefix + std::to_string(i), creator);
    }
}

// The effects' scenes applied to the object, their roots' children joining it.
void ApplySceneRoot(cGameObject* object, const std::string& sceneName)
{
    // Asking first makes a missing effect scene a silent no-op, so the object simply stays without
    // those children.
    if (!SceneExists(sceneName))
    {
        return;
    }
    SceneResourceHandle scene;
    scene.Set(sceneName.c_str());
    if (scene && scene->GetRoot() != nullptr)
    {
        object->BuildFromScene(*scene->GetRoot());
    }
}

} // namespace

BuildingTypeFactory& BuildingTypeFactory::Instance()
{
    // The lambda runs once, on the first call, so the table is complete before a caller can look
    // anything up in it.
    static BuildingTypeFactory factory = []
    {
        BuildingTypeFactory made;
        made.Register("tourist_wait", &Make<cTouristWait>);
        RegisterNumbered(made, "hotel_button_", 3, &Make<cHotel>);
        RegisterNumbered(made, "raiting_button_", 5, &Make<cRatingBuilding>);
        RegisterNumbered(made, "income_button_", 5, &Make<cIncomeBuilding>);
        made.Register("help_button_0", &Make<cSupportBuilding0>);
        made.Register("help_button_1", &Make<cSupportBuilding1>);
        made.Register("help_button_2", &Make<cSupportBuilding2>);
        made.Register("lighthouse", &Make<cScriptedBuilding>);
        return made;
    }();
    return factory;
}

void BuildingTypeFactory::Register(const std::string& type, Creator creator)
{
    // A repeated name or a null creator is dropped, so Create can call whatever it finds without
    // testing the pointer.
    if (positions.count(type) != 0 || creator == nullptr)
    {
        return;
    }
    // The size is taken before the push, which makes it the index of the creator about to be
    // added; swapping the two lines would point one past it.
    positions[type] = creators.size();
    creators.push_back(creator);
}

cBuilding* BuildingTypeFactory::Create(const std::string& type, cGameObject* level) const
{
    auto found = positions.find(type);
    return found != positions.end() ? creators[found->second](type, level) : nullptr;
}

cBuilding* CreateBuilding(cGameObject* level, const std::string& type)
{
    cBuilding* building = nullptr;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // "ground_1" passes, "old_ground_1" does not.
    if (type.rfind("ground_", 0) == 0)
    {
        building = new cGroundPlot(level);
    }
    else
    {
        building = BuildingTypeFactory::Instance().Create(type, level);
        if (building == nullptr)
        {
            building = new cBuilding(type, level);
        }
    }
    const SceneResourceHandle& scene = cBuildingManager::Instance()->buildingsScene;
    const SceneNode* node = nullptr;
    if (scene)
    {
        // Logs "object[buildings/<type>] not found" when the node is missing.
        node = scene->FindDescription("buildings/" + type);
    }
    else
    {
        cSceneResource::ReportMissingObject("buildings/" + type);
    }
    if (node != nullptr)
    {
        building->BuildFromScene(*node);
    }
    // Looked up after the scene has been applied, so that a "pb" brought in by the type's node is
    // found too.
    if (cGameObject* anchor = building->childList->FindChild("pb"))
    {
        auto* effects = new cGameObject("sfx", anchor);
        ApplySceneRoot(effects, "sale_sfx");
        ApplySceneRoot(effects, "buy_house_sfx");
    }
    object_steps::PlayOnBoth(building, "working");
    return building;
}

cMapGrid::BuildingCreator GridBuildingCreator()
{
    return [](cGameObject* level, const std::string& type) -> cGridBuilding*
    { return CreateBuilding(level, type); };
}
