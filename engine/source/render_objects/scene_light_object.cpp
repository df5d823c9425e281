#include "engine/source/render_objects/scene_light_object.h"

#include <cstdio>

#include "engine/source/core/critical_section.h"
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
    state.properties.BindStringDelegates(
        "diffuse", SharedPointer<cDelegate>(NewMethodDelegate(this, &cSceneLightObject::GetDiffuseText)),
        SharedPointer<cDelegate>(NewMethodDelegate(this, &cSceneLightObject::SetDiffuseText)));
}

cSceneLightObject::~cSceneLightObject()
{
    state.properties.Unbind("diffuse");
    if (cObjectManager::IsAlive())
    {
        cObjectManager* manager = cObjectManager::Instance();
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
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    const std::string& value = *reinterpret_cast<const std::string*>(text);
    if (std::sscanf(value.c_str(), "%f %f %f", &red, &green, &blue) == 3)
    {
        light->SetDiffuse(red, green, blue, 1.0f);
    }
    return 0;
}

int cSceneLightObject::GetDiffuseText(intptr_t text)
{
    // The colour is not read back: scenes only ever write it.
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%f %f %f", 0.0, 0.0, 0.0);
    *reinterpret_cast<std::string*>(text) = buffer;
    return 0;
}
