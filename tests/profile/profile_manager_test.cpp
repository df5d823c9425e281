// The profile manager, its list file and the profile files it keeps.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "engine/source/core/string_utils.h"
#include "engine/source/profile/profile_files.h"
#include "engine/source/profile/profile_list.h"
#include "engine/source/profile/profile_manager.h"
#include "engine/sources/win32/streams/stream.h"
#include "tests/profile/profile_fixture.h"
#include "tests/support/temp_folder.h"

namespace
{

using profile_test::Bytes;
using profile_test::ProfileFixture;
using profile_test::ReadFileBytes;

// Its file holds its note as raw bytes.
class cNoteProfile : public cProfile
{
public:
    // Counted before the base call, so a test can tell a real change of player from a Select that
    // left the current profile alone. The counter belongs to the object, so a freshly created
    // profile starts again at 0.
    void Activate() override
    {
        ++activations;
        cProfile::Activate();
    }

    // The pair to Activate's counter. A test that expects 0 here proves that choosing the player
    // who is already current did not go through the save that comes with leaving.
    void Deactivate() override
    {
        ++deactivations;
        cProfile::Deactivate();
    }

    // The note goes out without a length or a terminator, so the profile file is exactly the note.
    // That is why tests can compare whole files with it, or just check a size: "Ann's" gives a
    // file of 5 bytes.
    void WriteContent(cStream& stream) override
    {
        stream.Write(note.data(), static_cast<uint32_t>(note.size()));
    }

    // Takes the rest of the stream as the note, which works because WriteContent puts nothing else
    // in the file. The assignment replaces the old note, so reading twice does not append, and the
    // counter shows whether a file was really read.
    void ReadContent(cStream& stream) override
    {
        const std::vector<uint8_t> bytes = stream.ReadAll();
        note.assign(bytes.begin(), bytes.end());
        ++reads;
    }

    std::string note;
    int activations = 0;
    int deactivations = 0;
    int reads = 0;
};

// The factory handed to StartManager. The manager makes its profiles through it, which is what
// lets Note cast them back to the test's own type.
cProfile* CreateNoteProfile()
{
    return new cNoteProfile;
}

// The cast is unchecked: it holds while the manager was started with a factory that makes
// cNoteProfile or a class derived from it. The result is used without a null check in the tests,
// so the name must be one the manager knows.
cNoteProfile* Note(cProfileManager& manager, const std::u16string& name)
{
    return static_cast<cNoteProfile*>(manager.Find(name));
}

// The list file {Ann, Bob}, Bob current, version 8, worked out by hand.
const std::vector<uint8_t> kAnnBobList = {
    0x50, 0x52, 0x46, 0x4C,             // "PRFL"
    0x08, 0x00, 0x00, 0x00,             // version 8
    0x02, 0x00, 0x00, 0x00,             // two names
    0x03, 0x00, 0x00, 0x00,             // "Ann": three code units
    0x41, 0x00, 0x6E, 0x00, 0x6E, 0x00, //
    0x03, 0x00, 0x00, 0x00,             // "Bob"
    0x42, 0x00, 0x6F, 0x00, 0x62, 0x00, //
    0x03, 0x00, 0x00, 0x00,             // current: "Bob"
    0x42, 0x00, 0x6F, 0x00, 0x62, 0x00,
};

// Parses the list straight from the disk, independently of what the manager holds in memory, so a
// test can compare the two. EXPECT is used because ASSERT cannot stand in a function that returns
// a value; after a failed parse the caller still gets whatever was read.
ProfileList ListOnDisk(const std::string& path)
{
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    ProfileList list;
    EXPECT_EQ(ReadProfileList(bytes.data(), bytes.size(), list), ProfileListStatus::kComplete);
    return list;
}

// The byte values are written one after another with no padding and no separator: "Ann" is 65,
// 110, 110 and so "65110110". Upper and lower case give different digits, which keeps Ann and ann
// apart even where file names ignore case.
TEST(ProfileFileStem, IsTheDecimalValuesOfTheUtf8Bytes)
{
    struct Case
    {
        std::u16string name;
        std::string stem;
    };
    // The last name but one shows the surrogate rule in numbers. U+1F600 is the pair D83D DE00;
    // D83D becomes ED A0 BD, or 237 160 189, and DE00 becomes ED B8 80, or 237 184 128. Ordinary
    // UTF-8 would give the four bytes 240 159 152 128, and so another file name.
    const Case cases[] = {
        {u"Ann", "65110110"},
        {u"ann", "97110110"},
        {u"A b", "653298"},
        // U+00E9 is C3 A9; U+20AC is E2 82 AC.
        {u"\u00e9\u20ac", "195169226130172"},
        // Outside the basic plane: each surrogate in its own three bytes.
        {u"\U0001F600", "237160189237184128"},
        {u"", ""},
    };
    for (const Case& item : cases)
    {
        EXPECT_EQ(ProfileFileStem(item.name), item.stem);
    }
}

// A file's stem gives its player's name back, so a lost list can be
// rebuilt from the files.
TEST(ProfileFileStem, GivesTheNameBack)
{
    // Here found tells whether the stem has any reading at all, and name is what the call must
    // leave behind, which is the empty string when it has none.
    struct Case
    {
        std::string stem;
        bool found;
        std::u16string name;
    };
    // Because the digits have no separators, one stem can split in several ways, and the table
    // fixes which split wins. "195" could be 1 95, 19 5 or 1 9 5; the expected 1 95 has a single
    // control character followed by "_". "256" likewise becomes 2 and 56, which is "8".
    const Case cases[] = {
        {"65110110", true, u"Ann"},
        {"653298", true, u"A b"},
        {"195169226130172", true, u"\u00e9\u20ac"},
        {"237160189237184128", true, u"\U0001F600"},
        // 49 50 ("12") rather than 4 9 50, two control characters.
        {"4950", true, u"12"},
        // A control character only where nothing else reads: 195 alone
        // would be a lead byte without its continuation, 256 no byte.
        {"9", true, u"\t"},
        {"195", true, u"\x01_"},
        {"256", true,
         u"\x02"
         u"8"},
        // No reading: a leading zero, not a digit, no digits.
        {"065", false, u""},
        {"0", false, u""},
        {"65x", false, u""},
        {"", false, u""},
        // Longer than a storable name's stem.
        {std::string(300, '9'), false, u""},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.stem);
        // Starts with text in it, so the cases without a reading prove that the call empties the
        // result and does not leave the caller's old value there.
        std::u16string name = u"left over";
        EXPECT_EQ(ProfileNameFromStem(item.stem, name), item.found);
        EXPECT_EQ(name, item.name);
    }
}

