// The front end as the player sees it: the game object built as the main
// builds it, its loader thread over the game's own data and an empty user
// folder, driven only by clicks, keys and frames from the logos through the
// first player, the map and its dialogs, back to the menu, the console, the
// options and the question on closing the window.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "engine/platform/input/key_codes.h"
#include "engine/platform/window/window.h"
#include "engine/source/core/string_utils.h"
#include "engine/source/gui/editbox/edit_box.h"
#include "engine/source/profile/profile_files.h"
#include "engine/source/profile/profile_list.h"
#include "engine/source/profile/profile_manager.h"
#include "engine/source/scene_objects/text_object.h"
#include "engine/source/settings/settings.h"
#include "engine/source/text/text_manager.h"
#include "engine/source/windows/message_box/message_boxes.h"
#include "engine/source/windows/options_menu/options_menu.h"
#include "engine/source/windows/profile_menu/profile_menu.h"
#include "engine/sources/win32/application/win32_application.h"
#include "game_source/source/dialog/dialog_manager.h"
#include "game_source/source/dialog/message_bubble.h"
#include "game_source/source/global_panel/global_panel.h"
#include "game_source/source/loader/logo_screen.h"
#include "game_source/source/main_menu_window/main_menu_window.h"
#include "game_source/source/profile/game_profile.h"
#include "game_source/source/quest/quest_manager.h"
#include "game_source/source/world_map/world_map.h"
#include "tests/game_source/support/game_fixture.h"

