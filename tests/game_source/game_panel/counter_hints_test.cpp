// The hover hints of the in-level panel's counters and of its warning
// triangle, pointed at with the mouse on location1 and location2: each says
// what its counter counts, above the panel; the triangle's only while it is
// lit, and then why.
#include <gtest/gtest.h>

#include <string>

#include "engine/source/gui/popup/hint_manager.h"
#include "engine/source/gui/popup/popup_window.h"
#include "game_source/source/game_panel/game_panel.h"
#include "tests/game_source/level/level_play_fixture.h"

namespace
{

class CounterHintsTest : public level_test::LevelPlay
{
protected:
    CounterHintsTest() : LevelPlay("pl_counter_hints_test") {}

    // The pointer taken away, then rested on the object long enough for
    // its hint; the hint shown, or null.
    const cPopupWindow* HintOf(const std::string& path)
    {
        Hover(20.0f, 20.0f);
        HoverOn("game_panel/" + path);
        Frames(12);
        const cPopupWindow* shown = Panel()->hintManager->shownPopup;
        return shown != nullptr && shown->state.visible ? shown : nullptr;
    }

    static std::string TextOf(const cPopupWindow* hint)
    {
        return game_test::TextOf(hint->childList->FindByPath("back/text"));
    }

    // The hint lies over the island, clear of the panel.
    void ExpectAbovePanel(const cPopupWindow* hint)
    {
        const cGameObject* back = hint->childList->FindChild("back");
        ASSERT_NE(back, nullptr);
        int x = 0;
        int y = 0;
        ASSERT_TRUE(ScreenPoint(back, x, y));
        EXPECT_LT(y, kPanelTopPixel);
    }
};

TEST_F(CounterHintsTest, EachCounterSaysWhatItCountsAboveThePanel)
{
    ASSERT_NO_FATAL_FAILURE(PlayLocation1());
    struct Case
    {
        const char* tab;
        const char* path;
        const char* textId;
    };
    for (const Case& test : {
             Case{"button_0", "back_0/tourist/icon", "counter_guests"},
             Case{"button_0", "back_0/tourist/tourist", "counter_guests"},
             Case{"button_0", "page_0/tourist_big_icon/tourist", "counter_guests"},
             Case{"button_0", "back_1/bag_icon/bag", "counter_bags"},
             Case{"button_1", "page_1/bag_big_icon/icon", "counter_bags"},
             Case{"button_0", "income", "counter_income"},
             Case{"button_0", "income_progress", "counter_income"},
         })
    {
        SCOPED_TRACE(test.path);
        ClickOn(Panel(), test.tab);
        const cPopupWindow* hint = HintOf(test.path);
        ASSERT_NE(hint, nullptr) << "no hint";
        EXPECT_EQ(TextOf(hint), game_test::LocalText(test.textId));
        ExpectAbovePanel(hint);
    }
}

// location2 with two huts: eight beds for its four guests, so the guests
// stop at four; the lit triangle says that Fun buildings bring more.
TEST_F(CounterHintsTest, TheWarningTriangleSaysWhyItIsLitAndNothingWhileItIsNot)
{
    ASSERT_NO_FATAL_FAILURE(PlayLocation2());
    EXPECT_EQ(HintOf("line/minus"), nullptr) << "a hint for a warning that is not lit";
    ASSERT_NE(Build(0, "hotel_button_0", 8, 3), nullptr);
    ASSERT_NE(Build(0, "hotel_button_0", 11, 3), nullptr);
    ASSERT_TRUE(FramesUntil([this] { return Panel()->status.shortage; }, 10.0f)) << "no shortage";
    const cPopupWindow* hint = HintOf("line/minus");
    ASSERT_NE(hint, nullptr) << "the lit triangle says nothing";
    const std::string words = TextOf(hint);
    EXPECT_EQ(words, game_test::LocalText("warning_beds"));
    EXPECT_NE(words.find(game_test::LocalText("tab_rating")), std::string::npos) << words;
    ExpectAbovePanel(hint);
}

} // namespace
