/*
 * Two resource classes whose Load reads no data, logs one line and reports success, and the
 * functions that create them. Both classes hand their own wording and resource name to one shared
 * helper, which does the logging and returns the result.
 */
#include "engine/source/scene/scene_resource_types.h"

#include <new>

#include "engine/source/log/log.h"

namespace
{

// Loading succeeds with nothing read, and says so; a resource loads once
// per first reference, so the lines stay few.
bool LoadNothing(const char* kind, const char* what, const std::string& name)
{
    // The arguments leave parameter order here: a scene named hall logs "Scene ['hall'] not
    // loaded: scene descriptions are not read yet".
    LOGF(1, "%s ['%s'] not loaded: %s are not read yet", kind, name.c_str(), what);
    return true;
}

} // namespace

cSceneResource::cSceneResource(const std::string& resourceName, const ResourceSource& resourceSource)
    : cResource(resourceName, resourceSource)
{
}

bool cSceneResource::Load()
{
    return LoadNothing("Scene", "scene descriptions", name);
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
    return LoadNothing("Motion", "motion files", name);
}

std::string cMotionResource::GetTypeName()
{
    return "motion_resource";
}

cResource* NewSceneResource(const std::string& name, const ResourceSource& source)
{
    // Null when the memory runs out, so the caller must test the result.
    return new (std::nothrow) cSceneResource(name, source);
}

cResource* NewMotionResource(const std::string& name, const ResourceSource& source)
{
    return new (std::nothrow) cMotionResource(name, source);
}
