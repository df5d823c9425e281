#pragma once

// The data check: mounts a data set as the game does and checks that every
// name its scenes use exists with the right resource type, and that every
// motion clip window lies inside its motion's keys.

#include <string>
#include <vector>

class cResource;

struct DataCheckResult
{
    int checks = 0;
    // One line each, beginning with the scene path (or the resource) concerned.
    std::vector<std::string> problems;
};

// The resource types the game registers, plus scenes and motions.
void RegisterDataCheckTypes();

// Mounts <folder>/data, <folder>/localization and <folder>/splash in that
// order, checks them, and removes the groups again.
DataCheckResult CheckDataSet(const std::string& runtimeFolder);

// Checks the scenes and fonts among the resources (later entries win for one
// type and name, as later groups do).
void CheckResources(const std::vector<cResource*>& resources, DataCheckResult& result);
