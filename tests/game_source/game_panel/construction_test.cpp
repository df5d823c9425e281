// Building on location1 with the mouse, as a player does: the build pages
// and their buttons' states, the construction controller's modes with the
// ghost, the preview and the cursors, placing a hotel with a click, the
// selected building's page with its cost popups, and the build buttons'
// information popups.

#include <gtest/gtest.h>

#include <string>

#include "engine/source/core/string_utils.h"
#include "engine/source/cursor/cursor_manager.h"
#include "engine/source/gui/popup/hint_manager.h"
#include "engine/source/scene_objects/text_object.h"
#include "engine/source/script/script_interface.h"
#include "game_source/source/building/building.h"
#include "game_source/source/building/building_links.h"
#include "game_source/source/building/building_manager.h"
#include "game_source/source/building/hotel.h"
#include "game_source/source/building_menu/cost_popups.h"
#include "game_source/source/game_panel/building_info_popup.h"
#include "game_source/source/game_panel/game_panel.h"
#include "game_source/source/level/level.h"
#include "game_source/source/map_grid/map_grid.h"
#include "game_source/source/profile/game_profile.h"
#include "tests/game_source/support/game_fixture.h"
#include "tests/script/script_test_support.h"

namespace
{

constexpr int32_t kColumns = 24;
// Cell (6, 6): a 2 x 2 hotel covers cells 5..6 of rows 5..6, origin 125.
constexpr int32_t kHotelCell = 125;
// A point over nothing of the panel and no building.
constexpr float kAsideX = 600.0f;
constexpr float kAsideY = 600.0f;

using game_test::FontOf;
using game_test::TextOf;

bool Shown(const cGameObject* object)
{
    return object != nullptr && object->state.visible;
}

class ConstructionTest : public game_test::GameFixture
{
protected:
    ConstructionTest() : GameFixture("pl_construction_test") {}

    // location1 working, its goals closed and its opening drops done.
    void StartLocation1()
    {
        ASSERT_TRUE(NewPlayerOnMap());
        level = EnterLocation1();
        ASSERT_NE(level, nullptr) << "location1 never started";
        panel = GamePanel();
        ASSERT_NE(panel, nullptr);
        ASSERT_NO_FATAL_FAILURE(CloseGoals());
        ASSERT_TRUE(Until([this] { return level->started; }, 5.0f)) << "the opening never ended";
        Frames(2);
    }

    cGameObject* Child(const std::string& path) const { return panel->childList->FindByPath(path); }
    int32_t Preview(int32_t column, int32_t row) const
    {
        return level->grid.cells[static_cast<size_t>(row * kColumns + column)].preview;
    }
    std::string Cursor() const { return cCursorManager::Instance()->currentName; }
    cConstructionController& Controller() const { return panel->construction; }

    // A hotel placed at cell (6, 6) by the build button and a click, and
    // its construction waited for.
    cHotel* BuildHotel()
    {
        ClickOn(panel, "page_0/hotel_button_0");
        Hover(CellX(6), CellY(6));
        Click(CellX(6), CellY(6));
        auto* hotel = dynamic_cast<cHotel*>(level->grid.BuildingAt(kHotelCell));
        if (hotel == nullptr)
        {
            ADD_FAILURE() << "no hotel at cell 125";
            return nullptr;
        }
        if (!Until([hotel] { return hotel->buildState == kBuildingWorking; }, 30.0f))
        {
            ADD_FAILURE() << "the hotel was never finished";
        }
        Frames(2);
        return hotel;
    }

    // The hotel built, then selected by a click on it; null, with a
    // failure, when it was not selected.
    cHotel* BuildAndSelectHotel()
    {
        cHotel* hotel = BuildHotel();
        if (hotel == nullptr)
        {
            return nullptr;
        }
        Click(CellX(6), CellY(6));
        if (cBuilding::Selected() != hotel)
        {
            ADD_FAILURE() << "a click on the hotel did not select it";
            return nullptr;
        }
        return hotel;
    }