// The limit is on the file name, not on the number of letters, so it depends on how many digits
// each byte takes. The tests on both sides of the edge keep a name from being accepted that could
// not be saved later.
TEST(ProfileFileStem, OnlyNamesWithAFileNameThatFitsAreStorable)
{
    EXPECT_TRUE(IsStorableProfileName(u"Ann"));
    EXPECT_TRUE(IsStorableProfileName(u"\U0001F600"));
    // An empty name has an empty stem, which would leave a file name of nothing but the extension.
    EXPECT_FALSE(IsStorableProfileName(u""));
    // 82 letters of three digits each and ".profile" are 254 bytes.
    EXPECT_TRUE(IsStorableProfileName(std::u16string(82, u'z')));
    // One letter more makes 249 digits and 8 characters of extension, 257 bytes, past the 255 that
    // common file systems allow for a name.
    EXPECT_FALSE(IsStorableProfileName(std::u16string(83, u'z')));
    // "A" is 65 and takes two digits, so 200 of them make 400 digits. This is the same overlong
    // name the other tests use.
    EXPECT_FALSE(IsStorableProfileName(std::u16string(200, u'A')));
}

// No manager is started here: a profile works out its path from its name and the engine_directory
// setting, and the list path is static. Both therefore follow the setting that SetUp points at the
// temporary folder.
TEST_F(ProfileFixture, ProfilePathIsInTheUserFolder)
{
    cNoteProfile profile;
    profile.name = u"Ann";
    EXPECT_EQ(profile.GetPath(), user + "/65110110.profile");
    EXPECT_EQ(cProfileManager::GetListPath(), user + "/profiles.data");
}

TEST_F(ProfileFixture, FirstStartHasNoProfiles)
{
    cProfileManager& manager = StartManager(CreateNoteProfile);
    // Filled beforehand to show that GetNames clears the vector as well as returning false when
    // there are no profiles.
    std::vector<std::u16string> names = {u"left over"};
    EXPECT_FALSE(manager.GetNames(names));
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(manager.CurrentProfileName(), u"");
    EXPECT_EQ(cProfile::GetCurrent(), nullptr);
    // Said plainly, as no fault.
    EXPECT_TRUE(log.Contains("There is no profile list \"" + UserFile("profiles.data") +
                             "\" and no profile file yet"))
        << log.Text();
    // A first start and a lost list both find no list file. What separates them is whether profile
    // files exist, so the rebuilding message must not show up here.
    EXPECT_FALSE(log.Contains("rebuilt")) << log.Text();
}

// A lost list is rebuilt from the players' files; none is made current, and
// a player who types their name again is the one taken back, not a new one.
TEST_F(ProfileFixture, LostListIsRebuiltFromTheProfileFiles)
{
    // The stems are 65 110 110 for Ann and 66 111 98 for Bob. These files have to be in place
    // before the manager starts, since the rebuilding takes place in its Init.
    folder.Write("user/65110110.profile", std::string("Ann's"));
    folder.Write("user/6611198.profile", std::string("Bob's"));
    // Left alone: no name gives these files.
    folder.Write("user/abc.profile", std::string("?"));
    // The stem is Ann's but the extension is in capitals. It must not count as a profile file, or
    // the message below would speak of more than 2 files.
    folder.Write("user/65110110.PROFILE", std::string("?"));
    cProfileManager& manager = StartManager(CreateNoteProfile);
    std::vector<std::u16string> names;
    EXPECT_TRUE(manager.GetNames(names));
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Ann", u"Bob"}));
    EXPECT_EQ(manager.CurrentProfileName(), u"");
    const std::string text = log.Text();
    EXPECT_NE(text.find("The profile list \"" + UserFile("profiles.data") +
                        "\" is missing: it is rebuilt from the 2 profile files"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("The player \"Ann\" is taken back from \"" + UserFile("65110110.profile") + "\""),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\"" + UserFile("abc.profile") + "\" is the profile file of no player name"),
              std::string::npos)
        << text;

    // Refused because Ann is already among the players. Had it gone through, her file would have
    // been treated as a stale one and renamed aside, and her progress would not have been loaded.
    EXPECT_FALSE(manager.Create(u"Ann"));
    ASSERT_TRUE(manager.Select(u"Ann"));
    EXPECT_EQ(Note(manager, u"Ann")->note, "Ann's");
    // Selecting Ann has written a list again, and it holds Bob too, although nobody has chosen him
    // yet. Without that, the next start would find a whole list that leaves him out.
    EXPECT_EQ(ListOnDisk(cProfileManager::GetListPath()).names,
              (std::vector<std::u16string>{u"Ann", u"Bob"}));
    EXPECT_EQ(ReadFileBytes(UserFile("abc.profile")).size(), 1u);
}

// One manager runs through the whole table, so each row starts from the state the row before left.
// Inserting, removing or reordering a row changes what the later rows must expect.
TEST_F(ProfileFixture, OperationsInSequence)
{
    enum Operation
    {
        kCreate,
        kSelect,
        kRename,
        kDelete,
    };
    // The names and the current player are those expected after the step, also when it fails, so a
    // refused operation is checked to have changed nothing. newName matters for kRename alone.
    struct Step
    {
        Operation operation;
        std::u16string name;
        std::u16string newName;
        bool result;
        std::vector<std::u16string> names;
        std::u16string current;
    };
    const std::u16string tooLong(200, u'A');
    // Rows worth noting: selecting Bob a second time still succeeds and writes the list, renaming
    // the current Bob carries the current mark over to Cat, and deleting Cat leaves no current
    // player instead of moving on to Ann. The names are expected in sorted order, whatever order
    // they were created in.
    const Step steps[] = {
        {kCreate, u"Ann", u"", true, {u"Ann"}, u""},
        {kCreate, u"Ann", u"", false, {u"Ann"}, u""},
        {kCreate, u"Bob", u"", true, {u"Ann", u"Bob"}, u""},
        {kCreate, u"", u"", false, {u"Ann", u"Bob"}, u""},
        {kCreate, tooLong, u"", false, {u"Ann", u"Bob"}, u""},
        {kSelect, u"Cat", u"", false, {u"Ann", u"Bob"}, u""},
        {kSelect, u"Bob", u"", true, {u"Ann", u"Bob"}, u"Bob"},
        {kSelect, u"Bob", u"", true, {u"Ann", u"Bob"}, u"Bob"},
        {kRename, u"Ann", u"Ann", false, {u"Ann", u"Bob"}, u"Bob"},
        {kRename, u"Ann", u"Bob", false, {u"Ann", u"Bob"}, u"Bob"},
        {kRename, u"Zed", u"Cat", false, {u"Ann", u"Bob"}, u"Bob"},
        {kRename, u"Ann", u"", false, {u"Ann", u"Bob"}, u"Bob"},
        {kRename, u"Ann", tooLong, false, {u"Ann", u"Bob"}, u"Bob"},
        {kRename, u"Bob", u"Cat", true, {u"Ann", u"Cat"}, u"Cat"},
        {kDelete, u"Zed", u"", false, {u"Ann", u"Cat"}, u"Cat"},
        {kDelete, u"Cat", u"", true, {u"Ann"}, u""},
        // Case matters, and upper case sorts first.
        {kCreate, u"ann", u"", true, {u"Ann", u"ann"}, u""},
        {kCreate, u"\U0001F600", u"", true, {u"Ann", u"ann", u"\U0001F600"}, u""},
        {kDelete, u"Ann", u"", true, {u"ann", u"\U0001F600"}, u""},
    };
    cProfileManager& manager = StartManager(CreateNoteProfile);
    // Printed with a failure to tell which row of the table it belongs to, counted from 0.
    int index = 0;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(index++);
        // Each successful operation rewrites the list; a failed one leaves it.
        std::filesystem::remove(cProfileManager::GetListPath());
        bool result = false;
        switch (step.operation)
        {
        case kCreate:
            result = manager.Create(step.name);
            break;
        case kSelect:
            result = manager.Select(step.name);
            break;
        case kRename:
            result = manager.Rename(step.name, step.newName);
            break;
        case kDelete:
            result = manager.Delete(step.name);
            break;
        }
        EXPECT_EQ(result, step.result);
        std::vector<std::u16string> names;
        // The return value says whether there are any names, so it is compared with the expected
        // list and not with the result of the step.
        EXPECT_EQ(manager.GetNames(names), !step.names.empty());
        EXPECT_EQ(names, step.names);
        EXPECT_EQ(manager.CurrentProfileName(), step.current);
        // The current profile can be asked for by name or by pointer; the two must agree on
        // whether there is one.
        EXPECT_EQ(cProfile::GetCurrent() == nullptr, step.current.empty());
        // The list was removed before the step, so its presence now means that this step wrote it.
        // ASSERT stops the test here, as the checks below would otherwise parse a file that is not
        // there.
        ASSERT_EQ(std::filesystem::exists(cProfileManager::GetListPath()), step.result);
        if (step.result)
        {
            const ProfileList list = ListOnDisk(cProfileManager::GetListPath());
            // 8 is the version StartManager passes to Init by default.
            EXPECT_EQ(list.version, 8u);
            EXPECT_EQ(list.names, step.names);
            EXPECT_EQ(list.current, step.current);
        }
    }
}

