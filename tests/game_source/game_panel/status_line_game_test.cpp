// The status panel's income cycle and medal line on location1 in the
// running game: a restart starts the cycle the scene animates from its
// beginning, the line's shortage marks are clear at a level's start when
// nothing is short, and a restart clears the warning of the buildings it
// takes away.
#include <gtest/gtest.h>

#include <string>

#include "engine/source/script/script_interface.h"
#include "engine/sources/win32/streams/stream.h"
#include "game_source/source/game_panel/game_panel.h"
#include "game_source/source/level/level.h"
#include "tests/game_source/level/level_play_fixture.h"

namespace
{

using game_test::kFramesPerSecond;

// The scene's "income" clip.
constexpr float kAnimatedCycleSeconds = 5.0f;

class StatusLineGameTest : public level_test::LevelPlay
{
protected:
    StatusLineGameTest() : LevelPlay("pl_status_line_game_test") {}

    // location1 working, its goals closed, its opening over, its clock
    // running.
    void PlayLocation1()
    {
        ASSERT_NO_FATAL_FAILURE(LevelPlay::PlayLocation1());
        panel = Panel();
    }

    // The level's script lets the clock run, as its first goal does.
    void Unfreeze() { Lua("setFreeze(false)"); }

    // Frames until the next payment, counted.
    int FramesToPayment()
    {
        ForgetSounds();
        int frames = 0;
        while (!Heard("turn_complete") &&
               frames < 3 * static_cast<int>(kAnimatedCycleSeconds) * kFramesPerSecond)
        {
            Frame();
            ++frames;
        }
        return frames;
    }

    cGamePanel* panel = nullptr;
};

TEST_F(StatusLineGameTest, ARestartStartsTheAnimatedIncomeCycleFromItsBeginning)
{
    ASSERT_NO_FATAL_FAILURE(PlayLocation1());
    ASSERT_LT(FramesToPayment(), 2 * static_cast<int>(kAnimatedCycleSeconds) * kFramesPerSecond)
        << "no payment";
    // Three seconds into the next cycle, the level restarted.
    Frames(3 * kFramesPerSecond);
    ClickOn(panel, "menu");
    ASSERT_TRUE(UntilWorking(panel->inGameOptions));
    ClickOn(panel->inGameOptions, "window_options/restart");
    ASSERT_NO_FATAL_FAILURE(CloseGoals());
    ASSERT_TRUE(
        Until([this] { return game->currentLevel != nullptr && game->currentLevel->started; }, 10.0f));
    level = game->currentLevel;
    Unfreeze();
    // A whole cycle to the first payment, not what was left of the old one.
    EXPECT_GE(FramesToPayment(), static_cast<int>((kAnimatedCycleSeconds - 0.2f) * kFramesPerSecond));
}

TEST_F(StatusLineGameTest, TheShortageMarksAreClearAtTheStartOfALevelWithoutAShortage)
{
    ASSERT_NO_FATAL_FAILURE(PlayLocation1());
    Frames(30);
    ASSERT_FALSE(panel->status.shortage);
    for (const cGameObject* mark : {panel->status.plusIndicator, panel->status.minusIndicator})
    {
        ASSERT_NE(mark, nullptr);
        SCOPED_TRACE(mark->GetName());
        EXPECT_TRUE(!mark->state.effectivelyVisible || mark->transform.effectiveColor.alpha == 0.0f)
            << "alpha " << mark->transform.effectiveColor.alpha;
    }
}

// Two huts give location2's four guests more beds than they fill: the
// warning lights. A restart takes the huts away, and the warning with them
// at once, although the level waits for the player's first action; two
// huts built again light it again.
TEST_F(StatusLineGameTest, TheShortageWarningGoesWithTheBuildingsOfARestart)
{
    ASSERT_NO_FATAL_FAILURE(PlayLocation2());
    panel = Panel();
    const cGameObject* mark = panel->status.minusIndicator;
    ASSERT_NE(mark, nullptr);
    const auto lit = [mark]
    { return mark->state.effectivelyVisible && mark->transform.effectiveColor.alpha == 1.0f; };
    const auto huts = [this, &lit]
    {
        ASSERT_NE(Build(0, "hotel_button_0", 8, 3), nullptr);
        ASSERT_NE(Build(0, "hotel_button_0", 11, 3), nullptr);
        ASSERT_TRUE(FramesUntil(lit, 10.0f)) << "the warning never lit";
    };
    ASSERT_NO_FATAL_FAILURE(huts());

    ClickOn(panel, "menu");
    ASSERT_TRUE(UntilWorking(panel->inGameOptions));
    ClickOn(panel->inGameOptions, "window_options/restart");
    ASSERT_NO_FATAL_FAILURE(CloseGoals());
    ASSERT_TRUE(FramesUntil([this] { return level->started; }, 10.0f));
    Frames(30);
    ASSERT_TRUE(panel->frozen);
    EXPECT_FALSE(panel->status.shortage);
    EXPECT_TRUE(!mark->state.effectivelyVisible || mark->transform.effectiveColor.alpha == 0.0f)
        << "alpha " << mark->transform.effectiveColor.alpha;

    Unfreeze();
    ASSERT_NO_FATAL_FAILURE(huts());
}

} // namespace
