// The in-level panel as the game builds it, on the loader's thread, over
// the game's own data: shown as a level start shows it, then driven with
// clicks and frames, and from Lua through its script functions.

#include "game_source/source/game_panel/game_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/source/core/string_utils.h"
#include "engine/source/gui/controls/button/button.h"
#include "engine/source/gui/popup/hint_manager.h"
#include "engine/source/scene/camera_object.h"
#include "engine/source/scene/object_manager.h"
#include "engine/source/scene_objects/text_object.h"
#include "engine/source/script/script_interface.h"
#include "engine/source/settings/settings.h"
#include "engine/source/text/text_manager.h"
#include "engine/source/windows/message_box/message_boxes.h"
#include "engine/source/windows/options_menu/options_menu.h"
#include "game_source/source/building/building_manager.h"
#include "game_source/source/object_steps/object_steps.h"
#include "game_source/source/pages/panel_page.h"
#include "game_source/source/pages/supply_page.h"
#include "game_source/source/profile/game_profile.h"
#include "tests/game_source/support/game_fixture.h"
#include "tests/script/script_test_support.h"
#include "tests/support/log_capture.h"
#include "tests/support/self_unbinding_handler.h"

namespace
{

using game_test::kFramesPerSecond;

namespace fs = std::filesystem;

// Pages 0 to 3 hold the build buttons, 4 the materials, 5 the workers and 6 the selected
// building's actions. The tabs, backs and click sounds are kept in lists of this same length, so
// one index picks all the parts of a page.
constexpr int kPageCount = 7;
// The scene's income cycle, in frames of the fixture.
constexpr float kCycleSeconds = 5.0f;
// Far more than loading takes anywhere.
constexpr float kLoadingFrames = 60.0f * 600.0f;

// Stands in for the level: every frame its buildings add 40 to the cycle.
class IncomeSource : public cGameObject
{
public:
    IncomeSource(cGamePanel* incomePanel, cGameObject* parent)
        : cGameObject("income_source", parent), panel(incomePanel)
    {
    }
    // The figure is assigned each frame, not added up, so it stays 40 however many frames a cycle
    // takes. That is what lets the income test expect exactly 40 for a cycle and 120 for three.
    void Update(float dt) override
    {
        panel->status.incomePerCycle = 40;
        panel->status.ShowIncome();
        cGameObject::Update(dt);
    }

private:
    cGamePanel* panel;
};

using game_test::FontOf;
using game_test::TextOf;

// Counts the calls of a handler the level would bind.
struct Calls
{
    // The state is read inside the call, so it shows what the window was doing at the moment the
    // event was raised, before the window's later steps change it. With a window watched from the
    // start, statesSeen and arguments share their indices.
    int Note(intptr_t argument)
    {
        arguments.push_back(argument);
        if (watched != nullptr)
        {
            statesSeen.push_back(watched->GetState());
        }
        return 0;
    }
    // The delegate calls back through this object's address, so a Calls has to stay in place and
    // outlive every raising of the event it is bound to.
    SharedPointer<cDelegate> Handler() { return MakeDelegate(this, &Calls::Note); }

    std::vector<intptr_t> arguments;
    // Not owned. Null means that no states are recorded and statesSeen stays empty.
    const cWindow* watched = nullptr;
    std::vector<int32_t> statesSeen;
};

// Nothing is built in a SetUp here: a test calls StartPanel itself, which leaves it room to change
// the data files first. StartPanel stops at its first failed assertion, but that only returns from
// the helper, so tests wrap the call in ASSERT_NO_FATAL_FAILURE to stop as well instead of going
// on with a null panel or interface.
class GamePanelTest : public game_test::GameFixture
{
protected:
    GamePanelTest() : GameFixture("pl_panel_test") {}

    // The game loaded, a player made and the map entered; then the panel
    // shown as a level start shows it.
    void StartPanel()
    {
        BuildGame(true);
        ASSERT_TRUE(Loaded()) << "the loader never ended";
        // The panel built by the loader is attached in an update after loading, so frames have to
        // pass before it is asked for.
        Frames(2);
        panel = GamePanel();
        ASSERT_NE(panel, nullptr);
        CreatePlayer();
        EnterMap();
        // The tests read and write money, materials, level time and goals straight through this
        // profile, which is there only once a player has been made.
        ASSERT_NE(CurrentGameProfile, nullptr);
        // One type of each building page offered, as a level offers them:
        // every page has content.
        for (const char* type : {"hotel_button_0", "raiting_button_0", "income_button_0", "help_button_0"})
        {
            // Done before the panel is shown. A page with no offered type loses its tab and back,
            // and the tests that click through tabs 1 to 3 would have nothing to click.
            cBuildingManager::Instance()->AddAvailableType(type);
        }
        panel->Show();
        ASSERT_TRUE(UntilWorking(panel));
        lua = cScriptServer::Instance()->CreateInterface();
        ASSERT_NE(lua, nullptr);
    }

    // Frames until the loading screen has gone: counted, not timed, so a
    // slow machine only takes longer.
    bool Loaded()
    {
        // Until takes its limit in seconds, hence the division: 60 * 600 = 36000 frames, and 36000
        // / 60 = 600 seconds of frames. The wait ends as soon as the loading window can no longer
        // be found.
        return Until([this] { return Window("loading") == nullptr; }, kLoadingFrames / 60.0f);
    }