namespace
{

namespace fs = std::filesystem;

// A point of the GUI screen away from every button.
constexpr float kAsideX = 20.0f;
constexpr float kAsideY = 20.0f;
// The sound volume the player saved last time.
constexpr const char* kSavedSoundVolume = "0.6";

std::u16string Text(const char* textId)
{
    return cTextManager::Instance()->GetText(textId);
}

class FrontEndTest : public game_test::GameFixture
{
public:
    FrontEndTest() : GameFixture("pl_front_end_test") {}

protected:
    cMainMenuWindow* Menu() const { return MainMenuWindow(); }
    cGameObject* MenuChild(const char* path) const { return Menu()->childList->FindByPath(path); }
};

TEST_F(FrontEndTest, FromTheLogosThroughTheFirstPlayerAndTheMapToTheQuitQuestion)
{
    cSettings::Instance()->Set("sound_volume", kSavedSoundVolume);
    const double start = harness.clock.Now();
    BuildGame();
    ASSERT_NE(game, nullptr);

    {
        SCOPED_TRACE("step 1: a click in the first logo's first 0.3 s is ignored");
        cWindow* logo = Window("verrin_logo");
        ASSERT_NE(logo, nullptr) << "the first logo is not under the camera";
        Frames(3);
        // The button goes down two frames on, still inside the guard.
        ASSERT_GT(dynamic_cast<cLogoScreen*>(logo)->GetClickGuard(), 3 * GameHarness::kStep);
        Click(512.0f, 384.0f);
        EXPECT_NE(logo->GetState(), cWindow::kDisappearing) << "a click inside the guard sent the logo away";
        EXPECT_FALSE(Changed("verrin_logo:3"));
    }
    ASSERT_FALSE(HasFatalFailure());
    {
        SCOPED_TRACE("step 2: a click after the guard, while the logo still appears, starts its disappear");
        auto* logo = dynamic_cast<cLogoScreen*>(Window("verrin_logo"));
        ASSERT_NE(logo, nullptr);
        ASSERT_TRUE(Until([logo] { return logo->GetClickGuard() < 0.0f; }, 1.0f));
        ASSERT_EQ(logo->GetState(), cWindow::kAppearing);
        Click(512.0f, 384.0f);
        EXPECT_TRUE(Changed("verrin_logo:3")) << "the click did not start the disappear";
        EXPECT_FALSE(Changed("verrin_logo:2")) << "the logo came to work after the click";
        // The disappear starts from the point that mirrors the appear.
        EXPECT_EQ(logo->GetState(), cWindow::kDisappearing);
        ASSERT_NE(Window("quendals_logo"), nullptr);
        EXPECT_TRUE(Window("quendals_logo")->state.visible) << "the next logo did not follow";
        UntilState(logo, cWindow::kClosed);
        // On its own the logo would still be working for more than a second.
        EXPECT_LT(harness.clock.Now() - start, 1.0);
    }
    ASSERT_FALSE(HasFatalFailure());
    {
        SCOPED_TRACE("step 3: the logos pass in order and the loading screen ends");
        ASSERT_TRUE(UntilLoaded()) << "the loading screen never went";
        EXPECT_EQ(ShownOrder(), (std::vector<std::string>{"verrin_logo", "quendals_logo", "loading"}));
        // Each window follows when the one before starts to disappear; the
        // loading, done during the logos, shows complete and hides at once.
        const std::vector<std::string> expectedInOrder = {
            "verrin_logo:1",   "verrin_logo:3",   "quendals_logo:1", "verrin_logo:4",
            "quendals_logo:2", "quendals_logo:3", "loading:3",       "loading:4"};
        size_t at = 0;
        for (const std::string& change : changes)
        {
            if (at < expectedInOrder.size() && change == expectedInOrder[at])
            {
                ++at;
            }
        }
        EXPECT_EQ(at, expectedInOrder.size()) << "missing from the recorded order: "
                                              << (at < expectedInOrder.size() ? expectedInOrder[at] : "");
    }
    ASSERT_FALSE(HasFatalFailure());
    {
        SCOPED_TRACE("step 4: the main menu reaches working");
        ASSERT_NE(Menu(), nullptr) << "the loader left no main menu";
        UntilState(Menu(), cWindow::kWorking);
    }
    ASSERT_FALSE(HasFatalFailure());
    {
        SCOPED_TRACE("step 5: the edit box asks for a name");
        ASSERT_TRUE(
            Until([] { return editMessageBox != nullptr && editMessageBox->GetState() == cWindow::kWorking; },
                  2.0f))
            << "no name question";
        EXPECT_TRUE(cProfileManager::Instance()->CurrentProfileName().empty());
    }
    ASSERT_FALSE(HasFatalFailure());
    {
        SCOPED_TRACE("step 6: typing Ann and Enter makes Ann the current player");
        StartCapture();
        ASSERT_NO_FATAL_FAILURE(CreatePlayer("Ann"));
        Frames(2);
        EXPECT_TRUE(Printed("on_start() new profile"));
        StopCapture();
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(ReadWholeProfileFile(user + "/profiles.data", bytes))
            << "no profiles.data in the user folder";
        ProfileList list;
        ASSERT_EQ(ReadProfileList(bytes.data(), bytes.size(), list), ProfileListStatus::kComplete);
        EXPECT_EQ(list.names, std::vector<std::u16string>{u"Ann"});
        EXPECT_EQ(list.current, u"Ann");
        const auto* welcome = dynamic_cast<const cText*>(MenuChild("text_parent/text_profile_welcome"));
        ASSERT_NE(welcome, nullptr);
        EXPECT_EQ(welcome->GetStoredText(), Text("profile_welcome_0") + u" Ann" + Text("profile_welcome_1"));
        cGameObject* logo = MenuChild("logo");
        const auto* name = dynamic_cast<const cText*>(MenuChild("name"));
        ASSERT_NE(logo, nullptr);
        ASSERT_NE(name, nullptr);
        ASSERT_NE(CurrentGameProfile, nullptr);
        EXPECT_EQ(logo->state.GetProperty("logo"), std::to_string(CurrentGameProfile->avatarLogo));
        EXPECT_EQ(name->GetStoredText(), u"Ann");
    }
    ASSERT_FALSE(HasFatalFailure());
    {
        SCOPED_TRACE("step 7: the start button plays game_start and the menu goes towards the map");
        UntilState(Menu(), cWindow::kWorking);
        StartCapture();
        ClickOn(Menu(), "main_menu_back/start");
        EXPECT_TRUE(Menu()->motionAnimator->IsPlaying("game_start") ||
                    Menu()->modelAnimator->IsPlaying("game_start"))
            << "the start click did not play game_start";
        bool effectWhileGoing = false;
        ASSERT_TRUE(Until(
            [&]
            {
                effectWhileGoing = effectWhileGoing || (Menu()->GetState() == cWindow::kDisappearing &&
                                                        game->TransitionOverlay()->state.visible);
                return Menu()->GetState() == cWindow::kClosed;
            },
            5.0f))
            << "the main menu never went";
        EXPECT_TRUE(effectWhileGoing) << "the effect overlay was not shown while the menu went";
        EXPECT_FALSE(game->InMainMenu());
        UntilState(WorldMap(), cWindow::kWorking);
        UntilState(GlobalPanel(), cWindow::kWorking);
        EXPECT_TRUE(GlobalPanel()->state.visible);
        EXPECT_TRUE(Printed("main() entered the map"));
        EXPECT_TRUE(fs::exists(fs::path(user) / "65110110.profile"))
            << "the profile was not saved on the way";
    }
    ASSERT_FALSE(HasFatalFailure());
    {
        SCOPED_TRACE("step 8: clicking through the intro dialog runs its callback");
        ASSERT_TRUE(Until([] { return cDialogManager::Instance()->IsBusy(); }, 1.0f)) << "no dialog opened";
        EXPECT_NE(Window("intro"), nullptr);
        for (int i = 0; i < 100 && !Printed("intro done"); ++i)
        {
            Click(kAsideX, kAsideY);
        }
        EXPECT_TRUE(Printed("intro done"));
    }
    ASSERT_FALSE(HasFatalFailure());
    {
        SCOPED_TRACE("step 9: the help page's OK closes it and runs its callback");
        ASSERT_TRUE(Until([this] { return Window("doc_help") != nullptr; }, 1.0f)) << "no help page";
        cWindow* page = Window("doc_help");
        UntilState(page, cWindow::kWorking);
        ClickOn(page, "back/ok");
        ASSERT_TRUE(Until([] { return !cDialogManager::Instance()->IsBusy(); }, 2.0f))
            << "the page never closed";
        Frames(2);
        EXPECT_TRUE(Printed("doc done"));
        StopCapture();
    }
    ASSERT_FALSE(HasFatalFailure());
    {
        SCOPED_TRACE("step 10: the demo quest's assistant greets from the global panel; a click answers");
        cGlobalPanel* panel = GlobalPanel();
        EXPECT_TRUE(panel->childList->FindByPath("line/bonus/research")->state.visible)
            << "main() did not apply the research bonus";
        cQuestManager* quests = cQuestManager::Instance();
        ASSERT_TRUE(Until(
            [quests]
            {
                return quests->FindForm("common_r") != nullptr &&
                       quests->FindForm("common_r")->GetState() == cWindow::kWorking;
            },
            2.0f))
            << "no greeting";
        EXPECT_TRUE(panel->childList->FindByPath("line/chars/assistant")->state.visible);
        const auto* message =
            dynamic_cast<const cText*>(quests->FindForm("common_r")->childList->FindByPath("back/message"));
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->GetStoredText(), Text("quest_demo\\intro"));
        Click(kAsideX, kAsideY);
        EXPECT_EQ(CurrentGameProfile->questProgress["quest_demo"], "started");
        UntilState(quests->FindForm("common_r"), cWindow::kClosed);
    }
    ASSERT_FALSE(HasFatalFailure());
    {
        SCOPED_TRACE("step 11: the global panel's menu button leads back to the main menu");
        cGlobalPanel* panel = GlobalPanel();
        ClickOn(panel, "menu");
        EXPECT_TRUE(game->InMainMenu());
        UntilState(Menu(), cWindow::kWorking);
        UntilState(WorldMap(), cWindow::kClosed);
        UntilState(panel, cWindow::kClosed);
    }
    ASSERT_FALSE(HasFatalFailure());
    {
        SCOPED_TRACE("step 12: F1 opens the console and the hidden word turns cheat mode on");
        cEditBox* console = Menu()->GetConsole();
        ASSERT_NE(console, nullptr);
        PressKey(plat::kKeyF1, 1);
        EXPECT_TRUE(console->state.visible) << "F1 did not open the console";
        PressKey(plat::kKeyA, 1, "lanterns");
        PressKey(plat::kKeyEnter, 1);
        EXPECT_EQ(harness.app->window->GetTitle(), "Cheat mode");
        EXPECT_TRUE(cProfileManager::Instance()->cheat);
        EXPECT_FALSE(console->state.visible);
    }
    ASSERT_FALSE(HasFatalFailure());
    {
        SCOPED_TRACE("step 13: the options window shows the sound slider at the setting times 100");
        ClickOn(Menu(), "main_menu_back/options");
        cOptionsMenu* options = Menu()->GetOptionsMenu();
        ASSERT_NE(options, nullptr);
        UntilState(options, cWindow::kWorking);
        cGameObject* slider = options->childList->FindByPath("window_options/sound");
        ASSERT_NE(slider, nullptr);
        EXPECT_FLOAT_EQ(std::stof(slider->state.GetProperty("cur")), std::stof(kSavedSoundVolume) * 100.0f);
        ClickOn(options, "window_options/close");
        UntilState(options, cWindow::kClosed);
    }
    ASSERT_FALSE(HasFatalFailure());
    {
        SCOPED_TRACE("step 13b: Play again: the intro and the help page played once for this player");
        EXPECT_EQ(CurrentGameProfile->questProgress["intro"], "seen");
        EXPECT_EQ(CurrentGameProfile->questProgress["doc_help"], "seen");
        ClickOn(Menu(), "main_menu_back/start");
        UntilState(WorldMap(), cWindow::kWorking);
        UntilState(Menu(), cWindow::kClosed);
        Frames(30);
        EXPECT_FALSE(cDialogManager::Instance()->IsBusy());
        EXPECT_EQ(Window("intro"), nullptr);
        EXPECT_EQ(Window("doc_help"), nullptr);
        ClickOn(GlobalPanel(), "menu");
        UntilState(Menu(), cWindow::kWorking);
    }
    ASSERT_FALSE(HasFatalFailure());
    {
        SCOPED_TRACE("step 14: closing the window asks, and yes quits");
        ASSERT_NO_FATAL_FAILURE(UntilQuitQuestion());
        ClickOn(yesNoMessageBox, "window_profile_small/yes");
        EXPECT_TRUE(harness.app->IsQuitSet());
    }
}