    cLevel* level = nullptr;
    cGamePanel* panel = nullptr;
};

TEST_F(ConstructionTest, AHotelIsBuiltByItsButtonAndAClickWithThePreviewOverLandAndWater)
{
    ASSERT_NO_FATAL_FAILURE(StartLocation1());
    const int32_t materials = CurrentGameProfile->materials;
    EXPECT_TRUE(panel->frozen);

    ClickOn(panel, "page_0/hotel_button_0");
    EXPECT_EQ(Controller().mode, cConstructionController::kModeBuild);
    cGameObject* ghost = Controller().ghost;
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->GetName(), "hotel_button_0");
    EXPECT_TRUE(ghost->state.visible);
    EXPECT_FLOAT_EQ(ghost->transform.ownColor.alpha, 0.5f);
    EXPECT_TRUE(level->grid.IsOverlayVisible());
    EXPECT_EQ(Cursor(), "cursor");
    // The pressed look, and its page takes no other click meanwhile.
    EXPECT_TRUE(Shown(Child("page_0/hotel_button_0/push")));
    EXPECT_FALSE(panel->pages[0]->state.enabled);

    // Over land at cell (6, 6): its four cells fit, the ghost covers them.
    Hover(CellX(6), CellY(6));
    for (int32_t row : {5, 6})
    {
        for (int32_t column : {5, 6})
        {
            EXPECT_EQ(Preview(column, row), kPreviewFits) << column << ", " << row;
        }
    }
    EXPECT_EQ(Preview(7, 6), kPreviewNone);
    EXPECT_TRUE(level->canPlace);
    EXPECT_EQ(level->placeCell, kHotelCell);
    const Vector3 at = GetTranslationOf(ghost->transform.world);
    EXPECT_FLOAT_EQ(at.x, kFieldLeft + 6.0f * kFieldCell);
    EXPECT_FLOAT_EQ(at.y, kFieldTop - 6.0f * kFieldCell);
    EXPECT_FLOAT_EQ(at.z, -900.0f);

    // Over the water row 10: the land pad's last row does not fit there.
    Hover(CellX(3), CellY(10));
    EXPECT_FALSE(level->canPlace);
    EXPECT_EQ(Preview(2, 10), kPreviewBlocked);
    EXPECT_EQ(Preview(3, 10), kPreviewBlocked);
    EXPECT_EQ(Preview(2, 9), kPreviewFits);
    // Off the island the ghost waits out of sight.
    Hover(1010.0f, 740.0f);
    EXPECT_LT(GetTranslationOf(ghost->transform.world).x, -900.0f);

    ForgetSounds();
    Hover(CellX(6), CellY(6));
    Click(CellX(6), CellY(6));
    cGridBuilding* placed = level->grid.BuildingAt(kHotelCell);
    ASSERT_NE(dynamic_cast<cHotel*>(placed), nullptr);
    EXPECT_EQ(placed->cellRect.firstColumn, 5);
    EXPECT_EQ(placed->cellRect.firstRow, 5);
    EXPECT_EQ(dynamic_cast<cBuilding*>(placed)->buildState, kBuildingUnderConstruction);
    EXPECT_TRUE(Heard("place_building"));
    EXPECT_EQ(CurrentGameProfile->materials, materials - 10);
    EXPECT_EQ(level->localVars["calls_OnBuild"], "1");
    EXPECT_EQ(Controller().mode, cConstructionController::kModeNone);
    EXPECT_EQ(Controller().ghost, nullptr);
    EXPECT_FALSE(ghost->state.visible);
    EXPECT_LT(GetTranslationOf(ghost->transform.world).x, -900.0f);
    EXPECT_FALSE(level->grid.IsOverlayVisible());
    EXPECT_FALSE(panel->frozen);
    EXPECT_FALSE(Shown(Child("page_0/hotel_button_0/push")));
    EXPECT_TRUE(panel->pages[0]->state.enabled);

