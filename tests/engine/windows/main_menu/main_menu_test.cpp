// The main menu as the player meets it: built on a worker thread with the
// message boxes, shown, then driven by clicks, keys and typed names over a
// profile manager in a temporary user folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/input/key_codes.h"
#include "engine/platform/window/window.h"
#include "engine/source/core/string_utils.h"
#include "engine/source/gui/editbox/edit_box.h"
#include "engine/source/profile/profile_files.h"
#include "engine/source/profile/profile_list.h"
#include "engine/source/profile/profile_manager.h"
#include "engine/source/resource/resource.h"
#include "engine/source/scene_objects/text_object.h"
#include "engine/source/settings/settings.h"
#include "engine/source/text/text_manager.h"
#include "engine/source/windows/main_menu/game_main_menu.h"
#include "engine/source/windows/message_box/message_boxes.h"
#include "engine/source/windows/options_menu/options_menu.h"
#include "engine/source/windows/profile_menu/profile_menu.h"
#include "engine/sources/win32/application/win32_application.h"
#include "game_source/source/icon_switcher/icon_switcher.h"
#include "game_source/source/profile/game_profile.h"
#include "tests/gui/gui_fixture.h"

namespace
{

using gui_test::GuiTest;

// Global because the menu's link opener is a plain function, which cannot carry a pointer to the
// test. SetUp empties it for each test.
std::vector<std::string> openedLinks;

// Takes the place of the real opener, so no browser starts; it reports success.
bool RecordLink(const std::string& url)
{
    openedLinks.push_back(url);
    return true;
}

class MainMenuTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // The texts and the scene files have to be in place, or removed, before Mount makes the
        // folder readable to the engine.
        std::filesystem::copy_file(std::filesystem::path(RUNTIME_DATA_DIR) / "../localization/texts_en.xml",
                                   std::filesystem::path(data) / "texts_en.xml");
        if (!withProfileMenu)
        {
            std::filesystem::remove(std::filesystem::path(data) / "scenes" / "profile_menu.resource");
        }
        // Before the scenes are read: they name their types by id.
        harness.manager->factory.Register("icon_switcher", &CreateIconSwitcher);
        Mount();
        texts.Set("texts_en");
        ASSERT_TRUE(texts);
        cTextManager::Instance()->LoadFromXml(texts);

        user = harness.userFolder.GetPath() + "/user";
        std::filesystem::create_directories(user);
        cSettings* settings = cSettings::Instance();
        // The profile list is kept under this folder, so it is set before the profile manager
        // starts; ListFile reads the same place.
        settings->Set("engine_directory", user);
        settings->Set("app_visible", "true");
        settings->Set("app_enabled", "1");
        cProfileManager::CreateInstance()->Init(CreateGameProfile, 8);
        openedLinks.clear();
        cGameMainMenu::openLink = &RecordLink;

