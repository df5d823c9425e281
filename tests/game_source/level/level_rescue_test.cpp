// The drowning tourists and the helicopter rescue, and the events that
// disturb a level, on location1 through the game: its timed drowning at
// 50 s with and without the player's click, the helicopter's flight, the
// reward and the way back, and the periodic sale of the building the
// player does not own.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/source/scene_objects/text_object.h"
#include "engine/source/windows/message_box/message_boxes.h"
#include "engine/source/windows/options_menu/options_menu.h"
#include "game_source/source/building/building.h"
#include "game_source/source/building/hotel.h"
#include "game_source/source/game_panel/in_game_options.h"
#include "game_source/source/script_api/game_script_api.h"
#include "tests/game_source/level/level_play_fixture.h"

namespace
{

class LevelRescueTest : public level_test::LevelPlay
{
protected:
    LevelRescueTest() : LevelPlay("pl_level_rescue_test") {}

    // The timed drowning at 50 s comes at the next frame.
    void DrownByTheTimedEvent()
    {
        Lua("function OnTouristDrow(t) set_loc_var('drowned', tostring(t)) end");
        Lua("play_time(49.99)");
        ASSERT_TRUE(FramesUntil([this]() -> bool { return level->rescueTourists[0]->state.visible; }, 1.0f));
    }

    cGameObject* Swimmer() const { return level->rescueTourists[level->rescueIndex]; }