// The avatar's tick shows at the name box's picture as it is clicked, and
// in the main menu: Ann, who left it off, has the female sign at her
// picture; Bob, who ticks it, the male one; back to Ann, hers again.
TEST_F(FrontEndTest, TheMainMenuShowsTheSexOfThePlayersAvatar)
{
    BuildGame();
    ASSERT_TRUE(UntilLoaded(true));
    ASSERT_NO_FATAL_FAILURE(CreatePlayer("Ann"));
    ASSERT_FALSE(CurrentGameProfile->avatarMale);
    ASSERT_TRUE(UntilWorking(Menu()));
    const auto sexShown = [this](const cGameObject* within, bool male)
    {
        Frames(30);
        const auto shown = [within](const char* sign)
        {
            const cGameObject* object = within->childList->FindByPath(sign);
            return object != nullptr && object->state.effectivelyVisible &&
                   object->transform.effectiveColor.alpha > 0.99f;
        };
        EXPECT_EQ(shown("sex_male"), male);
        EXPECT_EQ(shown("sex_female"), !male);
    };
    sexShown(Menu(), false);

    ClickOn(Menu(), "text_parent/text_profile_select");
    cProfileMenu* players = Menu()->GetProfileMenu();
    ASSERT_TRUE(UntilWorking(players));
    ClickOn(players, "window_users/create");
    ASSERT_TRUE(UntilWorking(editMessageBox));
    const cGameObject* form = editMessageBox->childList->FindChild("window_profile_small_q");
    ASSERT_NE(form, nullptr);
    sexShown(form, false);
    ClickOn(editMessageBox, "window_profile_small_q/male");
    sexShown(form, true);
    PressKey(plat::kKeyA, 1, "Bob");
    PressKey(plat::kKeyEnter, 1);
    UntilState(editMessageBox, cWindow::kClosed);
    ASSERT_TRUE(CurrentGameProfile->avatarMale);
    ClickOn(players, "window_users/ok");
    UntilState(players, cWindow::kClosed);
    ASSERT_TRUE(UntilWorking(Menu()));
    sexShown(Menu(), true);

    ClickOn(Menu(), "text_parent/text_profile_select");
    ASSERT_TRUE(UntilWorking(players));
    std::vector<std::u16string> names;
    cProfileManager::Instance()->GetNames(names);
    const auto ann = std::find(names.begin(), names.end(), u"Ann");
    ASSERT_NE(ann, names.end());
    ClickOn(players, "window_users/user_text_" + std::to_string(ann - names.begin()));
    ClickOn(players, "window_users/ok");
    UntilState(players, cWindow::kClosed);
    ASSERT_EQ(WideToUtf8(cProfileManager::Instance()->CurrentProfileName()), "Ann");
    sexShown(Menu(), false);
}