        // The join comes straight after, so the loader never runs beside the test thread. What is
        // exercised is that the boxes and the menu can be built away from the main thread.
        std::thread loader(
            [this]
            {
                CreateMessageBoxes();
                menu = new cGameMainMenu;
            });
        loader.join();
        // The menu gets its parent from the frame that follows its construction, not from the
        // constructor on the loader thread.
        harness.Frame();
        ASSERT_EQ(menu->GetParent(), harness.manager->camera);
        // Listening starts before Show, so events raised by the first showing are recorded too.
        for (const char* event : {"on_game", "on_options", "on_profile", "on_change_profile", "on_help"})
        {
            menuEvents.Listen(menu, event);
        }
        menu->Show();
        UntilWorking(menu);
    }

    void TearDown() override
    {
        // The handle is let go while the resource system of the base fixture still exists.
        texts.Release();
        GuiTest::TearDown();
        // These are globals and would otherwise carry the pointers of this test into the next one.
        okMessageBox = nullptr;
        yesNoMessageBox = nullptr;
        editMessageBox = nullptr;
        // A test may end without a profile manager, and Instance is only asked when there is one.
        if (cProfileManager::IsAlive())
        {
            delete cProfileManager::Instance();
        }
        // The settings outlive the test, so the path of the temporary folder is taken out again.
        cSettings::Instance()->Set("engine_directory", "");
    }

    // Thirty frames are enough for a window to finish appearing or closing.
    void Settle() { harness.Frames(30); }

    // A click at the object's world position.
    void ClickOn(const cGameObject* object)
    {
        ASSERT_NE(object, nullptr);
        ClickAt(object->transform.world._41, object->transform.world._42);
    }

    cGameObject* Find(const char* path) const { return menu->childList->FindByPath(path); }

    // The first player's name typed into the edit box the menu asks with.
    void EnterFirstName(const char* name)
    {
        UntilWorking(editMessageBox);
        Press(plat::kKeyA, name);
        Press(plat::kKeyEnter);
        Settle();
    }

    // A missing text gives a marker instead of an empty string, so a check for an empty greeting
    // cannot pass by mistake.
    std::u16string Greeting() const
    {
        const auto* text = dynamic_cast<const cText*>(menu->GetWelcomeText());
        return text != nullptr ? text->GetStoredText() : u"<no welcome text>";
    }

    // Reads the file afresh at each call, so it shows what was written to disk and not what the
    // manager holds. A missing or unreadable file gives an empty list.
    ProfileList ListFile() const
    {
        ProfileList list;
        std::vector<uint8_t> bytes;
        if (ReadWholeProfileFile(user + "/profiles.data", bytes))
        {
            ReadProfileList(bytes.data(), bytes.size(), list);
        }
        return list;
    }

    bool withProfileMenu = true;
    cGameMainMenu* menu = nullptr;
    XmlResourceHandle texts;
    // The menu's own events; `recorder` also notes consumed clicks.
    EventRecorder menuEvents;
    std::string user;
};

TEST_F(MainMenuTest, TheSceneGivesTheGreetingAndTheGameTheChildrenTheyLookUp)
{
    // More than one top-level child: the text parent is found from the menu.
    EXPECT_EQ(menu->FindTextParent(), Find("text_parent"));
    EXPECT_NE(menu->GetWelcomeText(), nullptr);
    // The cast succeeds only if the scene's type id went through the factory function registered
    // in SetUp.
    const auto* logo = dynamic_cast<const cIconSwitcher*>(menu->childList->FindChild("logo"));
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->logos.size(), 3u);
    EXPECT_NE(dynamic_cast<const cText*>(menu->childList->FindChild("name")), nullptr);
    for (const char* button : {"start", "options", "quit", "credits"})
    {
        EXPECT_NE(Find((std::string("main_menu_back/") + button).c_str()), nullptr) << button;
    }
    // Nothing in the game answers "on_help" or "on_high_score": the scene
    // shows no button for them and the menu leaves their bindings out.
    for (const char* button : {"high_score", "help"})
    {
        // Searches at any depth, so a button moved under another parent would still be found.
        EXPECT_EQ(menu->childList->FindDescendant(button), nullptr) << button;
    }
    EXPECT_EQ(menu->GetConsole()->GetParent(), menu);
    EXPECT_FALSE(menu->GetConsole()->state.visible);
}

TEST_F(MainMenuTest, TheFirstShowAsksForANameThatBecomesTheCurrentPlayerAndTheGreeting)
{
    harness.Frame();
    UntilWorking(editMessageBox);
    EXPECT_TRUE(menu->state.enabled);
    EXPECT_EQ(Greeting(), u"");

    EnterFirstName("Ann");
    const ProfileList list = ListFile();
    // Both the list and the current player must have reached the file, not just the memory of the
    // manager.
    EXPECT_EQ(list.names, std::vector<std::u16string>{u"Ann"});
    EXPECT_EQ(list.current, u"Ann");
    const cTextManager* table = cTextManager::Instance();
    // The table holds the parts around the name, and the space before the name is added by the
    // code. The literal below pins the English result as well.
    EXPECT_EQ(Greeting(),
              table->GetText("profile_welcome_0") + u" Ann" + table->GetText("profile_welcome_1"));
    EXPECT_EQ(Greeting(), u"Welcome, Ann!");
    // Built once for the name; nothing more while it stays.
    harness.Frames(5);
    EXPECT_EQ(menuEvents.Text(), "root/camera/Main Menu:on_change_profile\n");
    EXPECT_NE(editMessageBox->GetState(), cWindow::kWorking);
}

