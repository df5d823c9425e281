// The global panel over the world map and the quests that talk through it:
// the income timer of the world map, the remaining time, the characters on
// their slots, and the demo quest from the main script through its bubbles,
// the completion of a location and a click on the assistant to the card
// game; quests that claim a level start or take control away, and a
// profile that keeps its quests from one game to the next.

#include <gtest/gtest.h>

#include <utility>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/source/core/property_table.h"
#include "engine/source/scene_objects/text_object.h"
#include "engine/source/text/text_manager.h"
#include "game_source/source/dialog/dialog_manager.h"
#include "game_source/source/dialog/message_bubble.h"
#include "game_source/source/global_panel/global_panel.h"
#include "game_source/source/level/level.h"
#include "game_source/source/mini_games/mini_games.h"
#include "game_source/source/profile/game_profile.h"
#include "game_source/source/profile/script_limits.h"
#include "game_source/source/quest/quest_manager.h"
#include "game_source/source/world_map/world_map.h"
#include "tests/game_source/support/game_fixture.h"

namespace
{

namespace fs = std::filesystem;

constexpr const char* kLocation1 = "zoom_parent/zoom_parent_scale/location1";
constexpr float kAsideX = 20.0f;
constexpr float kAsideY = 20.0f;

// A quest that reports its events and claims every level start.
const char* const kProbeQuest = R"(
function on_init() print("probe init") end
function on_timer() print("probe tick") end
function on_level_start(level) print("probe start " .. level) return true end
)";

std::string ShownText(const cGameObject* object)
{
    const auto* text = dynamic_cast<const cText*>(object);
    return text != nullptr ? WideToUtf8(text->GetStoredText()) : std::string("(no text)");
}

std::string TextOf(const char* textId)
{
    return WideToUtf8(cTextManager::Instance()->GetText(textId));
}

int Occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
    {
        ++count;
    }
    return count;
}

class QuestTest : public game_test::GameFixture
{
public:
    QuestTest() : GameFixture("pl_quest_test") {}

protected:
    // In place of the shipped main script and an extra quest.
    void UseScripts(const std::string& mainBody)
    {
        std::ofstream(fs::path(data) / "scripts" / "main.lua") << mainBody;
        std::ofstream(fs::path(data) / "scripts" / "quest_probe.lua") << kProbeQuest;
    }

    void StartOnMap()
    {
        BuildGame(true);
        ASSERT_TRUE(UntilLoaded());
        StartCapture();
        CreatePlayer();
        EnterMap();
        ASSERT_TRUE(UntilWorking(Panel()));
    }

    // One frame of the game's loop with the given step.
    void Step(float dt)
    {
        harness.clock.Advance(dt);
        harness.PumpEvents();
        game->Update(dt);
        game->Render();
    }

    cWorldMap* Map() const { return WorldMap(); }
    cGlobalPanel* Panel() const { return GlobalPanel(); }
    cQuestManager* Quests() const { return cQuestManager::Instance(); }
    // How often the game has printed the text so far.
    int PrintedCount(const std::string& text)
    {
        Printed(text);
        return Occurrences(printed, text);
    }
    cMessageBubble* Bubble() const { return Quests()->FindForm("common_r"); }
    bool BubbleShown() const { return Bubble() != nullptr && Bubble()->state.visible; }
    std::string BubbleText() const { return ShownText(Bubble()->childList->FindByPath("back/message")); }
};

struct TimerCase
{
    const char* name;
    float timer;
    float step;
    int32_t raised;
    float timerAfter;
};

TEST_F(QuestTest, TheIncomeIsAddedOncePerElapsedPeriod)
{
    StartOnMap();
    const TimerCase cases[] = {
        {"29.95 to 30.05 pays once", 29.95f, 0.1f, 500, 0.05f},
        {"exactly 30 pays nothing yet", 29.5f, 0.5f, 0, 30.0f},
        {"a step of two periods pays once", 0.0f, 61.0f, 500, 1.0f},
    };
    for (const TimerCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        cGameProfile* profile = CurrentGameProfile;
        // The world-map income of a gold first location.
        profile->levelResults["location1"] = {4, 0};
        profile->income = 500;
        profile->wealth = 1000;
        profile->incomeTimer = test.timer;
        // The map's refresh counts the tourists again: a total marked
        // stale tells whether one ran.
        profile->touristsTotal = -1;
        Step(test.step);
        EXPECT_EQ(profile->wealth, 1000 + test.raised);
        EXPECT_NEAR(profile->incomeTimer, test.timerAfter, 1e-4f);
        // "on_increase_income" refreshes the map.
        EXPECT_EQ(profile->touristsTotal >= 0, test.raised != 0);
        EXPECT_EQ(profile->income, 500);
    }
}

