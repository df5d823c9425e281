// Shipped data drawn by the scene on the headless GL device: the renderer in
// a full-screen mode, the object manager with the engine's object types,
// shaders off or on as the test's parameter says, and a few files of the
// runtime data copied into a private data folder and mounted. A test reads
// back one rendered frame at a time.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/source/core/singleton.h"
#include "engine/source/directx/bindings/renderer_bindings.h"
#include "engine/source/directx/device/device_block.h"
#include "engine/source/directx/resource_types/graphics_resource_types.h"
#include "engine/source/object_types/engine_object_types.h"
#include "engine/source/resource/resource_manager.h"
#include "engine/source/scene/object_manager.h"
#include "tests/directx/device/renderer_fixture.h"
#include "tests/platform/gfx/gfx_test_util.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_user_folder.h"

// Parameter false: fixed-function draws; true: the effects draw.
class GlSceneTest : public renderer_test::RendererTest, public testing::WithParamInterface<bool>
{
protected:
    // A derived test deletes the objects it made first.
    void TearDown() override
    {
        if (cObjectManager::IsAlive())
        {
            delete cObjectManager::Instance();
        }
        if (mounted)
        {
            cResourceManager::Instance()->RemoveGroup(data);
        }
        RendererTest::TearDown();
        cSingleton::DestroyAll();
    }

    // Null when there is no GL context (REQUIRE_GL decides).
    cDirectXGraphics* CreateGl(uint32_t width, uint32_t height)
    {
        const std::vector<gfx::DisplayMode> modes = {{width, height, 60, gfx::Format::X8R8G8B8}};
        return Created(FullScreen(static_cast<int>(width), static_cast<int>(height)), 1280, 1024, modes,
                       true);
    }

    // The manager first: XML scenes are read against its type table. Then
    // the resource types, the bindings through which models find their
    // textures and effects when asked for, and the files (paths below the
    // runtime data folder).
    void Mount(const std::vector<std::string>& files, bool rendererBindings)
    {
        gDeviceBlock.ShadersEnabled = GetParam();
        manager = cObjectManager::Instance();
        RegisterEngineObjectTypes(manager->factory);
        RegisterGraphicsResourceTypes();
        RegisterShaderEffectResourceType();
        if (rendererBindings)
        {
            InstallRendererBindings();
        }
        data = folder.GetPath() + "/data";
        for (const std::string& file : files)
        {
            const std::filesystem::path target = std::filesystem::path(data) / file;
            std::filesystem::create_directories(target.parent_path());
            std::filesystem::copy_file(std::filesystem::path(RUNTIME_DATA_DIR) / file, target);
        }
        cResourceManager::Instance()->AddGroup(data);
        mounted = true;
    }

    // One frame of the whole scene, read back from the back buffer.
    gfx::test::Image RenderFrame(cDirectXGraphics* graphics)
    {
        graphics->BeginFrame();
        manager->Render();
        gfx::test::Image image = gfx::test::ReadBack(*gDeviceBlock.Device, graphics->backBuffer.Get());
        graphics->EndFrame();
        return image;
    }

    LogCapture capture;
    TempUserFolder folder;
    std::string data;
    bool mounted = false;
    cObjectManager* manager = nullptr;
};