    Vector3 HelicopterAt() const { return GetTranslationOf(level->helicopter->transform.world); }
};

TEST_F(LevelRescueTest, TheTimedDrowningPutsASwimmerOnAWaterCellAndWithoutAClickItSinksUnpaid)
{
    ASSERT_NO_FATAL_FAILURE(PlayLocation1());
    ASSERT_NO_FATAL_FAILURE(DrownByTheTimedEvent());
    EXPECT_TRUE(Heard("drown_tourist"));
    EXPECT_EQ(Var("drowned"), std::to_string(ScriptHandleOf(Swimmer())));
    // Water rows 10 and 11, away from the two columns at either edge.
    const CellRect& cell = level->drownRect;
    EXPECT_GE(cell.firstRow, 10);
    EXPECT_LE(cell.firstRow, 11);
    EXPECT_GE(cell.firstColumn, 2);
    EXPECT_LE(cell.firstColumn, 21);
    EXPECT_EQ(
        level->grid.cells[static_cast<size_t>(level->grid.CellIndex(cell.firstColumn, cell.firstRow))].water,
        1);
    const Vector3 centre = level->grid.CellCenter(cell.firstColumn, cell.firstRow);
    const Vector3 at = GetTranslationOf(Swimmer()->transform.world);
    EXPECT_FLOAT_EQ(at.x, centre.x);
    EXPECT_FLOAT_EQ(at.y, centre.y);
    EXPECT_TRUE(Swimmer()->childList->FindChild("tourist")->state.visible);
    EXPECT_FALSE(Swimmer()->childList->FindChild("rescue")->state.visible);
    // Where the player sees it: on the screen, above the in-level panel.
    int x = 0;
    int y = 0;
    ASSERT_TRUE(ScreenPoint(Swimmer()->childList->FindByPath("tourist/click_area"), x, y));
    EXPECT_LT(y, kPanelTopPixel);

    // A second drowning while this one runs changes nothing.
    const CellRect first = level->drownRect;
    level->OnTouristDrown();
    EXPECT_EQ(level->drownRect.firstColumn, first.firstColumn);

    // Eight seconds of struggle, then the sinking; then lost, nothing paid.
    const int32_t money = CurrentGameProfile->money;
    Frames(7 * 60);
    EXPECT_FALSE(level->sinking);
    ASSERT_TRUE(FramesUntil([this] { return level->sinking; }, 2.0f));
    ASSERT_TRUE(FramesUntil([this] { return !Swimmer()->state.visible; }, 3.0f));
    EXPECT_EQ(level->rescueState, 0);
    EXPECT_FALSE(level->helicopter->state.visible);
    EXPECT_EQ(CurrentGameProfile->money, money);
}

TEST_F(LevelRescueTest, AClickCallsTheHelicopterWhichFliesAt400AndPaysTheRewardThenLeaves)
{
    ASSERT_NO_FATAL_FAILURE(PlayLocation1());
    ASSERT_NO_FATAL_FAILURE(DrownByTheTimedEvent());
    ForgetSounds();
    ClickOn(Swimmer(), "tourist/click_area");
    ASSERT_EQ(level->rescueState, 1);
    EXPECT_TRUE(Heard("helicopter"));
    EXPECT_TRUE(Heard("save_tourist"));
    EXPECT_TRUE(level->helicopter->state.visible);
    EXPECT_TRUE(Swimmer()->childList->FindChild("rescue")->state.visible);
    EXPECT_FALSE(Swimmer()->childList->FindChild("tourist")->state.visible);

    // 400 units a second of effective time towards the swimmer.
    const Vector3 before = HelicopterAt();
    Frames(30);
    const Vector3 after = HelicopterAt();
    EXPECT_NEAR(std::hypot(after.x - before.x, after.y - before.y), 200.0f, 8.0f);
    // Paused by the script, it hangs where it is.
    Lua("stop_level(true)");
    const Vector3 held = HelicopterAt();
    Frames(30);
    EXPECT_FLOAT_EQ(HelicopterAt().x, held.x);
    EXPECT_FLOAT_EQ(HelicopterAt().y, held.y);
    Lua("stop_level(false)");

    // Over the swimmer: the reward shows, then the lift pays it.
    const int32_t money = CurrentGameProfile->money;
    ASSERT_TRUE(FramesUntil([this] { return level->rescueState == 2; }, 5.0f));
    const auto* text =
        dynamic_cast<const cText*>(level->incomeTourist->childList->FindByPath("income/money"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetStoredText(), u"+1500");
    EXPECT_TRUE(level->incomeTourist->state.visible);
    ASSERT_TRUE(FramesUntil([this] { return level->rescueState == 3; }, 3.0f));
    EXPECT_EQ(CurrentGameProfile->money, money + 1500);
    EXPECT_FALSE(Swimmer()->state.visible);

    // It climbs, flies off to the left and is gone once off the screen.
    ASSERT_TRUE(FramesUntil([this] { return level->rescueState == 0; }, 8.0f));
    EXPECT_FALSE(level->helicopter->state.visible);
    EXPECT_LT(HelicopterAt().x, 0.0f);
    EXPECT_EQ(CurrentGameProfile->money, money + 1500);
}

TEST_F(LevelRescueTest, TheLevelsOwnTestDrownsOnlyWithTouristsAndOneSwimmerAtATime)
{
    ASSERT_NO_FATAL_FAILURE(PlayLocation1());
    // The random events' gate open, a certain drowning every second.
    Lua("start_random_at(1); allow_drow(false)");
    level->drownProbability = 100.0f;
    level->drownCheck = 1.0f;
    Panel()->status.tourists = 0;
    Frames(150);
    EXPECT_FALSE(Swimmer()->state.visible) << "no tourist, nobody falls in";
    Panel()->status.tourists = 3;
    ForgetSounds();
    ASSERT_TRUE(FramesUntil([this]() -> bool { return Swimmer()->state.visible; }, 2.0f));
    // Silent, but as ready to be saved as the event's swimmer.
    EXPECT_FALSE(Heard("drown_tourist"));
    EXPECT_TRUE(Swimmer()->childList->FindChild("tourist")->state.visible);
    const CellRect first = level->drownRect;
    Frames(150);
    EXPECT_TRUE(Swimmer()->state.visible);
    EXPECT_EQ(level->drownRect.firstColumn, first.firstColumn);
    EXPECT_EQ(level->drownRect.firstRow, first.firstRow);
}

TEST_F(LevelRescueTest, ThePeriodicSaleOffersTheBuildingThePlayerDoesNotOwnForTwentySeconds)
{
    ASSERT_NO_FATAL_FAILURE(PlayLocation1());
    cLevelEvent* sale = level->periodicEvents[3].get();
    ASSERT_EQ(sale->typeName, "sale_by_type");
    auto* offered = dynamic_cast<cBuilding*>(level->grid.BuildingAt(114));
    ASSERT_NE(offered, nullptr);
    ASSERT_FALSE(offered->owned);
    ASSERT_NE(offered->saleSign, nullptr);
    EXPECT_FALSE(offered->saleSign->state.visible);
    // Before the gate opens the period does not run.
    Frames(120);
    EXPECT_FLOAT_EQ(sale->elapsed, 0.0f);
    Lua("start_random_at(1)");
    Lua("play_time(2)");
    sale->elapsed = 39.9f;
    Frames(12);
    EXPECT_LT(sale->elapsed, 1.0f);
    EXPECT_TRUE(offered->saleSign->state.visible);
    EXPECT_NEAR(offered->saleTime, 20.0f, 0.3f);
    // An offer showing is not offered again.
    EXPECT_FALSE(sale->Check("income_button_0"));
}

TEST_F(LevelRescueTest, ABreakdownWaitsForTheGateAndForTwoBuildingsInService)
{
    ASSERT_NO_FATAL_FAILURE(PlayLocation1());
    cLevelEvent* breakdown = level->periodicEvents[2].get();
    ASSERT_EQ(breakdown->typeName, "breakdown");
    // A tenth of a second before the period (the island's repair check) ends.
    const float justBefore = breakdown->time - 0.1f;
    auto* first = dynamic_cast<cHotel*>(
        PlaceBuildingAt(level->grid, level->grid.CellIndex(4, 4), "hotel_button_0", true));
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->owned);
    // Before start_random_at's time and with medals to win, the gate is shut.
    breakdown->elapsed = justBefore;
    Frames(30);
    EXPECT_FLOAT_EQ(breakdown->elapsed, justBefore);
    EXPECT_FALSE(first->IsBroken());

    // Open, but one building in service never breaks.
    Lua("start_random_at(1); play_time(2)");
    Frames(30);
    EXPECT_FALSE(first->IsBroken());
    EXPECT_LT(breakdown->elapsed, 1.0f);
    EXPECT_TRUE(first->IsBreakdownDue());

    // With a second one in service, one of the due ones breaks.
    auto* second = dynamic_cast<cHotel*>(
        PlaceBuildingAt(level->grid, level->grid.CellIndex(8, 4), "hotel_button_0", true));
    ASSERT_NE(second, nullptr);
    second->breakdownCountdown = -1.0f;
    ForgetSounds();
    breakdown->elapsed = justBefore;
    Frames(12);
    EXPECT_NE(first->IsBroken(), second->IsBroken());
    EXPECT_TRUE(Heard("breakdown"));
    // break_building breaks the other through its handle.
    cHotel* other = first->IsBroken() ? second : first;
    Lua("break_building(" + std::to_string(ScriptHandleOf(other)) + ")");
    EXPECT_TRUE(other->IsBroken());
}

// The pause menu opened while the reward floats over the water: the
// menu, its Yes/No question and its options window each stand in front of
// the reward and the helicopter, which the depth test would draw over them.
TEST_F(LevelRescueTest, ThePauseMenuAndTheWindowsItOpensStandInFrontOfTheRescue)
{
    ASSERT_NO_FATAL_FAILURE(PlayLocation1());
    ASSERT_NO_FATAL_FAILURE(DrownByTheTimedEvent());
    ClickOn(Swimmer(), "tourist/click_area");
    ASSERT_TRUE(FramesUntil([this] { return level->rescueState == 2; }, 5.0f));
    ASSERT_TRUE(level->incomeTourist->state.visible);
    ASSERT_NO_FATAL_FAILURE(OpenOptions());
    cInGameOptions* options = Panel()->inGameOptions;
    ASSERT_NE(options->optionsMenu, nullptr);

    const auto expectBehind = [this](const cGameObject* panelPart)
    {
        ASSERT_NE(panelPart, nullptr);
        const float front = panelPart->transform.GetDepth();
        std::vector<const cGameObject*> open{level->incomeTourist, level->helicopter};
        while (!open.empty())
        {
            const cGameObject* object = open.back();
            open.pop_back();
            EXPECT_GT(object->transform.GetDepth(), front) << object->GetPath();
            open.insert(open.end(), object->GetChildren().begin(), object->GetChildren().end());
        }
    };
    {
        SCOPED_TRACE("the pause menu");
        expectBehind(options->childList->FindChild("window_options"));
    }
    ClickOn(options, "window_options/map");
    ASSERT_TRUE(UntilWorking(yesNoMessageBox));
    {
        SCOPED_TRACE("its question");
        expectBehind(yesNoMessageBox->childList->FindChild("window_profile_small"));
        EXPECT_LT(yesNoMessageBox->childList->FindChild("window_profile_small")->transform.GetDepth(),
                  options->childList->FindChild("window_options")->transform.GetDepth());
    }
    ClickOn(yesNoMessageBox, "window_profile_small/no");
    ASSERT_TRUE(Until([] { return !yesNoMessageBox->state.visible; }, 2.0f));
    ClickOn(options, "window_options/options");
    ASSERT_TRUE(UntilWorking(options->optionsMenu));
    {
        SCOPED_TRACE("its options window");
        expectBehind(options->optionsMenu->childList->FindChild("window_options"));
    }
}

} // namespace
