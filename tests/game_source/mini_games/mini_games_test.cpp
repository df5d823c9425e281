// The mini-game stand-ins opened by the test script through show_ispy and
// show_game: busy while shown, the callback by name once closed, nothing
// called into a script that has gone meanwhile.

#include <gtest/gtest.h>

#include <ostream>

#include "game_source/source/mini_games/mini_games.h"
#include "tests/game_source/dialog/dialog_fixture.h"

namespace
{

using dialog_test::DialogTest;

struct GameCase
{
    const char* name;
    const char* opener;
    const char* callback;
    // Busy while the window disappears: the hidden-object game clears it
    // only once closed, the card game already on hide.
    bool busyWhileDisappearing;
    bool scriptGoneFirst;
};

void PrintTo(const GameCase& test, std::ostream* out)
{
    *out << test.name;
}

const GameCase kGames[] = {
    {"ispy", "open_ispy", "ispy_done", true, false},
    {"card_game", "open_game", "game_done", false, false},
    {"ispy_after_its_script_went", "open_ispy", "ispy_done", true, true},
    {"card_game_after_its_script_went", "open_game", "game_done", false, true},
};

class MiniGameTest : public DialogTest, public ::testing::WithParamInterface<GameCase>
{
};

TEST_P(MiniGameTest, BusyWhileShownAndCalledBackOnceClosed)
{
    const GameCase& test = GetParam();
    Call(test.opener, "beach_search");
    cMiniGameWindow* game = Find<cMiniGameWindow>("beach_search");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(dialogs->IsBusy());
    EXPECT_EQ(harness.manager->GetActiveModal(), game);
    UntilWorking(game);
    // Clicks do not end a stand-in.
    Click();
    EXPECT_EQ(game->GetState(), cWindow::kWorking);
    if (test.scriptGoneFirst)
    {
        script.Release();
        lua = nullptr;
    }
    game->Hide();
    EXPECT_EQ(game->GetState(), cWindow::kDisappearing);
    EXPECT_EQ(dialogs->IsBusy(), test.busyWhileDisappearing);
    EXPECT_EQ(Calls(test.callback), 0);
    Seconds(0.5f);
    EXPECT_FALSE(dialogs->IsBusy());
    EXPECT_EQ(Calls(test.callback), test.scriptGoneFirst ? 0 : 1);
    EXPECT_EQ(Find<cMiniGameWindow>("beach_search"), nullptr);
    EXPECT_TRUE(dialogs->GetOpenWindows().empty());
}

INSTANTIATE_TEST_SUITE_P(Games, MiniGameTest, ::testing::ValuesIn(kGames),
                         [](const ::testing::TestParamInfo<GameCase>& entry) { return entry.param.name; });

} // namespace
