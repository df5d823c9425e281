/*
 * Keeps one device light in the object manager's shared light list for as long as its scene object
 * exists. The constructor adds the entry marked unused and the destructor takes it out again. In
 * between, collecting the object moves the light to the object's world transform and marks its
 * entry used, while the "diffuse" property recolours the light from text.
 */
#include "engine/source/render_objects/scene_light_object.h"

#include "engine/source/core/critical_section.h"
#include "engine/source/core/property_table.h"
#include "engine/source/directx/device/directx_light.h"
#include "engine/source/scene/object_manager.h"

cSceneLightObject::cSceneLightObject(const std::string& objectName, cGameObject* parent)
    : cGameObject(objectName, parent), light(new cDirectXLight)
{
    light->SetType(0);
    Matrix4 placement;
    placement.SetTranslation(Vector3(512.0f, 384.0f, -600.0f));
    light->SetTransform(placement);
    light->SetDiffuse(1.0f, 1.0f, 1.0f, 0.0f);
    light->SetAmbient(0.1f, 0.1f, 0.1f, 0.0f);
    light->SetSpecular(1.0f, 1.0f, 1.0f, 0.0f);
    light->light.range = 1000.0f;
    // Scenes may be built on the loader thread while the main thread's
    // render pass walks the list.
    cObjectManager* manager = cObjectManager::Instance();
    {
        cScopedLock lock(manager->sceneLock);
        manager->sceneLights.push_back({light, false});
    }
    state.properties.BindStringDelegates("diffuse", MakeDelegate(this, &cSceneLightObject::GetDiffuseText),
                                         MakeDelegate(this, &cSceneLightObject::SetDiffuseText));
}

cSceneLightObject::~cSceneLightObject()
{
    state.properties.Unbind("diffuse");
    // During shutdown the manager may already be gone, and then there is no list left to clean.
    if (cObjectManager::IsAlive())
    {
        cObjectManager* manager = cObjectManager::Instance();
        // The entry has to leave the list before the light is deleted below, or a walk over the
        // list would meet a dangling pointer.
        cScopedLock lock(manager->sceneLock);
        std::vector<SceneLight>& lights = manager->sceneLights;
        for (auto entry = lights.begin(); entry != lights.end(); ++entry)
        {
            if (entry->light == light)
            {
                lights.erase(entry);
                break;
            }
        }
    }
    // Frees its slot.
    delete light;
}

const char* cSceneLightObject::GetTypeName() const
{
    return "scene_light";
}

void cSceneLightObject::CollectRenderList(RenderList& list, cViewCamera* camera)
{
    light->SetTransform(transform.world);
    for (SceneLight& entry : cObjectManager::Instance()->sceneLights)
    {
        if (entry.light == light)
        {
            entry.used = true;
        }
    }
    cGameObject::CollectRenderList(list, camera);
}

int cSceneLightObject::SetDiffuseText(intptr_t text)
{
    float rgb[3] = {0.0f, 0.0f, 0.0f};
    // The integer argument carries the address of a std::string, as it does in the getter.
    const std::string& value = *reinterpret_cast<const std::string*>(text);
    // All three numbers must be read: "0.2 0.4 0.6" recolours the light, while "0.2 0.4" leaves
    // the old colour in place.
    if (ScanThreeFloats(value, rgb) == 3)
    {
        light->SetDiffuse(rgb[0], rgb[1], rgb[2], 1.0f);
    }
    return 0;
}

int cSceneLightObject::GetDiffuseText(intptr_t text)
{
    // The colour is not read back: scenes only ever write it.
    *reinterpret_cast<std::string*>(text) = "0.000000 0.000000 0.000000";
    return 0;
}
