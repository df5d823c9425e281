// A scripted building's button checks on location2's lighthouse, played
// through the game: the check runs once a frame while the building is
// selected, its first result decides, and one that fails leaves its button
// disabled with one log record.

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

TEST_F(ScriptedCheckTest, TheSearchButtonsCheckRunsOnceAFrameItsFirstResultDecidesAndAFailureIsLoggedOnce)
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
        // Asked once a frame, or only once (the failure).
        bool askedOnce;
    };
    // A failed check is not asked again: the failing case comes last.
    const Case cases[] = {
        {"true", "return true", true, false},
        {"false with a reason", "return false, 'no diver yet'", false, false},
        {"true with a reason", "return true, 'go'", true, false},
        {"nothing", "", false, false},
        {"an error", "error('lighthouse check broken')", false, true},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        Lua(std::string("checks = 0 function can_search(b) checks = checks + 1 ") + test.body + " end");
        Frames(game_test::kFramesPerSecond);
        EXPECT_EQ(search->state.enabled, test.enabled);
        EXPECT_TRUE(search->state.visible);
        const int checks = std::stoi(Eval("checks"));
        if (test.askedOnce)
        {
            EXPECT_EQ(checks, 1);
        }
        else
        {
            EXPECT_GE(checks, game_test::kFramesPerSecond - 1);
            EXPECT_LE(checks, game_test::kFramesPerSecond + 1);
        }
    }
    EXPECT_EQ(LogCount("lighthouse check broken"), 1);
    EXPECT_EQ(level->GetState(), cWindow::kWorking);
}

} // namespace
