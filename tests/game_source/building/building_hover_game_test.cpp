// What the player sees when the pointer rests on location1's buildings and
// build buttons in the running game: a hotel's own popup stays away while
// its construction runs and comes once it is built, above the hotel's
// cells, above the panel and on the screen; the build buttons' popups keep
// off the panel's tabs; and the results window, when the level ends, is in front of the popup and of the
// rescue helicopter.
#include <gtest/gtest.h>

#include <string>

#include "engine/source/gui/popup/hint_manager.h"
#include "engine/source/script/script_interface.h"
#include "engine/sources/win32/streams/stream.h"
#include "game_source/source/building/building_popups.h"
#include "game_source/source/building/hotel.h"
#include "game_source/source/game_panel/game_panel.h"
#include "game_source/source/level/level.h"
#include "game_source/source/results/results_window.h"
#include "tests/game_source/level/level_play_fixture.h"

namespace
{

class BuildingHoverGameTest : public level_test::LevelPlay
{
protected:
    BuildingHoverGameTest() : LevelPlay("pl_building_hover_game_test") {}

    void PlayLocation1()
    {
        ASSERT_NO_FATAL_FAILURE(LevelPlay::PlayLocation1());
        panel = Panel();
    }

    // The hut's build button, then a click on the cell.
    cHotel* BuildHut(int32_t column, int32_t row)
    {
        ClickOn(panel, "button_0");
        ClickOn(panel, "page_0/hotel_button_0");
        const Vector3 at = level->grid.CellCenter(column, row);
        Hover(at.x, at.y);
        Click(at.x, at.y);
        return dynamic_cast<cHotel*>(level->grid.BuildingAt(level->grid.CellIndex(column, row)));
    }

    // The pointer on the middle of the object's cells.
    void HoverOnObject(const cGameObject* object)
    {
        int x = 0;
        int y = 0;
        ASSERT_TRUE(ScreenPoint(object, x, y));
        Hover(static_cast<float>(x), static_cast<float>(GameHarness::kScreenHeight - y));
    }

    // The popup's box on the GUI screen, as placed.
    static BoundingBox ScreenBox(const cPopupWindow* popup)
    {
        const Vector3 at = GetTranslationOf(popup->transform.world);
        return BoundingBox(at + popup->popupBox.min, at + popup->popupBox.max);
    }

    cGamePanel* panel = nullptr;
};

TEST_F(BuildingHoverGameTest, AHutsPopupStaysAwayWhileItIsBuiltThenShowsAboveItsCellsAndThePanel)
{
    ASSERT_NO_FATAL_FAILURE(PlayLocation1());
    // On the lowest land rows above the road.
    cHotel* hut = BuildHut(3, 7);
    ASSERT_NE(hut, nullptr);
    ASSERT_EQ(hut->buildState, kBuildingUnderConstruction);
    HoverOnObject(hut);
    Frames(2 * game_test::kFramesPerSecond);
    ASSERT_EQ(hut->buildState, kBuildingUnderConstruction) << "built too soon to tell";
    EXPECT_FALSE(hut->popup->state.visible) << "the popup shows while the hut is built";

    // Built, the pointer still on it: the popup comes after its delay.
    ASSERT_TRUE(Until([hut] { return hut->buildState == kBuildingWorking; }, 30.0f));
    ASSERT_TRUE(Until([hut]() -> bool { return hut->popup->state.visible; }, 3.0f)) << "no popup once built";
    Frames(30);
    const BoundingBox popup = ScreenBox(hut->popup);
    const float hutTop = GetTranslationOf(hut->transform.world).y + hut->box.max.y;
    EXPECT_GE(popup.min.y, hutTop - 0.5f) << "the popup covers the hut";
    EXPECT_GE(popup.min.y, panel->GetPanelBounds().max.y - 0.5f) << "the popup covers the panel";
    EXPECT_LE(popup.max.y, 768.0f);
    EXPECT_GE(popup.min.x, 0.0f);
    EXPECT_LE(popup.max.x, 1024.0f);
}

TEST_F(BuildingHoverGameTest, TheBuildButtonsPopupsKeepOffThePanelsTabsAndOnTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(PlayLocation1());
    const float tabsTop = panel->GetPanelBounds().max.y;
    const cGameObject* tab = panel->childList->FindChild("button_0");
    ASSERT_NE(tab, nullptr);
    // The panel's top lies over its tabs.
    EXPECT_GE(tabsTop, GetTranslationOf(tab->transform.world).y + tab->transform.localBounds.max.y - 0.5f);
    const struct
    {
        const char* tab;
        const char* button;
    } buttons[] = {{"button_0", "page_0/hotel_button_0"}, {"button_3", "page_3/help_button_0"}};
    for (const auto& b : buttons)
    {
        SCOPED_TRACE(b.button);
        Hover(20.0f, 740.0f);
        Frames(30);
        ClickOn(panel, b.tab);
        cGameObject* button = panel->childList->FindByPath(b.button);
        ASSERT_NE(button, nullptr);
        HoverOn(std::string("game_panel/") + b.button);
        Frames(10);
        cPopupWindow* shown = panel->hintManager->shownPopup;
        ASSERT_NE(shown, nullptr) << "no popup";
        ASSERT_TRUE(shown->state.visible);
        const BoundingBox box = ScreenBox(shown);
        EXPECT_GE(box.min.y, tabsTop - 0.5f);
        EXPECT_LE(box.max.y, 768.0f + 0.5f);
        EXPECT_GE(box.min.x, -0.5f);
        EXPECT_LE(box.max.x, 1024.0f + 0.5f);
    }
}

TEST_F(BuildingHoverGameTest, TheResultsWindowIsInFrontOfAPopupAndTheHelicopter)
{
    ASSERT_NO_FATAL_FAILURE(PlayLocation1());
    cHotel* hut = BuildHut(6, 6);
    ASSERT_NE(hut, nullptr);
    ASSERT_TRUE(Until([hut] { return hut->buildState == kBuildingWorking; }, 30.0f));
    HoverOnObject(hut);
    ASSERT_TRUE(Until([hut]() -> bool { return hut->popup->state.visible; }, 3.0f));
    // A swimmer saved: the helicopter flies in.
    level->OnTouristDrown();
    ASSERT_NE(level->CurrentSwimmer(), nullptr);
    // location1's first swimmer comes with the rescue tip.
    ASSERT_NO_FATAL_FAILURE(CloseTip());
    ClickOn(level->CurrentSwimmer(), "tourist/click_area");
    ASSERT_EQ(level->rescueState, 1);
    Lua("level_complete()");
    cResultsWindow* results = gResultsWindow.load();
    ASSERT_TRUE(UntilWorking(results, 10.0f));
    ASSERT_TRUE(level->helicopter->state.visible);
    const cGameObject* window = results->childList->FindChild("window_results");
    ASSERT_NE(window, nullptr);
    const float front = window->transform.GetDepth();
    for (const cGameObject* behind :
         {static_cast<const cGameObject*>(hut->popup), static_cast<const cGameObject*>(level->helicopter)})
    {
        SCOPED_TRACE(behind->GetName());
        EXPECT_GT(behind->transform.GetDepth(), front);
        for (const cGameObject* part : behind->GetChildren())
        {
            EXPECT_GT(part->transform.GetDepth(), front) << part->GetName();
        }
    }
    // The goals window stands as far in front.
    EXPECT_LE(panel->goals.window->transform.GetDepth(), front);
}

} // namespace
