/*
 * Connects the controls of the options window to the stored settings. The constructor builds the
 * scene, binds the controls to handlers and queues the window; Show then loads the current
 * settings into the check boxes and sliders. A slider's on_change writes its volume, while plus
 * and minus shift the value of the slider they sit in. The two check boxes write video settings
 * and reset the renderer when the choice differs from what is stored. Close, help and main menu
 * are passed on as events.
 */
#include "engine/source/windows/options_menu/options_menu.h"

#include <cstdlib>

#include "engine/platform/window/window.h"
#include "engine/source/core/property_table.h"
#include "engine/source/core/string_utils.h"
#include "engine/source/cursor/cursor_manager.h"
#include "engine/source/directx/device/directx_graphics.h"
#include "engine/source/log/log.h"
#include "engine/source/math/random.h"
#include "engine/source/settings/settings.h"
#include "engine/source/windows/screen_build/screen_build.h"
#include "engine/sources/win32/application/win32_application.h"

namespace
{

constexpr const char* kSound = "window_options/sound";
constexpr const char* kMusic = "window_options/music";
constexpr const char* kFullscreen = "window_options/fullscreen";
constexpr const char* kLowQuality = "window_options/low_quality";
constexpr float kSliderStep = 10.0f;

cSettings* Settings()
{
    return cSettings::Instance();
}

// Low quality has no setting of its own here; it is recognised by a stored size of exactly 800 by
// 600. Text that is not a number becomes 0 in atoi and counts as not low.
bool IsLowQualitySetting()
{
    return std::atoi(Settings()->Get("video.width").c_str()) == 800 &&
           std::atoi(Settings()->Get("video.height").c_str()) == 600;
}

float ReadNumber(cGameObject* object, const char* property)
{
    return static_cast<float>(std::atof(object->state.GetProperty(property).c_str()));
}

// The argument is the slider object, passed as an integer. The slider counts to 100 and the
// setting to 1, so a "cur" of 70 is stored as "0.700000". A null argument leaves the setting as it
// was.
void SetVolumeFromSlider(intptr_t slider, const char* setting)
{
    cGameObject* object = reinterpret_cast<cGameObject*>(slider);
    if (object != nullptr)
    {
        Settings()->Set(setting, FloatToNewString(ReadNumber(object, "cur") / 100.0f));
    }
}

plat::Window* AppWindow()
{
    return cWin32Application::IsAlive() ? cWin32Application::Instance()->GetWindow() : nullptr;
}

} // namespace

std::string FloatToNewString(float value)
{
    std::string text;
    FloatToString(value, text);
    return text;
}

// One short side is enough: 1024 by 600 is small because 600 is below 601, while 1024 by 768 is
// not.
bool cOptionsMenu::IsSmallDesktop()
{
    const cDirectXGraphics* graphics = cDirectXGraphics::Instance();
    return graphics->desktopWidth < 801 || graphics->desktopHeight < 601;
}

cOptionsMenu::cOptionsMenu(const std::string& sceneName) : cModalWindow("Options Menu", nullptr, false)
{
    for (const char* slot : {"back_to_mmenu", "help", "close"})
    {
        events[slot];
    }
    BuildFromNamedScene(this, sceneName);
    modelAnimator->SetMode("working", 1);

    if (IsSmallDesktop())
    {
        if (cGameObject* fullscreen = childList->FindByPath(kFullscreen))
        {
            fullscreen->state.SetEnabled(false);
        }
    }

    // Both plus buttons share one handler, and so do both minus buttons, because StepSlider finds
    // the slider as the button's parent. Their paths must therefore stay directly below the
    // slider.
    const struct
    {
        const char* path;
        const char* event;
        int (cOptionsMenu::*method)(intptr_t);
    } bindings[] = {
        {kSound, "on_change", &cOptionsMenu::OnSoundChange},
        {kMusic, "on_change", &cOptionsMenu::OnMusicChange},
        {kFullscreen, "on_click", &cOptionsMenu::OnFullscreen},
        {"window_options/help", "on_click", &cOptionsMenu::OnHelp},
        {"window_options/to_main_menu", "on_click", &cOptionsMenu::OnToMainMenu},
        {kLowQuality, "on_click", &cOptionsMenu::OnLowQuality},
        {"window_options/close", "on_click", &cOptionsMenu::OnClose},
        {"window_options/sound/plus", "on_click", &cOptionsMenu::OnPlus},
        {"window_options/sound/minus", "on_click", &cOptionsMenu::OnMinus},
        {"window_options/music/plus", "on_click", &cOptionsMenu::OnPlus},
        {"window_options/music/minus", "on_click", &cOptionsMenu::OnMinus},
    };
    for (const auto& binding : bindings)
    {
        BindChildEvent(binding.path, binding.event, MakeDelegate(this, binding.method));
    }

    // Queued last, when children and events are in place, because the constructor may run on the
    // loader thread.
    QueueAttach(this, nullptr);
}

cOptionsMenu::~cOptionsMenu() = default;