TEST_F(QuestTest, TheRemainingTimeToTheTargetIsShownAsHoursMinutesAndSeconds)
{
    StartOnMap();
    cGameProfile* profile = CurrentGameProfile;
    profile->levelResults["location1"] = {4, 0};
    profile->income = 500;
    profile->wealth = 9985000;
    profile->incomeTimer = 0.0f;
    Step(0.0f);
    EXPECT_EQ(ShownText(Panel()->timeText), "0:15:00");
    EXPECT_EQ(ShownText(Panel()->moneyText), "9985000");
    EXPECT_EQ(ShownText(Panel()->incomeText), "500");

    struct Case
    {
        float seconds;
        const char* shown;
    };
    for (const Case& test : {Case{900.0f, "0:15:00"}, Case{3725.5f, "1:02:05"}, Case{59.0f, "0:00:59"},
                             Case{36000.0f, "10:00:00"}, Case{-900.0f, "0:0-15:00"}})
    {
        EXPECT_EQ(cGlobalPanel::FormatRemainingTime(test.seconds), test.shown) << test.seconds;
    }
}

TEST_F(QuestTest, TheDemoQuestGreetsAtTheAssistantRewardsLocation1AndOpensTheCardGame)
{
    StartOnMap();
    // "main" adds the quest (and the closing one) and the main menu then
    // resets the quests for the profile: loaded once, started once.
    ASSERT_TRUE(Until([this] { return Quests()->IsLoaded("quest_demo"); }, 2.0f));
    Frames(5);
    EXPECT_EQ(PrintedCount("quest_demo on_init"), 1);
    EXPECT_EQ(CurrentGameProfile->activeQuests, (std::vector<std::string>{"quest_demo", "quest_final"}));
    EXPECT_EQ(Quests()->activeQuests.size(), 2u);

    // The assistant stands on the first slot and speaks from there.
    cGameObject* assistant = Panel()->childList->FindByPath("line/chars/assistant");
    ASSERT_NE(assistant, nullptr);
    EXPECT_TRUE(assistant->state.visible);
    EXPECT_EQ(CurrentGameProfile->enabledCharacters, std::vector<std::string>{"assistant"});
    EXPECT_EQ(Panel()->GetCharacterSide("assistant"), "_r");
    const cGameObject* slot = Panel()->slots.at(0);
    EXPECT_FLOAT_EQ(assistant->transform.world._41, slot->transform.world._41);
    EXPECT_FLOAT_EQ(assistant->transform.world._43, cGlobalPanel::kCharacterDepth);
    ASSERT_TRUE(Until([this] { return BubbleShown(); }, 2.0f));
    EXPECT_EQ(BubbleText(), TextOf("quest_demo\\intro"));
    const cGameObject* helper = slot->childList->FindChild("dialog_helper");
    EXPECT_FLOAT_EQ(Bubble()->transform.world._41, helper->transform.world._41);
    EXPECT_FLOAT_EQ(Bubble()->transform.world._42, helper->transform.world._42);
    EXPECT_TRUE(Heard("show_bubble"));

    // Any click answers it; the progress is the profile's.
    Click(kAsideX, kAsideY);
    EXPECT_EQ(CurrentGameProfile->questProgress["quest_demo"], "started");
    UntilState(Bubble(), cWindow::kClosed);

    // The first location played: the update after the return completes it.
    ClickOn(Map(), kLocation1);
    ASSERT_TRUE(Until([this] { return game->currentLevel != nullptr; }, 5.0f));
    ASSERT_TRUE(UntilWorking(game->currentLevel));
    EXPECT_FALSE(Printed("on_level_complete"));
    LeaveLevelToMap();
    ASSERT_TRUE(Until([this] { return Printed("quest_demo on_level_complete location1"); }, 5.0f));
    EXPECT_TRUE(CurrentGameProfile->pendingLevel.empty());
    EXPECT_EQ(CurrentGameProfile->questProgress["quest_demo"], "reward");
    ASSERT_TRUE(Until([this] { return BubbleShown() && Bubble()->GetState() == cWindow::kWorking; }, 3.0f));
    EXPECT_EQ(BubbleText(), TextOf("quest_demo\\reward"));
    Click(kAsideX, kAsideY);
    UntilState(Bubble(), cWindow::kClosed);

    // A click on the assistant opens its quest's card game.
    ClickOn(Panel(), "line/chars/assistant");
    EXPECT_TRUE(Printed("quest_demo on_character_click assistant"));
    ASSERT_TRUE(Until([this] { return dynamic_cast<cCardGame*>(Window("cards_1")) != nullptr; }, 1.0f));
    EXPECT_TRUE(cDialogManager::Instance()->IsBusy());

    // Both pairs found: the game says so until its window goes, then the
    // assistant thanks the player, and the answer ends the quest.
    cWindow* cards = Window("cards_1");
    const cGameObject* done = cards->childList->FindByPath("back/done");
    ASSERT_NE(done, nullptr);
    ASSERT_NO_FATAL_FAILURE(MatchCardPairs());
    ASSERT_TRUE(Until([cards] { return cards->GetState() == cWindow::kDisappearing; }, 3.0f));
    EXPECT_GT(done->transform.effectiveColor.alpha, 0.9f) << "the game went without its word";
    ASSERT_TRUE(Until([] { return CurrentGameProfile->questProgress["quest_demo"] == "done"; }, 3.0f));
    EXPECT_TRUE(Until([this] { return Window("cards_1") == nullptr; }, 1.0f));
    ASSERT_TRUE(Until([this] { return BubbleShown() && Bubble()->GetState() == cWindow::kWorking; }, 3.0f))
        << "the assistant said nothing after the game";
    EXPECT_EQ(BubbleText(), TextOf("quest_demo\\cards_done"));
    EXPECT_TRUE(CurrentGameProfile->activeQuests == std::vector<std::string>({"quest_demo", "quest_final"}));
    Click(kAsideX, kAsideY);
    UntilState(Bubble(), cWindow::kClosed);
    EXPECT_FALSE(cDialogManager::Instance()->IsBusy());
    EXPECT_TRUE(CurrentGameProfile->activeQuests == std::vector<std::string>{"quest_final"});
}