TEST_F(MainMenuTest, CancellingTheNameAsksToQuitWhereNoAsksAgainAndYesQuits)
{
    UntilWorking(editMessageBox);
    // Escape in the name box leads to the quit question, where Escape counts as No and Enter as
    // Yes. The first round takes No and must come back to the name box; the second takes Yes.
    Press(plat::kKeyEscape);
    UntilWorking(yesNoMessageBox);
    Press(plat::kKeyEscape);
    UntilWorking(editMessageBox);
    EXPECT_FALSE(harness.app->IsQuitSet());

    Press(plat::kKeyEscape);
    UntilWorking(yesNoMessageBox);
    Press(plat::kKeyEnter);
    EXPECT_TRUE(harness.app->IsQuitSet());
    // A cancelled name leaves no player behind.
    EXPECT_TRUE(ListFile().names.empty());
}

TEST_F(MainMenuTest, StartWaitsForGameStartThenRaisesOnGame)
{
    EnterFirstName("Ann");
    // Entering the name has already raised on_change_profile, so the record is emptied to leave
    // only what the click causes.
    menuEvents.Clear();
    ClickOn(Find("main_menu_back/start"));
    // The menu is disabled while the animation runs, which keeps a second click from starting the
    // game twice.
    EXPECT_FALSE(menu->state.enabled);
    ASSERT_TRUE(menu->childList->FindChild("main_menu_back")->motionAnimator->IsPlaying("game_start"));
    EXPECT_EQ(menuEvents.Text(), "");
    // Runs until the event arrives, with 60 frames as the limit so that a lost event fails the
    // test instead of hanging it.
    for (int i = 0; i < 60 && menuEvents.Text().empty(); ++i)
    {
        harness.Frame();
    }
    EXPECT_EQ(menuEvents.Text(), "root/camera/Main Menu:on_game\n");
    EXPECT_TRUE(menu->state.enabled);
    // A few more frames would show a second event if the end of the animation were reported again.
    harness.Frames(5);
    EXPECT_EQ(menuEvents.Lines().size(), 1u);
}

TEST_F(MainMenuTest, TheOptionsAndPlayersButtonsShowTheirWindowsInFront)
{
    EnterFirstName("Ann");
    menuEvents.Clear();
    ClickOn(Find("main_menu_back/options"));
    cOptionsMenu* options = menu->GetOptionsMenu();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(harness.manager->GetActiveModal(), options);
    // The last child of the camera is the one in front.
    EXPECT_EQ(harness.manager->camera->GetChildren().back(), options);
    // The close button is clicked once the window has finished appearing, because a window may
    // swallow clicks before that.
    UntilWorking(options);
    ClickOn(options->childList->FindByPath("window_options/close"));
    Settle();
    EXPECT_EQ(options->GetState(), cWindow::kClosed);

    ClickOn(Find("text_parent/text_profile_select"));
    ASSERT_NE(menu->GetProfileMenu(), nullptr);
    EXPECT_EQ(harness.manager->GetActiveModal(), menu->GetProfileMenu());
    EXPECT_EQ(menuEvents.Text(), "root/camera/Main Menu:on_options\nroot/camera/Main Menu:on_profile\n");
}

TEST_F(MainMenuTest, QuitAsksFirstWhereNoChangesNothingAndYesQuits)
{
    EnterFirstName("Ann");
    ClickOn(Find("main_menu_back/quit"));
    UntilWorking(yesNoMessageBox);
    ClickOn(yesNoMessageBox->childList->FindByPath("window_profile_small/no"));
    Settle();
    EXPECT_FALSE(harness.app->IsQuitSet());
    // After No the menu is the active modal again, so the second click on quit can reach it.
    EXPECT_EQ(harness.manager->GetActiveModal(), menu);

    ClickOn(Find("main_menu_back/quit"));
    UntilWorking(yesNoMessageBox);
    ClickOn(yesNoMessageBox->childList->FindByPath("window_profile_small/yes"));
    EXPECT_TRUE(harness.app->IsQuitSet());
}