    void Run(const std::string& source) { RunSource(*lua, source); }

    // Counts the exact sound name among those heard since the last ForgetSounds. Heard only tells
    // whether a sound was played; this also catches one that was played twice.
    int Count(const std::string& sound) const
    {
        const std::vector<std::string> heard = Sounds();
        return static_cast<int>(std::count(heard.begin(), heard.end(), sound));
    }

    // The path starts below the panel, as in "line/gold", without the panel's own name in front.
    cGameObject* Child(const std::string& path) const { return panel->childList->FindByPath(path); }

    cGamePanel* panel = nullptr;
    void TearDown() override
    {
        // Still null in a test that never called StartPanel, or when StartPanel stopped early, as
        // googletest runs TearDown after a fatal failure too. The interface is given back before
        // the base fixture takes down the game it was made in.
        if (lua != nullptr)
        {
            cScriptServer::DestroyInterface(lua);
        }
        GameFixture::TearDown();
    }

    cScriptInterface* lua = nullptr;
};

// StartPanel is not used, because this test looks at the panel before anything has shown it:
// attached under the camera, still invisible, with its parts already in place.
TEST_F(GamePanelTest, TheLoaderBuildsThePanelAndTheNextUpdateAttachesItWithItsPagesTabsBacksAndHints)
{
    BuildGame(true);
    ASSERT_TRUE(Loaded());
    Frames(1);
    cGamePanel* built = GamePanel();
    ASSERT_NE(built, nullptr);
    // Asking again gives the same panel, so the call finds it and does not build a second one.
    EXPECT_EQ(GamePanel(), built);
    EXPECT_EQ(built->GetParent(), harness.manager->camera);
    EXPECT_FALSE(built->state.visible);
    ASSERT_EQ(built->pages.size(), static_cast<size_t>(kPageCount));
    EXPECT_EQ(built->pageButtons.size(), static_cast<size_t>(kPageCount));
    EXPECT_EQ(built->pageBacks.size(), static_cast<size_t>(kPageCount));
    EXPECT_EQ(built->clickSounds.size(), static_cast<size_t>(kPageCount));
    for (int index = 0; index < kPageCount; ++index)
    {
        EXPECT_EQ(built->pages[index]->GetName(), "page_" + std::to_string(index));
        EXPECT_TRUE(built->clickSounds[index]) << index;
    }
    // The type names are C strings, so their text is compared and not their addresses.
    EXPECT_STREQ(built->pages[4]->GetTypeName(), "material_page");
    EXPECT_STREQ(built->pages[6]->GetTypeName(), "construction_page");
    // Every build button of pages 0 to 3 has its hover popup, page 6's
    // sell, remove, upgrade and buy theirs, the guest, suitcase and income
    // counters theirs on their icons and numbers, and the warning triangle.
    ASSERT_NE(built->hintManager, nullptr);
    EXPECT_FLOAT_EQ(built->hintManager->hoverDelay, 0.1f);
    // The terms follow the order of the comment above: 4 + 6 + 6 + 3 = 19 build buttons on pages 0
    // to 3, 4 actions on page 6, 4 spots for each of the three counters, and 1 for the triangle,
    // 36 in all. A build button added to the scene changes the term of its page.
    EXPECT_EQ(built->hintManager->entries.size(), 4u + 6u + 6u + 3u + 4u + 4u + 4u + 4u + 1u);
    // Page 6's actions look like the build buttons: a button model under
    // their label.
    ASSERT_EQ(built->menu.groups.size(), 3u);
    for (const cGameObject* group : built->menu.groups)
    {
        ASSERT_NE(group, nullptr);
        // Every child of a group is taken for an action, so anything placed directly in a group
        // has to be a button with a "label" child.
        for (const cGameObject* action : group->GetChildren())
        {
            EXPECT_NE(dynamic_cast<const cButton*>(action), nullptr) << action->GetPath();
            EXPECT_NE(action->childList->FindChild("label"), nullptr) << action->GetPath();
        }
    }
    ASSERT_NE(built->inGameOptions, nullptr);
    EXPECT_EQ(built->inGameOptions->GetParent(), built);
    ASSERT_NE(built->goals.window, nullptr);
    // Three goals at most have a place, and the panel's slots and the window's rows must agree on
    // that number.
    EXPECT_EQ(built->goals.goalSlots.size(), 3u);
    EXPECT_EQ(built->goals.windowRows.size(), 3u);
}

TEST_F(GamePanelTest, EachTabClickPlaysItsSoundOnceAndShowsItsPageAlone)
{
    ASSERT_NO_FATAL_FAILURE(StartPanel());
    // The loop below relies on this: it starts at tab 1 and comes back to 0 last, so each click
    // really changes the page.
    EXPECT_EQ(panel->currentPage, 0);
    // Tab 6 has no look: it is shown but nobody clicks it.
    for (int tab : {1, 2, 3, 4, 5, 0})
    {
        SCOPED_TRACE(tab);
        // Forgotten before each click, so the count of 1 below belongs to this tab alone.
        ForgetSounds();
        ClickOn(panel, "button_" + std::to_string(tab));
        Frames(1);
        EXPECT_EQ(Count("page_click"), 1);
        // The tab's own sound replaces the usual button sound; hearing both would mean the click
        // was voiced twice.
        EXPECT_FALSE(Heard("button_click"));
        EXPECT_EQ(panel->currentPage, tab);
        for (int page = 0; page < kPageCount; ++page)
        {
            EXPECT_EQ(panel->pages[page]->state.visible, page == tab) << page;
        }
    }
    // Every page has content, so every tab and back shows.
    for (int index = 0; index < kPageCount; ++index)
    {
        EXPECT_TRUE(panel->pageButtons[index]->state.visible) << index;
        EXPECT_TRUE(panel->pageBacks[index]->state.visible) << index;
    }
}

// The suitcase that flies in with each arrival rests clear: at rest the
// waiting-bags counters show their one suitcase icon each, on the panel's
// back and on the fun page.
TEST_F(GamePanelTest, TheWaitingBagsCountersShowOneSuitcaseEachAtRest)
{
    ASSERT_NO_FATAL_FAILURE(StartPanel());
    ClickOn(panel, "button_1");
    // Time for the page change and any motion begun by it to come to rest before the colours are
    // read.
    Frames(30);
    for (const char* path : {"back_1/bag_animated", "page_1/bag_animated"})
    {
        const cGameObject* flying = panel->childList->FindByPath(path);
        ASSERT_NE(flying, nullptr) << path;
        // The alpha is checked and not the visible flag, because the flying suitcase may stay
        // visible as an object while it is fully transparent. The effective colour is what reaches
        // the screen.
        EXPECT_LE(flying->transform.effectiveColor.alpha, 0.0001f) << path << " shows a second suitcase";
    }
    for (const char* path : {"back_1/bag_icon/icon", "page_1/bag_big_icon/icon"})
    {
        const cGameObject* icon = panel->childList->FindByPath(path);
        ASSERT_NE(icon, nullptr) << path;
        EXPECT_TRUE(icon->state.effectivelyVisible) << path;
        EXPECT_EQ(icon->transform.effectiveColor.alpha, 1.0f) << path;
    }
}

TEST_F(GamePanelTest, TheSupplyPagesAdvanceOncePerFrameShownOrHidden)
{
    ASSERT_NO_FATAL_FAILURE(StartPanel());
    auto* materials = dynamic_cast<cSupplyPage*>(panel->pages[4]);
    auto* workers = dynamic_cast<cSupplyPage*>(panel->pages[5]);
    ASSERT_NE(materials, nullptr);
    ASSERT_NE(workers, nullptr);
    // Free and long: both deliveries run through the test.
    Run("material_config(0, 1, 0, 100.0) worker_config(0, 1, 0, 100.0)");
    ClickOn(panel, "button_4");
    Frames(1);
    ClickOn(panel, "page_4/material_button_0");
    ClickOn(panel, "button_5");
    Frames(1);
    ClickOn(panel, "page_5/worker_button_0");
    ClickOn(panel, "button_0");
    // The two deliveries were started some frames apart, so each page is measured from its own
    // reading taken here, not from zero.
    const float materialStart = materials->Elapsed();
    const float workerStart = workers->Elapsed();
    // Page 0 shown: both supply pages are hidden and still deliver.
    Frames(kFramesPerSecond);
    // One second of frames has to add about 1.0 to each page. A page that stood still while hidden
    // would show 0, and one advanced twice per frame would show 2.
    EXPECT_NEAR(materials->Elapsed() - materialStart, 1.0f, 0.05f);
    EXPECT_NEAR(workers->Elapsed() - workerStart, 1.0f, 0.05f);
    ClickOn(panel, "button_4");
    Frames(kFramesPerSecond);
    // Still measured from the first readings: one second hidden plus one second with page 4 shown
    // makes 2.0. The tolerance is wider because the tab click in between may take frames of its
    // own.
    EXPECT_NEAR(materials->Elapsed() - materialStart, 2.0f, 0.1f);
    EXPECT_NEAR(workers->Elapsed() - workerStart, 2.0f, 0.1f);
}

TEST_F(GamePanelTest, RemoveStartsDemolishModeAndARightClickCancelsIt)
{
    ASSERT_NO_FATAL_FAILURE(StartPanel());
    Calls cancels;
    panel->SetEventHandler("on_cancel_build", cancels.Handler());
    ClickOn(panel, "remove");
    EXPECT_EQ(panel->construction.mode, cConstructionController::kModeDemolish);
    RightClick(20.0f, 400.0f);
    EXPECT_EQ(panel->construction.mode, cConstructionController::kModeNone);
    EXPECT_EQ(cancels.arguments.size(), 1u);
    // Without a mode a right click cancels nothing.
    RightClick(20.0f, 400.0f);
    // Still the 1 from the first right click. With the mode already back at kModeNone the event
    // must not be raised again.
    EXPECT_EQ(cancels.arguments.size(), 1u);
}

TEST_F(GamePanelTest, ABuildButtonsStateFollowsTheLevelsOfferMaterialsAndWorkers)
{
    ASSERT_NO_FATAL_FAILURE(StartPanel());
    cBuildingManager* buildings = cBuildingManager::Instance();
    buildings->LoadConfig();
    // Offered after the config is loaded, so the test does not depend on whether loading keeps
    // earlier offers.
    buildings->AddAvailableType("hotel_button_0");
    const BuildingConfig* config = buildings->FindConfig("hotel_button_0");
    ASSERT_NE(config, nullptr);
    const cGameObject* offered = Child("page_0/hotel_button_0");
    const cGameObject* notOffered = Child("page_0/hotel_button_1");
    const struct
    {
        int32_t materials;
        int32_t workers;
        // 0 is offered and affordable, 1 is offered but short of materials or workers, 2 is not
        // offered by the level.
        int32_t state;
    } cases[] = {
        {config->materials, config->worker, 0},
        {config->materials - 1, config->worker, 1},
        {config->materials, config->worker - 1, 1},
        {config->materials + 50, config->worker + 5, 0},
    };
    // The needs are inclusive: exactly the configured materials and workers give 0, and one less
    // of either gives 1. A type that is not offered stays at 2 whatever the player has.
    for (const auto& means : cases)
    {
        CurrentGameProfile->materials = means.materials;
        CurrentGameProfile->workers = means.workers;
        EXPECT_EQ(panel->GetBuildState(offered), means.state) << means.materials << " " << means.workers;
        EXPECT_EQ(panel->GetBuildState(notOffered), 2);
    }
}

TEST_F(GamePanelTest, MoneyChangesShowTheirSignedFloatingTextInTheirFont)
{
    ASSERT_NO_FATAL_FAILURE(StartPanel());
    cGameObject* floating = Child("small_money");
    cGameObject* money = Child("money_icon/money");
    ASSERT_NE(floating, nullptr);
    ASSERT_NE(money, nullptr);
    const struct
    {
        int32_t amount;
        bool silent;
        // Null stands for a silent change, which must leave the floating text hidden.
        const char* text;
        // Gains and losses use different fonts, "39" for +250 and "40" for -250.
        const char* font;
    } cases[] = {
        {250, false, "+250", "39"},
        {-250, false, "-250", "40"},
        {250, true, nullptr, nullptr},
    };
    for (const auto& change : cases)
    {
        SCOPED_TRACE(change.amount);
        // Each case starts with the text gone.
        ASSERT_TRUE(Until([floating] { return !floating->state.visible; }, 3.0f));
        const int32_t before = CurrentGameProfile->money;
        panel->status.ChangeMoney(change.amount, change.silent);
        EXPECT_EQ(CurrentGameProfile->money, before + change.amount);
        // Read without a frame in between: the money counter changes within ChangeMoney itself,
        // while the page refresh is only requested and waits for the next update.
        EXPECT_EQ(TextOf(money), std::to_string(before + change.amount));
        EXPECT_TRUE(panel->status.refreshPending);
        if (change.text == nullptr)
        {
            EXPECT_FALSE(floating->state.visible);
            // The silent change has already been checked for the money, the counter and the
            // refresh request; what follows concerns only a text that floats.
            continue;
        }
        EXPECT_TRUE(floating->state.visible);
        EXPECT_EQ(TextOf(floating), change.text);
        EXPECT_EQ(FontOf(floating), change.font);
        Frames(1);
        // The next update refreshes the page and drops the request.
        EXPECT_FALSE(panel->status.refreshPending);
        // Appear, working, disappear, then hidden again.
        EXPECT_TRUE(Until([floating] { return !floating->state.visible; }, 3.0f));
        // State 0 is the resting state, reached once the text has gone through its whole run.
        EXPECT_EQ(panel->status.floatState, 0);
    }
}

TEST_F(GamePanelTest, TheMedalIsJudgedOnWholeSecondsAndTimesShowAsMinutesAndSeconds)
{
    ASSERT_NO_FATAL_FAILURE(StartPanel());
    cStatusPanel& status = panel->status;
    status.goldTime = 120.0f;
    status.silverTime = 300.7f;
    status.bronzeTime = 600.0f;
    const struct
    {
        float played;
        // 1 is gold, 2 silver, 3 bronze and 0 none. Both times lose their fractions before they
        // are compared: 120.99 counts as 120 and still earns gold, 121 does not. The silver limit
        // of 300.7 counts as 300, so 300.9 is still silver and 301 falls to bronze.
        int32_t medal;
    } medals[] = {{0.0f, 1}, {120.99f, 1}, {121.0f, 2}, {300.9f, 2}, {301.0f, 3}, {600.5f, 3}, {601.0f, 0}};
    for (const auto& medal : medals)
    {
        CurrentGameProfile->levelTime = medal.played;
        EXPECT_EQ(status.GetMedal(), medal.medal) << medal.played;
    }
    // Past bronze: no medal icon and no goal time.
    Frames(2);
    EXPECT_FALSE(Child("line/gold")->state.visible);
    EXPECT_FALSE(Child("line/silver")->state.visible);
    EXPECT_FALSE(Child("line/bronze")->state.visible);
    EXPECT_FALSE(Child("line/goal_time")->state.visible);
    // 130 seconds are past gold's 120 but within silver's 300, so the silver icon shows with
    // silver's time as the goal: 300.7 becomes "05:00", and the 130 played become "02:10".
    CurrentGameProfile->levelTime = 130.0f;
    Frames(2);
    EXPECT_TRUE(Child("line/silver")->state.visible);
    EXPECT_FALSE(Child("line/gold")->state.visible);
    EXPECT_EQ(TextOf(Child("line/goal_time")), "05:00");
    EXPECT_EQ(TextOf(Child("line/cur_time")), "02:10");

    cGameObject* text = Child("line/cur_time");
    const struct
    {
        float seconds;
        // Null means that the text must be hidden. 307.9 drops to 307 = 5 * 60 + 7, "05:07". Below
        // zero shows as "00:00", while 3600 and more, which minutes and seconds in two digits each
        // cannot hold, and a value that is not a number hide the text.
        const char* shown;
    } times[] = {{307.9f, "05:07"},  {3599.99f, "59:59"}, {0.5f, "00:00"},         {-5.0f, "00:00"},
                 {3600.0f, nullptr}, {1e30f, nullptr},    {std::nanf(""), nullptr}};
    for (const auto& time : times)
    {
        // Called directly and checked before another frame runs, so the panel's own time update
        // cannot overwrite the text in between.
        game_objects::SetTimeText(text, time.seconds);
        EXPECT_EQ(text->state.visible, time.shown != nullptr) << time.seconds;
        if (time.shown != nullptr)
        {
            EXPECT_EQ(TextOf(text), time.shown) << time.seconds;
        }
    }
}

TEST_F(GamePanelTest, EachIncomeCyclePaysOnceAndAFrozenPanelPaysNothing)
{
    ASSERT_NO_FATAL_FAILURE(StartPanel());
    // Placed under the camera so that the scene updates it every frame along with the panel. It is
    // taken away by MarkForDelete at the end, not by a delete here.
    auto* level = new IncomeSource(panel, harness.manager->camera);
    ForgetSounds();
    const int32_t before = CurrentGameProfile->money;
    // Three cycles of 5 seconds plus one to spare, 16 seconds at most. The wait ends on the third
    // sound, so the money can be checked right after the third payment: 3 * 40 = 120 more.
    const bool paid = Until([this] { return Count("turn_complete") == 3; }, 3.0f * kCycleSeconds + 1.0f);
    ASSERT_TRUE(paid);
    EXPECT_EQ(CurrentGameProfile->money, before + 3 * 40);
    EXPECT_EQ(TextOf(Child("income")), "40");
    // Not before the next cycle ends.
    Frames(kFramesPerSecond);
    // One second into a five-second cycle nothing more is due, so a fourth sound would mean that a
    // cycle had paid twice.
    EXPECT_EQ(Count("turn_complete"), 3);

    Run("setFreeze(true)");
    EXPECT_TRUE(panel->frozen);
    EXPECT_TRUE(panel->IsInputBlocked());
    ForgetSounds();
    const int32_t frozenAt = CurrentGameProfile->money;
    // 15 seconds, three whole cycles, in which a running panel would have paid 120.
    Frames(static_cast<int>(3.0f * kCycleSeconds) * kFramesPerSecond);
    EXPECT_EQ(CurrentGameProfile->money, frozenAt);
    EXPECT_FALSE(Heard("turn_complete"));
    // The income text hides while the level waits for the player.
    EXPECT_FALSE(Child("income")->state.visible);
    Run("setFreeze(false)");
    EXPECT_TRUE(Until([this] { return Heard("turn_complete"); }, kCycleSeconds + 1.0f));
    level->MarkForDelete();
}

TEST_F(GamePanelTest, WithoutTheIncomeClipTheIncomeIsPaidEveryTenSecondsAndTheLogSaysSo)
{
    // The shipped scene, its cycle's clip taken out.
    const fs::path sceneFile = fs::path(data) / "scenes" / "interface.resource";
    std::stringstream original;
    original << std::ifstream(sceneFile).rdbuf();
    std::string text = original.str();
    // Has to match the scene's text character for character. If the clip is changed in the scene,
    // the assertion below stops the test before the file is rewritten, and this string must
    // follow.
    const std::string clip = "<add_motion name=\"income\" first=\"0\" last=\"1\" length=\"5\" loop=\"0\" />";
    const size_t at = text.find(clip);
    ASSERT_NE(at, std::string::npos);
    text.erase(at, clip.size());
    // Written before StartPanel, because the loader reads the scene while the game is being built.
    // The temporary stream closes at the end of this statement, so the whole text is in the file
    // by then.
    std::ofstream(sceneFile) << text;
    // Set up ahead of StartPanel, since the missing clip is reported while the panel is built or
    // started.
    LogCapture log;

    ASSERT_NO_FATAL_FAILURE(StartPanel());
    EXPECT_TRUE(log.Contains("has no \"income\" clip"));
    EXPECT_TRUE(panel->status.fallbackCycle);
    ForgetSounds();
    // Nine seconds without a payment, then one within the next two, place the fallback cycle near
    // ten seconds and rule out the usual five.
    Frames(9 * kFramesPerSecond);
    EXPECT_FALSE(Heard("turn_complete"));
    EXPECT_TRUE(Until([this] { return Heard("turn_complete"); }, 2.0f));
    Frames(5 * kFramesPerSecond);
    // Five seconds after the first payment the second is still about five away. The clip's own
    // cycle would have paid again by now.
    EXPECT_EQ(Count("turn_complete"), 1);
}

TEST_F(GamePanelTest, PanelHideHidesAllButTheLastPathUntilThePanelHides)
{
    ASSERT_NO_FATAL_FAILURE(StartPanel());
    cGameObject* gold = Child("line/gold");
    cGameObject* silver = Child("line/silver");
    cGameObject* remove = Child("remove");
    Frames(2);
    ASSERT_TRUE(gold->state.visible);
    // The last path is the one to keep, so a single path hides nothing.
    Run("panel_hide('remove')");
    EXPECT_TRUE(remove->state.visible);
    // The same rule with four paths: "line/gold" and "remove" are hidden, the path that leads
    // nowhere is skipped, and "goals", being last, stays. That leaves two entries in
    // hiddenObjects.
    Run("panel_hide('line/gold', 'remove', 'no/such/path', 'goals')");
    Frames(2);
    // The status update keeps a hidden medal icon hidden.
    EXPECT_FALSE(gold->state.visible);
    EXPECT_FALSE(remove->state.visible);
    EXPECT_TRUE(Child("goals")->state.visible);
    // Hiding the gold icon must not bring up another medal's icon in its place.
    EXPECT_FALSE(silver->state.visible);
    EXPECT_EQ(panel->hiddenObjects.size(), 2u);
    panel->Hide();
    // Read straight after Hide, without a frame: the panel gives back what the script hid while it
    // is itself being hidden, and empties its list.
    EXPECT_TRUE(gold->state.visible);
    EXPECT_TRUE(remove->state.visible);
    EXPECT_TRUE(panel->hiddenObjects.empty());
}

TEST_F(GamePanelTest, SetupColorReadsAlphaRedGreenBlueAndKeepsWhatItCannotRead)
{
    ASSERT_NO_FATAL_FAILURE(StartPanel());
    // The second colour is the warning's, the third the income's. '1 0.5' gives only alpha and
    // red, so green and blue keep the 1.0 they had.
    Run("setupColor('0 0 0 0', '1 0.5', '0.25 0.5 0.75 0.125')");
    EXPECT_FLOAT_EQ(panel->warningColor.alpha, 1.0f);
    EXPECT_FLOAT_EQ(panel->warningColor.red, 0.5f);
    EXPECT_FLOAT_EQ(panel->warningColor.green, 1.0f);
    EXPECT_FLOAT_EQ(panel->warningColor.blue, 1.0f);
    EXPECT_FLOAT_EQ(panel->incomeColor.alpha, 0.25f);
    EXPECT_FLOAT_EQ(panel->incomeColor.red, 0.5f);
    EXPECT_FLOAT_EQ(panel->incomeColor.green, 0.75f);
    EXPECT_FLOAT_EQ(panel->incomeColor.blue, 0.125f);
    // Reading stops at the first part that is no number: '0.5 x' sets alpha to 0.5 and leaves red
    // at its earlier 0.5, and 'none' changes nothing in the warning colour.
    Run("setupColor('', 'none', '0.5 x')");
    EXPECT_FLOAT_EQ(panel->warningColor.red, 0.5f);
    EXPECT_FLOAT_EQ(panel->incomeColor.alpha, 0.5f);
    EXPECT_FLOAT_EQ(panel->incomeColor.red, 0.5f);
    // A level start paints the income text in the income colour.
    panel->StartLevel();
    // The income text takes the colour as the two calls left it together: alpha 0.5 from the
    // second, green 0.75 from the first.
    EXPECT_FLOAT_EQ(Child("income")->transform.ownColor.alpha, 0.5f);
    EXPECT_FLOAT_EQ(Child("income")->transform.ownColor.green, 0.75f);
}

TEST_F(GamePanelTest, GoalsShowInTheirSlotsAndCompleteOnceOnTheirNeededValue)
{
    ASSERT_NO_FATAL_FAILURE(StartPanel());
    cGoalsWindow& goals = panel->goals;
    // With no goal set there is nothing left to reach, so the answer is yes.
    EXPECT_TRUE(goals.AllGoalsComplete());
    // The arguments are the goal's name, the icon to show in its row, the needed value, the number
    // of stars and the id of its text. Rows are filled in the order in which the goals are first
    // set.
    Run("set_task('tourists', 'tourist', 8, 1, 'goal_tourists')");
    Run("set_task('money', 'money', 4000, 2, 'goal_money')");
    const GoalRow& first = goals.panelRows[0];
    const GoalRow& second = goals.panelRows[1];
    EXPECT_TRUE(first.root->state.visible);
    EXPECT_TRUE(second.root->state.visible);
    EXPECT_FALSE(goals.panelRows[2].root->state.visible);
    EXPECT_TRUE(first.star1->state.visible);
    EXPECT_FALSE(first.star2->state.visible);
    EXPECT_TRUE(second.star2->state.visible);
    EXPECT_EQ(TextOf(goals.windowRows[0].text),
              WideToUtf8(cTextManager::Instance()->GetText("goal_tourists")));
    // Short texts below 100, long ones from 100 on.
    EXPECT_TRUE(first.need->state.visible);
    EXPECT_FALSE(first.longNeed->state.visible);
    EXPECT_EQ(TextOf(first.need), "8");
    EXPECT_TRUE(second.longNeed->state.visible);
    EXPECT_FALSE(second.need->state.visible);
    EXPECT_EQ(TextOf(second.longNeed), "4000");
    for (cGameObject* icon : first.icons)
    {
        EXPECT_EQ(icon->state.visible, icon->GetName() == "tourist") << icon->GetName();
    }
    EXPECT_FALSE(goals.AllGoalsComplete());

    ForgetSounds();
    Run("modify_task('tourists', 5)");
    EXPECT_EQ(TextOf(first.cur), "5");
    EXPECT_FALSE(Heard("goal_complete"));
    // Level money may be negative: it never reaches a goal.
    Run("modify_task('money', -5000)");
    // Progress is held unsigned, as the comparison with 8u below shows. Taken over as it is, -5000
    // would become a huge number far beyond 4000 and complete the goal.
    EXPECT_FALSE(CurrentGameProfile->tasks["money"].done);
    Run("modify_task('tourists', 8)");
    EXPECT_TRUE(CurrentGameProfile->tasks["tourists"].done);
    EXPECT_EQ(Count("goal_complete"), 1);
    // A completed row swaps its looks: the check mark appears, and the row's back and the current
    // value go.
    EXPECT_TRUE(first.doneCheck->state.visible);
    EXPECT_FALSE(first.goalBack->state.visible);
    EXPECT_FALSE(first.cur->state.visible);
    // Complete stays complete.
    Run("modify_task('tourists', 3)");
    // The 3 is not even stored: a completed goal keeps the value that completed it, and its sound
    // is not played again.
    EXPECT_EQ(CurrentGameProfile->tasks["tourists"].current, 8u);
    EXPECT_EQ(Count("goal_complete"), 1);
    // set_task again keeps the goal's slot.
    Run("set_task('tourists', 'tourist', 9, 3, 'goal_tourists')");
    // The second call changes the needed value to 9 and the stars to 3, but the goal stays in slot
    // 0 and does not take a new one.
    EXPECT_EQ(goals.slotTasks[0], "tourists");
    EXPECT_TRUE(first.star3->state.visible);
    // A goal nobody set needs 0: it completes at once.
    Run("modify_task('surprise', 0)");
    EXPECT_EQ(Count("goal_complete"), 2);
    Run("modify_task('money', 4000)");
    // "tourists" still counts as complete with 8 reached, although its need was raised to 9
    // afterwards; "money" was the last one open.
    EXPECT_TRUE(goals.AllGoalsComplete());
    // A level start forgets the slots and hides every row.
    panel->StartLevel();
    EXPECT_TRUE(goals.slotTasks.empty());
    EXPECT_FALSE(first.root->state.visible);
}

TEST_F(GamePanelTest, TheGoalsWindowShowsTheLevelsAwardsBlocksThePanelAndRunsItsCallbackOnceClosed)
{
    ASSERT_NO_FATAL_FAILURE(StartPanel());
    // Indexed by result from worst to best: 1 is common, 2 bronze, 3 silver and 4 gold, so gold
    // reads 400 here. This runs the other way from GetMedal, where 1 is gold.
    panel->levelInfo.moneyByResult = {0, 100, 200, 300, 400};
    panel->levelInfo.ratingByResult = {0, 1, 2, 3, 4};
    panel->status.goldTime = 125.0f;
    panel->StartLevel();
    // Called after StartLevel, because a level start uncovers the awards again, as the end of this
    // test shows.
    Run("hide_awards()");
    cModalWindow* window = panel->goals.window;
    ClickOn(panel, "goals");
    ASSERT_TRUE(UntilWorking(window));
    EXPECT_TRUE(panel->IsInputBlocked());
    const struct
    {
        const char* path;
        const char* text;
    } figures[] = {
        {"window_goal/gold_money", "400"},   {"window_goal/silver_money", "300"},
        {"window_goal/bronze_money", "200"}, {"window_goal/common_money", "100"},
        {"window_goal/gold_rp", "4"},        {"window_goal/common_rp", "1"},
        {"window_goal/gold_time", "02:05"},
    };
    for (const auto& figure : figures)
    {
        EXPECT_EQ(TextOf(window->childList->FindByPath(figure.path)), figure.text) << figure.path;
    }
    // The "blank" object is shown over the awards, while the figures are still filled in.
    EXPECT_TRUE(window->childList->FindByPath("window_goal/blank")->state.visible);

    Calls closed;
    panel->goals.closeCallback = closed.Handler();
    // The callback waits for this flag and for the window to close, so both are set while the
    // window is open.
    panel->goals.closePending = true;
    ClickOn(window, "window_goal/ok");
    ASSERT_TRUE(Until([window] { return !window->state.visible; }, 2.0f));
    // Gives the panel updates in which to notice that the window has gone. More than one is run,
    // so a callback repeated on each update would be counted too.
    Frames(3);
    EXPECT_EQ(closed.arguments.size(), 1u);
    EXPECT_FALSE(panel->IsInputBlocked());
    // The next level start uncovers the awards.
    panel->Show();
    EXPECT_FALSE(window->childList->FindByPath("window_goal/blank")->state.visible);
}

TEST_F(GamePanelTest, RestartAsksNothingAndTheMapAndMainMenuAskFirst)
{
    ASSERT_NO_FATAL_FAILURE(StartPanel());
    cInGameOptions* options = panel->inGameOptions;
    Calls restarts;
    Calls maps;
    Calls menus;
    // The state of the options window during these two events is what tells their orders apart:
    // the map's event comes before the hiding, the main menu's after it has begun.
    maps.watched = options;
    menus.watched = options;
    options->SetEventHandler("on_restart", restarts.Handler());
    options->SetEventHandler("on_map", maps.Handler());
    options->SetEventHandler("on_main_menu", menus.Handler());

    ClickOn(panel, "menu");
    ASSERT_TRUE(UntilWorking(options));
    EXPECT_TRUE(panel->IsInputBlocked());
    ClickOn(options, "window_options/restart");
    EXPECT_EQ(restarts.arguments.size(), 1u);
    // Restart passes the button that was clicked, whereas the map event passes the options window
    // itself.
    EXPECT_EQ(restarts.arguments[0], reinterpret_cast<intptr_t>(Find("window_options/restart", options)));
    EXPECT_FALSE(yesNoMessageBox->IsShown());
    ASSERT_TRUE(Until([options] { return !options->state.visible; }, 2.0f));

    // No leaves the window open and fires nothing.
    ClickOn(panel, "menu");
    ASSERT_TRUE(UntilWorking(options));
    ClickOn(options, "window_options/map");
    ASSERT_TRUE(UntilWorking(yesNoMessageBox));
    ClickOn(yesNoMessageBox, "window_profile_small/no");
    ASSERT_TRUE(Until([] { return !yesNoMessageBox->state.visible; }, 2.0f));
    EXPECT_TRUE(maps.arguments.empty());
    EXPECT_EQ(options->GetState(), cWindow::kWorking);
    // Yes: the map is asked for while the window still works, then it hides.
    ClickOn(options, "window_options/map");
    ASSERT_TRUE(UntilWorking(yesNoMessageBox));
    ClickOn(yesNoMessageBox, "window_profile_small/yes");
    // Checked without waiting, so the event has to be raised within the click on Yes.
    ASSERT_EQ(maps.arguments.size(), 1u);
    EXPECT_EQ(maps.arguments[0], reinterpret_cast<intptr_t>(options));
    EXPECT_EQ(maps.statesSeen[0], cWindow::kWorking);
    ASSERT_TRUE(Until([options] { return !options->state.visible; }, 2.0f));

    // The main menu: the window hides first, then the event.
    ClickOn(panel, "menu");
    ASSERT_TRUE(UntilWorking(options));
    ClickOn(options, "window_options/to_main_menu");
    ASSERT_TRUE(UntilWorking(yesNoMessageBox));
    ClickOn(yesNoMessageBox, "window_profile_small/yes");
    ASSERT_EQ(menus.arguments.size(), 1u);
    EXPECT_EQ(menus.statesSeen[0], cWindow::kDisappearing);
    // Still 1 from the earlier Yes: the shared question box must answer to the latest request and
    // not raise the map event again.
    EXPECT_EQ(maps.arguments.size(), 1u);
}

// A handler may rebind the event that called it: each of these is raised
// with its delegate held until it returns.
TEST_F(GamePanelTest, TheOptionsEventsHoldTheirHandlersWhileTheyRebindThem)
{
    ASSERT_NO_FATAL_FAILURE(StartPanel());
    cInGameOptions* options = panel->inGameOptions;
    struct Case
    {
        const char* button;
        // Whether the button puts the yes/no question first, so that the event comes only after
        // Yes.
        bool asks;
        const char* event;
    };
    for (const Case& test :
         {Case{"window_options/restart", false, "on_restart"}, Case{"window_options/map", true, "on_map"},
          Case{"window_options/to_main_menu", true, "on_main_menu"}})
    {
        test_support::UnbindRecord record;
        // Bound straight into the event's slot. The handler empties that slot while it runs, so
        // the only thing that can keep it alive until it returns is the reference held by the code
        // raising the event.
        test_support::cSelfUnbindingHandler::Bind(options->events[test.event], record);
        ClickOn(panel, "menu");
        ASSERT_TRUE(UntilWorking(options)) << test.button;
        ClickOn(options, test.button);
        if (test.asks)
        {
            ASSERT_TRUE(UntilWorking(yesNoMessageBox)) << test.button;
            ClickOn(yesNoMessageBox, "window_profile_small/yes");
        }
        EXPECT_EQ(record.calls, 1) << test.event;
        // The handler must survive its own call, and must be gone afterwards: the caller's hold
        // ends with the call and leaves nothing behind.
        EXPECT_FALSE(record.goneWhileRunning) << test.event;
        EXPECT_TRUE(record.gone) << test.event;
        // The next case opens the same window through "menu" again, so this one has to be fully
        // closed first.
        ASSERT_TRUE(Until([options] { return !options->state.visible; }, 2.0f)) << test.button;
    }
}

TEST_F(GamePanelTest, TheOptionsButtonOpensTheOptionsWindowWithTheSystemCursorSetting)
{
    ASSERT_NO_FATAL_FAILURE(StartPanel());
    cInGameOptions* options = panel->inGameOptions;
    ASSERT_NE(options->optionsMenu, nullptr);
    cGameObject* box = options->optionsMenu->childList->FindByPath("window_options/systemcursor");
    ASSERT_NE(box, nullptr);
    // Both values are tried, so a box that is stuck in either state fails one of the passes.
    for (const char* setting : {"true", "false"})
    {
        // Set before the window opens, because the box is brought in line with the setting on
        // opening and already shows it before the options window itself is up.
        cSettings::Instance()->Set("system_cursor", setting);
        ClickOn(panel, "menu");
        ASSERT_TRUE(UntilWorking(options));
        EXPECT_EQ(box->state.GetProperty("checked"), setting);
        ClickOn(options, "window_options/options");
        ASSERT_TRUE(UntilWorking(options->optionsMenu));
        EXPECT_TRUE(panel->IsInputBlocked());
        // Closed from the front backwards: the options window lies over the in-game one, which is
        // still open beneath it and needs its own close before the next pass.
        ClickOn(options->optionsMenu, "window_options/close");
        ASSERT_TRUE(Until([options] { return !options->optionsMenu->state.visible; }, 2.0f));
        ClickOn(options, "window_options/close");
        ASSERT_TRUE(Until([options] { return !options->state.visible; }, 2.0f));
    }
}

} // namespace