// Ann played before: her progress is in her profile file, and the list of
// players is lost or damaged. She types her name again at the question and
// finds her progress there.
class ReturningPlayerTest : public FrontEndTest
{
protected:
    static constexpr int32_t kWealth = 4321;

    // Ann's file as an earlier session left it, current in the list; then
    // the list is changed by `damage`.
    void SeedAnn(void (*damage)(const fs::path& list))
    {
        cProfileManager* profiles = cProfileManager::CreateInstance();
        profiles->Init(CreateGameProfile, 8);
        ASSERT_TRUE(profiles->Create(u"Ann"));
        ASSERT_TRUE(profiles->Select(u"Ann"));
        ASSERT_NE(CurrentGameProfile, nullptr);
        CurrentGameProfile->wealth = kWealth;
        CurrentGameProfile->levelResults["location1"] = {4, 120};
        CurrentGameProfile->incomeTimer = 3.0f;
        ASSERT_TRUE(CurrentGameProfile->Save());
        delete profiles;
        damage(fs::path(user) / "profiles.data");
    }

    void TypeAnnAgain()
    {
        BuildGame();
        ASSERT_TRUE(UntilLoaded(true));
        ASSERT_NO_FATAL_FAILURE(CreatePlayer("Ann"));
        ASSERT_NE(CurrentGameProfile, nullptr);
        EXPECT_EQ(CurrentGameProfile->wealth, kWealth);
        EXPECT_EQ(CurrentGameProfile->levelResults["location1"], (LevelResult{4, 120}));
        EXPECT_TRUE(harness.log.Contains("The player \"Ann\" is taken back from")) << harness.log.Text();
        std::vector<std::u16string> names;
        cProfileManager::Instance()->GetNames(names);
        EXPECT_EQ(names, std::vector<std::u16string>{u"Ann"});
    }
};