TEST_F(MainMenuTest, TheConsoleOnF1TakesTheHiddenWordOrLogsTheTypedOne)
{
    EnterFirstName("Ann");
    cEditBox* console = menu->GetConsole();
    const std::string caption = harness.app->GetWindow()->GetTitle();
    // The word matches as typed or with its first character removed, and case counts. Thus
    // xlanterns is accepted, while xxlanterns leaves xlanterns, which is not the word. A word that
    // fails is logged without its first character, so Lanterns becomes anterns.
    const struct
    {
        const char* typed;
        bool cheat;
        const char* logged;
    } cases[] = {
        {"lanterns", true, nullptr},
        // A stray key before the word.
        {"xlanterns", true, nullptr},
        {"Lanterns", false, "Word: anterns"},
        {"xLANTERNS", false, "Word: LANTERNS"},
        {"lanternsx", false, "Word: anternsx"},
        {"xxlanterns", false, "Word: xlanterns"},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.typed);
        // The flag, the title and the log last from one case to the next, so an accepted word
        // would make the following ones look accepted.
        cProfileManager::Instance()->cheat = false;
        harness.app->SetTitle(caption);
        harness.log.Clear();
        Press(plat::kKeyF1);
        ASSERT_TRUE(console->state.visible);
        // The word of the case before must be gone when the console opens again.
        EXPECT_EQ(console->state.GetProperty("text"), "");
        Press(plat::kKeyA, entry.typed);
        EXPECT_EQ(console->state.GetProperty("text"), entry.typed);
        Press(plat::kKeyEnter);
        EXPECT_FALSE(console->state.visible);
        EXPECT_EQ(cProfileManager::Instance()->cheat, entry.cheat);
        EXPECT_EQ(harness.app->GetWindow()->GetTitle(), entry.cheat ? "Cheat mode" : caption);
        if (entry.logged != nullptr)
        {
            EXPECT_TRUE(harness.log.Contains(std::string(entry.logged) + "\n")) << harness.log.Text();
        }
        else
        {
            // An accepted word must leave no trace in the log, neither as a logged word nor in any
            // other line.
            EXPECT_FALSE(harness.log.Contains("Word:")) << harness.log.Text();
            EXPECT_FALSE(harness.log.Contains("lanterns"));
        }
    }

    // F1 twice shows and hides it without Enter.
    Press(plat::kKeyF1);
    EXPECT_TRUE(console->state.visible);
    Press(plat::kKeyF1);
    EXPECT_FALSE(console->state.visible);
}

TEST_F(MainMenuTest, TheConsoleLogsAWordOutsideAsciiAsUtf8)
{
    EnterFirstName("Ann");
    cEditBox* console = menu->GetConsole();
    Press(plat::kKeyF1);
    ASSERT_TRUE(console->state.visible);
    // Letters the console font may lack, so put in as the box's text.
    console->state.SetProperty("text", "\xC3\x85\xC3\xB1"
                                       "and\xC3\xBA \xE6\xB5\xB7");
    Press(plat::kKeyEnter);
    // The first letter takes two bytes in UTF-8 and is dropped whole; cutting a single byte would
    // leave a broken sequence. The literal is split because the a of "and" is a hex digit and
    // would be read as part of the escape before it.
    EXPECT_TRUE(harness.log.Contains("Word: \xC3\xB1"
                                     "and\xC3\xBA \xE6\xB5\xB7\n"))
        << harness.log.Text();
    EXPECT_FALSE(cProfileManager::Instance()->cheat);
}

