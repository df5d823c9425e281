// The world map between levels: the location records, which locations are
// open, covered and passed, the cup click that zooms and starts the level
// behind the fade, the level buttons' looks, the strict ticks of the
// criteria popup and the results window's stages, all through clicks and
// frames of the game object over the game's own data.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/platform/input/key_codes.h"
#include "engine/source/core/property_table.h"
#include "engine/source/directx/geometry/geometry.h"
#include "engine/source/gui/popup/hint_manager.h"
#include "engine/source/gui/popup/popup_window.h"
#include "engine/source/profile/profile_manager.h"
#include "engine/source/scene/model_node.h"
#include "engine/source/scene_objects/text_object.h"
#include "engine/source/text/text_manager.h"
#include "game_source/source/dialog/message_bubble.h"
#include "game_source/source/global_panel/global_panel.h"
#include "game_source/source/level/level.h"
#include "game_source/source/main_menu_window/main_menu_window.h"
#include "game_source/source/pages/level_button.h"
#include "game_source/source/profile/game_profile.h"
#include "game_source/source/quest/quest_manager.h"
#include "game_source/source/results/results_window.h"
#include "game_source/source/world_map/criteria_window.h"
#include "game_source/source/world_map/world_map.h"
#include "tests/game_source/support/game_fixture.h"

namespace
{

namespace fs = std::filesystem;

constexpr const char* kZoom = "zoom_parent/zoom_parent_scale/";
constexpr float kAsideX = 20.0f;
constexpr float kAsideY = 20.0f;

class WorldMapTest : public game_test::GameFixture
{
public:
    WorldMapTest() : GameFixture("pl_world_map_test") {}

protected:
    // In place of the shipped main script.
    void UseMain(const std::string& body) { std::ofstream(fs::path(data) / "scripts" / "main.lua") << body; }

    // The attribute's value in a location's description, before the game
    // reads it.
    void SetLocationValue(const char* location, const std::string& attribute, const std::string& value)
    {
        const fs::path path = fs::path(data) / "levels" / (std::string(location) + ".xml");
        std::ifstream in(path);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t at = text.find(" " + attribute + "=\"");
        ASSERT_NE(at, std::string::npos) << attribute;
        const size_t start = at + attribute.size() + 3;
        text.replace(start, text.find('"', start) - start, value);
        std::ofstream(path) << text;
    }

    // A first player on the working map, the quest's greeting closed.
    void StartOnMap()
    {
        ASSERT_TRUE(NewPlayerOnMap());
        ASSERT_TRUE(UntilWorking(Panel()));
        CloseGreeting();
    }

    // The demo quest's first bubble, closed with a click beside it.
    void CloseGreeting()
    {
        cQuestManager* quests = cQuestManager::Instance();
        if (!Until(
                [quests] {
                    return quests->FindForm("common_r") != nullptr &&
                           quests->FindForm("common_r")->state.visible;
                },
                2.0f))
        {
            return;
        }
        Click(kAsideX, kAsideY);
        Frames(20);
    }

    cWorldMap* Map() const { return WorldMap(); }
    cGlobalPanel* Panel() const { return GlobalPanel(); }
    cGameObject* OnMap(const std::string& path) const { return Map()->childList->FindByPath(kZoom + path); }
    cLevelButton* Location(const char* name) const { return dynamic_cast<cLevelButton*>(OnMap(name)); }
    bool Shown(const std::string& path) const
    {
        const cGameObject* object = OnMap(path);
        return object != nullptr && object->state.visible;
    }