TEST_F(ProfileFixture, ListFileHasTheGoldenBytes)
{
    cProfileManager& manager = StartManager(CreateNoteProfile);
    // Bob is created first, yet the expected bytes have Ann first, so this also proves that the
    // names are stored in sorted order and not in order of creation.
    ASSERT_TRUE(manager.Create(u"Bob"));
    ASSERT_TRUE(manager.Create(u"Ann"));
    ASSERT_TRUE(manager.Select(u"Bob"));
    EXPECT_EQ(ReadFileBytes(cProfileManager::GetListPath()), kAnnBobList);
    // Saves go through this temporary file, which is then renamed to its final name. One left over
    // after a successful save would mean the rename did not take place.
    EXPECT_FALSE(std::filesystem::exists(UserFile("temp_file")));

    // Deleting the current player must leave an empty current name, which is stored as a length of
    // 0 with no text after it. The file is then 12 bytes of header, 10 for "Ann" and 4 for the
    // empty name, 26 in all.
    ASSERT_TRUE(manager.Delete(u"Bob"));
    const std::vector<uint8_t> annOnly = Bytes().U32(0x4C465250).U32(8).U32(1).Wide(u"Ann").Wide(u"").data;
    EXPECT_EQ(ReadFileBytes(cProfileManager::GetListPath()), annOnly);
}

TEST_F(ProfileFixture, LoadReadsTheGoldenListAndActivatesTheCurrentProfile)
{
    folder.Write("user/profiles.data", kAnnBobList);
    folder.Write("user/6611198.profile", std::string("Bob's"));
    folder.Write("user/65110110.profile", std::string("Ann's"));
    cProfileManager& manager = StartManager(CreateNoteProfile);
    std::vector<std::u16string> names;
    EXPECT_TRUE(manager.GetNames(names));
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Ann", u"Bob"}));
    // The current player comes from the last name in the list and not from the order of the names:
    // Ann is first, Bob is current.
    EXPECT_EQ(manager.CurrentProfileName(), u"Bob");
    EXPECT_EQ(Note(manager, u"Bob")->note, "Bob's");
    EXPECT_EQ(Note(manager, u"Bob")->activations, 1);
    // Profiles that are not current are read only when needed.
    EXPECT_EQ(Note(manager, u"Ann")->reads, 0);
    // A whole list whose players have their files is the normal case, and a normal start says
    // nothing. A message added to this path would make the test fail.
    EXPECT_EQ(log.text, "");
}

TEST_F(ProfileFixture, ProfileFilesFollowTheirProfiles)
{
    cProfileManager& manager = StartManager(CreateNoteProfile);
    // A file that came after the list was read is not taken over, and not
    // deleted either: it is kept aside.
    folder.Write("user/65110110.profile", std::string("stale"));
    // Written after the start, the file was not seen when the players were gathered, so Ann is
    // still a free name here. Create has to clear the path first, or the new Ann would load the
    // old contents on her first Select.
    ASSERT_TRUE(manager.Create(u"Ann"));
    EXPECT_FALSE(std::filesystem::exists(UserFile("65110110.profile")));
    EXPECT_EQ(ReadFileBytes(UserFile("65110110.profile.replaced")),
              (std::vector<uint8_t>{'s', 't', 'a', 'l', 'e'}));
    EXPECT_TRUE(log.Contains("Kept \"" + UserFile("65110110.profile") + "\" as \"" +
                             UserFile("65110110.profile.replaced") + "\""))
        << log.Text();
    ASSERT_TRUE(manager.Create(u"Bob"));

    ASSERT_TRUE(manager.Select(u"Ann"));
    // The change is made in memory alone. It is the next Select, which takes the current place
    // away from Ann, that has to bring it to the disk.
    Note(manager, u"Ann")->note = "Ann's";
    ASSERT_TRUE(manager.Select(u"Bob"));
    // Ann was saved when she stopped being current.
    EXPECT_EQ(Note(manager, u"Ann")->deactivations, 1);
    EXPECT_EQ(ReadFileBytes(UserFile("65110110.profile")), (std::vector<uint8_t>{'A', 'n', 'n', '\'', 's'}));

    // Selecting the current profile neither saves nor reloads it.
    cNoteProfile* bob = Note(manager, u"Bob");
    // If this saved and reloaded, both counters would move: Bob would be deactivated and then
    // activated a second time.
    ASSERT_TRUE(manager.Select(u"Bob"));
    EXPECT_EQ(bob->activations, 1);
    EXPECT_EQ(bob->deactivations, 0);

    // Ann is not current at this point, so this covers moving the file of a profile in the
    // background. Cat is 67 97 116, and the 5 bytes found under the new name are the "Ann's" saved
    // before.
    ASSERT_TRUE(manager.Rename(u"Ann", u"Cat"));
    EXPECT_FALSE(std::filesystem::exists(UserFile("65110110.profile")));
    EXPECT_EQ(ReadFileBytes(UserFile("6797116.profile")).size(), 5u);

    // A profile without a file yet does not take up a stale file of its new name.
    folder.Write("user/68111110.profile", std::string("stale"));
    // Bob has not been saved yet, so there is no file to move. A file already lying at Don's path
    // would then be taken for his, which is why the rename must clear it away even without a move.
    ASSERT_TRUE(manager.Rename(u"Bob", u"Don"));
    EXPECT_FALSE(std::filesystem::exists(UserFile("68111110.profile")));
    EXPECT_EQ(manager.CurrentProfileName(), u"Don");

    // Deleting takes the profile file along with the entry. If the file stayed, a later rebuilding
    // of the list would bring the deleted player back.
    ASSERT_TRUE(manager.Delete(u"Cat"));
    EXPECT_FALSE(std::filesystem::exists(UserFile("6797116.profile")));
}