TEST_F(MainMenuTest, TheStoreButtonOpensOnlyWebLinks)
{
    EnterFirstName("Ann");
    cGameObject* store = Find("appstore");
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->state.visible);
    EXPECT_TRUE(store->state.enabled);
    // The scheme may be in either case but must be http or https, at the very start, with
    // something after it. Blanks and line breaks are refused anywhere, so that a link cannot turn
    // into several arguments.
    const struct
    {
        const char* link;
        bool opened;
    } cases[] = {
        {"https://example.org/island", true},
        {"HTTP://example.org", true},
        {"", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},
        {"xdg-open https://example.org", false},
        {"https://", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--help", false},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.link);
        openedLinks.clear();
        // The link is read at the click, so changing the setting is enough and the menu need not
        // be rebuilt.
        cSettings::Instance()->Set("app_link", entry.link);
        ClickOn(store);
        // The link must be passed on unchanged, or not at all. Emptying the record in each round
        // keeps an earlier link from hiding a missing one.
        EXPECT_EQ(openedLinks,
                  entry.opened ? std::vector<std::string>{entry.link} : std::vector<std::string>{});
        EXPECT_EQ(cGameMainMenu::IsOpenableLink(entry.link), entry.opened);
    }
}

TEST_F(MainMenuTest, CreditsSwallowClicksWhileAppearingAndHideOnAClickOnceWorking)
{
    EnterFirstName("Ann");
    menuEvents.Clear();
    // The test binds the credits button itself, giving it a handler before the click below.
    menu->BindChildEvent("main_menu_back/credits", "on_click", MakeDelegate(&ShowCredits));
    ClickOn(Find("main_menu_back/credits"));
    cCreditsWindow* credits = creditsWindow;
    ASSERT_NE(credits, nullptr);
    EXPECT_EQ(credits->GetParent(), harness.manager->camera);
    EXPECT_EQ(credits->GetState(), cWindow::kAppearing);
    EXPECT_EQ(harness.manager->GetActiveModal(), credits);

    // On the start button, under the credits: neither reaches the menu nor
    // closes them.
    ClickOn(Find("main_menu_back/start"));
    EXPECT_NE(credits->GetState(), cWindow::kDisappearing);
    // The start button disables the menu as soon as it is clicked, so an enabled menu shows that
    // the click did not get through.
    EXPECT_TRUE(menu->state.enabled);
    UntilWorking(credits);
    EXPECT_EQ(menuEvents.Text(), "");

    // Any spot will do once the window is working, so the click is not aimed at an object.
    ClickAt(100.0f, 700.0f);
    EXPECT_EQ(credits->GetState(), cWindow::kDisappearing);
    Settle();
    EXPECT_EQ(credits->GetState(), cWindow::kClosed);
    EXPECT_EQ(harness.manager->GetActiveModal(), menu);
    EXPECT_EQ(menuEvents.Text(), "");

    // Made once, shown again.
    ShowCredits(0);
    // The window is hidden on closing, not deleted, so the same object appears again.
    EXPECT_EQ(creditsWindow, credits);
    EXPECT_EQ(credits->GetState(), cWindow::kAppearing);
}

class MainMenuWithoutProfileMenuTest : public MainMenuTest
{
protected:
    // Set in the constructor because the inherited SetUp reads it to decide whether the scene file
    // is removed.
    MainMenuWithoutProfileMenuTest() { withProfileMenu = false; }
};

TEST_F(MainMenuWithoutProfileMenuTest, NoNameIsAskedForAndThePlayersButtonOnlyRaisesItsEvent)
{
    EXPECT_EQ(menu->GetProfileMenu(), nullptr);
    harness.Frames(30);
    EXPECT_TRUE(menu->state.enabled);
    // Hidden, not closed: the box has not been shown at all during the thirty frames.
    EXPECT_EQ(editMessageBox->GetState(), cWindow::kHidden);
    EXPECT_EQ(harness.manager->GetActiveModal(), menu);
    ClickOn(Find("text_parent/text_profile_select"));
    EXPECT_EQ(menuEvents.Text(), "root/camera/Main Menu:on_profile\n");
    // With no profile menu to open, the event is raised and the main menu stays in front.
    EXPECT_EQ(harness.manager->GetActiveModal(), menu);
}

} // namespace