    // The first location's level, through the level and back to the map.
    void PlayLocation1()
    {
        ClickOn(Map(), std::string(kZoom) + "location1");
        ASSERT_TRUE(Until([this] { return game->currentLevel != nullptr; }, 5.0f));
        ASSERT_TRUE(UntilWorking(game->currentLevel));
        LeaveLevelToMap();
        ASSERT_TRUE(UntilWorking(Map()));
        ASSERT_TRUE(UntilWorking(Panel()));
    }
};

TEST_F(WorldMapTest, EachLocationsRecordComesFromItsFileAndFromLevelsDesc)
{
    StartOnMap();
    const LevelInfo& first = Map()->levels["location1"];
    EXPECT_TRUE(first.xml);
    EXPECT_EQ(first.moneyByResult, (std::array<int32_t, 5>{0, 100, 200, 300, 500}));
    EXPECT_EQ(first.ratingByResult, (std::array<int32_t, 5>{0, 5, 10, 15, 20}));
    EXPECT_EQ(first.island, 0);
    EXPECT_EQ(first.level, -1);
    EXPECT_EQ(first.buildingTypes.size(), 5u);
    const LevelInfo& second = Map()->levels["location2"];
    // On island 1, reached by its sea route.
    EXPECT_EQ(second.island, 1);
    EXPECT_EQ(second.level, -1);
    EXPECT_EQ(second.ratingByResult[4], 25);
    EXPECT_EQ(second.buildingTypes,
              (std::vector<std::string>{"hotel_button_0", "hotel_button_1", "raiting_button_0"}));
    EXPECT_EQ(Map()->locations.size(), 2u);
}

TEST_F(WorldMapTest, TheShownMapOffersEveryResearchOpensLocation1AndLocksLocation2)
{
    StartOnMap();
    const cGameProfile& profile = *CurrentGameProfile;
    // Every research record has an entry, none researched yet.
    for (const char* item : {"hotel_button_1", "str_1", "mat_2", "dop_1"})
    {
        ASSERT_EQ(profile.research.count(item), 1u) << item;
        EXPECT_FALSE(profile.research.at(item)) << item;
    }
    EXPECT_TRUE(Location("location1")->state.enabled);
    EXPECT_TRUE(Shown("location1/sfx")) << "a playable location without a result glows";
    for (const char* cup : {"passed", "bronze", "silver", "gold"})
    {
        EXPECT_FALSE(Shown(std::string("location1/cups/") + cup)) << cup;
    }
    EXPECT_EQ(Location("location1")->state.GetProperty("passed"), "false");
    // location2 lies across the sea: out of reach, so not even covered.
    EXPECT_FALSE(Location("location2")->state.enabled);
    EXPECT_FALSE(Shown("shadow/location2"));
    EXPECT_FALSE(Shown("location2/sfx"));
    EXPECT_EQ(profile.income, 0);
    // "main" applied the research bonus: the global panel's button shows.
    EXPECT_TRUE(Panel()->childList->FindByPath("line/bonus/research")->state.visible);
    EXPECT_FALSE(Shown("bonus/buy_house"));
}

TEST_F(WorldMapTest, TheCupClickZoomsThenStartsTheLevelOnceBehindTheFullyShownFade)
{
    StartOnMap();
    ClickOn(Map(), std::string(kZoom) + "location1");
    EXPECT_EQ(Map()->enteringLocation, "location1");
    EXPECT_EQ(Map()->zoomName, "zoom_0");
    EXPECT_FALSE(Map()->state.enabled);
    EXPECT_NE(Panel()->GetState(), cWindow::kWorking) << "the global panel stays while the map zooms";
    // The level is built in "on_level_run": the fade's state then.
    struct FadeWatch
    {
        int OnLevelRun(intptr_t location)
        {
            fadeState = game->TransitionOverlay()->GetState();
            return game->OnLevelRun(location);
        }
        cGame* game = nullptr;
        int fadeState = -1;
    } watch{game.get()};
    Map()->SetEventHandler("on_level_run", MakeDelegate(&watch, &FadeWatch::OnLevelRun));
    bool zoomed = false;
    ASSERT_TRUE(Until(
        [&]
        {
            zoomed = zoomed || Map()->motionAnimator->IsPlaying("zoom_0");
            return game->currentLevel != nullptr;
        },
        5.0f));
    EXPECT_TRUE(zoomed) << "the level started without the zoom";
    EXPECT_EQ(watch.fadeState, cWindow::kWorking) << "the level was built before the fade covered the screen";
    ASSERT_TRUE(UntilWorking(game->currentLevel));
    EXPECT_EQ(game->currentLevel->GetName(), "location1");
    // Started once: location1's script notes each "Initialize".
    EXPECT_EQ(game->currentLevel->localVars["calls_Initialize"], "1");
    EXPECT_TRUE(Map()->enteringLocation.empty());
    EXPECT_FALSE(Map()->state.visible);
}

TEST_F(WorldMapTest, AGoldResultShowsItsCupAndIncomeAndLocation2OpensOnceItsRouteAndResearchAreDone)
{
    StartOnMap();
    // The sea route's button with its bubble: the price, red without the
    // points; disabled.
    cGameObject* buy = Map()->childList->FindChild("buy_route_1");
    ASSERT_NE(buy, nullptr);
    EXPECT_TRUE(buy->state.visible);
    EXPECT_FALSE(buy->state.enabled);
    EXPECT_FALSE(Shown("route_1"));
    HoverOn("map/buy_route_1");
    Frames(2);
    cPopupWindow* price = Map()->hints->shownPopup;
    ASSERT_NE(price, nullptr) << "no price bubble";
    EXPECT_EQ(price->GetName(), "route_bubble");
    EXPECT_EQ(game_test::TextOf(price->childList->FindByPath("window/money")), "10");
    EXPECT_TRUE(price->childList->FindByPath("window/no_money")->state.visible);
    // The button's own label says the price before the pointer comes.
    const std::string label = game_test::TextOf(buy->childList->FindChild("label"));
    EXPECT_NE(label.find(game_test::TextOf(price->childList->FindByPath("window/money"))), std::string::npos)
        << label;
    Hover(kAsideX, kAsideY);

    // The level stores the result and adds its points when it is completed;
    // here the test does.
    CurrentGameProfile->levelResults["location1"] = {4, 30};
    CurrentGameProfile->researchPoints = 20;
    PlayLocation1();
    const cGameProfile& profile = *CurrentGameProfile;
    EXPECT_TRUE(Shown("location1/cups/gold"));
    EXPECT_FALSE(Shown("location1/cups/passed"));
    EXPECT_FALSE(Shown("location1/sfx"));
    EXPECT_EQ(Location("location1")->state.GetProperty("passed"), "true");
    EXPECT_TRUE(Location("location1")->passed);
    EXPECT_EQ(profile.income, 500);
    EXPECT_EQ(profile.touristsTotal, 30);
    // Across the sea: not reachable before the route.
    EXPECT_FALSE(Shown("shadow/location2"));
    EXPECT_FALSE(Map()->levels["location2"].IsReachable(profile));
    // Enabled at its price; the click spends the points and buys the route.
    ASSERT_TRUE(buy->state.enabled);
    HoverOn("map/buy_route_1");
    Frames(2);
    ASSERT_NE(Map()->hints->shownPopup, nullptr);
    EXPECT_FALSE(Map()->hints->shownPopup->childList->FindByPath("window/no_money")->state.visible);
    ClickOn(Map(), "buy_route_1");
    EXPECT_EQ(profile.researchPoints, 10);
    ASSERT_TRUE(Until([&profile] { return IsResearched(profile.research, "route_1"); }, 1.0f))
        << "never bought";
    Frames(2);
    EXPECT_TRUE(Shown("route_1"));
    EXPECT_FALSE(buy->state.visible);
    EXPECT_TRUE(Map()->levels["location2"].IsReachable(profile));
    // Reachable now, but the big hotel is not researched: covered.
    EXPECT_FALSE(Location("location2")->state.enabled);
    ASSERT_TRUE(Shown("shadow/location2"));
    EXPECT_TRUE(OnMap("shadow/location2")->state.enabled);

    // A press on the cover lets the assistant explain from its slot.
    ClickOn(Map(), std::string(kZoom) + "shadow/location2");
    cWindow* bubble = cQuestManager::Instance()->FindForm("common_r");
    ASSERT_NE(bubble, nullptr);
    EXPECT_TRUE(bubble->state.visible);
    const std::string words = game_test::TextOf(bubble->childList->FindByPath("back/message"));
    EXPECT_EQ(words, game_test::LocalText("level_inaccesible\\location2"));
    // What is still missing, not what is done.
    EXPECT_NE(words.find(game_test::LocalText("hotel_button_1")), std::string::npos) << words;
    EXPECT_EQ(words.find(game_test::LocalText("map_location1")), std::string::npos) << words;
    EXPECT_EQ(game->currentLevel, nullptr);

    // The lab's research finishes by the game's timer; the refresh that
    // follows opens location2.
    CurrentGameProfile->researchRunning = true;
    CurrentGameProfile->researchItem = "hotel_button_1";
    CurrentGameProfile->researchElapsed = 19.9f;
    ASSERT_TRUE(Until([] { return CurrentGameProfile->research.at("hotel_button_1"); }, 1.0f))
        << "never researched";
    EXPECT_TRUE(Location("location2")->state.enabled);
    EXPECT_FALSE(OnMap("shadow/location2")->state.enabled);
    EXPECT_TRUE(Shown("location2/sfx"));
}

TEST_F(WorldMapTest, CriteriaTicksCountOnlyMoreThanTheRequirement)
{
    StartOnMap();
    auto popupOf = [this](const char* location) -> cCriteriaWindow*
    {
        HoverOn(std::string("map/") + kZoom + location);
        Frames(2);
        return dynamic_cast<cCriteriaWindow*>(Map()->hints->shownPopup);
    };
    // location1 asks for nothing: it has no popup.
    EXPECT_EQ(popupOf("location1"), nullptr);
    Hover(kAsideX, kAsideY);
    // location2's first row names the location to finish, ticked once that
    // has a result; its popup shows once the route to it is bought.
    CurrentGameProfile->research["route_1"] = true;
    Map()->Refresh();
    cCriteriaWindow* popup = popupOf("location2");
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->rows.size(), 2u);
    cGameObject* level = popup->childList->FindByPath("root/slot_1/criteria/level");
    EXPECT_TRUE(level->state.visible);
    EXPECT_EQ(game_test::TextOf(level->childList->FindChild("location1")), "Location 1 finished");
    EXPECT_FALSE(popup->rows[0].check->state.visible);
    for (const char* other : {"money", "people", "income", "building"})
    {
        EXPECT_FALSE(
            popup->childList->FindByPath(std::string("root/slot_1/criteria/") + other)->state.visible)
            << other;
    }

