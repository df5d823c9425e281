// The profile menu as the player uses it: built on a worker thread like the
// message boxes, then driven by clicks, keys and typed names over a profile
// manager in a temporary user folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "engine/platform/input/key_codes.h"
#include "engine/source/profile/profile_manager.h"
#include "engine/source/settings/settings.h"
#include "game_source/source/message_box/message_boxes.h"
#include "game_source/source/profile/game_profile.h"
#include "game_source/source/profile_menu/profile_menu.h"
#include "tests/gui/gui_fixture.h"

namespace
{

using gui_test::GuiTest;


// The menu panel at (512, 384): rows 60 apart from 150 above it, the four
// buttons 180 below it, 110 apart; the boxes' buttons 110 to either side.
constexpr float kRowX = 512.0f;
// 384 + 150 = 534. Screen y grows upwards here, so lower rows have smaller values: the second is
// at 534 - 60 = 474.
constexpr float kFirstRowY = 534.0f;
constexpr float kRowStep = 60.0f;
constexpr float kButtonY = 204.0f;
// The four buttons are centred on the panel: 512 - 165 = 347, then 457 and 567. The fourth, at
// 677, is not clicked by these tests.
constexpr float kCreateX = 347.0f;
constexpr float kRenameX = 457.0f;
constexpr float kDeleteX = 567.0f;
constexpr float kBoxLeftX = 402.0f;

// Each test starts with the menu shown and working over an empty profile list. Clicks go to screen
// coordinates as a player's would, while results are read from the menu's rows, the profile
// manager, the boxes and the files on disk.
class ProfileMenuTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        Mount();
        user = harness.userFolder.GetPath() + "/user";
        std::filesystem::create_directories(user);
        // Set before the manager's Init, so that the profile files land in this test's folder,
        // where Exists() looks for them.
        cSettings::Instance()->Set("engine_directory", user);
        cProfileManager::CreateInstance()->Init(CreateGameProfile, 8);
        std::thread loader(
            [this]
            {
                CreateMessageBoxes();
                menu = new cProfileMenu;
            });
        // The join makes the write to menu visible here and lets no frame run while the windows
        // are still being built.
        loader.join();
        harness.Frame();
        // Checked after a frame has run on this thread, because the menu was constructed on the
        // loader thread. A failure leaves SetUp before Show(), and the test body is then skipped.
        ASSERT_EQ(menu->GetParent(), harness.manager->camera);
        menu->Show();
        UntilWorking(menu);
    }

    void TearDown() override
    {
        GuiTest::TearDown();
        // The box pointers are globals that outlive the fixture, so they are cleared to keep the
        // next test from reaching this one's boxes.
        okMessageBox = nullptr;
        yesNoMessageBox = nullptr;
        editMessageBox = nullptr;
        // GoogleTest calls TearDown even when SetUp failed, so the manager may not exist yet.
        if (cProfileManager::IsAlive())
        {
            delete cProfileManager::Instance();
        }
        cSettings::Instance()->Set("engine_directory", "");
    }


    // A fixed count of frames rather than a wait for a window, since some tests check that no
    // window opens.
    void Settle() { harness.Frames(30); }


    // The create button, a typed name and Enter.
    void CreateThroughTheMenu(const char* name)
    {
        ClickAt(kCreateX, kButtonY);
        UntilWorking(editMessageBox);
        // One key press carries the whole name as its text, so the key code stays the same
        // whatever the name is.
        Press(plat::kKeyA, name);
        Press(plat::kKeyEnter);
        Settle();
    }

    std::vector<std::u16string> Names() const
    {
        std::vector<std::u16string> names;
        cProfileManager::Instance()->GetNames(names);
        return names;
    }

    bool Exists(const std::string& file) const { return std::filesystem::exists(user + "/" + file); }

    // Looks a button up by its path, to read its state; clicking it goes by the coordinates above.
    cGameObject* Button(const char* name) const
    {
        return menu->childList->FindByPath(std::string("window_users/") + name);
    }

    cProfileMenu* menu = nullptr;
    std::string user;
};

TEST_F(ProfileMenuTest, RowsFollowTheProfilesCreatedThroughTheEditBox)
{
    ASSERT_EQ(menu->GetRows().size(), 4u);
    for (const cGameObject* row : menu->GetRows())
    {
        EXPECT_FALSE(row->state.enabled);
    }
    EXPECT_TRUE(Button("create")->state.enabled);

    CreateThroughTheMenu("Ann");
    CreateThroughTheMenu("Bob");
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Ann", u"Bob"}));
    // The new one is current, and only its row is checked.
    EXPECT_EQ(cProfileManager::Instance()->CurrentProfileName(), u"Bob");
    // A reference to the menu's own rows, so the checks after the later clicks read their current
    // state.
    const auto& rows = menu->GetRows();
    EXPECT_EQ(rows[0]->state.GetProperty("checked"), "false");
    EXPECT_EQ(rows[1]->state.GetProperty("checked"), "true");
    EXPECT_TRUE(rows[1]->state.enabled);
    EXPECT_FALSE(rows[2]->state.enabled);
    EXPECT_TRUE(Exists("profiles.data"));
    // The file name is the decimal character codes of the name run together: A is 65 and n is 110,
    // so Ann gives 65110110.
    EXPECT_TRUE(Exists("65110110.profile"));

    // A click on a row selects it; a click on a spare row does nothing.
    ClickAt(kRowX, kFirstRowY);
    EXPECT_EQ(cProfileManager::Instance()->CurrentProfileName(), u"Ann");
    EXPECT_EQ(rows[0]->state.GetProperty("checked"), "true");
    EXPECT_EQ(rows[1]->state.GetProperty("checked"), "false");
    // 534 - 3 * 60 = 354 is the fourth row, which is spare with two profiles.
    ClickAt(kRowX, kFirstRowY - 3 * kRowStep);
    EXPECT_EQ(cProfileManager::Instance()->CurrentProfileName(), u"Ann");
    EXPECT_EQ(menu->GetState(), cWindow::kWorking);
}