TEST_F(ProfileFixture, DeletingTheCurrentProfileDoesNotSaveIt)
{
    cProfileManager& manager = StartManager(CreateNoteProfile);
    ASSERT_TRUE(manager.Create(u"Ann"));
    ASSERT_TRUE(manager.Select(u"Ann"));
    // Marks the profile as changed but not saved. Leaving a current profile normally saves it, and
    // doing so here would write a file for a player who is being removed.
    Note(manager, u"Ann")->note = "unsaved";
    ASSERT_TRUE(manager.Delete(u"Ann"));
    EXPECT_EQ(cProfile::GetCurrent(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(UserFile("65110110.profile")));
    EXPECT_EQ(ListOnDisk(cProfileManager::GetListPath()).current, u"");
}

// Records what the manager reports through its two handlers. The methods have the form a delegate
// needs, one intptr_t in and an int out, and each has its own meaning for the argument.
struct HandlerLog
{
    int OnCreated(intptr_t argument)
    {
        // The argument is the address of the new name. It is copied into the vector, so the record
        // does not depend on how long the caller's string lives.
        const std::u16string& name = *reinterpret_cast<const std::u16string*>(argument);
        created.push_back(name);
        // The list already holds the new profile, as the game's handler needs.
        inListFile = ListOnDisk(cProfileManager::GetListPath()).names.size();
        // Calls back into the manager while Create is still running, so Create must have finished
        // its own changes, the list file included, before it calls the handler. The test checks
        // afterwards that this choice is the one on the disk.
        cProfileManager::Instance()->Select(name);
        return 0;
    }

    int OnRow(intptr_t argument)
    {
        // Here the argument is the row pointer itself, not the address of one.
        rows.push_back(reinterpret_cast<cGameObject*>(argument));
        return 0;
    }

    std::vector<std::u16string> created;
    size_t inListFile = 0;
    std::vector<cGameObject*> rows;
};

// Notes which row it was asked to fill and leaves the row untouched, so the test needs no real
// game object.
class cRowProfile : public cNoteProfile
{
public:
    void ShowInRow(cGameObject* row) override { shownIn = row; }

    cGameObject* shownIn = nullptr;
};

cProfile* CreateRowProfile()
{
    return new cRowProfile;
}

TEST_F(ProfileFixture, HandlersSeeNewProfilesAndUnknownRows)
{
    cProfileManager& manager = StartManager(CreateRowProfile);
    // One object serves both handlers, which lets the test see that a known name does not reach
    // the row handler and that an unknown one does.
    HandlerLog handlers;
    manager.SetNewProfileHandler(MakeDelegate(&handlers, &HandlerLog::OnCreated));
    manager.SetDefaultRowHandler(MakeDelegate(&handlers, &HandlerLog::OnRow));

    ASSERT_TRUE(manager.Create(u"Ann"));
    EXPECT_EQ(handlers.created, std::vector<std::u16string>{u"Ann"});
    EXPECT_EQ(handlers.inListFile, 1u);
    // Create does not make a player current by itself; Ann is current here because OnCreated
    // selected her.
    EXPECT_EQ(ListOnDisk(cProfileManager::GetListPath()).current, u"Ann");

    // Not a real game object, just an address that can be told apart. Both recorders store and
    // compare the pointer without looking behind it.
    cGameObject* const row = reinterpret_cast<cGameObject*>(&handlers);
    manager.ShowProfileInRow(u"Ann", row);
    EXPECT_EQ(static_cast<cRowProfile*>(manager.Find(u"Ann"))->shownIn, row);
    EXPECT_TRUE(handlers.rows.empty());
    // The empty name belongs to no profile, so the row goes to the default handler, which is how a
    // row without a player gets filled.
    manager.ShowProfileInRow(u"", row);
    EXPECT_EQ(handlers.rows, std::vector<cGameObject*>{row});
}

// One changed byte, the version, must not cost every player's progress: the
// list and the profile files of the user folder are renamed aside, each on
// record, and nothing else is touched.
TEST_F(ProfileFixture, ListOfAnotherVersionKeepsEveryFileAside)
{
    struct Case
    {
        const char* what;
        uint32_t version;
        // A copy from an earlier version change stands beside Ann's file.
        bool earlierCopy;
    };
    const Case cases[] = {
        {"older", 7, false},
        {"newer", 9, false},
        {"older again", 7, true},
    };
    // The cases share one temporary folder, and the third needs files beside the older copy, so
    // each begins by building the folder anew.
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.what);
        DropManager();
        // Clears more than EmptyUserFolder does, because this test also writes into folders beside
        // the user folder. The user folder itself must then be made again before the manager
        // starts.
        std::filesystem::remove_all(folder.path);
        std::filesystem::create_directories(user);
        log.Clear();
        // A well-formed list in which nothing but the version differs from the 8 the manager is
        // started with, so the version alone decides the outcome.
        const std::vector<uint8_t> listBytes =
            Bytes().U32(0x4C465250).U32(item.version).U32(1).Wide(u"Ann").Wide(u"Ann").data;
        folder.Write("user/profiles.data", listBytes);
        folder.Write("user/65110110.profile", std::string("Ann's"));
        // The stem is not a number, yet the file is moved with the others: here the extension
        // decides, not whether a player's name can be read from the stem.
        folder.Write("user/whatever.profile", std::string("x"));
        // The four files that must stay each mark one border of the search: another extension, a
        // folder below, a folder beside, and the folder the process is running in. The last would
        // be touched if file names were used without the user folder in front.
        folder.Write("user/notes.txt", std::string("kept"));
        folder.Write("user/below/66111098.profile", std::string("kept"));
        folder.Write("beside/65110110.profile", std::string("kept"));
        folder.Write("current/65110110.profile", std::string("kept"));
        const std::string tag = ".version" + std::to_string(item.version);
        if (item.earlierCopy)
        {
            folder.Write("user/65110110.profile" + tag, std::string("earlier"));
        }
        {
            // Runs the start from a folder that holds a file of the same name as Ann's. A rename
            // by bare file name would hit that one and leave the real one in place.
            ScopedCurrentFolder inCurrent(folder.path + "/current");
            cProfileManager& manager = StartManager(CreateNoteProfile);
            std::vector<std::u16string> names;
            EXPECT_FALSE(manager.GetNames(names));
            EXPECT_EQ(cProfile::GetCurrent(), nullptr);
        }
        // Where the name is taken, a number is added at its end: with version 7 and an earlier
        // copy, Ann's file becomes "65110110.profile.version71".
        const std::string annAside = UserFile("65110110.profile" + tag + (item.earlierCopy ? "1" : ""));
        EXPECT_FALSE(std::filesystem::exists(UserFile("profiles.data")));
        EXPECT_FALSE(std::filesystem::exists(UserFile("65110110.profile")));
        EXPECT_EQ(ReadFileBytes(UserFile("profiles.data" + tag)), listBytes);
        EXPECT_EQ(ReadFileBytes(annAside), (std::vector<uint8_t>{'A', 'n', 'n', '\'', 's'}));
        EXPECT_EQ(ReadFileBytes(UserFile("whatever.profile" + tag)), std::vector<uint8_t>{'x'});
        if (item.earlierCopy)
        {
            // "earlier" is 7 bytes and "Ann's" is 5, so the size alone shows that the older copy
            // was not replaced.
            EXPECT_EQ(ReadFileBytes(UserFile("65110110.profile" + tag)).size(), 7u);
        }
        EXPECT_TRUE(std::filesystem::exists(UserFile("notes.txt")));
        EXPECT_TRUE(std::filesystem::exists(UserFile("below/66111098.profile")));
        EXPECT_TRUE(std::filesystem::exists(folder.path + "/beside/65110110.profile"));
        EXPECT_TRUE(std::filesystem::exists(folder.path + "/current/65110110.profile"));
        // Every file kept aside is on record.
        EXPECT_TRUE(log.Contains("Kept \"" + UserFile("profiles.data") + "\" as \"" +
                                 UserFile("profiles.data" + tag)))
            << log.Text();
        EXPECT_TRUE(log.Contains("Kept \"" + UserFile("65110110.profile") + "\" as \"" + annAside + "\""));
        EXPECT_TRUE(log.Contains("Kept \"" + UserFile("whatever.profile") + "\""));
        EXPECT_FALSE(log.Contains("Deleted"));
    }
}