    // A wealth asked for (none is, in the game's data) and met exactly:
    // no tick; one more: the tick.
    Hover(kAsideX, kAsideY);
    Location("location2")->state.SetProperty("check1", "money, 0");
    ASSERT_EQ(CurrentGameProfile->wealth, 0);
    popup = popupOf("location2");
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->rows[0].check->state.visible);
    EXPECT_FALSE(popup->rows[0].completeBack->state.visible);
    cGameObject* money = popup->childList->FindByPath("root/slot_1/criteria/money");
    EXPECT_TRUE(money->state.visible);
    EXPECT_EQ(game_test::TextOf(money->childList->FindChild("text")), "0");
    EXPECT_FALSE(popup->childList->FindByPath("root/slot_1/criteria/level")->state.visible);
    Hover(kAsideX, kAsideY);
    CurrentGameProfile->wealth = 1;
    popup = popupOf("location2");
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->rows[0].check->state.visible);

    // location2's building row shows the Inn's research by the lab's name
    // for it, ticked once done.
    Hover(kAsideX, kAsideY);
    Location("location2")->state.SetProperty("check1", "level, location1");
    popup = popupOf("location2");
    ASSERT_NE(popup, nullptr);
    cGameObject* building = popup->childList->FindByPath("root/slot_2/criteria/building");
    EXPECT_TRUE(building->state.visible);
    EXPECT_TRUE(building->childList->FindChild("hotel_button_1")->state.visible);
    EXPECT_EQ(game_test::TextOf(building->childList->FindChild("hotel_button_1")),
              game_test::LocalText("hotel_button_1") + " researched");
    EXPECT_FALSE(popup->rows[1].check->state.visible);
    Hover(kAsideX, kAsideY);
    CurrentGameProfile->research["hotel_button_1"] = true;
    popup = popupOf("location2");
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->rows[1].check->state.visible);
    EXPECT_FALSE(popup->rows[0].check->state.visible);

    // Both islands won: every row is ticked, the location to finish too.
    Hover(kAsideX, kAsideY);
    CurrentGameProfile->levelResults["location1"] = {1, 0};
    CurrentGameProfile->levelResults["location2"] = {4, 0};
    Map()->Refresh();
    popup = popupOf("location2");
    ASSERT_NE(popup, nullptr);
    for (const cCriteriaWindow::Row& row : popup->rows)
    {
        EXPECT_TRUE(row.check->state.visible);
        EXPECT_TRUE(row.completeBack->state.visible);
    }
}

