// The GUI tests' frame: the game harness over a private copy of the runtime
// data (the controls' models, atlases, sounds, motions and scenes), controls
// made in code under the GUI camera, and input steps in GUI screen points.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/source/directx/bindings/renderer_bindings.h"
#include "engine/source/directx/resource_types/graphics_resource_types.h"
#include "engine/source/directx/text/resource_font.h"
#include "engine/source/directx/text_draw/graphics_text.h"
#include "engine/source/dsound/resource_sound.h"
#include "engine/source/dsound/sound_manager.h"
#include "engine/source/dsound/sound_player.h"
#include "engine/source/gui/window/window.h"
#include "engine/source/resource/resource_manager.h"
#include "engine/source/resource/scene/scene_resource.h"
#include "engine/source/scene/camera_object.h"
#include "engine/source/scene/object_manager.h"
#include "tests/support/game_harness.h"

namespace gui_test
{

namespace fs = std::filesystem;

inline const std::string kRuntimeData = RUNTIME_DATA_DIR;

// One input step; every step is followed by a frame, a release by two (the
// release shows one frame after the frame it was queued for).
struct Step
{
    enum Kind
    {
        kMove,
        kDown,
        kUp,
    } kind;
    float x = 0.0f;
    float y = 0.0f;
};

inline Step Move(float x, float y)
{
    return {Step::kMove, x, y};
}
inline Step Down()
{
    return {Step::kDown};
}
inline Step Up()
{
    return {Step::kUp};
}

class GuiTest : public ::testing::Test
{
public:
    // `instanceName`: the harness's window class, private to a test program
    // that starts the game.
    explicit GuiTest(const gfx::DeviceDesc* device = nullptr, const std::string& instanceName = "pl_gui_test")
        : harness(instanceName, device)
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(harness.Ready());
        RegisterGraphicsResourceTypes();
        RegisterShaderEffectResourceType();
        RegisterSoundResourceType();
        InstallRendererBindings();
        data = harness.userFolder.GetPath() + "/data";
        for (const char* folder : {"models", "textures", "sounds", "motions", "scenes", "effects", "fonts"})
        {
            fs::create_directories(fs::path(data) / folder);
            fs::copy(fs::path(kRuntimeData) / folder, fs::path(data) / folder, fs::copy_options::recursive);
        }
    }

    void TearDown() override
    {
        // The objects and the scene hold resources of the group.
        if (harness.Ready())
        {
            while (!harness.manager->camera->GetChildren().empty())
            {
                delete harness.manager->camera->GetChildren().back();
            }
        }
        scene.Release();
        // Its instances hold the sounds they play.
        if (cSoundPlayer::IsAlive())
        {
            delete cSoundPlayer::Instance();
        }
        if (cSoundManager::IsAlive())
        {
            delete cSoundManager::Instance();
        }
        if (cGraphicsText::IsAlive())
        {
            cGraphicsText::Instance()->SetFont(0, nullptr);
        }
        font.Release();
        if (mounted)
        {
            cResourceManager::Instance()->RemoveGroup(data);
        }
    }

    // A key pressed for one frame, with the text it types, then released.
    void Press(uint8_t key, const char* typed = nullptr)
    {
        harness.KeyDown(key);
        if (typed != nullptr)
        {
            harness.Type(typed);
        }
        harness.Frame();
        harness.KeyUp(key);
        harness.Frames(2);
    }

    // Frames until the window works, at most a second's worth.
    void UntilWorking(const cWindow* window)
    {
        for (int i = 0; i < 60 && window->GetState() != cWindow::kWorking; ++i)
        {
            harness.Frame();
        }
        ASSERT_EQ(window->GetState(), cWindow::kWorking);
    }

    // After any extra files are written into the data copy.
    void Mount()
    {
        cResourceManager::Instance()->AddGroup(data);
        mounted = true;
        // Text controls lay out, and so get their box, only with a font.
        font.Assign("font_small");
        if (font)
        {
            cGraphicsText::Instance()->SetFont(0, font.Get());
        }
    }

    // A control of the class with a model, at a point of the GUI screen.
    template <class T>
    T* Make(const std::string& name, const char* model, float x, float y, cGameObject* parent = nullptr)
    {
        T* object = new T(name, parent != nullptr ? parent : harness.manager->camera);
        Place(object, model, x, y);
        return object;
    }

    static void Place(cGameObject* object, const char* model, float x, float y, float z = 10.0f)
    {
        if (model != nullptr)
        {
            object->SetModel(model);
        }
        Matrix4 local;
        local.SetTranslation(Vector3(x, y, z));
        object->transform.SetLocalMatrix(local);
    }

    // Runs the steps; after each frame in which a click ended the input
    // pass, records "consumed".
    void Run(const std::vector<Step>& steps)
    {
        for (const Step& step : steps)
        {
            switch (step.kind)
            {
            case Step::kMove:
                harness.MoveMouseToScreen(step.x, step.y);
                break;
            case Step::kDown:
                harness.MouseDown();
                break;
            case Step::kUp:
                harness.MouseUp();
                break;
            }
            const int frames = step.kind == Step::kUp ? 2 : 1;
            for (int i = 0; i < frames; ++i)
            {
                harness.Frame();
                if (cObjectManager::inputConsumed)
                {
                    recorder.Record("consumed");
                }
            }
        }
    }

    void ClickAt(float x, float y) { Run({Move(x, y), Down(), Up()}); }

    // The description of a scene resource of that name, or null.
    const SceneNode* Scene(const std::string& sceneName)
    {
        scene.Set(sceneName.c_str());
        return scene ? scene->FindDescription(sceneName) : nullptr;
    }

    GameHarness harness;
    EventRecorder recorder;
    std::string data;
    bool mounted = false;
    SceneResourceHandle scene;
    FontResourceHandle font;
};

} // namespace gui_test