    // Its two workers come and build it.
    auto* hotel = dynamic_cast<cBuilding*>(placed);
    ASSERT_TRUE(Until([hotel] { return hotel->buildState == kBuildingWorking; }, 30.0f));
    EXPECT_EQ(level->localVars["built"], "1");
    EXPECT_TRUE(Heard("process_done"));
}

TEST_F(ConstructionTest, RightClickCancelsBuildModeAndAnotherPagesButtonTakesTheGhostOver)
{
    ASSERT_NO_FATAL_FAILURE(StartLocation1());
    ClickOn(panel, "page_0/hotel_button_0");
    cGameObject* hotelGhost = Controller().ghost;
    ASSERT_NE(hotelGhost, nullptr);

    // Another page's button: the hotel's ghost goes, its page comes back.
    ClickOn(panel, "button_2");
    ClickOn(panel, "page_2/income_button_0");
    EXPECT_EQ(Controller().mode, cConstructionController::kModeBuild);
    ASSERT_NE(Controller().ghost, nullptr);
    EXPECT_EQ(Controller().ghost->GetName(), "income_button_0");
    EXPECT_FALSE(hotelGhost->state.visible);
    EXPECT_TRUE(panel->pages[0]->state.enabled);
    EXPECT_FALSE(panel->pages[2]->state.enabled);
    EXPECT_FALSE(Shown(Child("page_0/hotel_button_0/push")));
    EXPECT_TRUE(Shown(Child("page_2/income_button_0/push")));
    EXPECT_EQ(level->grid.BuildingAt(kHotelCell), nullptr);

    cGameObject* incomeGhost = Controller().ghost;
    RightClick(kAsideX, kAsideY);
    EXPECT_EQ(Controller().mode, cConstructionController::kModeNone);
    EXPECT_FALSE(incomeGhost->state.visible);
    EXPECT_FALSE(level->grid.IsOverlayVisible());
    EXPECT_TRUE(panel->pages[2]->state.enabled);
    EXPECT_FALSE(Shown(Child("page_2/income_button_0/push")));
    // Nothing is placed by a click after the cancel.
    Click(CellX(6), CellY(6));
    EXPECT_EQ(level->grid.BuildingAt(kHotelCell), nullptr);
}

TEST_F(ConstructionTest, RemoveTwiceGoesToDemolishModeAndBackWithTheirCursors)
{
    ASSERT_NO_FATAL_FAILURE(StartLocation1());
    ClickOn(panel, "remove");
    EXPECT_EQ(Controller().mode, cConstructionController::kModeDemolish);
    EXPECT_EQ(Cursor(), "demolish");
    EXPECT_TRUE(level->grid.IsOverlayVisible());
    ClickOn(panel, "remove");
    EXPECT_EQ(Controller().mode, cConstructionController::kModeNone);
    EXPECT_EQ(Cursor(), "cursor");
    EXPECT_FALSE(level->grid.IsOverlayVisible());

    // A right click leaves demolish mode too.
    ClickOn(panel, "remove");
    RightClick(kAsideX, kAsideY);
    EXPECT_EQ(Controller().mode, cConstructionController::kModeNone);
    EXPECT_EQ(Cursor(), "cursor");

    // Build mode, then remove: demolish mode without the ghost.
    ClickOn(panel, "page_0/hotel_button_0");
    cGameObject* ghost = Controller().ghost;
    ClickOn(panel, "remove");
    EXPECT_EQ(Controller().mode, cConstructionController::kModeDemolish);
    EXPECT_EQ(Controller().ghost, nullptr);
    ASSERT_NE(ghost, nullptr);
    EXPECT_FALSE(ghost->state.visible);
    EXPECT_TRUE(panel->pages[0]->state.enabled);
    // A click on the owned rating building asks about its demolition.
    Click(CellX(16), CellY(1));
    EXPECT_EQ(Controller().mode, cConstructionController::kModeNone);
    EXPECT_EQ(Cursor(), "cursor");
}

