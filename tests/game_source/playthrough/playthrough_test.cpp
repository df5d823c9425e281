// The whole game on its own data, played as a player plays it: a new
// player, the map with the assistant's bubble, location1 built with the
// mouse and played to its medal, the results, the lab, location2 with its
// lighthouse search, the assistant's card game, and the program started
// again over the saved profile. The random generator is seeded, the clock
// runs through frames; every step checks what the player sees, and the
// log may hold no error but the ones a step expects.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/source/core/string_utils.h"
#include "engine/source/math/random.h"
#include "engine/source/profile/profile_manager.h"
#include "engine/source/resource/resource_manager.h"
#include "engine/source/scene_objects/text_object.h"
#include "engine/source/text/text_manager.h"
#include "game_source/source/building/building.h"
#include "game_source/source/building/repairable_building.h"
#include "game_source/source/building/scripted_building.h"
#include "game_source/source/dialog/dialog_manager.h"
#include "game_source/source/dialog/message_bubble.h"
#include "game_source/source/game_panel/game_panel.h"
#include "game_source/source/global_panel/global_panel.h"
#include "game_source/source/level/level.h"
#include "game_source/source/level/message_dialog.h"
#include "game_source/source/mini_games/mini_games.h"
#include "game_source/source/profile/game_profile.h"
#include "game_source/source/quest/quest_manager.h"
#include "game_source/source/research_lab/research_lab.h"
#include "game_source/source/results/results_window.h"
#include "game_source/source/world_map/world_map.h"
#include "tests/game_source/support/game_fixture.h"

namespace
{

namespace fs = std::filesystem;

constexpr uint32_t kSeed = 20261216;
constexpr const char* kPlayer = "Ann";

// A point of the screen over nothing.
constexpr float kAsideX = 20.0f;
constexpr float kAsideY = 20.0f;

bool Shown(const cGameObject* object)
{
    return object != nullptr && object->state.visible;
}

// What the first run leaves for the second: the user folder and what the
// profile held when the player left.
struct SavedRun
{
    std::string folder;
    std::map<std::string, LevelResult> results;
    std::map<std::string, bool> research;
    int32_t researchPoints = 0;
    std::map<std::string, std::string> questProgress;
    std::vector<std::string> activeQuests;
};

SavedRun& Saved()
{
    static SavedRun saved;
    return saved;
}

class PlaythroughTest : public game_test::GameFixture
{
protected:
    PlaythroughTest() : GameFixture("pl_playthrough_test") {}

    void SetUp() override
    {
        GameFixture::SetUp();
        // From the packs "pl -pack" wrote, in place of the data folders.
        if (const char* packs = std::getenv("PLAYTHROUGH_PACKS"); packs != nullptr && *packs != '\0')
        {
            fs::remove_all(data);
            fs::copy_file(fs::path(packs) / "my_data", data);
            localization = harness.userFolder.GetPath() + "/localization";
            fs::copy_file(fs::path(packs) / "my_localization", localization);
            cResourceManager::Instance()->AddGroup(localization);
        }
        SetRandomSeed(kSeed);
        seenLog = harness.log.Text().size();
    }

    void TearDown() override
    {
        // A building's hover popup still shown when the level goes takes
        // its hint manager down with it: the pointer leaves first.
        if (game != nullptr)
        {
            Hover(kAsideX, kAsideY);
        }
        GameFixture::TearDown();
        if (!localization.empty())
        {
            cResourceManager::Instance()->RemoveGroup(localization);
        }
    }

    // No error record since the last look.
    void NoErrors(const char* step)
    {
        for (const std::string& line : NewErrorRecords())
        {
            ADD_FAILURE() << step << ": " << line;
        }
    }

    // The error records the harness's log has taken since the last look.
    std::vector<std::string> NewErrorRecords()
    {
        const std::string text = harness.log.Text();
        std::istringstream fresh(text.substr(std::min(seenLog, text.size())));
        seenLog = text.size();
        std::vector<std::string> records;
        for (std::string line; std::getline(fresh, line);)
        {
            // Machines without a sound device (CI) play silently; expected.
            if (line.find("Sound manager initialize failed") != std::string::npos)
            {
                continue;
            }
            if (line.find("): Error: ") != std::string::npos ||
                line.find("PROGRAM ABORTING") != std::string::npos)
            {
                records.push_back(line);
            }
        }
        return records;
    }

