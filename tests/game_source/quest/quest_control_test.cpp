// A quest's hold on the game, played through it: without the control, or
// while a click check waits, the in-level panel (tabs, build buttons,
// demolition) and the island (selection, placement, demolition) take no
// clicks and the shown hint goes; release_build leaves build mode; a click
// check that could never be answered is not armed; a new game start gives
// the control back; a quest whose level-start answer fails lets the level
// start.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/source/cursor/cursor_manager.h"
#include "engine/source/gui/popup/hint_manager.h"
#include "engine/source/gui/popup/popup_window.h"
#include "engine/source/script/script_interface.h"
#include "engine/source/script/script_server.h"
#include "engine/source/windows/message_box/message_boxes.h"
#include "engine/sources/win32/streams/stream.h"
#include "game_source/source/global_panel/global_panel.h"
#include "game_source/source/quest/quest_manager.h"
#include "game_source/source/world_map/world_map.h"
#include "tests/game_source/level/level_play_fixture.h"

namespace
{

namespace fs = std::filesystem;

constexpr const char* kLocation1OnMap = "zoom_parent/zoom_parent_scale/location1";
constexpr float kNowhereX = 20.0f;
constexpr float kNowhereY = 20.0f;

class QuestControlTest : public level_test::LevelPlay
{
protected:
    QuestControlTest() : LevelPlay("pl_quest_control_test") {}

    cQuestManager* Quests() const { return cQuestManager::Instance(); }
    cBuilding* Park() const
    {
        return dynamic_cast<cBuilding*>(level->grid.BuildingAt(game_test::kRatingCell));
    }

    // Lua in a state of its own, as a quest's.
    static void QuestLua(const std::string& source)
    {
        cScriptInterface* script = cScriptServer::Instance()->CreateInterface();
        cMemoryStream stream(source.data(), static_cast<uint32_t>(source.size()));
        script->RunBuffer(stream);
        cScriptServer::DestroyInterface(script);
    }

    // The hotel's build button hovered until its hint shows.
    void HoverBuildButton()
    {
        ClickOn(Panel(), "button_0");
        Frames(2);
        HoverOn("game_panel/page_0/hotel_button_0");
        ASSERT_TRUE(FramesUntil([this] { return HintShown(); }, 2.0f)) << "no hint";
    }

    bool HintShown() const
    {
        const cPopupWindow* popup = Panel()->hintManager->shownPopup;
        return popup != nullptr && popup->state.visible;
    }

    // The first object of the park that is drawn: what a player clicks.
    cGameObject* DrawnPartOfPark() const { return FirstDrawn(Park()); }

    static cGameObject* FirstDrawn(cGameObject* object)
    {
        if (object == nullptr || object->graphicNode != nullptr)
        {
            return object;
        }
        for (cGameObject* child : object->GetChildren())
        {
            if (cGameObject* found = FirstDrawn(child))
            {
                return found;
            }
        }
        return nullptr;
    }