TEST_F(ConstructionTest, TheBuildPagesShowTheirButtonsByTheLevelsOfferAndMeans)
{
    ASSERT_NO_FATAL_FAILURE(StartLocation1());
    // Offered and affordable; not offered: hidden with its lock.
    EXPECT_TRUE(Shown(Child("page_0/hotel_button_0")));
    EXPECT_TRUE(Child("page_0/hotel_button_0")->state.enabled);
    for (const char* notOffered :
         {"page_0/hotel_button_1", "page_0/hotel_button_3", "page_1/raiting_button_1"})
    {
        EXPECT_FALSE(Shown(Child(notOffered))) << notOffered;
        EXPECT_TRUE(Shown(Child(std::string(notOffered) + "/lock"))) << notOffered;
    }
    // The ignored children keep the looks their scene gave them.
    EXPECT_TRUE(Shown(Child("page_0/tourist_big_icon")));
    EXPECT_FALSE(Shown(Child("page_0/build_info")));

    // Short of materials: shown, disabled, and its page keeps its tab.
    const int32_t materials = CurrentGameProfile->materials;
    CurrentGameProfile->materials = 9;
    ClickOn(panel, "button_0");
    EXPECT_TRUE(Shown(Child("page_0/hotel_button_0")));
    EXPECT_FALSE(Child("page_0/hotel_button_0")->state.enabled);
    EXPECT_TRUE(Shown(panel->pageButtons[0]));
    // Its click starts nothing.
    ClickOn(panel, "page_0/hotel_button_0");
    EXPECT_EQ(Controller().mode, cConstructionController::kModeNone);
    CurrentGameProfile->materials = materials;
    ClickOn(panel, "button_0");
    EXPECT_TRUE(Child("page_0/hotel_button_0")->state.enabled);

    // A page none of whose types the level offers loses its tab and back.
    cBuildingManager::Instance()->availableTypes.erase("raiting_button_0");
    ClickOn(panel, "button_2");
    EXPECT_FALSE(panel->pages[1]->hasContent);
    EXPECT_FALSE(Shown(panel->pageButtons[1]));
    EXPECT_FALSE(Shown(panel->pageBacks[1]));
    EXPECT_TRUE(Shown(panel->pageButtons[2]));
}

TEST_F(ConstructionTest, SelectingAnOwnedHotelShowsPageSixWithItsRefundsOnHover)
{
    ASSERT_NO_FATAL_FAILURE(StartLocation1());
    cHotel* hotel = BuildHotel();
    ASSERT_NE(hotel, nullptr);
    ClickOn(panel, "button_2");
    ASSERT_EQ(panel->currentPage, 2);

    Click(CellX(6), CellY(6));
    EXPECT_EQ(cBuilding::Selected(), hotel);
    EXPECT_EQ(panel->currentPage, 6);
    EXPECT_EQ(panel->menu.previousPage, 2);
    EXPECT_TRUE(Shown(panel->pages[6]));
    EXPECT_TRUE(Shown(Child("page_6/building")));
    EXPECT_FALSE(Shown(Child("page_6/buy")));
    for (const char* action : {"sell", "remove", "upgrade"})
    {
        EXPECT_TRUE(Shown(Child(std::string("page_6/building/") + action))) << action;
        EXPECT_TRUE(Child(std::string("page_6/building/") + action)->state.enabled) << action;
    }
    EXPECT_FALSE(Shown(Child("page_6/building/cancel_sell")));

    // The refunds: 80 percent of its 10 materials, and its value.
    HoverOn("game_panel/page_6/building/remove");
    Frames(8);
    EXPECT_TRUE(Shown(panel->menu.demolishPopup));
    EXPECT_EQ(TextOf(panel->menu.demolishPopup->cost), "8");
    HoverOn("game_panel/page_6/building/sell");
    Frames(8);
    EXPECT_FALSE(Shown(panel->menu.demolishPopup));
    EXPECT_TRUE(Shown(panel->menu.sellPopup));
    EXPECT_EQ(TextOf(panel->menu.sellPopup->cost), "800");
    // The first upgrade's needs, which the level covers.
    HoverOn("game_panel/page_6/building/upgrade");
    Frames(8);
    EXPECT_TRUE(Shown(panel->menu.upgradePopup));
    EXPECT_EQ(TextOf(panel->menu.upgradePopup->materials), "5");
    EXPECT_EQ(FontOf(panel->menu.upgradePopup->materials), "29");
    EXPECT_EQ(TextOf(panel->menu.upgradePopup->workers), "1");
    EXPECT_FALSE(Shown(panel->menu.upgradePopup->noMaterial));

    // Short of materials: the upgrade shows disabled, its needs in red.
    CurrentGameProfile->materials = 4;
    Frames(2);
    EXPECT_TRUE(Shown(Child("page_6/building/upgrade")));
    EXPECT_FALSE(Child("page_6/building/upgrade")->state.enabled);
    EXPECT_EQ(FontOf(panel->menu.upgradePopup->materials), "31");
    EXPECT_TRUE(Shown(panel->menu.upgradePopup->noMaterial));

    // A click on free land closes the menu: back to the page before.
    Click(CellX(3), CellY(7));
    EXPECT_EQ(cBuilding::Selected(), nullptr);
    EXPECT_EQ(panel->currentPage, 2);
    EXPECT_FALSE(hotel->light != nullptr && hotel->light->state.visible);
}