    cWorldMap* Map() const { return WorldMap(); }
    cGlobalPanel* Globals() const { return GlobalPanel(); }
    cGamePanel* Panel() const { return GamePanel(); }
    cMessageBubble* Bubble() const { return cQuestManager::Instance()->FindForm("common_r"); }
    bool BubbleWorking() const { return Shown(Bubble()) && Bubble()->GetState() == cWindow::kWorking; }
    std::string BubbleText() const
    {
        return game_test::TextOf(Bubble()->childList->FindByPath("back/message"));
    }
    cBuilding* At(int32_t cell) const { return dynamic_cast<cBuilding*>(level->grid.BuildingAt(cell)); }

    // The type built with the mouse on the level's field, once it works.
    cBuilding* Build(int page, const std::string& type, int32_t column, int32_t row)
    {
        return BuildAt(level, page, type, column, row);
    }

    // The hint window a level's opening shows, closed with its button.
    void CloseHint()
    {
        ASSERT_TRUE(Until([this] { return !level->dialogs.empty(); }, 5.0f)) << "no hint window";
        ASSERT_TRUE(UntilWorking(level->dialogs.front()));
        ClickOn(level->dialogs.front(), "back/close");
        Frames(2);
    }

    // The results window once it shows, looked at and closed with OK.
    void CloseResults(const char* medalSign)
    {
        cResultsWindow* results = gResultsWindow.load();
        ASSERT_NE(results, nullptr);
        ASSERT_TRUE(UntilWorking(results, 10.0f)) << "no results";
        // A click beside everything shows all the lines at once.
        Click(kAsideX, kAsideY);
        EXPECT_TRUE(Shown(results->childList->FindByPath(std::string("window_results/") + medalSign)))
            << medalSign;
        ClickOn(results, "window_results/ok");
        UntilState(results, cWindow::kClosed);
    }