    // What a held panel and island refuse: a tab, a build button, the
    // demolition button and, unless the park answers a check, its selection.
    void ExpectNothingTakesAClick(bool clickPark)
    {
        ClickOn(Panel(), "button_2");
        EXPECT_EQ(Panel()->currentPage, 0);
        ClickOn(Panel(), "page_0/hotel_button_0");
        EXPECT_EQ(Panel()->construction.mode, cConstructionController::kModeNone);
        ClickOn(Panel(), "remove");
        EXPECT_EQ(Panel()->construction.mode, cConstructionController::kModeNone);
        if (!clickPark)
        {
            return;
        }
        ClickOn(Park());
        Frames(5);
        EXPECT_EQ(cBuilding::Selected(), nullptr);
        EXPECT_NE(Panel()->currentPage, 6);
    }
};

TEST_F(QuestControlTest, WithoutControlThePanelAndTheIslandTakeNoClicksAndTheHintGoes)
{
    ASSERT_NO_FATAL_FAILURE(PlayLocation1());
    ASSERT_NO_FATAL_FAILURE(HoverBuildButton());
    Lua("allow_control(false)");
    EXPECT_FALSE(HintShown());
    Hover(kNowhereX, kNowhereY);
    ASSERT_NO_FATAL_FAILURE(ExpectNothingTakesAClick(true));

    // Build mode taken before: a click on a free cell places nothing.
    Lua("allow_control(true)");
    ClickOn(Panel(), "button_0");
    Frames(2);
    ClickOn(Panel(), "page_0/hotel_button_0");
    ASSERT_EQ(Panel()->construction.mode, cConstructionController::kModeBuild);
    Lua("allow_control(false)");
    Hover(CellX(6), CellY(6));
    Click(CellX(6), CellY(6));
    EXPECT_EQ(level->grid.BuildingAt(level->grid.CellIndex(5, 5)), nullptr);
    // Demolish mode taken before: a click on the park demolishes nothing.
    Lua("allow_control(true)");
    ClickOn(Panel(), "remove");
    ASSERT_EQ(Panel()->construction.mode, cConstructionController::kModeDemolish);
    Lua("allow_control(false)");
    ClickOn(Park());
    Frames(5);
    EXPECT_NE(Park(), nullptr);
    EXPECT_FALSE(Park()->demolishing);

    // The control back: the same clicks work.
    Lua("release_build() allow_control(true)");
    ClickOn(Panel(), "button_2");
    EXPECT_EQ(Panel()->currentPage, 2);
}

TEST_F(QuestControlTest, ReleaseBuildLeavesBuildModeWithItsGhost)
{
    ASSERT_NO_FATAL_FAILURE(PlayLocation1());
    ClickOn(Panel(), "button_0");
    Frames(2);
    ClickOn(Panel(), "page_0/hotel_button_0");
    Hover(CellX(6), CellY(6));
    const cGameObject* ghost = Panel()->construction.ghost;
    ASSERT_NE(ghost, nullptr);
    ASSERT_TRUE(ghost->state.visible);
    Lua("release_build()");
    EXPECT_EQ(Panel()->construction.mode, cConstructionController::kModeNone);
    EXPECT_EQ(Panel()->construction.ghost, nullptr);
    EXPECT_FALSE(ghost->state.visible);
    EXPECT_EQ(cCursorManager::Instance()->currentName, "cursor");
    // A click on the cell now builds nothing.
    Click(CellX(6), CellY(6));
    EXPECT_EQ(level->grid.BuildingAt(level->grid.CellIndex(5, 5)), nullptr);
}

TEST_F(QuestControlTest, AnArmedClickCheckHoldsThePanelAndTheIslandUntilItsObjectIsClicked)
{
    ASSERT_NO_FATAL_FAILURE(PlayLocation1());
    cGameObject* drawn = DrawnPartOfPark();
    ASSERT_NE(drawn, nullptr);
    drawn->state.SetProperty("marker", "park");
    ASSERT_NO_FATAL_FAILURE(HoverBuildButton());
    Lua("function on_park() set_loc_var('park', '1') end check_click('park', 'on_park')");
    ASSERT_TRUE(Quests()->IsControlBlocked());
    EXPECT_FALSE(HintShown());
    Hover(kNowhereX, kNowhereY);
    ASSERT_NO_FATAL_FAILURE(ExpectNothingTakesAClick(false));
    EXPECT_EQ(Var("park"), "");
    ClickOn(Park());
    Frames(2);
    EXPECT_EQ(Var("park"), "1") << "the park's click answers the check";
    EXPECT_FALSE(Quests()->IsControlBlocked());
    ClickOn(Panel(), "button_2");
    EXPECT_EQ(Panel()->currentPage, 2);
}

TEST_F(QuestControlTest, TheClickThatAnswersACheckReachesNoMoreOfTheIslandAndAQuickOneCounts)
{
    ASSERT_NO_FATAL_FAILURE(PlayLocation1());
    cBuilding* hotel = Build(0, "hotel_button_0", 6, 6);
    ASSERT_NE(hotel, nullptr);
    cGameObject* drawn = FirstDrawn(hotel);
    ASSERT_NE(drawn, nullptr);
    drawn->state.SetProperty("marker", "hotel");
    int hotelX = 0;
    int hotelY = 0;
    ASSERT_TRUE(ScreenPoint(drawn, hotelX, hotelY));
    // In demolish mode a click that reached the island would ask to
    // demolish the hotel, and the mode would end. Slow: the cursor rests on
    // the hotel before the press. Quick: it reaches the hotel in the frame
    // of the press.
    ClickOn(Panel(), "remove");
    ASSERT_EQ(Panel()->construction.mode, cConstructionController::kModeDemolish);
    for (const bool quick : {false, true})
    {
        SCOPED_TRACE(quick ? "quick" : "slow");
        Hover(kNowhereX, kNowhereY);
        Lua("set_loc_var('hotel', '') function on_hotel() set_loc_var('hotel', '1') end "
            "check_click('hotel', 'on_hotel')");
        ASSERT_TRUE(Quests()->IsControlBlocked());
        harness.MoveMouse(hotelX, hotelY);
        if (!quick)
        {
            Frame();
        }
        harness.MouseDown();
        Frame();
        EXPECT_EQ(Var("hotel"), "1") << "the click on the hotel answers the check";
        harness.MouseUp();
        Frames(5);
        EXPECT_FALSE(Quests()->IsControlBlocked());
        EXPECT_EQ(Panel()->construction.mode, cConstructionController::kModeDemolish)
            << "the answer also asked to demolish the hotel";
    }
    // The next click is the island's again.
    ClickOn(drawn);
    EXPECT_EQ(Panel()->construction.mode, cConstructionController::kModeNone);
}

TEST_F(QuestControlTest, AClickCheckThatCouldNeverBeAnsweredIsNotArmed)
{
    ASSERT_NO_FATAL_FAILURE(PlayLocation1());
    // The holder of a rescue tourist draws nothing itself.
    cGameObject* holder = level->rescueTourists[0]->GetParent();
    ASSERT_EQ(holder->graphicNode, nullptr);
    holder->state.SetProperty("marker", "holder");
    struct Case
    {
        const char* marker;
        const char* logged;
    };
    for (const Case& test : {Case{"", "Check object [''] not found"},
                             Case{"holder", "Check object ['holder'] hasn't model object"}})
    {
        SCOPED_TRACE(test.marker);
        Lua(std::string("check_click('") + test.marker + "', 'on_nothing')");
        EXPECT_FALSE(Quests()->IsControlBlocked());
        EXPECT_EQ(LogCount(test.logged), 1);
        ClickOn(Panel(), "button_2");
        EXPECT_EQ(Panel()->currentPage, 2);
        ClickOn(Panel(), "button_0");
    }
}

TEST_F(QuestControlTest, AGameStartGivesTheControlBackThatAQuestOfTheGameBeforeKept)
{
    ASSERT_TRUE(NewPlayerOnMap());
    cGlobalPanel* globals = GlobalPanel();
    ASSERT_TRUE(UntilWorking(globals));
    ClickOn(globals, "menu");
    ASSERT_TRUE(game->InMainMenu());
    // A quest of the game left took the control and armed a check.
    QuestLua("allow_control(false)");
    ASSERT_TRUE(Quests()->IsControlBlocked());

    ASSERT_NO_FATAL_FAILURE(EnterMap());
    EXPECT_FALSE(Quests()->IsControlBlocked());
    ClickOn(WorldMap(), kLocation1OnMap);
    EXPECT_TRUE(Until([this] { return game->currentLevel != nullptr; }, 5.0f)) << "the map took no click";
}

TEST_F(QuestControlTest, APlayerCreatedAfterAnothersQuestTookTheControlCanClickTheMap)
{
    ASSERT_NO_FATAL_FAILURE(PlayLocation1());
    // Ann's level takes the control while she is in the options, and she
    // leaves for the main menu from there.
    ASSERT_NO_FATAL_FAILURE(OpenOptions());
    Lua("allow_control(false)");
    ASSERT_TRUE(Quests()->IsControlBlocked());
    ClickOn(Panel()->inGameOptions, "window_options/to_main_menu");
    ASSERT_TRUE(UntilWorking(yesNoMessageBox));
    ClickOn(yesNoMessageBox, "window_profile_small/yes");
    ASSERT_TRUE(game->InMainMenu());

    // Bob is new: the players window, his name, then the game.
    ASSERT_NO_FATAL_FAILURE(CreateAnotherPlayer("Bob"));
    ASSERT_NO_FATAL_FAILURE(EnterMap());
    EXPECT_FALSE(Quests()->IsControlBlocked());
    cGlobalPanel* globals = GlobalPanel();
    ASSERT_TRUE(UntilWorking(globals));
    ClickOn(WorldMap(), kLocation1OnMap);
    EXPECT_TRUE(Until([this] { return game->currentLevel != nullptr; }, 5.0f)) << "Bob's map took no click";
}

TEST_F(QuestControlTest, AQuestWhoseLevelStartAnswerFailsIsLoggedAndTheLevelStarts)
{
    std::ofstream(fs::path(data) / "scripts" / "main.lua")
        << "function main() quest_add(\"quest_broken\") end\n";
    std::ofstream(fs::path(data) / "scripts" / "quest_broken.lua")
        << "function on_level_start(level) error('no start for ' .. level) end\n";
    BuildGame(true);
    ASSERT_TRUE(UntilLoaded());
    CreatePlayer();
    ASSERT_NO_FATAL_FAILURE(EnterMap());
    ASSERT_TRUE(Until([this] { return Quests()->IsLoaded("quest_broken"); }, 2.0f));
    ClickOn(WorldMap(), kLocation1OnMap);
    EXPECT_TRUE(Until([this] { return game->currentLevel != nullptr; }, 5.0f)) << "the level never started";
    EXPECT_EQ(LogCount("no start for location1"), 1);
}

} // namespace

namespace
{

// A level gives back only what its own script took: the control a quest
// took stays taken over the level's restart.
TEST_F(QuestControlTest, TheControlAQuestTookStaysOverALevelRestart)
{
    ASSERT_NO_FATAL_FAILURE(PlayLocation1());
    ASSERT_NO_FATAL_FAILURE(OpenOptions());
    QuestLua("allow_control(false)");
    ClickOn(Panel()->inGameOptions, "window_options/restart");
    EXPECT_TRUE(Quests()->IsControlBlocked());
    QuestLua("allow_control(true)");
    EXPECT_FALSE(Quests()->IsControlBlocked());
}

} // namespace
