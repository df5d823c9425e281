// The options window as the game shows it: built from its scene as a modal
// window under the GUI camera, its close button hiding it.
#pragma once

#include <string>

#include "engine/source/gui/window/window.h"
#include "tests/gui/gui_fixture.h"

namespace gui_test
{

class OptionsWindow : public cModalWindow
{
public:
    OptionsWindow() : cModalWindow("Options Menu", nullptr, true) {}

    int OnClose(intptr_t)
    {
        Hide();
        return 0;
    }
};

// The close button's centre on the GUI screen: the panel at (512, 488),
// the button at (200, 220) on it.
constexpr float kCloseX = 712.0f;
constexpr float kCloseY = 708.0f;

// Builds and shows the window, and runs frames until it works; null when
// the scene is missing.
inline OptionsWindow* ShowOptions(GuiTest& test, const SceneNode* description, EventRecorder& recorder)
{
    if (description == nullptr)
    {
        return nullptr;
    }
    auto* window = new OptionsWindow;
    window->BuildFromScene(*description);
    window->BindChildEvent("window_options/close", "on_click", recorder.Handler("on_click"));
    cGameObject* close = window->childList->FindByPath("window_options/close");
    if (close != nullptr)
    {
        // After the recorder, through the button's own second event.
        close->SetEventHandler("on_mouse_up", MakeDelegate(window, &OptionsWindow::OnClose));
    }
    window->Show();
    for (int i = 0; i < 60 && window->GetState() != cWindow::kWorking; ++i)
    {
        test.harness.Frame();
    }
    return window;
}

} // namespace gui_test