TEST(CriteriaRow, KindAndArgumentAreSplitAtTheFirstCommaAndTrimmed)
{
    struct Case
    {
        const char* text;
        const char* kind;
        const char* argument;
    };
    for (const Case& test :
         {Case{"money, 0", "money", "0"}, Case{"  building ,\thotel_button_1 ", "building", "hotel_button_1"},
          Case{"people", "people", ""}, Case{"", "", ""}, Case{"a,b,c", "a", "b,c"}})
    {
        std::string kind;
        std::string argument;
        cCriteriaWindow::SplitCriterion(test.text, kind, argument);
        EXPECT_EQ(kind, test.kind) << test.text;
        EXPECT_EQ(argument, test.argument) << test.text;
    }
}

TEST_F(WorldMapTest, TheLevelButtonShowsItsStateFromTheSheet)
{
    StartOnMap();
    cLevelButton* button = Location("location1");
    ASSERT_NE(button, nullptr);
    auto look = [button]
    {
        const cSubMesh& mesh = button->modelNode->holder.geometry.subMeshes.at(0);
        return std::to_string(mesh.offsetU).substr(0, 4) + "," + std::to_string(mesh.offsetV).substr(0, 4);
    };
    int x = 0;
    int y = 0;
    ASSERT_TRUE(ScreenPoint(button, x, y));
    game_test::EventCounter downs;
    game_test::EventCounter ups;
    button->SetEventHandler("on_mouse_down", MakeDelegate(&downs, &game_test::EventCounter::Count));
    button->SetEventHandler("on_mouse_up", MakeDelegate(&ups, &game_test::EventCounter::Count));

    // Over, pressed, then dragged off and released (no click): the look
    // after the first two steps.
    auto pressAndDragOff = [&](std::string& seen)
    {
        harness.MoveMouse(x, y);
        Frames(2);
        seen += " " + look();
        harness.MouseDown();
        Frames(2);
        seen += " " + look();
        harness.MoveMouse(5, 5);
        Frames(2);
        harness.MouseUp();
        Frames(2);
    };

    std::string seen = look();
    pressAndDragOff(seen);
    seen += " " + look();
    EXPECT_EQ(downs.count, 1);
    EXPECT_EQ(ups.count, 1);
    EXPECT_TRUE(Map()->enteringLocation.empty()) << "a release off the button clicked it";

    button->state.SetProperty("passed", "true");
    seen += " " + look();
    pressAndDragOff(seen);
    button->state.SetEnabled(false);
    seen += " " + look();
    EXPECT_EQ(seen, "0.00,0.00 0.25,0.00 0.50,0.00 0.00,0.00 0.75,0.00 0.25,0.50 0.50,0.50 0.00,0.50");
}

