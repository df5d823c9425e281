#pragma once

// A resource of a named type that loads and unloads nothing, for tests of
// what finds, counts or packs resources by name and type. Tests that need
// more of one derive from it.

#include <string>
#include <utility>

#include "engine/source/resource/resource.h"

class cStandInResource : public cResource
{
public:
    cStandInResource(const std::string& resourceName, const ResourceSource& resourceSource, std::string type)
        : cResource(resourceName, resourceSource), typeName(std::move(type))
    {
    }

    bool Load() override { return true; }
    void Unload() override {}
    std::string GetTypeName() override { return typeName; }

private:
    std::string typeName;
};
