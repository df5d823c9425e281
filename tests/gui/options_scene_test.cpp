// End to end: the options scene built under the GUI camera, a click at the
// pixel centre of its close button, the event on the recorder and the
// window closing.

#include <gtest/gtest.h>

#include "tests/gui/options_scene_support.h"

namespace gui_test
{
namespace
{

class OptionsSceneTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        Mount();
    }
};

TEST_F(OptionsSceneTest, AClickOnCloseIsRecordedAndClosesTheWindow)
{
    OptionsWindow* window = ShowOptions(*this, Scene("options"), recorder);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->GetState(), cWindow::kWorking);
    EXPECT_EQ(harness.manager->GetActiveModal(), window);
    // Client pixels, y down.
    harness.MoveMouse(static_cast<int>(kCloseX), GameHarness::kScreenHeight - static_cast<int>(kCloseY));
    harness.Frame();
    harness.MouseDown();
    harness.Frame();
    harness.MouseUp();
    harness.Frames(2);
    EXPECT_EQ(recorder.Text(), "root/camera/Options Menu/window_options/close:on_click\n");
    for (int i = 0; i < 60 && window->GetState() != cWindow::kClosed; ++i)
    {
        harness.Frame();
    }
    EXPECT_EQ(window->GetState(), cWindow::kClosed);
    EXPECT_FALSE(window->state.visible);
    EXPECT_EQ(harness.manager->GetActiveModal(), nullptr);
}

TEST_F(OptionsSceneTest, TheSceneHasEveryNamedControlOfItsType)
{
    OptionsWindow* window = ShowOptions(*this, Scene("options"), recorder);
    ASSERT_NE(window, nullptr);
    const struct
    {
        const char* path;
        const char* type;
    } expected[] = {
        {"window_options", "geometry"},
        {"window_options/sound", "slider"},
        {"window_options/music", "slider"},
        {"window_options/sound/plus", "button"},
        {"window_options/sound/minus", "button"},
        {"window_options/music/plus", "button"},
        {"window_options/music/minus", "button"},
        {"window_options/fullscreen", "checkbox"},
        {"window_options/low_quality", "checkbox"},
        {"window_options/systemcursor", "checkbox"},
        {"window_options/close", "button"},
    };
    for (const auto& entry : expected)
    {
        const cGameObject* object = window->childList->FindByPath(entry.path);
        ASSERT_NE(object, nullptr) << entry.path;
        EXPECT_STREQ(object->GetTypeName(), entry.type) << entry.path;
    }
    // No help or main-menu button: nothing in the game answers them.
    for (const char* unanswered : {"window_options/help", "window_options/to_main_menu"})
    {
        EXPECT_EQ(window->childList->FindByPath(unanswered), nullptr) << unanswered;
    }
    // The sliders found their knobs and have room to move them.
    auto* sound = window->childList->FindByPath("window_options/sound");
    EXPECT_EQ(sound->state.GetProperty("cur"), "0");
}

} // namespace
} // namespace gui_test