TEST_F(QuestTest, AProfileSavedAndReadAgainKeepsItsQuestsProgressAndCharacters)
{
    StartOnMap();
    ASSERT_TRUE(Until([this] { return BubbleShown(); }, 3.0f));
    Click(kAsideX, kAsideY);
    ASSERT_EQ(CurrentGameProfile->questProgress["quest_demo"], "started");
    // Back to the main menu: the profile is saved.
    ClickOn(Panel(), "menu");
    ASSERT_TRUE(game->InMainMenu());

    cGameProfile reread;
    reread.name = CurrentGameProfile->name;
    reread.LoadFile();
    EXPECT_EQ(reread.activeQuests, (std::vector<std::string>{"quest_demo", "quest_final"}));
    EXPECT_EQ(reread.questProgress["quest_demo"], "started");
    EXPECT_EQ(reread.enabledCharacters, std::vector<std::string>{"assistant"});
    EXPECT_EQ(reread.characterQuests["assistant"], std::vector<std::string>{"quest_demo"});
    EXPECT_EQ(reread.appliedBonuses, std::vector<std::string>{"research"});

    // The next game start loads the quest again from the profile; it goes
    // on where it was, without greeting again.
    EnterMap();
    ASSERT_TRUE(Until([this] { return PrintedCount("quest_demo on_init") == 2; }, 3.0f));
    Frames(30);
    EXPECT_FALSE(BubbleShown());
    EXPECT_EQ(Quests()->activeQuests.size(), 2u);
    EXPECT_TRUE(Panel()->childList->FindByPath("line/chars/assistant")->state.visible);
}