// The level script's "allow_demolish" flag takes "sell" and "remove" off the
// owned hotel's menu, and gives them back when cleared; "upgrade" stays.
TEST_F(ConstructionTest, TheLevelsDemolishFlagDecidesWhetherTheMenuOffersSellAndRemove)
{
    ASSERT_NO_FATAL_FAILURE(StartLocation1());
    cHotel* hotel = BuildHotel();
    ASSERT_NE(hotel, nullptr);
    ASSERT_TRUE(level->script);
    const struct
    {
        const char* script;
        bool sellable;
    } cases[] = {{"allow_demolish(true)", false}, {"allow_demolish(false)", true}};
    for (const auto& step : cases)
    {
        RunSource(*level->script->GetInterface(), step.script);
        // Selected afresh, from free land.
        Click(CellX(3), CellY(7));
        Click(CellX(6), CellY(6));
        ASSERT_EQ(cBuilding::Selected(), hotel) << step.script;
        EXPECT_EQ(panel->currentPage, 6) << step.script;
        for (const char* action : {"sell", "remove"})
        {
            cGameObject* button = Child(std::string("page_6/building/") + action);
            EXPECT_EQ(Shown(button), step.sellable) << step.script << " " << action;
            EXPECT_EQ(button != nullptr && button->state.enabled, step.sellable)
                << step.script << " " << action;
        }
        EXPECT_TRUE(Shown(Child("page_6/building/upgrade"))) << step.script;
    }
}

// A player who closes the game while a building is selected: the quit
// question answered Yes with the hotel's menu open, and the game ends as
// the main ends it (the teardown's last frame still shows the menu).
TEST_F(ConstructionTest, TheGameQuitsWithASelectedBuildingsMenuOpen)
{
    ASSERT_NO_FATAL_FAILURE(StartLocation1());
    cHotel* hotel = BuildAndSelectHotel();
    ASSERT_NE(hotel, nullptr);
    ASSERT_NO_FATAL_FAILURE(UntilQuitQuestion());
    ClickOn(yesNoMessageBox, "window_profile_small/yes");
    EXPECT_TRUE(harness.app->IsQuitSet());
    EXPECT_EQ(cBuilding::Selected(), hotel);
}

