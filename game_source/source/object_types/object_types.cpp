/*
 * Ties type names to creator functions in an object factory, so that a scene node of such a type
 * can become an object of the game's classes. Registration comes first: RegisterGameObjectTypes
 * passes the factory through one Register function per type, and each hands over a name with its
 * creator. The creators go through CreateSceneObject or, for two of the pages, through
 * CreateAvailablePage, which also sets a flag. cIgnoreZ is the one class implemented here.
 */
#include "game_source/source/object_types/object_types.h"

#include "engine/source/directx/device/directx_graphics.h"
#include "engine/source/scene/object_manager.h"
#include "game_source/source/icon_switcher/icon_switcher.h"
#include "game_source/source/pages/pages.h"

namespace
{

// A null description gives an empty name, so CreateAvailablePage can build a page without one.
std::string NameOf(const SceneNode* description)
{
    return description != nullptr ? description->name : std::string();
}

// The flag is set after construction because the constructor takes only name and parent. Page
// therefore needs an accessible available member as well as that constructor.
template <class Page>
cGameObject* CreateAvailablePage(SceneNode* description, cGameObject* parent)
{
    Page* page = new Page(NameOf(description), parent);
    page->available = true;
    return page;
}

} // namespace

cIgnoreZ::cIgnoreZ(const std::string& objectName, cGameObject* parent) : cGeometryObject(objectName, parent)
{
}

const char* cIgnoreZ::GetTypeName() const
{
    return "ignore_z";
}

void cIgnoreZ::Draw()
{
    cDirectXGraphics* graphics = cDirectXGraphics::Instance();
    // Read before the change, so that a test already off stays off afterwards; setting it to true
    // at the end would switch it on for whatever is drawn next.
    const bool depthTest = graphics->depthTest;
    graphics->SetDepthTest(false);
    cGeometryObject::Draw();
    graphics->SetDepthTest(depthTest);
}

cGameObject* CreateTouristmetr(SceneNode* description, cGameObject* parent)
{
    return CreateSceneObject<cTouristMeter>(description, parent);
}

cGameObject* CreateBuildingPage(SceneNode* description, cGameObject* parent)
{
    return CreateAvailablePage<cBuildingPage>(description, parent);
}

cGameObject* CreateMaterialPage(SceneNode* description, cGameObject* parent)
{
    return CreateSceneObject<cMaterialPage>(description, parent);
}

cGameObject* CreateWorkerPage(SceneNode* description, cGameObject* parent)
{
    return CreateSceneObject<cWorkerPage>(description, parent);
}

cGameObject* CreateConstructionPage(SceneNode* description, cGameObject* parent)
{
    return CreateAvailablePage<cConstructionPage>(description, parent);
}

cGameObject* CreateLevelButton(SceneNode* description, cGameObject* parent)
{
    return CreateSceneObject<cLevelButton>(description, parent);
}

cGameObject* CreateIgnoreZ(SceneNode* description, cGameObject* parent)
{
    return CreateSceneObject<cIgnoreZ>(description, parent);
}

void RegisterTouristmetrType(cObjectFactory& factory)
{
    factory.Register("touristmetr", CreateTouristmetr);
}

void RegisterBuildingPageType(cObjectFactory& factory)
{
    factory.Register("building_page", CreateBuildingPage);
}

void RegisterMaterialPageType(cObjectFactory& factory)
{
    factory.Register("material_page", CreateMaterialPage);
}

void RegisterWorkerPageType(cObjectFactory& factory)
{
    factory.Register("worker_page", CreateWorkerPage);
}

void RegisterConstructionPageType(cObjectFactory& factory)
{
    factory.Register("construction_page", CreateConstructionPage);
}

void RegisterLevelButtonType(cObjectFactory& factory)
{
    factory.Register("level_button", CreateLevelButton);
}

// The one registration whose creator is not among the Create functions above.
void RegisterIconSwitcherType(cObjectFactory& factory)
{
    factory.Register("icon_switcher", CreateIconSwitcher);
}

void RegisterIgnoreZType(cObjectFactory& factory)
{
    factory.Register("ignore_z", CreateIgnoreZ);
}

// A further type needs its call here besides its own Register function, or this route leaves it
// unregistered.
void RegisterGameObjectTypes(cObjectFactory& factory)
{
    RegisterTouristmetrType(factory);
    RegisterBuildingPageType(factory);
    RegisterMaterialPageType(factory);
    RegisterWorkerPageType(factory);
    RegisterConstructionPageType(factory);
    RegisterLevelButtonType(factory);
    RegisterIconSwitcherType(factory);
    RegisterIgnoreZType(factory);
}