// A player the list names but whose file is gone is not silently taken for
// a new one: the missing file is reported once, and the save that writes
// the new record for them says so.
TEST_F(ProfileFixture, ListedPlayerWithoutAFileIsReported)
{
    struct Case
    {
        const char* what;
        // Bob is current, so his file is read at start-up; Ann's is read
        // when her row is shown or she is selected.
        std::u16string player;
        std::string path;
    };
    const Case cases[] = {
        {"current at start-up", u"Bob", "6611198.profile"},
        {"selected later", u"Ann", "65110110.profile"},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.what);
        EmptyUserFolder();
        log.Clear();
        folder.Write("user/profiles.data", kAnnBobList);
        cProfileManager& manager = StartManager(CreateNoteProfile);
        // For Bob this changes nothing, as he is current and was read at start-up; for Ann it is
        // what causes the first read. Either way the message about the missing file must be in the
        // log afterwards.
        ASSERT_TRUE(manager.Select(item.player));
        ASSERT_EQ(manager.CurrentProfileName(), item.player);
        std::string name;
        WideToUtf8Into(item.player, name);
        const std::string missing =
            "The profile file \"" + UserFile(item.path) + "\" of " + name + " is missing";
        EXPECT_TRUE(log.Contains(missing)) << log.Text();
        // Reading it again reports nothing more.
        cProfile::GetCurrent()->LoadFile();
        const std::string text = log.Text();
        // The first and the last place where the text is found are the same, so it stands there
        // once. That it stands there at all was checked above.
        EXPECT_EQ(text.find(missing), text.rfind(missing)) << text;
        EXPECT_TRUE(cProfile::GetCurrent()->Save());
        EXPECT_TRUE(log.Contains("The profile of " + name + " had no file; \"" + UserFile(item.path) +
                                 "\" now holds a new record"))
            << log.Text();
    }
    // A profile created in this run has no file yet, as every new one.
    EmptyUserFolder();
    log.Clear();
    cProfileManager& manager = StartManager(CreateNoteProfile);
    // The contrast to the cases above: no file for Cat is expected, since she came from Create and
    // not from a list, so neither the start of her play nor her first save may speak of a loss.
    ASSERT_TRUE(manager.Create(u"Cat"));
    ASSERT_TRUE(manager.Select(u"Cat"));
    EXPECT_TRUE(cProfile::GetCurrent()->Save());
    EXPECT_FALSE(log.Contains("missing")) << log.Text();
    EXPECT_FALSE(log.Contains("had no file")) << log.Text();
}

TEST_F(ProfileFixture, ForeignListIsLeftInPlaceUntilTheNextSave)
{
    const std::string foreign = "GIF89a not a profile list";
    folder.Write("user/profiles.data", foreign);
    folder.Write("user/65110110.profile", std::string("Ann's"));
    cProfileManager& manager = StartManager(CreateNoteProfile);
    std::vector<std::u16string> names;
    // Ann comes back from her file.
    EXPECT_TRUE(manager.GetNames(names));
    EXPECT_EQ(names, std::vector<std::u16string>{u"Ann"});
    EXPECT_TRUE(log.Contains("is not a profile list"));
    // Taking Ann back does not write a list by itself. The unknown file keeps its bytes through
    // the start, and would be replaced by the first operation that saves the list.
    EXPECT_EQ(ReadFileBytes(UserFile("profiles.data")), std::vector<uint8_t>(foreign.begin(), foreign.end()));
    EXPECT_TRUE(std::filesystem::exists(UserFile("65110110.profile")));
}

TEST_F(ProfileFixture, DamagedListsKeepTheProfilesThatCouldBeRead)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        std::vector<std::u16string> names;
        std::u16string current;
        bool logged;
    };
    // Starts a list with the right magic and version and a count of the test's choosing, so that
    // each case can go wrong at one later place. For the cuts, kAnnBobList is 42 bytes: header to
    // 12, Ann to 22, Bob to 32. 27 bytes thus end inside Bob's first code unit, and 32 end just
    // before the current name.
    const auto head = [](uint32_t count) { return Bytes().U32(0x4C465250).U32(8).U32(count); };
    // Ann's file is always there, so a list that lacks her takes her back.
    const Case cases[] = {
        {"cut in the magic", {0x50, 0x52}, {u"Ann"}, u"", true},
        {"cut in the version", {0x50, 0x52, 0x46, 0x4C, 8}, {u"Ann"}, u"", true},
        {"cut in the count", {0x50, 0x52, 0x46, 0x4C, 8, 0, 0, 0, 2}, {u"Ann"}, u"", true},
        {"cut inside the second name",
         std::vector<uint8_t>(kAnnBobList.begin(), kAnnBobList.begin() + 27),
         {u"Ann"},
         u"",
         true},
        {"cut before the current name",
         std::vector<uint8_t>(kAnnBobList.begin(), kAnnBobList.begin() + 32),
         {u"Ann", u"Bob"},
         u"",
         true},
        {"huge count", head(0xFFFFFFFF).Wide(u"Ann").Wide(u"Ann").data, {u"Ann"}, u"", true},
        {"name longer than the file", head(1).U32(0x7FFFFFFF).U8(0x41).data, {u"Ann"}, u"", true},
        {"empty and overlong names",
         head(3).Wide(u"").Wide(std::u16string(200, u'A')).Wide(u"Ann").Wide(u"Ann").data,
         {u"Ann"},
         u"Ann",
         true},
        {"a name twice", head(2).Wide(u"Ann").Wide(u"Ann").Wide(u"").data, {u"Ann"}, u"", true},
        // The real current name is left over: what was read as current is Bob.
        {"count one too small", head(1).Wide(u"Ann").Wide(u"Bob").Wide(u"Bob").data, {u"Ann"}, u"", true},
        {"a byte after the current name", head(1).Wide(u"Ann").Wide(u"Ann").U8(0).data, {u"Ann"}, u"", true},
        {"current names no profile", head(1).Wide(u"Ann").Wide(u"Bob").data, {u"Ann"}, u"", false},
        // A whole list: its current player has a file too, and Ann's file,
        // which it does not name, is left alone.
        {"outside the basic plane",
         head(1).Wide(u"\U0001F600").Wide(u"\U0001F600").data,
         {u"\U0001F600"},
         u"\U0001F600",
         true},
    };
    // The count is not to be relied on in these cases. With 0xFFFFFFFF, reading must end where the
    // bytes do, and with a count one too small, bytes are left after the current name, so that
    // name is not believed and nobody is current.
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.what);
        EmptyUserFolder();
        log.text.clear();
        folder.Write("user/profiles.data", item.bytes);
        folder.Write("user/65110110.profile", std::string("Ann's"));
        if (item.current == u"\U0001F600")
        {
            // Without this file the case would log that the current player's file is missing. With
            // it, the message expected for this case has to come from something else.
            folder.Write("user/" + ProfileFileStem(item.current) + ".profile", std::string("its"));
        }
        cProfileManager& manager = StartManager(CreateNoteProfile);
        std::vector<std::u16string> names;
        manager.GetNames(names);
        EXPECT_EQ(names, item.names);
        EXPECT_EQ(manager.CurrentProfileName(), item.current);
        EXPECT_EQ(!log.text.empty(), item.logged) << log.text;
        // Nothing a damaged list holds deletes a profile file.
        EXPECT_EQ(ReadFileBytes(UserFile("65110110.profile")).size(), 5u);
    }
}

