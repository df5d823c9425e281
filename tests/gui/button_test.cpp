// Buttons, animated buttons, text buttons and menu items under injected
// mouse input: where a press must begin and end for a click, the input
// pass ending at the first click, and the atlas quarter following the
// enabled flag at once.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/source/gui/controls/button/button.h"
#include "engine/source/scene/model_node.h"
#include "tests/gui/gui_fixture.h"

namespace gui_test
{
namespace
{

// The "on" point is both the default place in MakeNamed() and the 200 200 at the end of the
// scene's local matrix, so a move there hits a control made either way. Change these together. The
// "off" point must stay clear of a control placed at the "on" point.
constexpr float kOnX = 200.0f;
constexpr float kOnY = 200.0f;
constexpr float kOffX = 400.0f;
constexpr float kOffY = 400.0f;

// An animated button whose states are motion clips of the window fade.
const char* const kAnimButtonScene = R"(<scenes>
	<resource name="anim_button_test" type="scene_resource">
		<anim_button name="ab" model="btn_48x48" local="1 0 0 0 1 0 0 0 1 200 200 10" motion="window_fade">
			<add_motion name="normal" first="0" last="0.25" length="1" loop="1" />
			<add_motion name="mouse_over" first="0" last="0.5" length="2" loop="1" />
		</anim_button>
	</resource>
</scenes>
)";

class ButtonTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before Mount() runs.
        std::ofstream(data + "/scenes/anim_button_test.resource") << kAnimButtonScene;
        Mount();
    }

    // Creates the control through the factory by its type name, under the camera, so its path is
    // "root/camera/" plus the name. Only on_click and on_mouse_up are recorded; a test that
    // expects other events must listen for them itself.
    cGameObject* MakeNamed(const std::string& type, const std::string& name, float x = kOnX, float y = kOnY)
    {
        const int id = harness.manager->factory.GetObjectTypeId(type);
        cGameObject* object = harness.manager->factory.Create(id, nullptr, harness.manager->camera);
        object->name = name;
        Place(object, "btn_48x48", x, y);
        if (type == "button_text" || type == "menu_item")
        {
            object->state.SetProperty("font_id", "0");
            object->state.SetProperty("text", "OK");
        }
        for (const char* event : {"on_click", "on_mouse_up"})
        {
            recorder.Listen(object, event);
        }
        return object;
    }
};

// One mouse script, replayed on a fresh control of each listed type, which must all record the
// same text.
struct ButtonCase
{
    const char* name;
    std::vector<const char*> types;
    std::vector<Step> steps;
    // With "%" for the control's path.
    std::string expected;
};

std::string Expand(const std::string& pattern, const std::string& path)
{
    std::string text;
    for (char c : pattern)
    {
        // The one-character string gives both branches a common type. With the path
        // "root/camera/control", "%:on_mouse_up" becomes "root/camera/control:on_mouse_up".
        text += c == '%' ? path : std::string(1, c);
    }
    return text;
}

TEST_F(ButtonTest, WhereThePressBeginsAndEndsDecidesTheClick)
{
    // The "consumed" line stands only where a model button clicks, since that click ends the input
    // pass. Both events are listened for on every type, so an expected text without on_mouse_up
    // also asserts that text controls do not raise it.
    const ButtonCase cases[] = {
        {"press on, off and back on, release",
         {"button", "anim_button"},
         {Move(kOnX, kOnY), Down(), Move(kOffX, kOffY), Move(kOnX, kOnY), Up()},
         "%:on_click\n%:on_mouse_up\nconsumed\n"},
        {"press on, release off",
         {"button", "anim_button"},
         {Move(kOnX, kOnY), Down(), Move(kOffX, kOffY), Up()},
         "%:on_mouse_up\n"},
        {"press outside, move on, release: a model button does not click",
         {"button", "anim_button"},
         {Move(kOffX, kOffY), Down(), Move(kOnX, kOnY), Up()},
         "%:on_mouse_up\n"},
        {"press outside, move on, release: a text control clicks",
         {"button_text", "menu_item"},
         {Move(kOffX, kOffY), Down(), Move(kOnX, kOnY), Up()},
         "%:on_click\n"},
        {"press and release on a text control never ends the pass",
         {"button_text", "menu_item"},
         {Move(kOnX, kOnY), Down(), Up()},
         "%:on_click\n"},
    };
    for (const ButtonCase& c : cases)
    {
        for (const char* type : c.types)
        {
            SCOPED_TRACE(std::string(c.name) + " / " + type);
            recorder.Clear();
            cGameObject* control = MakeNamed(type, "control");
            harness.Frame();
            Run(c.steps);
            EXPECT_EQ(recorder.Text(), Expand(c.expected, control->GetPath()));
            // Each round makes a control with the same name at the same place. The old one has to
            // go first, or it would answer the next script too and add its events to the record.
            // The path is read above, while the control still exists.
            delete control;
            harness.Frame();
        }
    }
}

