// The tourist flow on location1 in the running game, played through the
// panel and the island as a player plays it: a hotel built with the
// construction controller fills through suitcases from the waiting place
// while the rating exceeds the tourists, and its guests earn; an owned
// hotel of the description fills at once while the level waits for the
// player; a rating that drops takes its tourists back, suitcases first;
// a hotel demolished or sold with a suitcase on its way lets the tourist
// wait again; and the ground plot sold by the timed sale at 30.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/source/core/string_utils.h"
#include "engine/source/scene_objects/text_object.h"
#include "engine/source/script/script_interface.h"
#include "engine/source/windows/message_box/message_boxes.h"
#include "engine/sources/win32/streams/stream.h"
#include "game_source/source/building/building_manager.h"
#include "game_source/source/building/ground_plot.h"
#include "game_source/source/building/hotel.h"
#include "game_source/source/building/rating_building.h"
#include "game_source/source/building/tourist_wait.h"
#include "game_source/source/game_panel/game_panel.h"
#include "game_source/source/level/level.h"
#include "game_source/source/profile/game_profile.h"
#include "game_source/source/walkers/suitcase.h"
#include "tests/game_source/support/game_fixture.h"

namespace
{

using game_test::kColumns;
using game_test::kRatingCell;

namespace fs = std::filesystem;

constexpr int32_t kPlotCell = 88;
// location1's initial people and its rating building's.
constexpr int32_t kInitialPeople = 6;
constexpr int32_t kRatingPeople = 6;
constexpr int32_t kHotelPlaces = 4;
constexpr int32_t kIncomePerGuest = 10;
constexpr int32_t kInnPlaces = 8;
// An owned hotel written into the description, at column 3, row 3.
constexpr int32_t kOwnedHotelCell = 3 * kColumns + 3;
const std::string kOwnedHotel = "\n    <building index=\"" + std::to_string(kOwnedHotelCell) +
                                "\" type=\"hotel_button_0\" player_own=\"True\"/>";
// An owned inn there instead.
const std::string kOwnedInn = "\n    <building index=\"" + std::to_string(kOwnedHotelCell) +
                              "\" type=\"hotel_button_1\" player_own=\"True\"/>";

class TouristFlowGameTest : public game_test::GameFixture
{
protected:
    TouristFlowGameTest() : GameFixture("pl_tourist_flow_game_test") {}

    // Extra buildings written into location1's description first.
    cLevel* StartLocation1(const std::string& buildings = std::string())
    {
        if (!buildings.empty())
        {
            const fs::path description = fs::path(data) / "levels" / "location1.xml";
            std::ifstream in(description);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            in.close();
            text.insert(text.find("<buildings>") + 11, buildings);
            std::ofstream(description) << text;
        }
        if (!NewPlayerOnMap())
        {
            return nullptr;
        }
        level = EnterLocation1();
        if (level == nullptr)
        {
            return nullptr;
        }
        panel = GamePanel();
        return level;
    }

    // The goals window closed and the opening's drops over.
    void Play()
    {
        CloseGoals();
        ASSERT_TRUE(Until([this] { return level->started; }));
    }

    // The hotel's build button, then a click on the cell: the hotel's 2 x 2
    // cells end there.
    cHotel* BuildHotel(int32_t column, int32_t row)
    {
        ClickOn(panel, "page_0/hotel_button_0");
        const Vector3 at = level->grid.CellCenter(column, row);
        Hover(at.x, at.y);
        Click(at.x, at.y);
        return dynamic_cast<cHotel*>(level->grid.BuildingAt(level->grid.CellIndex(column, row)));
    }

    // The owned hotel of the description filled, then a hut built far along
    // the roads, working, its four suitcases on their way; selected.
    cHotel* HutWithSuitcasesOnTheWay()
    {
        if (StartLocation1(kOwnedHotel) == nullptr)
        {
            return nullptr;
        }
        Play();
        cHotel* hut = BuildHotel(22, 7);
        if (hut == nullptr)
        {
            ADD_FAILURE() << "no hut built";
            return nullptr;
        }
        EXPECT_TRUE(Until([hut] { return hut->buildState == kBuildingWorking; }, 40.0f));
        EXPECT_TRUE(Until([this] { return Suitcases().size() == kHotelPlaces; }, 5.0f));
        ClickOn(hut);
        return hut;
    }

    // A line of the level's script.
    void Lua(const std::string& source)
    {
        cMemoryStream stream(source.data(), static_cast<uint32_t>(source.size()));
        level->script->GetInterface()->RunBuffer(stream);
    }

    std::vector<cSuitcase*> Suitcases() const
    {
        std::vector<cSuitcase*> found;
        for (cGameObject* child : level->touristWait->GetChildren())
        {
            if (auto* suitcase = dynamic_cast<cSuitcase*>(child);
                suitcase != nullptr && !suitcase->IsMarkedForDelete())
            {
                found.push_back(suitcase);
            }
        }
        return found;
    }