TEST_F(ProfileFixture, OversizedListIsNotRead)
{
    const std::string path = folder.Write("user/profiles.data", kAnnBobList);
    // The beginning is still a valid list, so the size alone is the reason to refuse it. It is one
    // byte over the limit, which tests the edge itself.
    std::filesystem::resize_file(path, kMaxProfileFileSize + 1);
    cProfileManager& manager = StartManager(CreateNoteProfile);
    std::vector<std::u16string> names;
    EXPECT_FALSE(manager.GetNames(names));
    EXPECT_TRUE(log.Contains("more than a profile file can"));
}

// Set as the hook that a save calls between writing the temporary file and renaming it. Throwing
// there leaves the disk as a crash would: the new contents in the temporary file and the old file
// not yet replaced.
[[noreturn]] void CrashBeforeRename(const std::string&)
{
    throw std::runtime_error("crashed");
}

TEST_F(ProfileFixture, SaveInterruptedBeforeTheRenameLeavesTheOldFilesReadable)
{
    {
        cProfileManager& manager = StartManager(CreateNoteProfile);
        ASSERT_TRUE(manager.Create(u"Ann"));
        ASSERT_TRUE(manager.Select(u"Ann"));
        Note(manager, u"Ann")->note = "first";
        // Saved before the hook is set, so there is a complete older file for the interrupted save
        // to leave alone.
        cProfile::GetCurrent()->Save();

        Note(manager, u"Ann")->note = "second";
        SetSaveInterruptionHook(CrashBeforeRename);
        EXPECT_THROW(cProfile::GetCurrent()->Save(), std::runtime_error);
        // The list is saved by the same route as a profile, so creating a player is interrupted as
        // well. Bob must not be in the list on the disk afterwards.
        EXPECT_THROW(manager.Create(u"Bob"), std::runtime_error);
        // Cleared before the next manager starts, so that it works with ordinary saves. TearDown
        // clears it too, for the case that an ASSERT ends the test earlier.
        SetSaveInterruptionHook(nullptr);
        EXPECT_TRUE(std::filesystem::exists(UserFile("temp_file")));
    }
    // The next start finds the files as they were before the interrupted saves.
    cProfileManager& manager = StartManager(CreateNoteProfile);
    std::vector<std::u16string> names;
    manager.GetNames(names);
    EXPECT_EQ(names, std::vector<std::u16string>{u"Ann"});
    EXPECT_EQ(manager.CurrentProfileName(), u"Ann");
    // Shows two things: the interrupted save did not reach the file, and dropping the old manager,
    // which still held "second" in memory, did not save it either.
    EXPECT_EQ(Note(manager, u"Ann")->note, "first");
}

// A save that fails keeps the old file and says plainly whose profile was
// not saved and why, in the system's words.
TEST_F(ProfileFixture, FailedSaveKeepsTheOldFileAndSaysWhy)
{
    // block puts the obstacle in place after a first good save. The reason is held as a string
    // because the text strerror returns may be overwritten by a later call.
    struct Case
    {
        const char* what;
        void (*block)(const std::string& user);
        std::string reason;
    };
    const Case cases[] = {
        // A folder in the temporary file's place.
        {"the temporary file cannot be made",
         [](const std::string& place) { std::filesystem::create_directory(place + "/temp_file"); },
         std::strerror(EISDIR)},
        // A folder with something in it in the profile file's place.
        {"the file cannot be replaced",
         [](const std::string& place)
         {
             // The saved file has to go first, as no folder can be made under its name. The folder
             // is given something inside because a rename could otherwise find an empty folder in
             // its way.
             std::filesystem::remove(place + "/65110110.profile");
             std::filesystem::create_directories(place + "/65110110.profile/inside");
         },
         std::strerror(EISDIR)},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.what);
        EmptyUserFolder();
        cProfileManager& manager = StartManager(CreateNoteProfile);
        ASSERT_TRUE(manager.Create(u"Ann"));
        ASSERT_TRUE(manager.Select(u"Ann"));
        Note(manager, u"Ann")->note = "first";
        // This save must succeed, for it puts "first" on the disk as the old contents that the
        // failing save has to keep.
        ASSERT_TRUE(cProfile::GetCurrent()->Save());
        item.block(user);
        log.Clear();
        Note(manager, u"Ann")->note = "second";
        EXPECT_FALSE(cProfile::GetCurrent()->Save());
        const std::string text = log.Text();
        // Its position is kept so that the reason is looked for after it, in the same message, and
        // not somewhere earlier in the log.
        const size_t record = text.find("the profile of Ann was not saved: ");
        ASSERT_NE(record, std::string::npos) << text;
        EXPECT_NE(text.find(item.reason, record), std::string::npos) << text;
        // No bare error number in its place.
        EXPECT_EQ(text.find(" error: "), std::string::npos) << text;
        // In the second case a folder stands at this path, so there is no old file left to
        // compare. The contents are checked in the case where the temporary file could not be
        // made.
        if (std::filesystem::is_regular_file(UserFile("65110110.profile")))
        {
            EXPECT_EQ(ReadFileBytes(UserFile("65110110.profile")),
                      (std::vector<uint8_t>{'f', 'i', 'r', 's', 't'}));
        }
    }
}

TEST_F(ProfileFixture, NoUserFolderMeansNoFiles)
{
    // Takes back the folder that SetUp set. The manager has to go on working in memory, so the
    // four operations succeed although nothing can be stored.
    cSettings::Instance()->Set("engine_directory", "");
    cProfileManager& manager = StartManager(CreateNoteProfile);
    EXPECT_TRUE(manager.Create(u"Ann"));
    EXPECT_TRUE(manager.Select(u"Ann"));
    EXPECT_TRUE(manager.Rename(u"Ann", u"Bob"));
    cProfile::GetCurrent()->Save();
    EXPECT_TRUE(manager.Delete(u"Bob"));
    EXPECT_TRUE(log.Contains("No user folder"));
    // The check looks in the folder the setting named before, which is still there, to see that no
    // save went to it.
    EXPECT_FALSE(std::filesystem::exists(folder.path + "/user/temp_file"));
}