TEST_F(WorldMapTest, RunLevelFindsTheLocationUnderTheZoomParentsAndStartsItAtOnce)
{
    UseMain("function main() run_level(\"location1\") run_level(\"location7\") end\n");
    // The level takes the map away as soon as the main script runs: the
    // first player's way to the map, without waiting for a working one.
    BuildGame(true);
    ASSERT_TRUE(UntilLoaded(true));
    Frames(2);
    CreatePlayer();
    cWindow* menu = MainMenuWindow();
    UntilState(menu, cWindow::kWorking);
    ClickOn(menu, "main_menu_back/start");
    EXPECT_TRUE(Until([this] { return game->currentLevel != nullptr; }, 5.0f));
    EXPECT_NE(WorldMap()->GetState(), cWindow::kWorking);
    ASSERT_NE(game->currentLevel, nullptr) << "run_level found no location";
    EXPECT_EQ(game->currentLevel->GetName(), "location1");
    EXPECT_TRUE(Map()->zoomName.empty()) << "run_level starts without the zoom";
    EXPECT_NE(harness.log.Text().find("run_level: no location \"location7\""), std::string::npos);
}

TEST_F(WorldMapTest, BonusesShowWhileAppliedAndTheHouseButtonsCallTheMainScript)
{
    UseMain("function main() apply_bonus(\"buy_house\") apply_bonus(\"buy_house\") end\n"
            "function OnBuyHouse() print(\"bought\") remove_bonus(\"buy_house\") end\n");
    StartOnMap();
    EXPECT_EQ(CurrentGameProfile->appliedBonuses, std::vector<std::string>{"buy_house"});
    EXPECT_TRUE(Shown("bonus/buy_house"));
    EXPECT_FALSE(Shown("bonus/try_house"));
    // Without "research" applied the global panel's button stays hidden.
    EXPECT_FALSE(Panel()->childList->FindByPath("line/bonus/research")->state.visible);
    StartCapture();
    ClickOn(Map(), std::string(kZoom) + "bonus/buy_house");
    EXPECT_TRUE(Printed("bought"));
    EXPECT_TRUE(CurrentGameProfile->appliedBonuses.empty());
    // On the shown map it plays "hide" first, then goes.
    ASSERT_TRUE(Until([this] { return !Shown("bonus/buy_house"); }, 2.0f));
}

