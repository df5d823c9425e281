// The profile menu as the player uses it: built on a worker thread like the
// message boxes, then driven by clicks, keys and typed names over a profile
// manager in a temporary user folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/platform/input/key_codes.h"
#include "engine/source/profile/profile_list.h"
#include "engine/source/profile/profile_manager.h"
#include "engine/source/settings/settings.h"
#include "engine/source/windows/message_box/message_boxes.h"
#include "engine/source/windows/profile_menu/profile_menu.h"
#include "game_source/source/object_types/object_types.h"
#include "game_source/source/profile/game_profile.h"
#include "tests/gui/gui_fixture.h"

namespace
{

using gui_test::GuiTest;

// The menu panel at (512, 488): rows 60 apart from 150 above it, the four
// buttons 180 below it, 110 apart; the boxes' buttons 84 below their panel
// at (512, 384), 110 to either side.
constexpr float kRowX = 512.0f;
constexpr float kFirstRowY = 638.0f;
constexpr float kRowStep = 60.0f;
constexpr float kButtonY = 308.0f;
constexpr float kCreateX = 347.0f;
constexpr float kRenameX = 457.0f;
constexpr float kDeleteX = 567.0f;
constexpr float kBoxLeftX = 402.0f;
constexpr float kBoxButtonY = 300.0f;

class ProfileMenuTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        PrepareData();
        // The rows' and the name entry's avatars are icon switchers.
        RegisterGameObjectTypes(harness.manager->factory);
        Mount();
        user = harness.userFolder.GetPath() + "/user";
        std::filesystem::create_directories(user);
        cSettings::Instance()->Set("engine_directory", user);
        cProfileManager::CreateInstance()->Init(CreateGameProfile, 8);
        std::thread loader(
            [this]
            {
                CreateMessageBoxes();
                menu = new cProfileMenu;
            });
        loader.join();
        harness.Frame();
        ASSERT_EQ(menu->GetParent(), harness.manager->camera);
        menu->Show();
        UntilWorking(menu);
    }

    void TearDown() override
    {
        GuiTest::TearDown();
        okMessageBox = nullptr;
        yesNoMessageBox = nullptr;
        editMessageBox = nullptr;
        if (cProfileManager::IsAlive())
        {
            delete cProfileManager::Instance();
        }
        cSettings::Instance()->Set("engine_directory", "");
    }

    // Runs after the data are copied and before they are mounted.
    virtual void PrepareData() {}

    void Settle() { harness.Frames(30); }

    // The create button, a typed name and Enter.
    void CreateThroughTheMenu(const char* name)
    {
        ClickAt(kCreateX, kButtonY);
        UntilWorking(editMessageBox);
        Press(plat::kKeyA, name);
        Press(plat::kKeyEnter);
        Settle();
    }

    void RenameThroughTheMenu(const char* name)
    {
        ClickAt(kRenameX, kButtonY);
        UntilWorking(editMessageBox);
        for (int i = 0; i < 16; ++i)
        {
            Press(plat::kKeyBackspace);
        }
        Press(plat::kKeyA, name);
        Press(plat::kKeyEnter);
        Settle();
    }

    // The delete button, then yes.
    void DeleteThroughTheMenu()
    {
        ClickAt(kDeleteX, kButtonY);
        UntilWorking(yesNoMessageBox);
        Press(plat::kKeyEnter);
        Settle();
    }

    // The list file as it is on disk.
    ProfileList List() const
    {
        std::ifstream in(user + "/profiles.data", std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        ProfileList list;
        EXPECT_EQ(ReadProfileList(bytes.data(), bytes.size(), list), ProfileListStatus::kComplete);
        return list;
    }

    std::vector<std::u16string> Names() const
    {
        std::vector<std::u16string> names;
        cProfileManager::Instance()->GetNames(names);
        return names;
    }

    bool Exists(const std::string& file) const { return std::filesystem::exists(user + "/" + file); }

    // The user folder's files, by name.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(user))
        {
            files.push_back(entry.path().filename().string());
        }
        std::sort(files.begin(), files.end());
        return files;
    }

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
    const auto& rows = menu->GetRows();
    EXPECT_EQ(rows[0]->state.GetProperty("checked"), "false");
    EXPECT_EQ(rows[1]->state.GetProperty("checked"), "true");
    EXPECT_TRUE(rows[1]->state.enabled);
    EXPECT_FALSE(rows[2]->state.enabled);
    EXPECT_TRUE(Exists("profiles.data"));
    EXPECT_TRUE(Exists("65110110.profile"));

    // A click on a row selects it; a click on a spare row does nothing.
    ClickAt(kRowX, kFirstRowY);
    EXPECT_EQ(cProfileManager::Instance()->CurrentProfileName(), u"Ann");
    EXPECT_EQ(rows[0]->state.GetProperty("checked"), "true");
    EXPECT_EQ(rows[1]->state.GetProperty("checked"), "false");
    ClickAt(kRowX, kFirstRowY - 3 * kRowStep);
    EXPECT_EQ(cProfileManager::Instance()->CurrentProfileName(), u"Ann");
    EXPECT_EQ(menu->GetState(), cWindow::kWorking);
}