TEST_F(ProfileFixture, ProfileFileThatCannotBeReadIsNeverWrittenOver)
{
    struct Case
    {
        const char* what;
        // make receives the full path of Bob's file. It returns nothing, which is what allows an
        // ASSERT inside one of the lambdas.
        void (*make)(const std::string& path);
        bool (*stillThere)(const std::string& path);
    };
    // The pipe is the case to keep in mind when changing the reading code: opening a pipe for
    // reading waits until someone writes to it, so a start that simply opened the file would hang.
    // The kind of file must be known first.
    const Case cases[] = {
        {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); },
         [](const std::string& path) { return std::filesystem::is_directory(path); }},
        {"a pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); },
         [](const std::string& path) { return std::filesystem::is_fifo(path); }},
        {"too big",
         [](const std::string& path)
         {
             // The stream is a temporary that closes at the end of this statement, so the text is
             // on the disk before the file is made larger.
             std::ofstream(path, std::ios::binary) << "Ann's";
             std::filesystem::resize_file(path, kMaxProfileFileSize + 1);
         },
         [](const std::string& path)
         {
             return std::filesystem::is_regular_file(path) &&
                    std::filesystem::file_size(path) == kMaxProfileFileSize + 1;
         }},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.what);
        EmptyUserFolder();
        log.text.clear();
        folder.Write("user/profiles.data", kAnnBobList);
        folder.Write("user/65110110.profile", std::string("Ann's"));
        const std::string bobPath = UserFile("6611198.profile");
        item.make(bobPath);

        // Bob is current: his file is read at start-up, and fails.
        cProfileManager& manager = StartManager(CreateNoteProfile);
        ASSERT_EQ(manager.CurrentProfileName(), u"Bob");
        EXPECT_TRUE(log.Contains("cannot be read")) << log.text;
        // The save at exit, and the one when another player takes over.
        cProfile::GetCurrent()->Save();
        // Takes the current place from Bob, which would normally save him. Select must still
        // succeed, as a player whose file is blocked should not keep the others from playing.
        ASSERT_TRUE(manager.Select(u"Ann"));
        EXPECT_TRUE(item.stillThere(bobPath));
        // A blocked save must be on record, since Bob's progress in this run does not reach the
        // disk.
        EXPECT_TRUE(log.Contains("is not written over")) << log.text;
        // The others are saved as usual.
        Note(manager, u"Ann")->note = "Ann's too";
        cProfile::GetCurrent()->Save();
        // "Ann's too" is 9 bytes where the old note had 5, so this proves that the ban on writing
        // belongs to Bob's profile and not to the manager as a whole.
        EXPECT_EQ(ReadFileBytes(UserFile("65110110.profile")).size(), 9u);
        DropManager();
        std::filesystem::remove_all(bobPath);
    }
}

TEST_F(ProfileFixture, AfterADamagedListEveryProfileFileIsKept)
{
    // Empty bytes mean that a folder is made in the list's place, which gives a list that exists
    // but cannot be read as a file.
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // None of these lists names Cat, and some lack Bob too, so these players can come from nowhere
    // but their files. In the cut list 22 bytes cover the header and Ann, and the 5 that follow
    // hold Bob's length and half a letter.
    const Case cases[] = {
        {"foreign", {'G', 'I', 'F', '8', '9', 'a'}},
        {"cut inside the second name", std::vector<uint8_t>(kAnnBobList.begin(), kAnnBobList.begin() + 27)},
        {"count one too small",
         Bytes().U32(0x4C465250).U32(8).U32(1).Wide(u"Ann").Wide(u"Bob").Wide(u"Bob").data},
        // A byte of the current name changed: the list names Bob, its current
        // name reads "Bnb", which the game never writes.
        {"the current name's byte changed",
         Bytes().U32(0x4C465250).U32(8).U32(2).Wide(u"Ann").Wide(u"Bob").Wide(u"Bnb").data},
        // Stands for a list that cannot be opened.
        {"unreadable", {}},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.what);
        EmptyUserFolder();
        if (item.bytes.empty())
        {
            std::filesystem::create_directory(UserFile("profiles.data"));
        }
        else
        {
            folder.Write("user/profiles.data", item.bytes);
        }
        folder.Write("user/65110110.profile", std::string("Ann's"));
        folder.Write("user/6611198.profile", std::string("Bob's"));
        folder.Write("user/6797116.profile", std::string("Cat's"));

        cProfileManager& manager = StartManager(CreateNoteProfile);
        // Every player is taken back from their file: a returning player who
        // types their name again finds it taken and their progress there.
        std::vector<std::u16string> names;
        manager.GetNames(names);
        EXPECT_EQ(names, (std::vector<std::u16string>{u"Ann", u"Bob", u"Cat"}));
        // Nobody is made current after damage, even where the list's other names could be read.
        // The player has to choose, and the Select below does that.
        EXPECT_EQ(manager.CurrentProfileName(), u"");
        // If this succeeded, Bob's own file would be renamed aside to make room for a new, empty
        // Bob.
        EXPECT_FALSE(manager.Create(u"Bob"));
        ASSERT_TRUE(manager.Select(u"Bob"));
        EXPECT_EQ(Note(manager, u"Bob")->note, "Bob's");
        // Renaming onto a player taken back is refused.
        EXPECT_FALSE(manager.Rename(u"Ann", u"Cat"));
        EXPECT_NE(manager.Find(u"Ann"), nullptr);
        EXPECT_EQ(ReadFileBytes(UserFile("65110110.profile")).size(), 5u);
        EXPECT_EQ(ReadFileBytes(UserFile("6797116.profile")).size(), 5u);
        if (item.bytes.empty())
        {
            // The Select above succeeded even though the list could not be written over a folder,
            // and the folder is still in place.
            EXPECT_TRUE(std::filesystem::is_directory(UserFile("profiles.data")));
        }
        else
        {
            // Selecting Bob wrote the list, so the damaged one is now replaced by a complete list
            // with the players from the files in it.
            EXPECT_EQ(ListOnDisk(cProfileManager::GetListPath()).names,
                      (std::vector<std::u16string>{u"Ann", u"Bob", u"Cat"}));
        }
    }
}

