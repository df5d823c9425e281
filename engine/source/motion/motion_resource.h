#pragma once

// Motion resources (type "motion_resource", files "*.motion").

#include <memory>
#include <string>

#include "engine/source/motion/motion_data.h"
#include "engine/source/resource/resource.h"

class cMotionResource : public cResource
{
public:
    cMotionResource(const std::string& resourceName, const ResourceSource& resourceSource);
    ~cMotionResource() override;

    // Reads the file form from the source. Always true: a damaged file is
    // logged and keeps the tracks read; a motion without a source has none.
    bool Load() override;
    // Drops the tracks when the resource has a source.
    void Unload() override;
    void Register() override;
    void Unregister() override;
    std::string GetTypeName() override;

    static ResourceRegistry& Registry();
    static cResource* Create(const std::string& name, const ResourceSource& source);
    // The extension "motion" and the type "motion_resource".
    static void RegisterType();

    // Null while not loaded.
    const MotionData* GetData() const { return data.get(); }

private:
    std::unique_ptr<MotionData> data;
};

using MotionResourceHandle = ResourceHandle<cMotionResource>;
