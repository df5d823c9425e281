// The options window over the settings: built as its owners build it,
// shown, then driven by clicks on its sliders' buttons, check boxes and
// buttons.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/source/cursor/cursor_manager.h"
#include "engine/source/directx/device/directx_graphics.h"
#include "engine/source/dsound/sound_manager.h"
#include "engine/source/gui/controls/slider/slider.h"
#include "engine/source/settings/settings.h"
#include "engine/source/windows/options_menu/options_menu.h"
#include "tests/gui/gui_fixture.h"

namespace
{

using gui_test::GuiTest;

class OptionsMenuTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        if (withHelpButtons)
        {
            AddHelpButtons();
        }
        Mount();
        settings = cSettings::Instance();
        // The buttons' click sound makes the sound manager, which binds the
        // volumes to its own whole percents. These tests read what the
        // window writes, so the two settings stay plain text here.
        cSoundManager::Instance();
        settings->GetProperties().Unbind("sound_volume");
        settings->GetProperties().Unbind("music_volume");
        settings->Set("sound_volume", "0.6");
        settings->Set("music_volume", "0.3");
        settings->Set("video.window", "true");
        settings->Set("video.width", "1024");
        settings->Set("video.height", "768");
    }

    void TearDown() override
    {
        // Its images hold models of the data group the fixture removes.
        if (cCursorManager::IsAlive())
        {
            delete cCursorManager::Instance();
        }
        GuiTest::TearDown();
    }

    // Built on the desktop the renderer was given, attached, shown.
    void Open()
    {
        options = new cOptionsMenu("options");
        for (const char* event : {"close", "help", "back_to_mmenu"})
        {
            optionEvents.Listen(options, event);
        }
        harness.Frame();
        ASSERT_EQ(options->GetParent(), harness.manager->camera);
        ShowAgain();
    }

    void ShowAgain()
    {
        options->Show();
        UntilWorking(options);
    }

    cGameObject* Child(const std::string& path) const
    {
        return options->childList->FindByPath("window_options/" + path);
    }

    cSlider* Slider(const char* name) const { return dynamic_cast<cSlider*>(Child(name)); }

    void ClickOn(const std::string& path)
    {
        const cGameObject* object = Child(path);
        ASSERT_NE(object, nullptr) << path;
        // In client pixels of the back buffer now in use: low quality makes
        // it 800 x 600 under the same 1024 x 768 screen.
        const float scaleX = static_cast<float>(harness.graphics->presentParameters.width) / 1024.0f;
        const float scaleY = static_cast<float>(harness.graphics->presentParameters.height) / 768.0f;
        harness.MoveMouse(static_cast<int>(object->transform.world._41 * scaleX),
                          static_cast<int>((768.0f - object->transform.world._42) * scaleY));
        harness.Frame();
        harness.MouseDown();
        harness.Frame();
        harness.MouseUp();
        harness.Frames(2);
    }

    bool Checked(const char* name) const { return Child(name)->state.GetProperty("checked") == "true"; }

    // The game's scene has no help or main-menu button (nothing answers
    // their events); an owner that answers them puts them on the panel.
    void AddHelpButtons() const
    {
        const std::string file = data + "/scenes/options.resource";
        std::ostringstream read;
        read << std::ifstream(file).rdbuf();
        std::string text = read.str();
        const size_t panelEnd = text.rfind("</geometry>");
        ASSERT_NE(panelEnd, std::string::npos);
        text.insert(panelEnd,
                    "<button name=\"help\" model=\"btn_240x48\" local=\"1 0 0 0 1 0 0 0 1 -115 -200 -1\" />\n"
                    "<button name=\"to_main_menu\" model=\"btn_240x48\" "
                    "local=\"1 0 0 0 1 0 0 0 1 115 -200 -1\" />\n");
        std::ofstream(file) << text;
    }

    bool withHelpButtons = false;
    cSettings* settings = nullptr;
    cOptionsMenu* options = nullptr;
    EventRecorder optionEvents;
};

class OptionsMenuWithHelpTest : public OptionsMenuTest
{
protected:
    OptionsMenuWithHelpTest() { withHelpButtons = true; }
};

