#include "engine/source/scene/scene_resource_types.h"

#include <atomic>
#include <new>

#include "engine/source/log/log.h"

cSceneResource::cSceneResource(const std::string& resourceName, const ResourceSource& resourceSource)
    : cResource(resourceName, resourceSource)
{
}

bool cSceneResource::Load()
{
    static std::atomic<bool> said{false};
    if (!said.exchange(true))
    {
        LOGF(1, "Scene ['%s'] not loaded: scene descriptions are not read yet", name.c_str());
    }
    return true;
}

std::string cSceneResource::GetTypeName()
{
    return "scene_resource";
}

cMotionResource::cMotionResource(const std::string& resourceName, const ResourceSource& resourceSource)
    : cResource(resourceName, resourceSource)
{
}

bool cMotionResource::Load()
{
    static std::atomic<bool> said{false};
    if (!said.exchange(true))
    {
        LOGF(1, "Motion ['%s'] not loaded: motion files are not read yet", name.c_str());
    }
    return true;
}

std::string cMotionResource::GetTypeName()
{
    return "motion_resource";
}

cResource* NewSceneResource(const std::string& name, const ResourceSource& source)
{
    return new (std::nothrow) cSceneResource(name, source);
}

cResource* NewMotionResource(const std::string& name, const ResourceSource& source)
{
    return new (std::nothrow) cMotionResource(name, source);
}