    // How much of the harness's log NoErrors has looked at.
    size_t seenLog = 0;
    // The localization pack's group, when played from the packs.
    std::string localization;
    cLevel* level = nullptr;
};

TEST_F(PlaythroughTest, ANewPlayerPlaysBothIslandsTheLabTheMiniGamesAndTheQuest)
{
    BuildGame(true);
    ASSERT_TRUE(UntilLoaded());
    CreatePlayer(kPlayer);
    EnterMap();
    ASSERT_TRUE(UntilWorking(Globals()));
    NoErrors("the new player");

    // ---- the map: the assistant greets with the quest ----
    ASSERT_TRUE(Until([this] { return BubbleWorking(); }, 3.0f)) << "no quest bubble";
    EXPECT_EQ(BubbleText(), game_test::LocalText("quest_demo\\intro"));
    EXPECT_TRUE(Shown(Globals()->childList->FindByPath("line/chars/assistant")));
    Click(kAsideX, kAsideY);
    UntilState(Bubble(), cWindow::kClosed);
    EXPECT_EQ(CurrentGameProfile->questProgress["quest_demo"], "started");
    EXPECT_FALSE(Map()->levels["location2"].IsOpen(*CurrentGameProfile));
    NoErrors("the map");

    // ---- location1 ----
    level = EnterLocation1();
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(UntilWorking(level));
    ASSERT_NO_FATAL_FAILURE(CloseGoals());
    ASSERT_TRUE(Until([this] { return level->started; }, 5.0f)) << "the opening never ended";

    cBuilding* hotel = Build(0, "hotel_button_0", 6, 6);
    ASSERT_NE(hotel, nullptr);
    cBuilding* shop = Build(2, "income_button_0", 9, 6);
    ASSERT_NE(shop, nullptr);
    cBuilding* second = Build(0, "hotel_button_0", 6, 3);
    ASSERT_NE(second, nullptr);
    NoErrors("building");

    // A delivery of materials, paid at once, landing after its time.
    ClickOn(Panel(), "button_4");
    Frames(2);
    const int32_t stock = CurrentGameProfile->materials;
    ClickOn(Panel(), "page_4/material_button_0");
    ASSERT_TRUE(Until([stock] { return CurrentGameProfile->materials == stock + 20; }, 15.0f))
        << "nothing landed";
    EXPECT_TRUE(Heard("delivery_complete"));

    // The plot's sale at 30 s: its sign's buy button.
    cBuilding* plot = At(88);
    ASSERT_NE(plot, nullptr);
    ASSERT_FALSE(plot->owned);
    ASSERT_TRUE(Until([plot] { return Shown(plot->saleSign); }, 30.0f)) << "the plot was never offered";
    const int32_t beforePlot = CurrentGameProfile->money;
    // A bought plot leaves the grid and is deleted: only its cell is read.
    const cGridBuilding* onCell = level->grid.BuildingAt(88);
    // The purchase says what was bought while the plot goes, and only then.
    const cGameObject* bought = plot->childList->FindChild("bought");
    ASSERT_NE(bought, nullptr);
    EXPECT_LT(bought->transform.effectiveColor.alpha, 0.01f);
    ClickOn(plot, "parent/sales/buy");
    Frames(20);
    EXPECT_GT(bought->transform.effectiveColor.alpha, 0.5f);
    EXPECT_EQ(game_test::TextOf(bought), game_test::LocalText("plot_bought"));
    ASSERT_TRUE(Until([this, onCell] { return level->grid.BuildingAt(88) != onCell; }, 3.0f)) << "not bought";
    EXPECT_EQ(CurrentGameProfile->money, beforePlot - 400);
    NoErrors("delivery and plot");

    // The swimmer at 50 s, clicked: the helicopter pays 1500.
    ASSERT_TRUE(Until([this] { return Shown(level->rescueTourists[level->rescueIndex]); }, 30.0f))
        << "nobody fell in";
    cGameObject* swimmer = level->rescueTourists[level->rescueIndex];
    // The first swimmer comes with the tip on how to save him.
    ASSERT_NO_FATAL_FAILURE(CloseHint());
    ASSERT_TRUE(Shown(swimmer)) << "the swimmer went while the tip was read";
    // In the water the player sees, above the in-level panel.
    int swimmerX = 0;
    int swimmerY = 0;
    ASSERT_TRUE(ScreenPoint(swimmer->childList->FindByPath("tourist/click_area"), swimmerX, swimmerY));
    EXPECT_LT(swimmerY, kPanelTopPixel) << "the swimmer is under the panel";
    const int32_t beforeRescue = CurrentGameProfile->money;
    ClickOn(swimmer, "tourist/click_area");
    EXPECT_EQ(level->rescueState, 1);
    ASSERT_TRUE(Until([this] { return level->rescueState == 3; }, 10.0f)) << "never lifted";
    EXPECT_GE(CurrentGameProfile->money, beforeRescue + 1500);
    NoErrors("the rescue");

    // A breakdown once the random events' gate opens; a click repairs it.
    cRepairableBuilding* broken = nullptr;
    const auto findBroken = [&]
    {
        for (cBuilding* candidate : {hotel, shop, second})
        {
            if (auto* repairable = dynamic_cast<cRepairableBuilding*>(candidate);
                repairable && repairable->IsBroken())
            {
                broken = repairable;
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(Until(findBroken, 90.0f))
        << "nothing broke by " << level->levelTime << " s, completed " << level->completed << ", tourists "
        << Panel()->status.tourists << ", money " << CurrentGameProfile->money;
    EXPECT_TRUE(Heard("breakdown"));
    EXPECT_TRUE(Shown(broken->repairSign));
    ClickOn(broken);
    ASSERT_TRUE(Until([broken] { return !broken->IsBroken(); }, 15.0f)) << "never repaired";
    // The pointer leaves the building, its popup goes.
    Hover(kAsideX, kAsideY);
    Frames(30);
    NoErrors("the repair");

    // Both goals reached before the gold time: the results show gold. The
    // player repairs what breaks on the way, as the first repair did.
    const auto completedRepairing = [&]
    {
        broken = nullptr;
        if (findBroken() && Shown(broken->repairSign))
        {
            ClickOn(broken);
            Hover(kAsideX, kAsideY);
        }
        return level->completed;
    };
    ASSERT_TRUE(Until(completedRepairing, 300.0f))
        << "goals not reached: tourists " << Panel()->status.tourists << ", money "
        << CurrentGameProfile->money;
    ASSERT_NO_FATAL_FAILURE(CloseResults("gold"));
    NoErrors("location1");

    // ---- the map: the gold cup, its income and points; the reward ----
    cWorldMap* map = Map();
    ASSERT_TRUE(UntilWorking(map, 10.0f)) << "not back on the map";
    EXPECT_EQ(CurrentGameProfile->levelResults["location1"].medal, 4);
    EXPECT_TRUE(Shown(map->childList->FindByPath("zoom_parent/zoom_parent_scale/location1/cups/gold")));
    EXPECT_EQ(CurrentGameProfile->income, 500);
    EXPECT_EQ(CurrentGameProfile->researchPoints, 20);
    ASSERT_TRUE(UntilWorking(Globals()));
    Frames(2);
    EXPECT_EQ(game_test::TextOf(Globals()->researchPointsText), "20");
    EXPECT_EQ(game_test::TextOf(Globals()->incomeText), "500");
    ASSERT_TRUE(Until([this] { return BubbleWorking(); }, 5.0f)) << "no reward bubble";
    EXPECT_EQ(BubbleText(), game_test::LocalText("quest_demo\\reward"));
    Click(kAsideX, kAsideY);
    UntilState(Bubble(), cWindow::kClosed);
    EXPECT_EQ(CurrentGameProfile->questProgress["quest_demo"], "reward");
    EXPECT_FALSE(map->levels["location2"].IsOpen(*CurrentGameProfile));
    NoErrors("the map after location1");

    // ---- the lab: the big hotel bought, researched on the map ----
    cResearchLab* lab = ResearchLab();
    ASSERT_NE(lab, nullptr);
    ClickOn(Globals(), "line/bonus/research");
    ASSERT_TRUE(UntilWorking(lab));
    ClickOn(lab, "back/hotel_button_1");
    EXPECT_EQ(CurrentGameProfile->researchPoints, 10);
    EXPECT_TRUE(CurrentGameProfile->researchRunning);
    ClickOn(lab, "back/back");
    ASSERT_TRUE(Until([lab] { return lab->GetState() == cWindow::kClosed; }));
    ASSERT_TRUE(Until([] { return !CurrentGameProfile->researchRunning; }, 25.0f)) << "never researched";
    EXPECT_TRUE(CurrentGameProfile->research["hotel_button_1"]);
    // Location2 lies across the sea: its route bought with the points left.
    EXPECT_FALSE(map->levels["location2"].IsOpen(*CurrentGameProfile));
    ClickOn(map, "buy_route_1");
    EXPECT_EQ(CurrentGameProfile->researchPoints, 0);
    ASSERT_TRUE(Until([map] { return map->levels["location2"].IsOpen(*CurrentGameProfile); }, 2.0f));
    Frames(5);
    NoErrors("the lab");

    // ---- location2 and its lighthouse search ----
    ClickOn(map, "zoom_parent/zoom_parent_scale/location2");
    ASSERT_TRUE(Until([this] { return game->currentLevel != nullptr; }, 5.0f)) << "location2 never started";
    Frame();
    level = game->currentLevel;
    EXPECT_EQ(level->GetName(), "location2");
    ASSERT_TRUE(UntilWorking(level));
    ASSERT_NO_FATAL_FAILURE(CloseGoals());
    ASSERT_TRUE(Until([this] { return level->started; }, 5.0f));
    // The rescue tip was read on location1: the opening brings no window.
    Frames(30);
    EXPECT_TRUE(level->dialogs.empty());
    ASSERT_EQ(ScriptedBuildings().size(), 1u);
    ClickOn(ScriptedBuildings().front());
    ASSERT_TRUE(Until([this] { return Panel()->currentPage == 6; }, 2.0f));
    ClickOn(Panel(), "page_6/special/special_1");
    auto* ispy = dynamic_cast<cIspyGame*>(Window("ispy_1"));
    ASSERT_NE(ispy, nullptr) << "no hidden-object game";
    ASSERT_TRUE(UntilWorking(ispy));
    for (cGameObject* hidden : ispy->hiddenObjects)
    {
        ClickOn(hidden);
    }
    ASSERT_TRUE(Until([this] { return level->localVars["found"] == "1"; }, 4.0f)) << "the search never ended";
    Hover(kAsideX, kAsideY);
    // The search alone does not win the island: its guests goal needs the
    // Inn researched in the lab and a park to bring the guests.
    Frames(120);
    EXPECT_FALSE(level->completed) << "location2 won by its search alone";
    ASSERT_NE(Build(0, "hotel_button_1", 13, 4), nullptr);
    ASSERT_NE(Build(1, "raiting_button_0", 17, 4), nullptr);
    NoErrors("building on location2");
    ASSERT_TRUE(Until([this] { return level->completed; }, 60.0f)) << "location2 not completed";
    ASSERT_NO_FATAL_FAILURE(CloseResults("gold"));
    ASSERT_TRUE(UntilWorking(map, 10.0f));
    EXPECT_EQ(CurrentGameProfile->levelResults["location2"].medal, 4);
    // Both islands won: the assistant's closing line, once.
    ASSERT_TRUE(Until([this] { return BubbleWorking(); }, 5.0f)) << "no closing line";
    EXPECT_EQ(BubbleText(), game_test::LocalText("quest_final\\done"));
    Click(kAsideX, kAsideY);
    UntilState(Bubble(), cWindow::kClosed);
    EXPECT_EQ(CurrentGameProfile->questProgress["quest_final"], "done");
    NoErrors("location2");

    // ---- the assistant's card game ends the quest ----
    ClickOn(Globals(), "line/chars/assistant");
    ASSERT_TRUE(Until([this] { return dynamic_cast<cCardGame*>(Window("cards_1")) != nullptr; }, 1.0f));
    ASSERT_NO_FATAL_FAILURE(MatchCardPairs());
    ASSERT_TRUE(Until([] { return CurrentGameProfile->questProgress["quest_demo"] == "done"; }, 3.0f));
    EXPECT_TRUE(Until([this] { return Window("cards_1") == nullptr; }, 3.0f));
    // The assistant's thanks, answered.
    ASSERT_TRUE(Until([this] { return BubbleWorking(); }, 5.0f)) << "no word after the game";
    EXPECT_EQ(BubbleText(), game_test::LocalText("quest_demo\\cards_done"));
    Click(kAsideX, kAsideY);
    UntilState(Bubble(), cWindow::kClosed);
    EXPECT_TRUE(CurrentGameProfile->activeQuests.empty());
    NoErrors("the card game");

    // ---- to the main menu, which saves the profile ----
    ClickOn(Globals(), "menu");
    ASSERT_TRUE(game->InMainMenu());
    Frames(10);
    SavedRun& saved = Saved();
    saved.results = CurrentGameProfile->levelResults;
    saved.research = CurrentGameProfile->research;
    saved.researchPoints = CurrentGameProfile->researchPoints;
    saved.questProgress = CurrentGameProfile->questProgress;
    saved.activeQuests = CurrentGameProfile->activeQuests;
    saved.folder =
        (fs::temp_directory_path() / ("pl_playthrough_saved_" + std::to_string(::getpid()))).string();
    fs::remove_all(saved.folder);
    fs::copy(user, saved.folder, fs::copy_options::recursive);
    NoErrors("the main menu");
}

TEST_F(PlaythroughTest, TheProgramStartedAgainReadsTheSameResultsResearchAndQuest)
{
    SavedRun& saved = Saved();
    if (saved.folder.empty())
    {
        GTEST_SKIP() << "the playthrough did not get to its end";
    }
    fs::copy(saved.folder, user, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::remove_all(saved.folder);
    BuildGame(true);
    ASSERT_TRUE(UntilLoaded());
    Frames(30);
    ASSERT_NE(CurrentGameProfile, nullptr) << "the profile was not read";
    EXPECT_EQ(WideToUtf8(cProfileManager::Instance()->CurrentProfileName()), kPlayer);
    EnterMap();
    ASSERT_TRUE(UntilWorking(Globals()));
    EXPECT_EQ(CurrentGameProfile->levelResults, saved.results);
    EXPECT_EQ(CurrentGameProfile->research, saved.research);
    EXPECT_EQ(CurrentGameProfile->researchPoints, saved.researchPoints);
    EXPECT_EQ(CurrentGameProfile->questProgress, saved.questProgress);
    EXPECT_EQ(CurrentGameProfile->activeQuests, saved.activeQuests);
    // What the player sees: both gold cups, location2 open, no bubble.
    cWorldMap* map = Map();
    EXPECT_TRUE(Shown(map->childList->FindByPath("zoom_parent/zoom_parent_scale/location1/cups/gold")));
    EXPECT_TRUE(Shown(map->childList->FindByPath("zoom_parent/zoom_parent_scale/location2/cups/gold")));
    EXPECT_TRUE(map->levels["location2"].IsOpen(*CurrentGameProfile));
    Frames(60);
    EXPECT_FALSE(BubbleWorking());
    NoErrors("the second start");
}

} // namespace