// A player who leaves the level for the map while a building is selected:
// the level goes with its buildings, and nothing stays selected.
TEST_F(ConstructionTest, LeavingTheLevelWithASelectedBuildingClearsTheSelection)
{
    ASSERT_NO_FATAL_FAILURE(StartLocation1());
    cHotel* hotel = BuildAndSelectHotel();
    ASSERT_NE(hotel, nullptr);
    ASSERT_NO_FATAL_FAILURE(LeaveLevelToMap());
    ASSERT_TRUE(Until([this] { return game->currentLevel == nullptr && RunningLevelLink == nullptr; }, 5.0f))
        << "the level never went";
    EXPECT_EQ(cBuilding::Selected(), nullptr);
    Frames(10);
    EXPECT_EQ(cBuilding::Selected(), nullptr);
}

TEST_F(ConstructionTest, TheBuildButtonsInformationPopupsShowTheTypesNeedsAndFigures)
{
    ASSERT_NO_FATAL_FAILURE(StartLocation1());
    // hotel_button_1 offered too, so that the pointer can move over to it.
    cBuildingManager::Instance()->AddAvailableType("hotel_button_1");
    ClickOn(panel, "button_0");
    cGameObject* buildInfo = Child("page_0/build_info");

    HoverOn("game_panel/page_0/hotel_button_0");
    Frames(8);
    ASSERT_NE(currentHotelInfo, nullptr);
    auto* popup = dynamic_cast<cBuildingInfoPopup*>(currentHotelInfo);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetName(), "hotel_button_0");
    EXPECT_TRUE(Shown(popup));
    EXPECT_EQ(TextOf(popup->materials), "10");
    EXPECT_EQ(FontOf(popup->materials), "29");
    EXPECT_EQ(TextOf(popup->workers), "2");
    EXPECT_FALSE(Shown(popup->noMaterial));
    EXPECT_TRUE(Shown(buildInfo));
    EXPECT_EQ(TextOf(Child("page_0/build_info/name")), "Hut");
    // Income 10 a guest times 4 guests.
    EXPECT_EQ(TextOf(Child("page_0/build_info/income")), "40");
    EXPECT_EQ(TextOf(Child("page_0/build_info/tourist")), "4");

    // To the next button, which needs 16 materials and 3 workers: short of
    // materials, so they show in red; the panel shows the second type.
    HoverOn("game_panel/page_0/hotel_button_1");
    Frames(8);
    ASSERT_NE(currentHotelInfo, nullptr);
    auto* second = dynamic_cast<cBuildingInfoPopup*>(currentHotelInfo);
    EXPECT_EQ(second->GetName(), "hotel_button_1");
    EXPECT_FALSE(Shown(popup));
    EXPECT_TRUE(Shown(buildInfo));
    EXPECT_EQ(TextOf(Child("page_0/build_info/income")), "96");
    EXPECT_EQ(TextOf(second->materials), "16");
    CurrentGameProfile->materials = 15;
    Hover(kAsideX, kAsideY);
    Frames(30);
    EXPECT_FALSE(Shown(buildInfo));
    EXPECT_EQ(currentHotelInfo, nullptr);
    HoverOn("game_panel/page_0/hotel_button_1");
    Frames(8);
    EXPECT_EQ(FontOf(second->materials), "31");
    EXPECT_TRUE(Shown(second->noMaterial));
    EXPECT_FALSE(Shown(second->noWorker));

    // The other pages' panels: the people a rating building draws, an
    // income building's income, a support building's description.
    const struct
    {
        const char* tab;
        const char* button;
        const char* text;
        const char* expected;
    } pages[] = {
        {"button_1", "page_1/raiting_button_0", "page_1/rating_info/bag", "6"},
        {"button_2", "page_2/income_button_0", "page_2/income_info/income", "3"},
        {"button_3", "page_3/help_button_0", "page_3/support_info/desc", "Stops breakdowns"},
    };
    for (const auto& c : pages)
    {
        SCOPED_TRACE(c.button);
        Hover(kAsideX, kAsideY);
        Frames(30);
        ClickOn(panel, c.tab);
        HoverOn(std::string("game_panel/") + c.button);
        Frames(8);
        cGameObject* text = Child(c.text);
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(Shown(text->GetParent()));
        EXPECT_EQ(TextOf(text), c.expected);
    }
}

} // namespace
