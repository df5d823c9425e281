// The game as a player meets it, written as the player's steps through the
// game fixture: only clicks, keys and frames, the objects found by path and
// aimed at where they are seen.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/source/gui/controls/button/button.h"
#include "engine/source/windows/main_menu/game_main_menu.h"
#include "engine/source/windows/options_menu/options_menu.h"
#include "game_source/source/main_menu_window/main_menu_window.h"
#include "tests/game_source/support/game_fixture.h"

namespace
{

class PlayerSteps : public game_test::GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        BuildGame(true);
        ASSERT_TRUE(UntilLoaded()) << "the loader never ended";
    }

    cOptionsMenu* Options() const { return dynamic_cast<cGameMainMenu*>(MainMenuWindow())->GetOptionsMenu(); }
};

TEST_F(PlayerSteps, ANewPlayerGoesFromTheMapBackToTheMenuAndOpensTheOptionsWithALeftClickOnly)
{
    CreatePlayer("Ann");
    EnterMap();
    ClickOn("global_panel/menu");
    ASSERT_TRUE(UntilWorking(MainMenuWindow()));
    ForgetSounds();

    const std::string options = "Main Menu/main_menu_back/options";
    HoverOn(options);
    EXPECT_TRUE(dynamic_cast<cModelButton*>(Find(options))->hover);
    RightClickOn(options);
    EXPECT_TRUE(Sounds().empty()) << "a right click pressed the button";
    ClickOn(options);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"button_click"});
    EXPECT_TRUE(UntilWorking(Options()));
}

} // namespace