// Ann was made and the program ended before her first save: the list names
// her, current, and she has no file yet. Files the list does not name lie
// beside it (one a player could have, others whose names no player could
// type). The game starts with Ann greeted, and none of them is a player.
TEST_F(FrontEndTest, AWholeListKeepsItsUnsavedPlayerBesideUnlistedFiles)
{
    {
        cProfileManager* profiles = cProfileManager::CreateInstance();
        profiles->Init(CreateGameProfile, 8);
        ASSERT_TRUE(profiles->Create(u"Ann"));
        ASSERT_TRUE(profiles->Select(u"Ann"));
        delete profiles;
    }
    ASSERT_FALSE(fs::exists(fs::path(user) / "65110110.profile"));
    for (const char* stem : {"1", "127", "2024", "6611198"})
    {
        std::ofstream(fs::path(user) / (std::string(stem) + ".profile"), std::ios::binary) << "stray";
    }
    BuildGame();
    ASSERT_TRUE(UntilLoaded(true));
    ASSERT_TRUE(UntilWorking(Menu()));
    Frames(2);
    EXPECT_EQ(cProfileManager::Instance()->CurrentProfileName(), u"Ann");
    const auto* welcome = dynamic_cast<const cText*>(MenuChild("text_parent/text_profile_welcome"));
    ASSERT_NE(welcome, nullptr);
    EXPECT_EQ(welcome->GetStoredText(), Text("profile_welcome_0") + u" Ann" + Text("profile_welcome_1"));
    EXPECT_FALSE(editMessageBox != nullptr && editMessageBox->IsShown()) << "asked for a name";
    std::vector<std::u16string> names;
    cProfileManager::Instance()->GetNames(names);
    EXPECT_EQ(names, std::vector<std::u16string>{u"Ann"});
}