TEST_F(ProfileMenuTest, CreateIsDisabledWhileTheRowsAreFull)
{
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
    ClickAt(kBoxLeftX, kBoxButtonY);
    Settle();
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Ann", u"Cid"}));
    EXPECT_EQ(cProfileManager::Instance()->CurrentProfileName(), u"Cid");
    EXPECT_FALSE(Exists("6611198.profile"));
    EXPECT_EQ(menu->GetRows()[1]->state.GetProperty("checked"), "true");
    EXPECT_FALSE(menu->GetRows()[2]->state.enabled);
}

TEST_F(ProfileMenuTest, DeletingTheLastProfileOpensTheEntryAndCancelAsksToQuit)
{
    CreateThroughTheMenu("Ann");
    ClickAt(kDeleteX, kButtonY);
    UntilWorking(yesNoMessageBox);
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
    EXPECT_EQ(offered, "Bob");
    Press(plat::kKeyEnter);
    Settle();
    EXPECT_FALSE(okMessageBox->IsShown());
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Ann", u"Bob"}));

    RenameThroughTheMenu("Ann");
    ASSERT_TRUE(okMessageBox->IsShown());
    Press(plat::kKeyEnter);
    Settle();
    ASSERT_TRUE(editMessageBox->IsShown());
    editMessageBox->GetEditText(offered);
    EXPECT_EQ(offered, "Ann");
    Press(plat::kKeyEscape);
    Settle();

    RenameThroughTheMenu("Cat");
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Ann", u"Cat"}));
    EXPECT_EQ(cProfileManager::Instance()->CurrentProfileName(), u"Cat");
}

TEST_F(ProfileMenuTest, TheUserFolderHoldsTheListAndTheFilesOfProfilesNoLongerCurrent)
{
    const auto files = [](std::initializer_list<const char*> names)
    {
        std::vector<std::string> list(names.begin(), names.end());
        std::sort(list.begin(), list.end());
        return list;
    };
    // A profile's file is written when it stops being current; the current
    // one lives in memory until then.
    CreateThroughTheMenu("Ann");
    EXPECT_EQ(Files(), files({"profiles.data"}));
    CreateThroughTheMenu("Bob");
    EXPECT_EQ(Files(), files({"profiles.data", "65110110.profile"}));
    ASSERT_NE(CurrentGameProfile, nullptr);
    CurrentGameProfile->wealth = 1234;
    ClickAt(kRowX, kFirstRowY);
    EXPECT_EQ(Files(), files({"profiles.data", "65110110.profile", "6611198.profile"}));
    ClickAt(kRowX, kFirstRowY - kRowStep);
    ASSERT_EQ(CurrentGameProfile->wealth, 1234);

    // Renaming the current profile moves its file; its record stays whole.
    RenameThroughTheMenu("Cat");
    EXPECT_EQ(Files(), files({"profiles.data", "65110110.profile", "6797116.profile"}));
    ClickAt(kRowX, kFirstRowY);
    ClickAt(kRowX, kFirstRowY - kRowStep);
    EXPECT_EQ(cProfileManager::Instance()->CurrentProfileName(), u"Cat");
    EXPECT_EQ(CurrentGameProfile->wealth, 1234);
    EXPECT_EQ(List().names, (std::vector<std::u16string>{u"Ann", u"Cat"}));
    EXPECT_EQ(List().current, u"Cat");

    // Deleting the current middle one removes its file; the next one is
    // current and keeps its file until it is left.
    CreateThroughTheMenu("Dan");
    ClickAt(kRowX, kFirstRowY - kRowStep);
    EXPECT_EQ(Files(), files({"profiles.data", "65110110.profile", "6797116.profile", "6897110.profile"}));
    DeleteThroughTheMenu();
    EXPECT_EQ(Files(), files({"profiles.data", "65110110.profile", "6897110.profile"}));
    EXPECT_EQ(List().names, (std::vector<std::u16string>{u"Ann", u"Dan"}));
    EXPECT_EQ(List().current, u"Dan");

    // Deleting the last one in order makes Ann current; deleting her too
    // leaves only the empty list, and the name entry opens.
    DeleteThroughTheMenu();
    EXPECT_EQ(Files(), files({"profiles.data", "65110110.profile"}));
    EXPECT_EQ(List().current, u"Ann");
    DeleteThroughTheMenu();
    EXPECT_EQ(Files(), files({"profiles.data"}));
    EXPECT_TRUE(List().names.empty());
    EXPECT_TRUE(List().current.empty());
    EXPECT_TRUE(editMessageBox->IsShown());
}