TEST_F(OptionsMenuTest, TheSlidersShowTheVolumesTimesAHundredAndStepByTen)
{
    Open();
    ASSERT_NE(Slider("sound"), nullptr);
    EXPECT_EQ(Slider("sound")->GetValue(), 60);
    EXPECT_EQ(Slider("music")->GetValue(), 30);
    // Showing writes the whole-number values back.
    EXPECT_EQ(settings->Get("sound_volume"), "0.600000");
    EXPECT_EQ(settings->Get("music_volume"), "0.300000");

    const struct
    {
        const char* setting;
        const char* start;
        const char* button;
        int value;
        const char* written;
    } cases[] = {
        {"sound_volume", "0.6", "sound/plus", 70, "0.700000"},
        {"sound_volume", "0.6", "sound/minus", 50, "0.500000"},
        {"sound_volume", "1.0", "sound/plus", 100, "1.000000"},
        {"music_volume", "0", "music/minus", 0, "0.000000"},
        {"music_volume", "0.35", "music/plus", 45, "0.450000"},
        {"music_volume", "0.95", "music/plus", 100, "1.000000"},
        // Not a number: read as 0.
        {"music_volume", "loud", "music/plus", 10, "0.100000"},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(std::string(entry.button) + " from " + entry.start);
        settings->Set(entry.setting, entry.start);
        ShowAgain();
        ClickOn(entry.button);
        EXPECT_EQ(dynamic_cast<cSlider*>(Child(entry.button)->GetParent())->GetValue(), entry.value);
        EXPECT_EQ(settings->Get(entry.setting), entry.written);
    }
    EXPECT_EQ(optionEvents.Text(), "");
}

TEST_F(OptionsMenuTest, LowQualityTwiceReturnsTo1024By768WithACursorShownThroughout)
{
    cCursorManager* cursor = cCursorManager::Instance();
    cursor->SetImage("cursor", "cur_arrow");
    cursor->Select("cursor");
    cursor->Show(true);
    Open();
    EXPECT_FALSE(Checked("low_quality"));

    ClickOn("low_quality");
    EXPECT_TRUE(Checked("low_quality"));
    EXPECT_EQ(settings->Get("video.width"), "800");
    EXPECT_EQ(settings->Get("video.height"), "600");
    EXPECT_EQ(harness.graphics->requestedSettings.width, 800);
    EXPECT_TRUE(cursor->hardwareMode);
    // No window-system cursor was ever handed over: the drawn one shows.
    EXPECT_FALSE(cursor->UsesHardwareCursor());
    EXPECT_TRUE(cursor->shown);
    EXPECT_NE(cursor->currentImage, nullptr);

    // Shown again in low quality, the box stays checked without a reset.
    ShowAgain();
    EXPECT_TRUE(Checked("low_quality"));
    EXPECT_EQ(settings->Get("video.width"), "800");

    ClickOn("low_quality");
    EXPECT_FALSE(Checked("low_quality"));
    EXPECT_EQ(settings->Get("video.width"), "1024");
    EXPECT_EQ(settings->Get("video.height"), "768");
    EXPECT_EQ(harness.graphics->requestedSettings.height, 768);
    EXPECT_FALSE(cursor->hardwareMode);
    EXPECT_FALSE(cursor->UsesHardwareCursor());
    EXPECT_TRUE(cursor->shown);
    EXPECT_EQ(options->GetState(), cWindow::kWorking);
}

TEST_F(OptionsMenuTest, FullScreenFollowsTheWindowSettingOnALargeDesktop)
{
    Open();
    EXPECT_TRUE(Child("fullscreen")->state.enabled);
    EXPECT_FALSE(Checked("fullscreen"));
    ClickOn("fullscreen");
    EXPECT_TRUE(Checked("fullscreen"));
    EXPECT_EQ(settings->Get("video.window"), "false");
    ClickOn("fullscreen");
    EXPECT_EQ(settings->Get("video.window"), "true");
}

TEST_F(OptionsMenuTest, ASmallDesktopDisablesFullScreenAndShowingSwitchesToIt)
{
    harness.graphics->desktopWidth = 800;
    harness.graphics->desktopHeight = 600;
    harness.log.Clear();
    Open();
    cGameObject* fullscreen = Child("fullscreen");
    EXPECT_FALSE(fullscreen->state.enabled);
    EXPECT_TRUE(Checked("fullscreen"));
    EXPECT_EQ(settings->Get("video.window"), "false");
    EXPECT_TRUE(harness.log.Contains("switching to full screen")) << harness.log.Text();
    // A click on the disabled box changes nothing.
    ClickOn("fullscreen");
    EXPECT_TRUE(Checked("fullscreen"));
    EXPECT_EQ(settings->Get("video.window"), "false");
}

TEST_F(OptionsMenuWithHelpTest, HelpAndMainMenuOnlyRaiseTheirEventsWhileCloseHidesFirst)
{
    Open();
    EXPECT_FLOAT_EQ(options->transform.world._43, -1000.0f);
    ClickOn("help");
    ClickOn("to_main_menu");
    EXPECT_EQ(options->GetState(), cWindow::kWorking);
    EXPECT_EQ(optionEvents.Text(), "root/camera/Options Menu:help\nroot/camera/Options Menu:back_to_mmenu\n");
    optionEvents.Clear();
    ClickOn("close");
    EXPECT_EQ(optionEvents.Text(), "root/camera/Options Menu:close\n");
    EXPECT_EQ(options->GetState(), cWindow::kDisappearing);
    harness.Frames(30);
    EXPECT_EQ(options->GetState(), cWindow::kClosed);
    EXPECT_EQ(harness.manager->GetActiveModal(), nullptr);
}

} // namespace