// A main script that stores without measure: empty names, long texts, a
// wealth below nothing and hundreds of entries. What it keeps stays within
// the script limits, each refusal is logged, and the profile file stays
// small where it grew to hundreds of kilobytes.
TEST_F(QuestTest, WhatScriptsStoreInTheProfileIsBounded)
{
    UseScripts(R"(
function main()
add_param("wealth", -2147483647)
add_param("wealth", -2147483647)
quest_add({})
char_enable(nil, true)
char_quest("", "quest_x")
char_quest("assistant", "")
quest_startup("", "on_init")
apply_bonus("")
local long = string.rep("x", 100000)
quest_progress("long", long)
quest_progress(long, "seen")
for i = 1, 300 do
  quest_add("q" .. i)
  quest_progress("p" .. i, "seen")
  quest_startup("s" .. i, "on_init")
  char_enable("c" .. i, true)
  char_quest("assistant", "cq" .. i)
  char_quest("c" .. i, "quest_x")
  quest_get_progress("g" .. i)
  is_level_completed(1000 + i)
  set_level_complete(2000 + i)
end
for i = 1, 80 do apply_bonus("b" .. i) end
end
)");
    StartOnMap();
    cGameProfile* profile = CurrentGameProfile;
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->wealth, 0);
    const auto withoutEmpty = [](const std::vector<std::string>& names)
    { return std::find(names.begin(), names.end(), std::string()) == names.end(); };
    const std::pair<const char*, const std::vector<std::string>*> lists[] = {
        {"active quests", &profile->activeQuests},
        {"characters", &profile->enabledCharacters},
        {"bonuses", &profile->appliedBonuses},
        {"assistant's quests", &profile->characterQuests["assistant"]}};
    for (const auto& [label, names] : lists)
    {
        EXPECT_EQ(names->size(), script_limits::kMaxEntries) << label;
        EXPECT_TRUE(withoutEmpty(*names)) << label;
    }
    EXPECT_EQ(profile->questProgress.size(), script_limits::kMaxEntries);
    EXPECT_EQ(profile->questProgress.count("long"), 0u);
    EXPECT_EQ(profile->questProgress.count("g1"), 0u);
    EXPECT_EQ(profile->questStartup.size(), script_limits::kMaxEntries);
    EXPECT_EQ(profile->questStartup.count(""), 0u);
    EXPECT_EQ(profile->characterQuests.count(""), 0u);
    EXPECT_LE(profile->characterQuests.size(), script_limits::kMaxEntries);
    EXPECT_EQ(profile->research.size(), script_limits::kMaxFlags);
    for (const char* record :
         {"quest_add: an empty name is not stored", "char_enable: an empty name is not stored",
          "quest_progress: a text of 100000 bytes is not stored",
          "quest_progress: a name of 100000 bytes is not stored", "add_param: wealth"})
    {
        EXPECT_TRUE(harness.log.Contains(record)) << record;
    }

    profile->Save();
    EXPECT_LT(fs::file_size(profile->GetPath()), 64u * 1024u);
}

TEST_F(QuestTest, AQuestThatClaimsTheLevelStartKeepsThePlayerOnTheMapAndTicksOnceASecond)
{
    UseScripts("function main() quest_add(\"quest_probe\") check_click(\"nowhere\", \"on_nothing\") end\n");
    StartOnMap();
    ASSERT_TRUE(Until([this] { return Printed("probe init"); }, 2.0f));
    // "on_timer" once a second, the first at once after quest_add.
    Frames(2);
    const int ticks = PrintedCount("probe tick");
    EXPECT_GE(ticks, 1);
    Frames(60);
    EXPECT_EQ(PrintedCount("probe tick"), ticks + 1);

    ClickOn(Map(), kLocation1);
    EXPECT_TRUE(Printed("probe start location1"));
    EXPECT_TRUE(Map()->enteringLocation.empty());
    EXPECT_TRUE(Map()->zoomName.empty());
    Frames(60);
    EXPECT_EQ(game->currentLevel, nullptr);
    EXPECT_EQ(Map()->GetState(), cWindow::kWorking);

    // A click check on a marker nobody carries is an error and arms nothing.
    EXPECT_NE(harness.log.Text().find("Check object ['nowhere'] not found"), std::string::npos);
    EXPECT_FALSE(Quests()->IsControlBlocked());
}

TEST_F(QuestTest, WithoutControlTheMapAndThePanelTakeNoClicks)
{
    UseScripts("function main() allow_control(false) end\n");
    StartOnMap();
    ASSERT_TRUE(Quests()->IsControlBlocked());
    ClickOn(Map(), kLocation1);
    EXPECT_TRUE(Map()->enteringLocation.empty());
    ClickOn(Panel(), "menu");
    EXPECT_FALSE(game->InMainMenu());
    Frames(30);
    EXPECT_EQ(game->currentLevel, nullptr);
}

TEST_F(QuestTest, TheSideOfACharacterFollowsItsSlot)
{
    StartOnMap();
    ASSERT_TRUE(Until([this] { return Quests()->IsLoaded("quest_demo"); }, 2.0f));
    cGameProfile* profile = CurrentGameProfile;
    // Names without a figure keep their slots empty.
    profile->enabledCharacters = {"guide", "cook", "diver", "assistant"};
    Panel()->ArrangeCharacters();
    EXPECT_EQ(Panel()->GetCharacterSide("assistant"), "_l");
    EXPECT_EQ(Panel()->GetCharacterSide("guide"), "");
    EXPECT_EQ(Panel()->GetCharacterSide("nobody"), "");
    profile->enabledCharacters = {"assistant"};
    Panel()->ArrangeCharacters();
    EXPECT_EQ(Panel()->GetCharacterSide("assistant"), "_r");
}

} // namespace