namespace
{

// Ann's file made to fail: a folder with something in it at its name, so it
// can be neither read nor replaced.
void BlockFile(const fs::path& file)
{
    fs::remove(file);
    fs::create_directories(file / "inside");
}

// Eight bytes in front of Ann's file: every field reads from the wrong
// place (the wealth from the income timer's bits) until the file runs out.
void ShiftFile(const fs::path& file)
{
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadWholeProfileFile(file.string(), bytes));
    bytes.insert(bytes.begin(), 8, 0);
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

TEST_F(ReturningPlayerTest, TypingHerNameAgainOverALostListKeepsHerProgress)
{
    ASSERT_NO_FATAL_FAILURE(SeedAnn([](const fs::path& list) { fs::remove(list); }));
    TypeAnnAgain();
}

TEST_F(ReturningPlayerTest, TypingHerNameAgainOverADamagedListKeepsHerProgress)
{
    // One byte of the listed name changed: the list reads "Anm", which has
    // no file, while the current name still reads "Ann".
    ASSERT_NO_FATAL_FAILURE(SeedAnn(
        [](const fs::path& list)
        {
            std::vector<uint8_t> bytes;
            ASSERT_TRUE(ReadWholeProfileFile(list.string(), bytes));
            const std::vector<uint8_t> ann = {'A', 0, 'n', 0, 'n', 0};
            auto at = std::search(bytes.begin(), bytes.end(), ann.begin(), ann.end());
            ASSERT_NE(at, bytes.end());
            at[4] = 'm';
            std::ofstream(list, std::ios::binary | std::ios::trunc)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
        }));
    TypeAnnAgain();
}

struct TroubleCase
{
    const char* what;
    void (*beforeStart)(const fs::path& file);
    void (*afterLoading)(const fs::path& file);
    const char* textId;
    // Told on the main menu at start, or on the map after its save.
    bool onTheMenu;
};

void PrintTo(const TroubleCase& item, std::ostream* out)
{
    *out << item.what;
}

class SavedGameTroubleTest : public ReturningPlayerTest, public ::testing::WithParamInterface<TroubleCase>
{
};

// What goes wrong with the current player's saved game is said on the
// screen, once, where it happens: a file that cannot be read at start-up,
// one read only in part (its nonsense bounded, with records), a save that
// fails when the player goes to the map. Later saves that fail the same way
// ask no more.
TEST_P(SavedGameTroubleTest, IsToldOnTheScreenOnce)
{
    const TroubleCase& item = GetParam();
    ASSERT_NO_FATAL_FAILURE(SeedAnn([](const fs::path&) {}));
    const fs::path file = fs::path(user) / "65110110.profile";
    if (item.beforeStart != nullptr)
    {
        ASSERT_NO_FATAL_FAILURE(item.beforeStart(file));
    }
    BuildGame();
    ASSERT_TRUE(UntilLoaded(true));
    ASSERT_TRUE(UntilWorking(MainMenuWindow()));
    ASSERT_EQ(cProfileManager::Instance()->CurrentProfileName(), u"Ann");
    if (item.afterLoading != nullptr)
    {
        item.afterLoading(file);
    }
    const auto told = [this, &item]
    {
        const auto* text = dynamic_cast<const cText*>(Find("window_profile_small/text_window", okMessageBox));
        return text != nullptr && okMessageBox->GetState() == cWindow::kWorking &&
               text->GetStoredText() == Text(item.textId);
    };
    if (!item.onTheMenu)
    {
        Frames(30);
        EXPECT_FALSE(okMessageBox->IsShown()) << "told before anything went wrong";
        ClickOn(MainMenuWindow(), "main_menu_back/start");
        UntilState(WorldMap(), cWindow::kWorking);
    }
    ASSERT_TRUE(Until(told, 2.0f)) << "not told on the screen";
    ClickOn(okMessageBox, "window_profile_small/ok");
    Frames(30);
    if (item.onTheMenu)
    {
        ClickOn(MainMenuWindow(), "main_menu_back/start");
        UntilState(WorldMap(), cWindow::kWorking);
    }
    UntilState(MainMenuWindow(), cWindow::kClosed);
    ASSERT_NO_FATAL_FAILURE(DismissDialogs());
    // Back to the menu: one more save.
    ClickOn(GlobalPanel(), "menu");
    UntilState(MainMenuWindow(), cWindow::kWorking);
    Frames(60);
    EXPECT_FALSE(okMessageBox->IsShown()) << "told twice";
    ASSERT_NE(CurrentGameProfile, nullptr);
    EXPECT_GE(CurrentGameProfile->wealth, 0);
    EXPECT_LE(CurrentGameProfile->wealth, 1000000000);
    if (item.beforeStart == ShiftFile)
    {
        EXPECT_TRUE(harness.log.Contains("holds the wealth 1077936128, outside 0 to 1000000000"))
            << harness.log.Text();
        // The damaged file is kept whole beside the new save.
        EXPECT_TRUE(fs::exists(fs::path(user) / "65110110.profile.partial"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    SavedGame, SavedGameTroubleTest,
    ::testing::Values(TroubleCase{"unreadable", BlockFile, nullptr, "profile_unreadable", true},
                      TroubleCase{"read_in_part", ShiftFile, nullptr, "profile_read_in_part", true},
                      TroubleCase{"not_saved", nullptr, BlockFile, "profile_not_saved", false}),
    [](const ::testing::TestParamInfo<TroubleCase>& param) { return std::string(param.param.what); });

} // namespace
