// The research lab of the game's data with 20 research points: what it
// offers, a timed research bought and completed by the game's timer (also
// inside a level), an instant one bought meanwhile, the finish button and
// its bubble, the hover popups.

#include "game_source/source/research_lab/research_lab.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/source/core/string_utils.h"
#include "engine/source/gui/popup/hint_manager.h"
#include "engine/source/scene_objects/text_object.h"
#include "game_source/source/global_panel/global_panel.h"
#include "game_source/source/level/level.h"
#include "game_source/source/profile/game_profile.h"
#include "game_source/source/research_lab/research_popups.h"
#include "game_source/source/world_map/world_map.h"
#include "tests/game_source/support/game_fixture.h"

namespace
{

using game_test::TextOf;

class ResearchLabTest : public game_test::GameFixture
{
protected:
    ResearchLabTest() : GameFixture("pl_research_test") {}

    // A player on the map with 20 points, then the lab from the global
    // panel's research button.
    void OpenLab()
    {
        ASSERT_TRUE(NewPlayerOnMap());
        CurrentGameProfile->researchPoints = 20;
        lab = ResearchLab();
        ASSERT_NE(lab, nullptr);
        ClickOn(GlobalPanel(), "line/bonus/research");
        ASSERT_TRUE(UntilWorking(lab));
    }

    cGameObject* Item(const std::string& name) const { return lab->back->childList->FindChild(name); }
    static bool Shown(const cGameObject* object) { return object != nullptr && object->state.visible; }
    // The text object's font, -1 for anything else.
    static int FontOf(const cGameObject* object)
    {
        const auto* text = dynamic_cast<const cText*>(object);
        return text != nullptr ? text->textNode->GetFont() : -1;
    }

