/*
 * Drives a switcher of logos without a scene or a running game: the fixture hangs plain objects
 * under it by name, and OnCreated then puts it to work. After that a selection comes either from a
 * click event fired on "prev" or "next" or from writing the "logo" property. Both ways are checked
 * through the property's text and the visible flags of the logos.
 */
#include "game_source/source/icon_switcher/icon_switcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

class IconSwitcherTest : public ::testing::Test
{
protected:
    // A switcher with `count` logos and both buttons, all shown, children
    // in place but not yet created.
    void Build(int count)
    {
        switcher = std::make_unique<cIconSwitcher>("logo", nullptr);
        for (int number = 1; number <= count; ++number)
        {
            // The names count from 1 while the "logo" property counts from 0, so "logo_1" is
            // selection 0.
            new cGameObject("logo_" + std::to_string(number), switcher.get());
        }
        prev = new cGameObject("prev", switcher.get());
        next = new cGameObject("next", switcher.get());
    }

    std::string Shown() const
    {
        // One digit for each logo in the switcher's order: "001" means that only the third of
        // three is shown.
        std::string text;
        for (const cGameObject* logo : switcher->logos)
        {
            text += logo->state.visible ? '1' : '0';
        }
        return text;
    }

    std::string Logo() { return switcher->state.GetProperty("logo"); }

    std::unique_ptr<cIconSwitcher> switcher;
    cGameObject* prev = nullptr;
    cGameObject* next = nullptr;
};

TEST_F(IconSwitcherTest, ReadsMinusOneUntilCreatedThenShowsTheFirstLogo)
{
    Build(3);
    EXPECT_STREQ(switcher->GetTypeName(), "icon_switcher");
    EXPECT_EQ(Logo(), "-1");
    switcher->OnCreated();
    EXPECT_EQ(Logo(), "0");
    EXPECT_EQ(Shown(), "100");
}

TEST_F(IconSwitcherTest, StepsWrapBothWays)
{
    Build(3);
    switcher->OnCreated();
    // Each step goes on from the one before, starting at 0: back wraps to 2, back gives 1, forward
    // 2, forward wraps to 0, forward 1.
    const struct
    {
        bool forward;
        const char* logo;
        const char* shown;
    } steps[] = {
        {false, "2", "001"}, {false, "1", "010"}, {true, "2", "001"}, {true, "0", "100"}, {true, "1", "010"},
    };
    for (const auto& step : steps)
    {
        (step.forward ? next : prev)->FireEvent("on_click");
        EXPECT_EQ(Logo(), step.logo);
        EXPECT_EQ(Shown(), step.shown);
    }
}

TEST_F(IconSwitcherTest, SettingLogoSelectsAndTheSameValueTouchesNothing)
{
    Build(3);
    switcher->OnCreated();
    switcher->state.SetProperty("logo", "2");
    EXPECT_EQ(Shown(), "001");
    // Someone else made a logo visible; the same selection leaves it so.
    switcher->logos[0]->state.visible = true;
    switcher->state.SetProperty("logo", "2");
    EXPECT_EQ(Shown(), "101");
    // A number past the last logo is kept as it is, neither clamped nor wrapped, and hides them
    // all.
    switcher->state.SetProperty("logo", "7");
    EXPECT_EQ(Shown(), "000");
    EXPECT_EQ(Logo(), "7");
}

TEST_F(IconSwitcherTest, WithoutLogosTheStepsDoNothing)
{
    Build(0);
    switcher->OnCreated();
    next->FireEvent("on_click");
    prev->FireEvent("on_click");
    // With no logos there is no count to wrap by, so the selection stays at the 0 that creation
    // gave it.
    EXPECT_EQ(Logo(), "0");
}

} // namespace
