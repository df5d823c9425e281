#pragma once

// The options window: sound and music volume sliders with plus and minus
// buttons, the full-screen and low-quality check boxes, and the close, help
// and back-to-menu buttons. It holds no state of its own: Show reads the
// settings, every change writes them at once.

#include <cstdint>
#include <string>

#include "engine/source/gui/window/window.h"

class cOptionsMenu : public cModalWindow
{
public:
    // Any thread (the loader's): builds the scene and queues the window for
    // attachment under the object manager's camera.
    explicit cOptionsMenu(const std::string& sceneName);
    ~cOptionsMenu() override;

    void Show() override;

    int OnSoundChange(intptr_t slider);
    int OnMusicChange(intptr_t slider);
    int OnPlus(intptr_t button);
    int OnMinus(intptr_t button);
    int OnFullscreen(intptr_t checkBox);
    int OnLowQuality(intptr_t checkBox);
    int OnClose(intptr_t);
    int OnHelp(intptr_t);
    int OnToMainMenu(intptr_t);

    // The renderer's desktop is 800 x 600 or smaller: no windowed mode there.
    static bool IsSmallDesktop();

    // The depth Show puts the window at, in front of the other windows; an
    // owner that opens it over a scene drawn nearer moves it further in front.
    static constexpr float kFrontDepth = -1000.0f;
    float frontDepth = kFrontDepth;

private:
    // The parent slider of a plus or minus button moved by `step`.
    void StepSlider(intptr_t button, float step);
};

// The float in the "%f" form.
std::string FloatToNewString(float value);