// The income of two gold results of the largest money a description can
// hold, paid twice, and the cheat keys on a full purse: each stops at the
// top of the range where it wrapped round to -2 and below.
TEST_F(WorldMapTest, TheWealthAndTheIncomeStopAtTheTopOfTheRange)
{
    for (const char* location : {"location1", "location2"})
    {
        ASSERT_NO_FATAL_FAILURE(SetLocationValue(location, "gold_money", "2147483647"));
    }
    StartOnMap();
    cGameProfile* profile = CurrentGameProfile;
    profile->levelResults["location1"] = {4, 0};
    profile->levelResults["location2"] = {4, 0};
    Map()->Refresh();
    EXPECT_EQ(profile->income, INT32_MAX);
    profile->wealth = 0;
    for (int period = 0; period < 2; ++period)
    {
        profile->incomeTimer = 29.99f;
        Frames(2);
    }
    EXPECT_EQ(profile->wealth, INT32_MAX);

    cProfileManager::Instance()->cheat = true;
    profile->wealth = INT32_MAX - 10;
    profile->researchPoints = INT32_MAX - 10;
    PressKey(plat::kKeyF9, 1);
    PressKey(plat::kKeyF7, 1);
    cProfileManager::Instance()->cheat = false;
    EXPECT_EQ(profile->wealth, INT32_MAX);
    EXPECT_EQ(profile->researchPoints, INT32_MAX);
}

// The countdown to the wealth target belongs to its player: a new player,
// who has no income, does not see the one of the player before, neither
// does the first player of all.
TEST_F(WorldMapTest, TheCountdownToTheTargetIsThePlayersOwn)
{
    StartOnMap();
    const cGameObject* time = Panel()->childList->FindByPath("line/time");
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(game_test::TextOf(time), cGlobalPanel::kNoRemainingTime);
    CurrentGameProfile->levelResults["location1"] = {4, 0};
    Map()->Refresh();
    ASSERT_EQ(CurrentGameProfile->income, 500);
    Frames(2);
    const std::string annsCountdown = game_test::TextOf(time);
    EXPECT_NE(annsCountdown, cGlobalPanel::kNoRemainingTime);
    EXPECT_NE(annsCountdown.find(':'), std::string::npos) << annsCountdown;

    ClickOn(Panel(), "menu");
    ASSERT_TRUE(game->InMainMenu());
    ASSERT_NO_FATAL_FAILURE(CreateAnotherPlayer("Bob"));
    ASSERT_NO_FATAL_FAILURE(EnterMap());
    ASSERT_TRUE(UntilWorking(Panel()));
    ASSERT_EQ(CurrentGameProfile->income, 0);
    EXPECT_EQ(game_test::TextOf(time), cGlobalPanel::kNoRemainingTime) << "Ann's was " << annsCountdown;
}