TEST_F(ProfileMenuTest, ARowRefreshNeverReadsAFileOverTheCurrentRecord)
{
    // The game saves the current record at its moments and goes on
    // changing it; the menu showing its row must not roll it back.
    CreateThroughTheMenu("Ann");
    ASSERT_NE(CurrentGameProfile, nullptr);
    CurrentGameProfile->Save();
    ASSERT_TRUE(Exists("65110110.profile"));
    CurrentGameProfile->wealth = 500;
    ClickAt(kRowX, kFirstRowY);
    EXPECT_EQ(CurrentGameProfile->wealth, 500);
}

TEST_F(ProfileMenuTest, RowsShowTheSavedAvatars)
{
    CreateThroughTheMenu("Ann");
    CurrentGameProfile->avatarLogo = 2;
    CreateThroughTheMenu("Bob");
    const auto& rows = menu->GetRows();
    for (size_t i = 0; i < 2; ++i)
    {
        cGameObject* logo = rows[i]->childList->FindChild("logo");
        ASSERT_NE(logo, nullptr);
        ASSERT_STREQ(logo->GetTypeName(), "icon_switcher");
        EXPECT_TRUE(logo->state.visible);
        const int expected = i == 0 ? 2 : 0;
        EXPECT_EQ(logo->state.GetProperty("logo"), std::to_string(expected));
        for (int picture = 0; picture < 3; ++picture)
        {
            const cGameObject* shown = logo->childList->FindChild("logo_" + std::to_string(picture + 1));
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->state.visible, picture == expected) << "row " << i << " picture " << picture;
        }
    }
    // The name entry carries the avatar choice of a new player.
    for (const char* child : {"window_profile_small_q/logo", "window_profile_small_q/male"})
    {
        EXPECT_NE(editMessageBox->childList->FindByPath(child), nullptr) << child;
    }
}

// The name entry takes two seconds to disappear, so the quit question is
// answered while it still plays its disappear.
class SlowEntryTest : public ProfileMenuTest
{
protected:
    void PrepareData() override
    {
        const std::string path = data + "/scenes/edit_box.resource";
        std::ifstream in(path);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        const std::string quick = R"(name="disappear" first="0.25" last="0.5" length="0.25")";
        const size_t at = text.find(quick);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, quick.size(), R"(name="disappear" first="0.25" last="0.5" length="2")");
        std::ofstream(path) << text;
    }
};

TEST_F(SlowEntryTest, AQuickNoDuringTheEntrysDisappearStillReopensIt)
{
    ClickAt(kCreateX, kButtonY);
    UntilWorking(editMessageBox);
    Press(plat::kKeyA, "Zo");
    Press(plat::kKeyEscape);
    UntilWorking(yesNoMessageBox);
    ASSERT_EQ(editMessageBox->GetState(), cWindow::kDisappearing);

    Press(plat::kKeyEscape);
    EXPECT_TRUE(editMessageBox->IsShown());
    UntilWorking(editMessageBox);
    EXPECT_EQ(harness.manager->GetActiveModal(), editMessageBox);
    std::string offered;
    editMessageBox->GetEditText(offered);
    EXPECT_EQ(offered, "Zo");
    Press(plat::kKeyEnter);
    Settle();
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"Zo"}));
}

} // namespace
