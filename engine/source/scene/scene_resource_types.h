#pragma once

// The resource types "scene_resource" and "motion_resource". Their readers
// come with the scene descriptions and the motion player; until then they
// load nothing and say so.

#include <string>

#include "engine/source/resource/resource.h"

class cSceneResource : public cResource
{
public:
    cSceneResource(const std::string& name, const ResourceSource& source);

    bool Load() override;
    void Unload() override {}
    std::string GetTypeName() override;
};

class cMotionResource : public cResource
{
public:
    cMotionResource(const std::string& name, const ResourceSource& source);

    bool Load() override;
    void Unload() override {}
    std::string GetTypeName() override;
};

cResource* NewSceneResource(const std::string& name, const ResourceSource& source);
cResource* NewMotionResource(const std::string& name, const ResourceSource& source);