// A whole list is the players: Bob, made and current but killed before his
// first save, has no file yet, and files the list does not name (a
// leftover, or files the game never wrote) neither drop him nor become
// players. Over a lost list only names a player could have come back.
TEST_F(ProfileFixture, WholeListKeepsItsPlayersAndLeavesUnlistedFilesAlone)
{
    struct Case
    {
        const char* what;
        // Decides what the files may do. With a list they add nobody; without one they are the
        // sole source of names, and Bob, who has no file, cannot be brought back.
        bool listLost;
        std::vector<std::string> unlisted;
        std::vector<std::u16string> names;
        std::u16string current;
    };
    // 1 is a control character, 127 DEL (or 1 and 27), 2024 the controls 20
    // and 24; 6797116 is Cat's.
    const std::vector<std::string> strays = {"1", "127", "2024"};
    // The same stray files appear with and without a list, so the last row shows that the names
    // they give are turned down for themselves: of its four stems, just 6797116 becomes a player.
    const Case cases[] = {
        {"a file no player could have", false, {"2024"}, {u"Ann", u"Bob"}, u"Bob"},
        {"several of them", false, strays, {u"Ann", u"Bob"}, u"Bob"},
        {"a typable name's file", false, {"6797116"}, {u"Ann", u"Bob"}, u"Bob"},
        {"a lost list", true, {"1", "127", "2024", "6797116"}, {u"Ann", u"Cat"}, u""},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.what);
        EmptyUserFolder();
        log.Clear();
        if (!item.listLost)
        {
            folder.Write("user/profiles.data", kAnnBobList);
        }
        folder.Write("user/65110110.profile", std::string("Ann's"));
        for (const std::string& stem : item.unlisted)
        {
            folder.Write("user/" + stem + ".profile", std::string("stray"));
        }
        cProfileManager& manager = StartManager(CreateNoteProfile);
        std::vector<std::u16string> names;
        manager.GetNames(names);
        EXPECT_EQ(names, item.names);
        EXPECT_EQ(manager.CurrentProfileName(), item.current);
        EXPECT_FALSE(log.Contains("dropped")) << log.Text();
        for (const std::string& stem : item.unlisted)
        {
            // "stray" is 5 bytes. The files are neither moved aside nor removed, including those
            // whose stems give no usable name.
            EXPECT_EQ(ReadFileBytes(UserFile(stem + ".profile")).size(), 5u) << stem;
        }
        if (!item.listLost)
        {
            // A start with a whole list does not write it again, so the bytes are the same as
            // those put there.
            EXPECT_EQ(ReadFileBytes(cProfileManager::GetListPath()), kAnnBobList);
            // Bob's first save is his file.
            EXPECT_TRUE(cProfile::GetCurrent()->Save());
            EXPECT_TRUE(std::filesystem::exists(UserFile("6611198.profile")));
        }
        DropManager();
    }
}

TEST_F(ProfileFixture, RenameThatCannotBeStoredChangesNothing)
{
    // A rename has two parts that can fail, the list and the profile file. Each case blocks one of
    // them, and the expected outcome is the same: both are as they were.
    struct Case
    {
        const char* what;
        void (*block)(const std::string& user);
    };
    const Case cases[] = {
        {"the list cannot be saved",
         [](const std::string& place) { std::filesystem::create_directory(place + "/temp_file"); }},
        {"the file cannot be moved", [](const std::string& place)
         { std::filesystem::create_directories(place + "/6797116.profile/inside"); }},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.what);
        EmptyUserFolder();
        cProfileManager& manager = StartManager(CreateNoteProfile);
        ASSERT_TRUE(manager.Create(u"Ann"));
        ASSERT_TRUE(manager.Select(u"Ann"));
        Note(manager, u"Ann")->note = "Ann's";
        // Gives Ann a file, so that the rename really has something to move. It also has to come
        // before block, which in one case makes saving impossible.
        cProfile::GetCurrent()->Save();
        // Taken before the obstacle is put up, so it can be compared byte for byte with the list
        // after the failed rename.
        const std::vector<uint8_t> listBefore = ReadFileBytes(cProfileManager::GetListPath());
        item.block(user);

        EXPECT_FALSE(manager.Rename(u"Ann", u"Cat"));
        std::vector<std::u16string> names;
        manager.GetNames(names);
        EXPECT_EQ(names, std::vector<std::u16string>{u"Ann"});
        EXPECT_EQ(manager.CurrentProfileName(), u"Ann");
        // The path is worked out from the profile's name, so this shows that the object itself has
        // its old name again, and not just the manager's list.
        EXPECT_EQ(cProfile::GetCurrent()->GetPath(), UserFile("65110110.profile"));
        EXPECT_EQ(ReadFileBytes(UserFile("65110110.profile")).size(), 5u);
        EXPECT_EQ(ReadFileBytes(cProfileManager::GetListPath()), listBefore);
    }
}

TEST_F(ProfileFixture, VersionRuleLogsOnlyTheFilesKeptAside)
{
    // The user folder's path is so long that it with this file's name passes
    // what the system takes: that one rename fails.
    const std::string longName = std::string(240, '1') + ".profile";
    std::string deep = folder.path;
    // Each round adds a slash and at most 200 letters, within the limit for a single folder name.
    // The length ends at 3899 or 3900; stopping at 3899 avoids adding a slash with no name after
    // it.
    while (deep.size() + 1 < 3900)
    {
        deep += "/" + std::string(std::min<size_t>(200, 3900 - deep.size() - 1), 'd');
    }
    // With PATH_MAX at 4096, as on Linux, Ann's path of at most 3917 characters fits, while the
    // long name brings it to at least 4148. Both are asserted, so a system with another limit
    // fails here and not in some puzzling way below.
    ASSERT_LT(deep.size() + std::string("/65110110.profile").size(), static_cast<size_t>(PATH_MAX));
    ASSERT_GE(deep.size() + 1 + longName.size(), static_cast<size_t>(PATH_MAX));
    std::filesystem::create_directories(deep);
    {
        // From inside the folder a file is reached by its short name alone, which is the way to
        // create one whose full path the system refuses.
        ScopedCurrentFolder inDeep(deep);
        std::ofstream(longName) << "kept";
        std::ofstream("65110110.profile") << "Ann's";
        const std::vector<uint8_t> list =
            Bytes().U32(0x4C465250).U32(7).U32(1).Wide(u"Ann").Wide(u"Ann").data;
        std::ofstream("profiles.data", std::ios::binary)
            .write(reinterpret_cast<const char*>(list.data()), static_cast<std::streamsize>(list.size()));
    }
    // Points the manager at the deep folder in place of the one from SetUp. TearDown empties the
    // setting again.
    cSettings::Instance()->Set("engine_directory", deep);
    StartManager(CreateNoteProfile);
    EXPECT_TRUE(std::filesystem::exists(deep + "/profiles.data.version7"));
    EXPECT_TRUE(std::filesystem::exists(deep + "/65110110.profile.version7"));
    const std::string text = log.Text();
    size_t kept = 0;
    // Counts the records by moving one character past each find. Two are expected, for the list
    // and for Ann's file: the one that could not be renamed must not be reported as kept, but as a
    // failure.
    for (size_t at = text.find("Kept \""); at != std::string::npos; at = text.find("Kept \"", at + 1))
    {
        ++kept;
    }
    EXPECT_EQ(kept, 2u) << text;
    EXPECT_TRUE(log.Contains("Could not keep \"")) << text;
    // The full path is too long to ask about, so the check goes back into the folder. The object
    // stays until the test ends, which covers the removal as well.
    ScopedCurrentFolder inDeep(deep);
    EXPECT_TRUE(std::filesystem::exists(longName));
    // Removed here by its short name, since a removal by its full path would run into the same
    // limit.
    std::filesystem::remove(longName);
}

} // namespace