class ResultsTest : public WorldMapTest
{
protected:
    cResultsWindow* Results() const { return gResultsWindow.load(); }

    // As the level shows it when it is completed.
    void ShowResults(int32_t medal)
    {
        cResultsWindow* results = Results();
        results->levelInfo = Map()->levels["location1"];
        results->medal = medal;
        results->SetEventHandler("on_close", MakeDelegate(&closes, &game_test::EventCounter::Count));
        results->Show();
    }
    std::string Text(const char* path) const
    {
        return game_test::TextOf(Results()->childList->FindByPath(std::string("window_results/") + path));
    }
    bool SignShown(const char* sign) const
    {
        return Results()->childList->FindByPath(std::string("window_results/") + sign)->state.visible;
    }

    game_test::EventCounter closes;
};

TEST_F(ResultsTest, AGoldResultShowsItsMedalPointsAndIncome)
{
    StartOnMap();
    CurrentGameProfile->levelTime = 125.0f;
    ShowResults(1);
    EXPECT_TRUE(SignShown("gold"));
    EXPECT_FALSE(SignShown("silver"));
    EXPECT_FALSE(SignShown("bronze"));
    EXPECT_FALSE(SignShown("done"));
    EXPECT_EQ(Text("line_3/rp"), "20");
    EXPECT_EQ(Text("line_5/rp_sum"), "20");
    EXPECT_EQ(Text("line_1/money"), "100");
    EXPECT_EQ(Text("line_5/money_sum"), "500");
    EXPECT_EQ(Text("line_2/bonus"), "+400");
    EXPECT_EQ(Text("line_4/time"), "02:05");
}

// The time line as the status panel writes its times: below 0 it reads
// "00:00", an hour and more and a value that is no number hide it.
TEST_F(ResultsTest, TheTimeLineShowsMinutesAndSecondsAndHidesAnHourOrMore)
{
    StartOnMap();
    const struct
    {
        float seconds;
        const char* shown;
    } times[] = {{125.0f, "02:05"}, {-5.0f, "00:00"}, {3600.0f, nullptr}, {std::nanf(""), nullptr}};
    for (const auto& time : times)
    {
        CurrentGameProfile->levelTime = time.seconds;
        ShowResults(1);
        EXPECT_EQ(SignShown("line_4/time"), time.shown != nullptr) << time.seconds;
        if (time.shown != nullptr)
        {
            EXPECT_EQ(Text("line_4/time"), time.shown) << time.seconds;
        }
    }
}

TEST_F(ResultsTest, WithoutAMedalTheDoneSignShowsAndTheBonusIsZero)
{
    StartOnMap();
    ShowResults(0);
    EXPECT_TRUE(SignShown("done"));
    EXPECT_FALSE(SignShown("gold"));
    EXPECT_EQ(Text("line_1/money"), Text("line_5/money_sum"));
    EXPECT_EQ(Text("line_2/bonus"), "+0");
    EXPECT_EQ(Text("line_3/rp"), "5");
}