TEST_F(ButtonTest, OfTwoOverlappingButtonsOnlyTheFirstClicks)
{
    // Both buttons share the default position, so creation order alone decides which is reached
    // first. The second is listened to as well, and its absence from the record shows that it got
    // neither the click nor the release.
    MakeNamed("button", "first");
    MakeNamed("button", "second");
    harness.Frame();
    ClickAt(kOnX, kOnY);
    EXPECT_EQ(recorder.Text(), "root/camera/first:on_click\nroot/camera/first:on_mouse_up\nconsumed\n");
}

TEST_F(ButtonTest, OverAndOutFollowTheMouseAndTheSelectSoundIsBoundByName)
{
    cGameObject* button = MakeNamed("button", "b");
    button->state.SetProperty("select_snd", "key_type");
    for (const char* event : {"on_mouse_over", "on_mouse_out", "on_mouse_down"})
    {
        recorder.Listen(button, event);
    }
    harness.Frame();
    // The second move stays within the button and must not raise another on_mouse_over. The
    // release happens off the button, so on_mouse_up comes without on_click, which is also being
    // recorded.
    Run({Move(kOnX, kOnY), Move(kOnX + 5, kOnY), Down(), Move(kOffX, kOffY), Up()});
    EXPECT_EQ(recorder.Text(), "root/camera/b:on_mouse_over\nroot/camera/b:on_mouse_down\n"
                               "root/camera/b:on_mouse_out\nroot/camera/b:on_mouse_up\n");
    auto* typed = static_cast<cButton*>(button);
    EXPECT_TRUE(typed->sounds.select);
    // Only select_snd was set above, so this shows that a click sound is bound without the test
    // naming one.
    EXPECT_TRUE(typed->sounds.click);
    // Write-only: reading gives nothing.
    EXPECT_EQ(button->state.GetProperty("click_snd"), "");
}

TEST_F(ButtonTest, TheAtlasQuarterFollowsTheStateAndTheEnabledFlagAtOnce)
{
    auto* button = static_cast<cButton*>(MakeNamed("button", "b"));
    harness.Frame();
    // Reads the mesh afresh on each call. std::to_string prints six decimals, hence "0.500000".
    // The offsets select a quarter: 0,0 normal, 0.5,0 hovered, 0,0.5 pressed and 0.5,0.5 disabled.
    auto offset = [&]
    {
        const cSubMesh& mesh = button->modelNode->holder.geometry.subMeshes.at(0);
        return std::to_string(mesh.offsetU) + "," + std::to_string(mesh.offsetV);
    };
    Run({Move(kOnX, kOnY)});
    EXPECT_EQ(offset(), "0.500000,0.000000");
    Run({Down()});
    EXPECT_EQ(offset(), "0.000000,0.500000");
    // The click sound plays on the press.
    EXPECT_TRUE(cSoundPlayer::Instance()->IsPlaying(button->sounds.click));
    // No frame runs between the flag change and the check, so the offset has to change inside
    // SetEnabled(). Enabling again returns to the pressed quarter, because the button has not been
    // released yet.
    button->state.SetEnabled(false);
    EXPECT_EQ(offset(), "0.500000,0.500000");
    button->state.SetEnabled(true);
    EXPECT_EQ(offset(), "0.000000,0.500000");
    Run({Up(), Move(kOffX, kOffY)});
    EXPECT_EQ(offset(), "0.000000,0.000000");
}

