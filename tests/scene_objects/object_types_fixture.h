#pragma once

// The game harness over a private copy of the runtime data the object-type
// scenes name, mounted as one group, with the factory's own types.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/source/directx/bindings/renderer_bindings.h"
#include "engine/source/directx/resource_types/graphics_resource_types.h"
#include "engine/source/resource/resource_manager.h"
#include "engine/source/resource/scene/scene_resource.h"
#include "engine/source/scene/camera_object.h"
#include "engine/source/scene/object_manager.h"
#include "tests/support/game_harness.h"

class ObjectTypesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.Ready());
        RegisterGraphicsResourceTypes();
        RegisterShaderEffectResourceType();
        InstallRendererBindings();
        data = harness.userFolder.GetPath() + "/data";
        for (const char* file :
             {"scenes/objects.resource", "models/quad.model", "models/box.model", "motions/walk_cycle.motion",
              "particles/sparkle.emitter", "particles/spray.psys"})
        {
            const std::filesystem::path target = std::filesystem::path(data) / file;
            std::filesystem::create_directories(target.parent_path());
            std::filesystem::copy_file(std::filesystem::path(RUNTIME_DATA_DIR) / file, target);
        }
    }

    void TearDown() override
    {
        for (cGameObject* top : built)
        {
            delete top;
        }
        if (mounted)
        {
            cResourceManager::Instance()->RemoveGroup(data);
        }
    }

    // A file of the private data folder, written before Mount.
    void WriteDataFile(const std::string& relative, const std::vector<uint8_t>& bytes) const
    {
        const std::filesystem::path target = std::filesystem::path(data) / relative;
        std::filesystem::create_directories(target.parent_path());
        FILE* file = std::fopen(target.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }

    void Mount()
    {
        cResourceManager::Instance()->AddGroup(data);
        mounted = true;
    }

    // The scene's top, built under the GUI camera; null when it is missing.
    cGameObject* Build(const std::string& sceneName)
    {
        SceneResourceHandle scene;
        scene.Set(sceneName.c_str());
        const SceneNode* description = scene ? scene->FindDescription(sceneName) : nullptr;
        EXPECT_NE(description, nullptr) << sceneName;
        if (description == nullptr)
        {
            return nullptr;
        }
        auto* top = new cGameObject(sceneName, harness.manager->camera);
        top->BuildFromScene(*description);
        built.push_back(top);
        return top;
    }

    // An object of a factory type, made as a scene child of the GUI camera.
    cGameObject* Make(const std::string& typeName)
    {
        const cObjectFactory& factory = harness.manager->factory;
        cGameObject* object =
            factory.Create(factory.GetObjectTypeId(typeName), nullptr, harness.manager->camera);
        EXPECT_NE(object, nullptr) << typeName;
        if (object != nullptr)
        {
            built.push_back(object);
        }
        return object;
    }

    GameHarness harness{"pl_scene_objects_test"};
    std::string data;
    bool mounted = false;
    std::vector<cGameObject*> built;
};
