#pragma once

// The game's own scene object types, registered after the engine's:
// "touristmetr", "building_page", "material_page", "worker_page",
// "construction_page", "level_button", "icon_switcher" and "ignore_z".

#include <string>

#include "engine/source/scene/model_node.h"

class cObjectFactory;
struct SceneNode;

// "ignore_z": a geometry object drawn over everything, whatever the depth
// buffer holds; the depth test is back as it was for what follows.
class cIgnoreZ : public cGeometryObject
{
public:
    cIgnoreZ(const std::string& objectName, cGameObject* parent);

    const char* GetTypeName() const override;
    void Draw() override;
};

cGameObject* CreateTouristmetr(SceneNode* description, cGameObject* parent);
cGameObject* CreateBuildingPage(SceneNode* description, cGameObject* parent);
cGameObject* CreateMaterialPage(SceneNode* description, cGameObject* parent);
cGameObject* CreateWorkerPage(SceneNode* description, cGameObject* parent);
cGameObject* CreateConstructionPage(SceneNode* description, cGameObject* parent);
cGameObject* CreateLevelButton(SceneNode* description, cGameObject* parent);
cGameObject* CreateIgnoreZ(SceneNode* description, cGameObject* parent);

void RegisterTouristmetrType(cObjectFactory& factory);
void RegisterBuildingPageType(cObjectFactory& factory);
void RegisterMaterialPageType(cObjectFactory& factory);
void RegisterWorkerPageType(cObjectFactory& factory);
void RegisterConstructionPageType(cObjectFactory& factory);
void RegisterLevelButtonType(cObjectFactory& factory);
void RegisterIconSwitcherType(cObjectFactory& factory);
void RegisterIgnoreZType(cObjectFactory& factory);

// All eight, in the order above.
void RegisterGameObjectTypes(cObjectFactory& factory);