    // What the status panel's bags show; -1 without a bag text.
    int32_t Bags() const
    {
        const auto* text = panel->status.bagTexts.empty()
                               ? nullptr
                               : dynamic_cast<const cText*>(panel->status.bagTexts.front());
        const std::string shown = text != nullptr ? WideToUtf8(text->GetStoredText()) : std::string();
        return shown.empty() ? -1 : std::stoi(shown);
    }

    int CheckIns() const
    {
        auto found = level->localVars.find("checkins");
        return found != level->localVars.end() ? std::stoi(found->second) : 0;
    }

    cLevel* level = nullptr;
    cGamePanel* panel = nullptr;
};

TEST_F(TouristFlowGameTest, AHotelBuiltByThePlayerFillsThroughSuitcasesAndItsGuestsEarnAtTheNextPayment)
{
    ASSERT_NE(StartLocation1(), nullptr);
    Play();
    EXPECT_EQ(panel->status.rating, kInitialPeople + kRatingPeople);
    cHotel* hotel = BuildHotel(6, 6);
    ASSERT_NE(hotel, nullptr);
    ASSERT_EQ(hotel->buildState, kBuildingUnderConstruction);
    // No room while it is built: the tourists wait.
    ASSERT_TRUE(Until([hotel] { return hotel->buildState == kBuildingWorking; }, 30.0f));
    ForgetSounds();

    std::vector<float> sent;
    float now = 0.0f;
    size_t under = 0;
    ASSERT_TRUE(Until(
        [&]
        {
            now += GameHarness::kStep;
            const size_t count = Suitcases().size();
            if (count > under)
            {
                sent.push_back(now);
            }
            under = count;
            return hotel->guests == kHotelPlaces && Suitcases().empty();
        },
        30.0f));
    ASSERT_GE(sent.size(), 2u);
    for (size_t i = 1; i < sent.size(); ++i)
    {
        EXPECT_GE(sent[i] - sent[i - 1], 0.2f - 0.001f);
    }
    EXPECT_EQ(CheckIns(), kHotelPlaces);
    EXPECT_TRUE(Heard("moving_tourist"));
    EXPECT_EQ(panel->status.tourists, kHotelPlaces);
    EXPECT_EQ(Bags(), kInitialPeople + kRatingPeople - kHotelPlaces);
    // Full: nothing more leaves.
    Frames(60);
    EXPECT_TRUE(Suitcases().empty());
    EXPECT_EQ(hotel->guests, kHotelPlaces);

    // The next payment.
    int32_t before = CurrentGameProfile->money;
    ASSERT_TRUE(Until(
        [&]
        {
            if (CurrentGameProfile->money != before)
            {
                return true;
            }
            before = CurrentGameProfile->money;
            return false;
        },
        30.0f));
    EXPECT_EQ(CurrentGameProfile->money - before, kHotelPlaces * kIncomePerGuest);
}

TEST_F(TouristFlowGameTest, AnOwnedHotelOfTheDescriptionFillsAtOnceWhileTheLevelWaits)
{
    ASSERT_NE(StartLocation1(kOwnedHotel), nullptr);
    auto* hotel = dynamic_cast<cHotel*>(level->grid.BuildingAt(kOwnedHotelCell));
    ASSERT_NE(hotel, nullptr);
    Frames(10);
    EXPECT_TRUE(panel->frozen);
    EXPECT_EQ(hotel->guests, kHotelPlaces);
    EXPECT_EQ(panel->status.tourists, kHotelPlaces);
    EXPECT_EQ(panel->status.pendingArrivals, 0);
    EXPECT_TRUE(Suitcases().empty());
    EXPECT_EQ(Bags(), kInitialPeople + kRatingPeople - kHotelPlaces);
}

TEST_F(TouristFlowGameTest, ARatingThatDropsTakesSuitcasesUnderWayFirstThenGuestsFromTheLastHotels)
{
    // An inn of 8 places filled at the start; 4 wait.
    ASSERT_NE(StartLocation1(kOwnedInn), nullptr);
    Play();
    auto* inn = dynamic_cast<cHotel*>(level->grid.BuildingAt(kOwnedHotelCell));
    ASSERT_NE(inn, nullptr);
    ASSERT_EQ(inn->guests, kInnPlaces);
    // A hut far along the roads: its suitcases walk for more than the
    // rating building's 4 s sale.
    cHotel* hut = BuildHotel(22, 7);
    ASSERT_NE(hut, nullptr);
    ASSERT_TRUE(Until([hut] { return hut->buildState == kBuildingWorking; }, 40.0f));
    ASSERT_TRUE(Until([this] { return !Suitcases().empty(); }, 5.0f));
    auto* rating = dynamic_cast<cRatingBuilding*>(level->grid.BuildingAt(kRatingCell));
    ASSERT_NE(rating, nullptr);
    ClickOn(rating);
    ClickOn(panel, "page_6/building/sell");
    ASSERT_TRUE(Until([this] { return panel->status.rating == kInitialPeople; }, 10.0f));
    Frames(1);
    // 12 counted, 6 attracted: the 4 suitcases under way, then 2 guests of
    // the hotels walked from the last (the hut has none yet).
    EXPECT_TRUE(Suitcases().empty());
    EXPECT_EQ(hut->incoming, 0);
    EXPECT_EQ(hut->guests, 0);
    EXPECT_EQ(inn->guests, kInnPlaces - 2);
    EXPECT_EQ(panel->status.tourists, kInitialPeople);
    EXPECT_EQ(Bags(), 0);
}

TEST_F(TouristFlowGameTest, AHotelDemolishedWithSuitcasesOnTheWayLetsTheirTouristsWaitAgain)
{
    cHotel* hut = HutWithSuitcasesOnTheWay();
    ASSERT_NE(hut, nullptr);
    ClickOn(panel, "page_6/building/remove");
    ASSERT_TRUE(UntilWorking(yesNoMessageBox));
    ClickOn(yesNoMessageBox, "window_profile_small/yes");
    ASSERT_EQ(hut->buildState, kBuildingBeingDemolished);
    Frames(2);
    EXPECT_TRUE(Suitcases().empty());
    EXPECT_EQ(hut->guests, 0);
    EXPECT_EQ(panel->status.tourists, kHotelPlaces);
    EXPECT_EQ(Bags(), kInitialPeople + kRatingPeople - kHotelPlaces);
}

TEST_F(TouristFlowGameTest, AHotelSoldWithSuitcasesOnTheWayTakesNoneOfThemIn)
{
    // A hut sold in a second, long before its suitcases arrive.
    const fs::path config = fs::path(data) / "config" / "building_config.xml";
    std::ifstream in(config);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const std::string hut = "name=\"hotel_button_0\"";
    const size_t time = text.find("building_time=\"6\"", text.find(hut));
    ASSERT_NE(time, std::string::npos);
    text.replace(time, 17, "building_time=\"1\"");
    std::ofstream(config) << text;
    cHotel* sold = HutWithSuitcasesOnTheWay();
    ASSERT_NE(sold, nullptr);
    ClickOn(panel, "page_6/building/sell");
    ASSERT_EQ(sold->buildState, kBuildingBeingSold);
    ASSERT_TRUE(Until([sold] { return !sold->owned; }, 30.0f));
    ASSERT_EQ(sold->guests, 0);
    // Sold while its suitcases walk: they turn back with their tourists.
    Frames(2);
    EXPECT_TRUE(Suitcases().empty());
    EXPECT_EQ(sold->incoming, 0);
    // Long after they would have arrived, the hotel the player sold holds
    // nobody and only the owned hotel's guests count.
    Frames(20 * 60);
    EXPECT_EQ(sold->guests, 0);
    EXPECT_EQ(panel->status.tourists, kHotelPlaces);
    EXPECT_EQ(Bags(), kInitialPeople + kRatingPeople - kHotelPlaces);
}

TEST_F(TouristFlowGameTest, TheGroundPlotOfferedIsChargedOnlyAfterItsBuyAnimationAndFreesItsCells)
{
    ASSERT_NE(StartLocation1(), nullptr);
    Play();
    // The player's first action starts the clock.
    ASSERT_NE(BuildHotel(6, 6), nullptr);
    auto* plot = dynamic_cast<cGroundPlot*>(level->grid.BuildingAt(kPlotCell));
    ASSERT_NE(plot, nullptr);
    ASSERT_NE(plot->saleSign, nullptr);
    ASSERT_NE(plot->buyButton, nullptr);
    // No sale offers it: no sign, no button to press.
    EXPECT_FALSE(plot->saleSign->state.visible);
    EXPECT_FALSE(plot->buyButton->state.effectivelyVisible);
    // What the timed sale at 30 does to its target (the level events'
    // own work): the offer at the description's cost.
    plot->OnForSale(25.0f);
    Frames(2);
    EXPECT_EQ(plot->price, 400);
    const auto* costText = dynamic_cast<const cText*>(plot->cost);
    ASSERT_NE(costText, nullptr);
    EXPECT_EQ(WideToUtf8(costText->GetStoredText()), "400");
    const int32_t money = CurrentGameProfile->money;
    const CellRect cells = plot->cellRect;
    ClickOn(plot, "parent/sales/buy");
    EXPECT_TRUE(plot->bought);
    EXPECT_EQ(CurrentGameProfile->money, money);
    ASSERT_TRUE(Until([this] { return level->grid.BuildingAt(kPlotCell) == nullptr; }, 5.0f));
    EXPECT_EQ(CurrentGameProfile->money, money - 400);
    const BuildingConfig* config = cBuildingManager::Instance()->FindConfig("raiting_button_0");
    ASSERT_NE(config, nullptr);
    EXPECT_TRUE(level->grid.CanPlace(
        CellRect{cells.firstColumn, cells.firstRow, cells.firstColumn + 1, cells.firstRow + 1}, *config));
}

} // namespace
