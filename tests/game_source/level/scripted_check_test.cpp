// A scripted building's button checks on location2's lighthouse, played
// through the game: the check runs once a frame while the building is
// selected and its first result decides; one that fails disables its button
// with one log record (its error with it) while it fails, is asked again at
// each menu refresh (every 2 s) and the button follows the check once it
// answers again.

#include <gtest/gtest.h>

#include <string>

#include "tests/game_source/level/level_play_fixture.h"

namespace
{

class ScriptedCheckTest : public level_test::LevelPlay
{
protected:
    ScriptedCheckTest() : LevelPlay("pl_scripted_check_test") {}
};

TEST_F(ScriptedCheckTest,
       TheSearchButtonsCheckRunsOnceAFrameItsFirstResultDecidesAndAFailureIsLoggedOnceAndMended)
{
    ASSERT_NO_FATAL_FAILURE(PlayLocation2());
    ASSERT_NO_FATAL_FAILURE(SelectLighthouse());
    cGameObject* search = SearchButton();
    ASSERT_NE(search, nullptr);
    struct Case
    {
        const char* name;
        const char* body;
        bool enabled;
        // The least and most asks in the seconds played.
        int fewest;
        int most;
    };
    // Each case plays 5 s. The error is asked once and then at each 2 s
    // refresh; the mended check after it is found at the next refresh and
    // asked every frame from then on.
    constexpr int kFrames = 5 * game_test::kFramesPerSecond;
    const Case cases[] = {
        {"true", "return true", true, kFrames - 1, kFrames + 1},
        {"false with a reason", "return false, 'no diver yet'", false, kFrames - 1, kFrames + 1},
        {"true with a reason", "return true, 'go'", true, kFrames - 1, kFrames + 1},
        {"nothing", "", false, kFrames - 1, kFrames + 1},
        {"an error", "error('lighthouse check broken')", false, 2, 4},
        {"mended", "return true", true, kFrames - 2 * game_test::kFramesPerSecond - 1, kFrames},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        Lua(std::string("checks = 0 function can_search(b) checks = checks + 1 ") + test.body + " end");
        Frames(kFrames);
        EXPECT_EQ(search->state.enabled, test.enabled);
        EXPECT_TRUE(search->state.visible);
        const int checks = std::stoi(Eval("checks"));
        EXPECT_GE(checks, test.fewest);
        EXPECT_LE(checks, test.most);
    }
    // Asked again at each refresh, the failing check is reported once for
    // the run of failures, with the script's error.
    EXPECT_EQ(LogCount("lighthouse check broken"), 1);
    EXPECT_EQ(LogCount("the check \"can_search\" of \"special_1\" failed"), 1);
    EXPECT_EQ(
        LogCount(
            "the check \"can_search\" of \"special_1\" failed ([string \"?\"]:1: lighthouse check broken)"),
        1)
        << harness.log.Text();
    EXPECT_EQ(level->GetState(), cWindow::kWorking);
}

} // namespace
