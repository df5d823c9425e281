/*
 * Loads a motion's tracks from the resource's source into a MotionData block that the resource
 * owns, and frees them again on unload. RegisterType ties the file extension to a type name and
 * that name to Create, which builds the instances. Register and Unregister enter and remove an
 * instance in one registry shared by the whole class.
 */
#include "engine/source/motion/motion_resource.h"

#include <new>

#include "engine/source/log/log.h"
#include "engine/source/resource/resource_manager.h"
#include "engine/sources/win32/streams/stream.h"

cMotionResource::cMotionResource(const std::string& resourceName, const ResourceSource& resourceSource)
    : cResource(resourceName, resourceSource)
{
}

cMotionResource::~cMotionResource() = default;

bool cMotionResource::Load()
{
    auto tracks = std::make_unique<MotionData>();
    cMemoryStream bytes;
    if (source.ReadAll(bytes) && bytes.GetSize() > 0)
    {
        if (!ReadMotionData(bytes.GetData(), bytes.GetSize(), *tracks))
        {
            LOGF(2, "Motion [%s] is damaged", name.c_str());
        }
        else if (!MotionTimesAscend(*tracks))
        {
            LOGF(1, "Motion [%s]: key times do not ascend", name.c_str());
        }
    }
    // The previous tracks are freed here, once the new ones are complete, so a pointer taken from
    // GetData before a reload must not be used after it.
    data = std::move(tracks);
    return true;
}

void cMotionResource::Unload()
{
    // Tracks without a source could not be read back by a later Load, so they are kept.
    if (!source.IsEmpty())
    {
        data.reset();
    }
}

void cMotionResource::Register()
{
    Registry().Enter(this);
}

void cMotionResource::Unregister()
{
    Registry().Remove(this);
}

std::string cMotionResource::GetTypeName()
{
    return "motion_resource";
}

ResourceRegistry& cMotionResource::Registry()
{
    // Never destroyed: groups unregister at exit in any order.
    static ResourceRegistry* registry = new ResourceRegistry;
    return *registry;
}

cResource* cMotionResource::Create(const std::string& name, const ResourceSource& source)
{
    return new (std::nothrow) cMotionResource(name, source);
}

void cMotionResource::RegisterType()
{
    cResourceManager* manager = cResourceManager::Instance();
    manager->RegisterExtension("motion", "motion_resource");
    manager->RegisterType("motion_resource", &cMotionResource::Create);
}