TEST_F(ButtonTest, SelectingAMenuItemDeselectsItsSiblingsAndShowsOnlyItsIndicator)
{
    std::vector<cMenuItem*> items;
    for (int i = 0; i < 3; ++i)
    {
        // The items stand at x = 200, 300 and 400, so the clicks at 400 land on item2.
        auto* item =
            static_cast<cMenuItem*>(MakeNamed("menu_item", "item" + std::to_string(i), 200.0f + 100.0f * i));
        // The indicator child is attached before OnCreated() is called by hand, so that it is
        // there for the item to take as its selection, which the checks below dereference.
        auto* selection = new cGameObject("selection", item);
        selection->state.visible = false;
        item->OnCreated();
        items.push_back(item);
    }
    items[0]->state.SetProperty("menu_select", "true");
    harness.Frame();
    ClickAt(400.0f, kOnY);
    EXPECT_EQ(recorder.Text(), "root/camera/item2:on_click\n");
    // Item 0 was selected through "menu_select" but is read back through "checked", so the two
    // properties must agree on one state.
    EXPECT_EQ(items[0]->state.GetProperty("checked"), "false");
    EXPECT_EQ(items[2]->state.GetProperty("menu_select"), "true");
    EXPECT_FALSE(items[0]->selection->state.visible);
    EXPECT_TRUE(items[2]->selection->state.visible);
    // Selected already: nothing changes, and it still clicks.
    recorder.Clear();
    ClickAt(400.0f, kOnY);
    EXPECT_EQ(recorder.Text(), "root/camera/item2:on_click\n");
    EXPECT_TRUE(items[2]->selected);
}

TEST_F(ButtonTest, ATextButtonTakesItsHoverColourAndKeepsTheSceneColourForZero)
{
    cGameObject* text = MakeNamed("button_text", "t");
    // Written as hexadecimal but read back as decimal: 0xff00ff00 is 4278255360. Its green byte is
    // ff and its red byte 00, which gives the 1.0 and 0.0 checked after the hover.
    text->state.SetProperty("color_s", "ff00ff00");
    text->state.SetProperty("color_n", "0");
    EXPECT_EQ(text->state.GetProperty("color_s"), "4278255360");
    ObjectColor given;
    // A red of 0.5 differs from the hover colour's 0, so the red check proves that the hover
    // replaced the control's own colour.
    given.red = 0.5f;
    text->transform.SetOwnColor(given);
    harness.Frame();
    Run({Move(kOnX, kOnY)});
    EXPECT_FLOAT_EQ(text->transform.ownColor.green, 1.0f);
    EXPECT_FLOAT_EQ(text->transform.ownColor.red, 0.0f);
    Run({Move(kOffX, kOffY)});
    // 0: the colour is left as it was.
    EXPECT_FLOAT_EQ(text->transform.ownColor.green, 1.0f);
}

TEST_F(ButtonTest, ARunningStateAnimationIsNotRestartedByMovesWithinTheButton)
{
    const SceneNode* description = Scene("anim_button_test");
    ASSERT_NE(description, nullptr);
    auto* holder = new cGameObject("holder", harness.manager->camera);
    holder->BuildFromScene(*description);
    cGameObject* button = holder->childList->FindChild("ab");
    ASSERT_NE(button, nullptr);
    ASSERT_STREQ(button->GetTypeName(), "anim_button");
    harness.Frame();
    Run({Move(kOnX, kOnY)});
    EXPECT_EQ(button->motionAnimator->GetCurrentName(), "mouse_over");
    // Lets the clip build up some time first. A restart on the next move would throw that time
    // away and leave the later reading below this one.
    harness.Frames(30);
    const float before = button->motionAnimator->GetMaxTime();
    Run({Move(kOnX + 5, kOnY + 5)});
    EXPECT_EQ(button->motionAnimator->GetCurrentName(), "mouse_over");
    EXPECT_GT(button->motionAnimator->GetMaxTime(), before);
    Run({Move(kOffX, kOffY)});
    EXPECT_EQ(button->motionAnimator->GetCurrentName(), "normal");
}

} // namespace
} // namespace gui_test