    cResearchLab* lab = nullptr;
};

TEST_F(ResearchLabTest, WithTwentyPointsATimedResearchRunsAnInstantOneIsBoughtMeanwhileAndTheTimerCompletesIt)
{
    ASSERT_NO_FATAL_FAILURE(OpenLab());
    // Items are the children named like research records only.
    ASSERT_EQ(lab->items.size(), 4u);
    EXPECT_EQ(lab->back->childList->FindByPath("back/effect"), nullptr);
    EXPECT_EQ(TextOf(lab->pointsText), "20");
    // mat_2 waits for mat_1.
    EXPECT_FALSE(Shown(Item("mat_2")));
    cGameObject* hotel = Item("hotel_button_1");
    EXPECT_TRUE(Shown(hotel));
    EXPECT_TRUE(hotel->state.enabled);
    EXPECT_TRUE(Shown(hotel->childList->FindChild("avail")));
    EXPECT_FALSE(Shown(hotel->childList->FindChild("no_stars")));
    EXPECT_EQ(TextOf(hotel->childList->FindChild("cost")), "10");
    EXPECT_FALSE(Shown(lab->finishButton));

    ClickOn(lab, "back/hotel_button_1");
    EXPECT_EQ(CurrentGameProfile->researchPoints, 10);
    EXPECT_TRUE(CurrentGameProfile->researchRunning);
    EXPECT_EQ(CurrentGameProfile->researchItem, "hotel_button_1");
    Frames(2);
    EXPECT_TRUE(Shown(lab->finishButton));
    EXPECT_FALSE(lab->finishButton->state.enabled) << "finishing costs 15";
    EXPECT_TRUE(Shown(lab->progressSign));

    // The instant mat_1 is bought meanwhile; the timed mat_2 it opens stays
    // disabled while a research runs, even when affordable.
    ClickOn(lab, "back/mat_1");
    EXPECT_EQ(CurrentGameProfile->researchPoints, 5);
    EXPECT_TRUE(CurrentGameProfile->research["mat_1"]);
    CurrentGameProfile->researchPoints = 15;
    Frames(2);
    EXPECT_TRUE(Shown(Item("mat_2")));
    EXPECT_FALSE(Item("mat_2")->state.enabled);
    EXPECT_TRUE(Item("str_1")->state.enabled);
    EXPECT_FALSE(Item("mat_1")->state.enabled);
    EXPECT_TRUE(Shown(Item("mat_1")->childList->FindChild("done")));
    // 15 points cover finishing at once.
    EXPECT_TRUE(lab->finishButton->state.enabled);
    CurrentGameProfile->researchPoints = 10;

    // Back to the map, into location1: the game's timer completes the
    // research there after its 20 seconds.
    ClickOn(lab, "back/back");
    ASSERT_TRUE(Until([this] { return lab->GetState() == cWindow::kClosed; }));
    CurrentGameProfile->levelResults["location1"] = {4, 30};
    CurrentGameProfile->research["route_1"] = true;
    cWorldMap* map = WorldMap();
    EXPECT_FALSE(map->levels["location2"].IsOpen(*CurrentGameProfile));
    cLevel* level = EnterLocation1();
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(Until([] { return !CurrentGameProfile->researchRunning; }, 25.0f));
    EXPECT_TRUE(CurrentGameProfile->research["hotel_button_1"]);
    EXPECT_GE(CurrentGameProfile->researchElapsed, 20.0f);
    EXPECT_TRUE(map->levels["location2"].IsOpen(*CurrentGameProfile));
}

TEST_F(ResearchLabTest, FinishingAtOnceCostsTheSecondPriceAndItsBubbleTurnsRedWithoutThePoints)
{
    ASSERT_NO_FATAL_FAILURE(OpenLab());
    ClickOn(lab, "back/hotel_button_1");
    Frames(2);
    ASSERT_TRUE(Shown(lab->finishButton));
    EXPECT_EQ(lab->priceBubble->researchName, "hotel_button_1");
    HoverOn("research_lab/buy");
    Frames(2);
    cGameObject* money = lab->priceBubble->childList->FindByPath("research/money");
    ASSERT_NE(money, nullptr);
    EXPECT_TRUE(Shown(lab->priceBubble));
    EXPECT_EQ(TextOf(money), "15");
    EXPECT_EQ(FontOf(money), 31);
    EXPECT_TRUE(Shown(lab->priceBubble->childList->FindByPath("research/no_money")));
    // Placed beside the button on the screen, where its price is seen, and
    // inside the lab's panel (the button sits near its right edge).
    const Matrix4& placed = money->transform.world;
    EXPECT_GE(placed._41, 0.0f);
    EXPECT_LE(placed._41, 1024.0f);
    EXPECT_GE(placed._42, 0.0f);
    EXPECT_LE(placed._42, 768.0f);
    const cGameObject* frame = lab->childList->FindByPath("back/panel");
    ASSERT_NE(frame, nullptr);
    BoundingBox panel = frame->transform.localBounds;
    panel.Transform(frame->transform.world);
    const float left = lab->priceBubble->transform.world._41 + lab->priceBubble->popupBox.min.x;
    const float right = lab->priceBubble->transform.world._41 + lab->priceBubble->popupBox.max.x;
    EXPECT_GE(left, panel.min.x);
    EXPECT_LE(right, panel.max.x);

    CurrentGameProfile->researchPoints = 15;
    Frames(2);
    ClickOn(lab, "buy");
    EXPECT_EQ(CurrentGameProfile->researchPoints, 0);
    EXPECT_FALSE(CurrentGameProfile->researchRunning);
    EXPECT_TRUE(CurrentGameProfile->research["hotel_button_1"]);
    Frames(2);
    EXPECT_FALSE(Shown(lab->finishButton));
    EXPECT_FALSE(Item("hotel_button_1")->state.enabled);
}

TEST_F(ResearchLabTest, TheHotelPopupShowsIncomeTimesGuestsAndFollowsTheRunningResearch)
{
    ASSERT_NO_FATAL_FAILURE(OpenLab());
    HoverOn("research_lab/back/hotel_button_1");
    Frames(2);
    auto* popup = dynamic_cast<cHotelResearchPopup*>(lab->hints->shownPopup);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(Shown(popup));
    // income_0 12 times max_people 8.
    EXPECT_EQ(TextOf(popup->childList->FindChild("income")), "96");
    EXPECT_EQ(TextOf(popup->childList->FindChild("tourists")), "8");
    EXPECT_EQ(TextOf(popup->childList->FindChild("cost")), "10");
    EXPECT_EQ(TextOf(popup->childList->FindChild("name")), "Inn");
    EXPECT_EQ(TextOf(popup->childList->FindChild("desc")), "A bigger hotel for eight guests.");
    EXPECT_TRUE(Shown(popup->childList->FindChild("time")));
    EXPECT_FALSE(Shown(popup->childList->FindChild("research_process")));

    // Bought: hovered again, it shows the research in process, no time.
    ClickOn(lab, "back/hotel_button_1");
    HoverOn("research_lab/back/str_1");
    HoverOn("research_lab/back/hotel_button_1");
    Frames(2);
    EXPECT_TRUE(Shown(popup->childList->FindChild("research_process")));
    EXPECT_FALSE(Shown(popup->childList->FindChild("another_research")));
    EXPECT_FALSE(Shown(popup->childList->FindChild("time")));

    // An upgrade level's name reads that level's income.
    cHotelResearchPopup upgrade("hotel_button_1#2", nullptr, nullptr);
    EXPECT_EQ(upgrade.incomeText, std::to_string(24 * 8));
}

} // namespace

// The sea route bought on the map while the Inn runs in the lab: both are
// had, and the Inn completes on its own time.
TEST_F(ResearchLabTest, ARouteBoughtWhileAResearchRunsLeavesThatResearchRunning)
{
    ASSERT_NO_FATAL_FAILURE(OpenLab());
    ClickOn(lab, "back/hotel_button_1");
    ASSERT_TRUE(CurrentGameProfile->researchRunning);
    ClickOn(lab, "back/back");
    ASSERT_TRUE(Until([this] { return lab->GetState() == cWindow::kClosed; }));
    cWorldMap* map = WorldMap();
    ASSERT_TRUE(UntilWorking(map));
    CurrentGameProfile->levelResults["location1"] = {4, 30};
    map->Refresh();
    Frames(2);

    ClickOn(map, "buy_route_1");
    EXPECT_EQ(CurrentGameProfile->researchPoints, 0);
    Frames(2);
    EXPECT_TRUE(IsResearched(CurrentGameProfile->research, "route_1"));
    EXPECT_TRUE(CurrentGameProfile->researchRunning) << "the route took the running research's place";
    EXPECT_EQ(CurrentGameProfile->researchItem, "hotel_button_1");
    ASSERT_TRUE(Until([] { return !CurrentGameProfile->researchRunning; }, 25.0f));
    EXPECT_TRUE(CurrentGameProfile->research["hotel_button_1"]);
    EXPECT_TRUE(map->levels["location2"].IsOpen(*CurrentGameProfile));
}