void cOptionsMenu::Show()
{
    cModalWindow::Show();
    const bool windowed = IsTrueString(Settings()->Get("video.window"));
    const bool small = IsSmallDesktop();
    // A small desktop counts as full screen whatever is stored: with "video.window" true on 800 by
    // 600, small is true and the box is shown checked.
    const bool full = small || !windowed;
    const float musicVolume = static_cast<float>(std::atof(Settings()->Get("music_volume").c_str()));
    const float soundVolume = static_cast<float>(std::atof(Settings()->Get("sound_volume").c_str()));

    if (cGameObject* fullscreen = childList->FindByPath(kFullscreen))
    {
        if (small && windowed)
        {
            LOGF(1, "options: windowed mode is refused on a desktop this small; switching to full screen");
        }
        fullscreen->state.SetProperty("checked", full ? "true" : "false");
    }
    if (cGameObject* lowQuality = childList->FindByPath(kLowQuality))
    {
        const char* low = IsLowQualitySetting() ? "true" : "false";
        if (lowQuality->state.GetProperty("checked") != low)
        {
            lowQuality->state.SetProperty("checked", low);
        }
    }
    // The reverse of SetVolumeFromSlider: a stored 0.7 puts the slider at 70.
    if (cGameObject* slider = childList->FindByPath(kMusic))
    {
        slider->state.SetProperty("cur", FloatToNewString(musicVolume * 100.0f));
    }
    if (cGameObject* slider = childList->FindByPath(kSound))
    {
        slider->state.SetProperty("cur", FloatToNewString(soundVolume * 100.0f));
    }

    // Only the z translation is replaced, so the window keeps its x, y and scale.
    Matrix4 world = transform.world;
    world._43 = frontDepth;
    transform.SetWorldMatrix(world);
}

int cOptionsMenu::OnSoundChange(intptr_t slider)
{
    SetVolumeFromSlider(slider, "sound_volume");
    return 0;
}

int cOptionsMenu::OnMusicChange(intptr_t slider)
{
    SetVolumeFromSlider(slider, "music_volume");
    return 0;
}

// Holds the new value within 0 to 100: 95 plus 10 becomes 100, and 5 minus 10 becomes 0. A button
// without a parent is ignored. The settings are not touched here; the sliders' on_change handlers
// write them.
void cOptionsMenu::StepSlider(intptr_t button, float step)
{
    cGameObject* object = reinterpret_cast<cGameObject*>(button);
    cGameObject* slider = object != nullptr ? object->GetParent() : nullptr;
    if (slider == nullptr)
    {
        return;
    }
    const float value = Clamp(ReadNumber(slider, "cur") + step, 0.0f, 100.0f);
    slider->state.SetProperty("cur", FloatToNewString(value));
}

int cOptionsMenu::OnPlus(intptr_t button)
{
    StepSlider(button, kSliderStep);
    return 0;
}

int cOptionsMenu::OnMinus(intptr_t button)
{
    StepSlider(button, -kSliderStep);
    return 0;
}

int cOptionsMenu::OnFullscreen(intptr_t checkBox)
{
    cGameObject* object = reinterpret_cast<cGameObject*>(checkBox);
    if (object == nullptr)
    {
        return 0;
    }
    const bool windowed = IsTrueString(Settings()->Get("video.window"));
    const bool checked = IsTrueString(object->state.GetProperty("checked"));
    // The box means full screen and the setting means windowed, so they agree when their values
    // are opposite, and returning spares a renderer reset. With windowed true and the box checked,
    // the test compares true with false, so the code goes on to store "false" and reset.
    if (windowed == !checked)
    {
        return 0;
    }
    Settings()->Set("video.window", checked ? "false" : "true");
    cDirectXGraphics* graphics = cDirectXGraphics::Instance();
    graphics->Reset(graphics->requestedSettings);
    return 0;
}

int cOptionsMenu::OnLowQuality(intptr_t checkBox)
{
    cGameObject* object = reinterpret_cast<cGameObject*>(checkBox);
    if (object == nullptr)
    {
        return 0;
    }
    const bool checked = IsTrueString(object->state.GetProperty("checked"));
    // A stored size other than the two written below, such as 1280 by 720, counts as not low: an
    // unchecked box leaves it alone, but checking and then unchecking ends at 1024 by 768.
    if (IsLowQualitySetting() == checked)
    {
        return 0;
    }
    cDirectXGraphics* graphics = cDirectXGraphics::Instance();
    graphics->SetTextureQuality(!checked);
    // The resize is not seen while the window is hidden.
    plat::Window* window = graphics->requestedSettings.window ? AppWindow() : nullptr;
    if (window != nullptr)
    {
        window->Hide();
    }
    Settings()->Set("video.width", checked ? "800" : "1024");
    Settings()->Set("video.height", checked ? "600" : "768");
    graphics->Reset(graphics->requestedSettings);
    // Hardware mode falls back to the drawn cursor for any name it has no
    // window-system cursor of, so a cursor shows in both modes.
    if (cCursorManager::IsAlive())
    {
        cCursorManager::Instance()->SetHardwareMode(checked);
    }
    if (window != nullptr)
    {
        window->Show();
    }
    return 0;
}

int cOptionsMenu::OnClose(intptr_t)
{
    // Hide comes before the event, so a "close" handler runs when the window has already been told
    // to hide. OnHelp and OnToMainMenu fire their events without hiding it.
    Hide();
    FireEvent("close");
    return 0;
}

int cOptionsMenu::OnHelp(intptr_t)
{
    FireEvent("help");
    return 0;
}

int cOptionsMenu::OnToMainMenu(intptr_t)
{
    FireEvent("back_to_mmenu");
    return 0;
}
