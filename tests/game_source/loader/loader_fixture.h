// The loading screen's tests' frame: the GUI fixture over a copy of the
// runtime data (with the logo and loading scenes), a note of every state
// change of the chain's windows per frame, and teardown that stops a loader
// thread before the windows it reads go.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/source/directx/texture/texture_resources.h"
#include "engine/source/scene/camera_object.h"
#include "engine/source/windows/message_box/message_boxes.h"
#include "engine/sources/win32/application/win32_application.h"
#include "game_source/source/loader/loading_screen.h"
#include "game_source/source/loader/logo_screen.h"
#include "tests/gui/gui_fixture.h"

namespace loader_test
{

namespace fs = std::filesystem;

class LoaderFixture : public gui_test::GuiTest
{
public:
    explicit LoaderFixture(const std::string& instanceName = "pl_gui_test",
                           const gfx::DeviceDesc* device = nullptr)
        : GuiTest(device, instanceName)
    {
    }

    void TearDown() override
    {
        LastFrame();
        // The texture registry skips removals once any harness has shut the
        // resource system down, so a "splash" of this test's group would be
        // found by the next test of the program.
        if (cResource* splash = cResourceITexture::Registry().Find("splash"))
        {
            cResourceITexture::Registry().Remove(splash);
        }
        GuiTest::TearDown();
        okMessageBox = nullptr;
        yesNoMessageBox = nullptr;
        editMessageBox = nullptr;
    }

    // The loading window gone, then one more frame, in which what the
    // loader thread queued for attachment joins the tree (the GUI fixture
    // empties it before the data goes). Once: a fixture that deletes
    // managers the scene's objects use in their frames does so after it.
    void LastFrame()
    {
        if (lastFrameDone)
        {
            return;
        }
        lastFrameDone = true;
        // The thread reads the logos: it goes first.
        if (cGameObject* loading = Window("loading"))
        {
            delete loading;
        }
        harness.Frame();
    }

    // The splash data: its scenes and a texture named "splash".
    void AddSplash()
    {
        const fs::path splash = fs::path(gui_test::kRuntimeData).parent_path() / "splash" / "scenes";
        fs::copy(splash, fs::path(data) / "scenes", fs::copy_options::recursive);
        fs::copy_file(fs::path(data) / "textures" / "tex_logo_portal.png",
                      fs::path(data) / "textures" / "splash.png");
    }

    // The window of that name under the camera, or null.
    cWindow* Window(const std::string& name) const
    {
        return dynamic_cast<cWindow*>(harness.manager->camera->childList->FindChild(name));
    }

    // Notes "name:state" for each watched window whose state changed.
    void Note()
    {
        for (const std::string& name : watched)
        {
            const cWindow* window = Window(name);
            const int state = window != nullptr ? window->GetState() : -1;
            auto last = states.find(name);
            if (last == states.end() || last->second != state)
            {
                if (window != nullptr)
                {
                    changes.push_back(name + ":" + std::to_string(state));
                }
                states[name] = state;
            }
        }
    }

    virtual void Frame()
    {
        harness.Frame();
        Note();
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            Frame();
        }
    }

    // Frames until the predicate holds, at most `seconds` of game time.
    template <class Predicate>
    bool Until(Predicate done, float seconds = 10.0f)
    {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f) && !done(); ++i)
        {
            Frame();
        }
        return done();
    }

    // The names in the order they were first seen past hidden.
    std::vector<std::string> ShownOrder() const
    {
        std::vector<std::string> order;
        for (const std::string& change : changes)
        {
            const std::string name = change.substr(0, change.find(':'));
            const std::string state = change.substr(change.find(':') + 1);
            if (state != "0" && std::find(order.begin(), order.end(), name) == order.end())
            {
                order.push_back(name);
            }
        }
        return order;
    }

    bool Changed(const std::string& change) const
    {
        return std::find(changes.begin(), changes.end(), change) != changes.end();
    }

    std::vector<std::string> watched = {"portal_logo", "verrin_logo_splash", "verrin_logo", "quendals_logo",
                                        "loading"};
    std::map<std::string, int> states;
    std::vector<std::string> changes;

private:
    bool lastFrameDone = false;
};

} // namespace loader_test