// A negative money in the description reads as 0, with a record; the bonus
// line is the difference taken without wrapping, and never below "+0".
TEST_F(ResultsTest, TheBonusLineNeitherWrapsRoundNorGoesBelowZero)
{
    ASSERT_NO_FATAL_FAILURE(SetLocationValue("location1", "none_money", "-100"));
    ASSERT_NO_FATAL_FAILURE(SetLocationValue("location1", "gold_money", "2147483647"));
    StartOnMap();
    EXPECT_TRUE(harness.log.Contains("location1: the none_money -100 is below 0; it reads as 0"));
    ShowResults(1);
    EXPECT_EQ(Text("line_1/money"), "0");
    EXPECT_EQ(Text("line_2/bonus"), "+2147483647");

    const struct
    {
        int32_t none;
        int32_t gold;
        const char* bonus;
    } cases[] = {
        {-100, INT32_MAX, "+2147483647"}, {INT32_MAX, 98, "+0"}, {INT32_MIN, INT32_MAX, "+2147483647"}};
    for (const auto& test : cases)
    {
        cResultsWindow* results = Results();
        results->levelInfo.moneyByResult[1] = test.none;
        results->levelInfo.moneyByResult[4] = test.gold;
        results->Show();
        EXPECT_EQ(Text("line_2/bonus"), test.bonus) << test.none << " " << test.gold;
    }
}

TEST_F(ResultsTest, TheStagesFollowTheClipsAClickSkipsThemAndOkClosesOnlyAtTheEnd)
{
    StartOnMap();
    ShowResults(2);
    cResultsWindow* results = Results();
    // Still appearing: the press on OK neither skips nor closes.
    ClickOn(results, "window_results/ok");
    EXPECT_NE(results->GetState(), cWindow::kWorking);
    EXPECT_EQ(results->stage, 0);
    EXPECT_EQ(closes.count, 0);

    ASSERT_TRUE(UntilWorking(results));
    Frame();
    ASSERT_EQ(results->stage, 1);
    EXPECT_TRUE(results->motionAnimator->IsPlaying("show_1"));
    // Each line waits for the clip before it.
    ASSERT_TRUE(Until([results] { return results->stage == 2; }, 1.0f));
    EXPECT_FALSE(results->motionAnimator->IsPlaying("show_1"));
    EXPECT_TRUE(results->motionAnimator->IsPlaying("show_2"));
    ASSERT_TRUE(Until([results] { return results->stage == 3; }, 1.0f));

    // A click beside everything shows it all at once; the window stays.
    Click(kAsideX, kAsideY);
    EXPECT_EQ(results->stage, cResultsWindow::kLastStage);
    EXPECT_EQ(results->GetState(), cWindow::kWorking);
    EXPECT_EQ(closes.count, 0);

    ClickOn(results, "window_results/ok");
    EXPECT_EQ(closes.count, 1);
    UntilState(results, cWindow::kClosed);
}

TEST_F(ResultsTest, APressOnOkDuringThePresentationCompletesItAndTheReleaseCloses)
{
    StartOnMap();
    ShowResults(3);
    cResultsWindow* results = Results();
    ASSERT_TRUE(UntilWorking(results));
    Frame();
    ASSERT_LT(results->stage, cResultsWindow::kLastStage);
    ClickOn(results, "window_results/ok");
    EXPECT_EQ(closes.count, 1);
    UntilState(results, cWindow::kClosed);
}

} // namespace

namespace
{

TEST_F(WorldMapTest, ALevelLoadedFromTheMapTakesTheMapAndItsPanelAway)
{
    UseMain("function main() apply_bonus(\"buy_house\") end\n"
            "function OnBuyHouse() load_level(\"location1\") end\n");
    StartOnMap();
    // Where the player saw location1 on the map.
    int x = 0;
    int y = 0;
    ASSERT_TRUE(ScreenPoint(OnMap("location1"), x, y));
    ClickOn(Map(), std::string(kZoom) + "bonus/buy_house");
    cLevel* level = game->currentLevel;
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(UntilWorking(level));
    CloseGoals();
    for (const cWindow* window : {static_cast<const cWindow*>(Map()), static_cast<const cWindow*>(Panel())})
    {
        EXPECT_NE(window->GetState(), cWindow::kWorking) << window->GetName();
        EXPECT_NE(window->GetState(), cWindow::kAppearing) << window->GetName();
    }

    // A click through the island, where the map's location was.
    Click(static_cast<float>(x), static_cast<float>(GameHarness::kScreenHeight - y));
    Frames(game_test::kFramesPerSecond * 3);
    EXPECT_EQ(game->currentLevel, level) << "the map under the level started another";
    EXPECT_TRUE(Map()->zoomName.empty());
}

} // namespace