TEST_F(ProfileMenuTest, CreateIsDisabledWhileTheRowsAreFull)
{
    // Four names fill the four rows, so there is no row left for a fifth.
    for (const char* name : {"Ann", "Bob", "Cid", "Dan"})
    {
        CreateThroughTheMenu(name);
    }
    EXPECT_EQ(Names().size(), 4u);
    EXPECT_FALSE(Button("create")->state.enabled);
}

TEST_F(ProfileMenuTest, ADuplicateNameGivesTheConflictThenTheEntryWithTheRejectedName)
{
    CreateThroughTheMenu("Ann");
    // The second attempt ends with the conflict box open, because the helper's Settle() gives it
    // time to appear.
    CreateThroughTheMenu("Ann");
    EXPECT_TRUE(okMessageBox->IsShown());
    Press(plat::kKeyEnter);
    Settle();
    ASSERT_TRUE(editMessageBox->IsShown());
    std::string offered;
    editMessageBox->GetEditText(offered);
    EXPECT_EQ(offered, "Ann");
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Ann"}));
}

TEST_F(ProfileMenuTest, DeletingTheMiddleProfileSelectsTheNextOne)
{
    for (const char* name : {"Ann", "Bob", "Cid"})
    {
        CreateThroughTheMenu(name);
    }
    ClickAt(kRowX, kFirstRowY - kRowStep);
    ASSERT_EQ(cProfileManager::Instance()->CurrentProfileName(), u"Bob");
    ClickAt(kDeleteX, kButtonY);
    UntilWorking(yesNoMessageBox);
    // The left button confirms the deletion.
    ClickAt(kBoxLeftX, kButtonY);
    Settle();
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Ann", u"Cid"}));
    EXPECT_EQ(cProfileManager::Instance()->CurrentProfileName(), u"Cid");
    EXPECT_FALSE(Exists("6611198.profile"));
    // Cid has moved up from the third row to the second, so the second row is checked and the
    // third is spare again.
    EXPECT_EQ(menu->GetRows()[1]->state.GetProperty("checked"), "true");
    EXPECT_FALSE(menu->GetRows()[2]->state.enabled);
}

TEST_F(ProfileMenuTest, DeletingTheLastProfileOpensTheEntryAndCancelAsksToQuit)
{
    CreateThroughTheMenu("Ann");
    ClickAt(kDeleteX, kButtonY);
    UntilWorking(yesNoMessageBox);
    // Enter confirms in the yes/no box, while Escape, used further down, answers no.
    Press(plat::kKeyEnter);
    Settle();
    EXPECT_TRUE(Names().empty());
    EXPECT_FALSE(Exists("65110110.profile"));
    ASSERT_TRUE(editMessageBox->IsShown());

    // Cancelling with no profile asks to quit; no reopens the entry.
    Press(plat::kKeyEscape);
    Settle();
    ASSERT_TRUE(yesNoMessageBox->IsShown());
    Press(plat::kKeyEscape);
    Settle();
    EXPECT_TRUE(editMessageBox->IsShown());
    Press(plat::kKeyA, "Bob");
    Press(plat::kKeyEnter);
    Settle();
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Bob"}));
    EXPECT_EQ(cProfileManager::Instance()->CurrentProfileName(), u"Bob");
}

TEST_F(ProfileMenuTest, RenamingToItsOwnNameDoesNothingAndToATakenOneReasks)
{
    CreateThroughTheMenu("Ann");
    CreateThroughTheMenu("Bob");
    ClickAt(kRenameX, kButtonY);
    UntilWorking(editMessageBox);
    std::string offered;
    editMessageBox->GetEditText(offered);
    // Bob was created last and is current, so the rename entry opens with that name.
    EXPECT_EQ(offered, "Bob");
    Press(plat::kKeyEnter);
    Settle();
    EXPECT_FALSE(okMessageBox->IsShown());
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Ann", u"Bob"}));

    const auto retype = [this](const char* name)
    {
        ClickAt(kRenameX, kButtonY);
        UntilWorking(editMessageBox);
        // The entry already holds the current name, so its three letters are erased first; the
        // names used here all have three.
        for (int i = 0; i < 3; ++i)
        {
            Press(plat::kKeyBackspace);
        }
        Press(plat::kKeyA, name);
        Press(plat::kKeyEnter);
        Settle();
    };
    retype("Ann");
    ASSERT_TRUE(okMessageBox->IsShown());
    Press(plat::kKeyEnter);
    Settle();
    ASSERT_TRUE(editMessageBox->IsShown());
    editMessageBox->GetEditText(offered);
    // The entry comes back with the rejected name, not with Bob, the name being changed.
    EXPECT_EQ(offered, "Ann");
    // Cancelling keeps Bob, so the next rename again starts from a three-letter name.
    Press(plat::kKeyEscape);
    Settle();

    retype("Cat");
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Ann", u"Cat"}));
    EXPECT_EQ(cProfileManager::Instance()->CurrentProfileName(), u"Cat");
}

} // namespace
