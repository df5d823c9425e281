// The progress record: its defaults, its file and its place as the current
// record.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "engine/sources/win32/streams/stream.h"
#include "game_source/source/profile/game_profile.h"
#include "game_source/source/profile/profile_content.h"
#include "tests/profile/profile_fixture.h"

namespace
{

using profile_test::Bytes;
using profile_test::ProfileFixture;
using profile_test::ReadFileBytes;

// Pins down the byte layout of a saved cGameProfile and what reading does with whole, cut, damaged
// or out-of-range bytes. The plain tests turn a record into bytes with Content and parse bytes
// back with ReadInto, or with ReadThroughStream, which goes through ReadContent as a stream. The
// ProfileFixture tests write a profile file and a profile list into the user folder, start the
// manager, which reads the listed player into CurrentGameProfile, then check the values, the log
// and what Save leaves on disk. The file must be in place before StartManager, because the read
// happens there.
uint32_t FloatBits(float value)
{
    uint32_t bits = 0;
    // Copies the raw bits, so the float can be compared with the integer the file holds: 1.5f
    // gives 0x3FC00000. Reading the float through a uint32_t pointer would break the aliasing
    // rules, memcpy does not.
    std::memcpy(&bits, &value, 4);
    return bits;
}

// Gives the bytes WriteContent produces, with nothing bounded on the way out: a wealth of -2 comes
// out as 0xFFFFFFFE. The tests use this both to compare two records as a whole and to make files
// holding values that the reader must correct.
std::vector<uint8_t> Content(cGameProfile& profile)
{
    cMemoryStream stream;
    profile.WriteContent(stream);
    // The bytes are copied out here because the stream and its buffer end with this function.
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetSize());
}

// Parses straight from memory and passes on the result: true when the record was read to its end,
// false when the bytes stop too soon. The profile keeps what was read before the stop, so callers
// check both the result and the fields.
bool ReadInto(cGameProfile& profile, const std::vector<uint8_t>& bytes)
{
    return ReadGameProfileContent(bytes.data(), bytes.size(), profile);
}

// Goes through ReadContent, which gives no result here. A caller that must know whether the bytes
// were complete uses ReadInto instead.
void ReadThroughStream(cGameProfile& profile, const std::vector<uint8_t>& bytes)
{
    cMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    profile.ReadContent(stream);
}

// Every saved field away from its default, and more than one entry where a
// container can hold several.
void FillEverySavedField(cGameProfile& profile)
{
    // The lengths of the strings below matter to other tests: the whole record comes to 432 bytes,
    // and changing a name moves the offsets and cuts that they rely on.
    profile.levelTime = 12.5f;
    profile.incomeTimer = 29.75f;
    profile.reserved = 0xDEADBEEF;
    // In range: a reader bounds a wealth below 0 or past its most.
    profile.wealth = 1234567;
    // The keys are chosen for their order: "location10" sorts between "location1" and "location2"
    // when compared byte by byte. Each pair is the medal, then the tourists.
    profile.levelResults = {{"location1", {4, 120}}, {"location10", {2, 35}}, {"location2", {1, 0}}};
    // Holds a false flag beside true ones, so an entry that is present but not researched must
    // survive, and a key with bytes above 0x7F, so a key is not limited to ASCII.
    profile.research = {{"route_1", true}, {"hotel_2", false}, {"\xC3\xA9t\xC3\xA9", true}};
    profile.researchRunning = true;
    profile.researchItem = "hotel_2";
    profile.researchElapsed = 3.25f;
    profile.avatarMale = false;
    profile.avatarLogo = 3;
    // Unsorted and with a repeat on purpose: the list must come back in this order with both
    // copies of "bonus_b".
    profile.appliedBonuses = {"bonus_b", "bonus_a", "bonus_b"};
    TaskRecord first{"build", true, 5, 5, 1, "task_build"};
    // The target 4000000000 is past the largest int32_t, 2147483647, so a signed read would show.
    // The empty text id checks a string of length 0 inside an entry.
    TaskRecord second{"tourists", false, 7, 4000000000u, 3, ""};
    profile.tasks = {{"task1", first}, {"task2", second}};
    profile.questProgress = {{"intro", "step 2"}, {"reward", ""}};
    profile.activeQuests = {"reward", "intro"};
    // The cook has an empty list: a character without quests is still an entry and must not vanish
    // on a round trip.
    profile.characterQuests = {{"captain", {"intro", "reward"}}, {"cook", {}}};
    profile.enabledCharacters = {"cook", "captain"};
    profile.researchPoints = 77;
    // The last field of the file, and kept to one entry: 4 bytes of count, 4 + 5 for "intro" and 4
    // + 11 for "intro_start" make 28. The test of cut files subtracts that number, so both change
    // together.
    profile.questStartup = {{"intro", "intro_start"}};
}

TEST(GameProfile, NewRecordHoldsTheDefaults)
{
    cGameProfile profile;
    EXPECT_FALSE(profile.loaded);
    EXPECT_TRUE(profile.avatarMale);
    EXPECT_EQ(profile.avatarLogo, 0);
    // A new player's file: every number 0, every container empty, male set.
    const std::vector<uint8_t> expected = Bytes()
                                              .U32(0)
                                              .U32(0)
                                              .U32(0)
                                              .U32(0) // times, reserved, wealth
                                              .U32(0)
                                              .U32(0) // results, research
                                              .U8(0)
                                              .Str("")
                                              .U32(0) // running, item, elapsed
                                              .U8(1)
                                              .U32(0) // male, logo
                                              .U32(0)
                                              .U32(0)
                                              .U32(0)
                                              .U32(0)
                                              .U32(0)
                                              .U32(0)
                                              .U32(0) // research points
                                              .U32(0)
                                              .data;
    // Compares all 70 bytes at once, so a field added to the file, or a default changed, fails
    // here even when no single check above names it.
    EXPECT_EQ(Content(profile), expected);
}

TEST(GameProfile, FileLayoutFollowsTheFieldOrder)
{
    // Values differ between neighbouring fields where they can, so two fields written in swapped
    // order show up as different bytes. This is the layout that existing saves have; a change here
    // means that older files read differently.
    cGameProfile profile;
    profile.levelTime = 1.5f;
    profile.incomeTimer = 2.0f;
    profile.reserved = 9;
    profile.wealth = -2;
    profile.levelResults = {{"location2", {3, 40}}};
    // Given as b, then a, but expected as a, then b: the container sorts its keys, so the order of
    // insertion never reaches the file.
    profile.research = {{"b", false}, {"a", true}};
    profile.researchRunning = true;
    profile.researchItem = "a";
    profile.researchElapsed = 0.5f;
    profile.avatarMale = false;
    profile.avatarLogo = 2;
    profile.appliedBonuses = {"x"};
    profile.tasks = {{"t", TaskRecord{"kind", true, 1, 2, 3, "text"}}};
    profile.questProgress = {{"q", "p"}};
    profile.activeQuests = {"q"};
    // A list inside a map: the character's name comes first, then the count of its quests, then
    // the quests, as the expected bytes show with "c", 2, "q", "r".
    profile.characterQuests = {{"c", {"q", "r"}}};
    profile.enabledCharacters = {"c"};
    profile.researchPoints = 5;
    profile.questStartup = {{"q", "f"}};
    const std::vector<uint8_t> expected = Bytes()
                                              .U32(FloatBits(1.5f))
                                              .U32(FloatBits(2.0f))
                                              .U32(9)
                                              .U32(0xFFFFFFFE)
                                              .U32(1)
                                              .Str("location2")
                                              .U32(3)
                                              .U32(40)
                                              .U32(2)
                                              .Str("a")
                                              .U8(1)
                                              .Str("b")
                                              .U8(0) // keys in byte order
                                              .U8(1)
                                              .Str("a")
                                              .U32(FloatBits(0.5f))
                                              .U8(0)
                                              .U32(2)
                                              .U32(1)
                                              .Str("x")
                                              .U32(1)
                                              .Str("t")
                                              .Str("kind")
                                              .U8(1)
                                              .U32(1)
                                              .U32(2)
                                              .U32(3)
                                              .Str("text")
                                              .U32(1)
                                              .Str("q")
                                              .Str("p")
                                              .U32(1)
                                              .Str("q")
                                              .U32(1)
                                              .Str("c")
                                              .U32(2)
                                              .Str("q")
                                              .Str("r")
                                              .U32(1)
                                              .Str("c")
                                              .U32(5)
                                              .U32(1)
                                              .Str("q")
                                              .Str("f")
                                              .data;
    EXPECT_EQ(Content(profile), expected);
}

TEST(GameProfile, TaskRecordsRoundTripAndAnyNonZeroDoneByteIsDone)
{
    cMemoryStream stream;
    // The target 0x01020304 has four different bytes, so a change in the byte order shows against
    // the expected layout. After the kind and the done byte come current, target and indicator,
    // then the text id.
    WriteTaskMap(stream, {{"t", TaskRecord{"build", true, 3, 0x01020304, 2, "goal\\one"}}});
    const std::vector<uint8_t> written(stream.GetData(), stream.GetData() + stream.GetSize());
    EXPECT_EQ(written,
              Bytes().U32(1).Str("t").Str("build").U8(1).U32(3).U32(0x01020304).U32(2).Str("goal\\one").data);

    std::map<std::string, TaskRecord> tasks;
    cBinaryReader reader(written.data(), written.size());
    ASSERT_TRUE(ReadTaskMap(reader, tasks));
    ASSERT_EQ(tasks.size(), 1u);
    const TaskRecord& read = tasks["t"];
    EXPECT_EQ(read.kind, "build");
    EXPECT_TRUE(read.done);
    EXPECT_EQ(read.current, 3u);
    EXPECT_EQ(read.target, 0x01020304u);
    EXPECT_EQ(read.indicator, 2u);
    EXPECT_EQ(read.textId, "goal\\one");

    const std::vector<uint8_t> seven =
        Bytes().U32(1).Str("t").Str("").U8(7).U32(0).U32(0).U32(0).Str("").data;
    cBinaryReader sevenReader(seven.data(), seven.size());
    ASSERT_TRUE(ReadTaskMap(sevenReader, tasks));
    EXPECT_TRUE(tasks["t"].done);

    // A cut record fails and leaves the entries before it.
    const std::vector<uint8_t> cut =
        Bytes().U32(2).Str("a").Str("k").U8(0).U32(1).U32(2).U32(3).Str("x").Str("b").Str("build").U8(1).data;
    // The bytes promise two tasks: "a" is whole, "b" stops right after its done byte. The map
    // still holds "t" from the reads before, so a size of 1 below shows two things: the read drops
    // old entries first, and a half-read task is not added.
    cBinaryReader cutReader(cut.data(), cut.size());
    EXPECT_FALSE(ReadTaskMap(cutReader, tasks));
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks["a"].textId, "x");
}

TEST(GameProfile, WriteThenReadRestoresEveryFieldByteForByte)
{
    cGameProfile written;
    FillEverySavedField(written);
    const std::vector<uint8_t> bytes = Content(written);

    cGameProfile read;
    ReadThroughStream(read, bytes);
    EXPECT_TRUE(read.loaded);
    // Writing the read record again and comparing bytes covers all saved fields in one check. The
    // checks after it name single fields, so a failure is easier to place.
    EXPECT_EQ(Content(read), bytes);
    EXPECT_EQ(read.levelResults, written.levelResults);
    EXPECT_EQ(read.research, written.research);
    EXPECT_EQ(read.appliedBonuses, written.appliedBonuses);
    EXPECT_EQ(read.characterQuests, written.characterQuests);
    EXPECT_EQ(read.tasks.at("task2").target, 4000000000u);
    EXPECT_FALSE(read.avatarMale);
    EXPECT_EQ(read.reserved, 0xDEADBEEFu);
}

TEST(GameProfile, ReadReplacesTheContainersAndKeepsTheUnsavedFields)
{
    // Nearly empty on purpose: its bytes hold a count of 0 for most containers, and reading those
    // zeros must empty the filled containers of the other record rather than leave or merge their
    // entries.
    cGameProfile small;
    small.levelResults = {{"location1", {1, 2}}};
    small.activeQuests = {"only"};
    const std::vector<uint8_t> bytes = Content(small);

    cGameProfile profile;
    FillEverySavedField(profile);
    // From here on the fields are ones that the file does not hold. The read has no value for
    // them, so a reader that reset the whole record first would lose them.
    profile.touristsTotal = 11;
    profile.income = 12;
    profile.pendingLevel = "location3";
    profile.maxPeople = 13;
    profile.initialPeople = 14;
    profile.money = 15;
    profile.materials = 16;
    profile.workers = 17;
    profile.busyWorkers = 18;
    ReadThroughStream(profile, bytes);

    // Equal bytes mean that the numbers were replaced as well: the wealth of 1234567 is 0 again,
    // as in the small record.
    EXPECT_EQ(Content(profile), bytes);
    EXPECT_EQ(profile.levelResults, small.levelResults);
    EXPECT_TRUE(profile.research.empty());
    EXPECT_TRUE(profile.appliedBonuses.empty());
    EXPECT_TRUE(profile.tasks.empty());
    EXPECT_TRUE(profile.questProgress.empty());
    EXPECT_EQ(profile.activeQuests, std::vector<std::string>{"only"});
    EXPECT_TRUE(profile.characterQuests.empty());
    EXPECT_TRUE(profile.enabledCharacters.empty());
    EXPECT_TRUE(profile.questStartup.empty());
    EXPECT_EQ(profile.touristsTotal, 11);
    EXPECT_EQ(profile.income, 12);
    EXPECT_EQ(profile.pendingLevel, "location3");
    EXPECT_EQ(profile.maxPeople, 13);
    EXPECT_EQ(profile.initialPeople, 14);
    EXPECT_EQ(profile.money, 15);
    EXPECT_EQ(profile.materials, 16);
    EXPECT_EQ(profile.workers, 17);
    EXPECT_EQ(profile.busyWorkers, 18);
}

TEST(GameProfile, AnyNonZeroByteReadsAsTrue)
{
    cGameProfile profile;
    profile.research = {{"a", true}};
    profile.researchRunning = true;
    std::vector<uint8_t> bytes = Content(profile);
    // research "a" flag, then the running flag.
    const size_t flag = 4 * 4 + 4 + 4 + 4 + 1;
    // Checks the offset before the bytes are changed. It comes to 29: 16 bytes of numbers, two
    // counts of 4, then 4 for the key's length and 1 for "a". If the layout moves, the test stops
    // here instead of damaging some other field.
    ASSERT_EQ(bytes[flag], 1);
    ASSERT_EQ(bytes[flag + 1], 1);
    bytes[flag] = 0x80;
    bytes[flag + 1] = 0xFF;
    cGameProfile read;
    ASSERT_TRUE(ReadInto(read, bytes));
    EXPECT_TRUE(read.research.at("a"));
    EXPECT_TRUE(read.researchRunning);
}

TEST(GameProfile, CutFilesKeepWhatCameBeforeTheCut)
{
    cGameProfile full;
    FillEverySavedField(full);
    const std::vector<uint8_t> bytes = Content(full);
    // The research points end where the last field, one entry of 28 bytes, begins.
    const size_t pointsEnd = bytes.size() - 28;
    // Tries each length from 0 up to one byte short of the whole, so a cut falls inside counts,
    // lengths, strings and numbers alike. The whole file is left for the check after the loop,
    // because it is the one length that must succeed.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
    {
        SCOPED_TRACE(cut);
        cGameProfile profile;
        // A value that the file does not hold, since its points are 77: finding -5 afterwards
        // proves that the field was not touched, while 0 would look like a default.
        profile.researchPoints = -5;
        profile.questStartup = {{"old", "old"}};
        EXPECT_FALSE(ReadInto(profile, std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut)));
        // A field is read once it is whole; the ones after the cut keep their values.
        EXPECT_EQ(profile.levelTime, cut >= 4 ? full.levelTime : 0.0f);
        // The record is 432 bytes, so the points end at 404. A cut at 403 leaves -5, a cut at 404
        // gives 77.
        EXPECT_EQ(profile.researchPoints, cut >= pointsEnd ? full.researchPoints : -5);
        // From a cut at 404 on, the read has reached the startup map, which is emptied before its
        // entries are read. The old entry is gone even when the count itself is cut, and the one
        // new entry is never whole, so the size is 0. With an earlier cut the old entry stays.
        EXPECT_EQ(profile.questStartup.size(), cut >= pointsEnd ? 0u : 1u);
    }
    cGameProfile profile;
    EXPECT_TRUE(ReadInto(profile, bytes));
}

TEST(GameProfile, CountsAndLengthsPastTheEndStopTheRead)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        size_t results;
    };
    // The 16 bytes before the first container: the two timers, the reserved number and the wealth.
    // The next number of a case is then the count of level results.
    const auto head = [] { return Bytes().U32(0).U32(0).U32(0).U32(0); };
    const Case cases[] = {
        {"huge result count", head().U32(0xFFFFFFFF).Str("location1").U32(4).U32(1).data, 1},
        {"key past the end", head().U32(1).U32(0x7FFFFFFF).U8('l').data, 0},
        {"huge research count", head().U32(0).U32(0x40000000).data, 0},
    };
    // In all three cases the old result must go, because the read gets as far as the results. What
    // remains is the number of whole entries: one where the huge count is followed by a single
    // good entry, none where the key claims 0x7FFFFFFF bytes but has one, and none where the count
    // is 0 and the research after it fails.
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.what);
        cGameProfile profile;
        profile.levelResults = {{"old", {1, 1}}};
        EXPECT_FALSE(ReadInto(profile, item.bytes));
        EXPECT_EQ(profile.levelResults.size(), item.results);
    }
}

TEST(GameProfile, ResetLevelStateClearsTheLevelCountersOnly)
{
    cGameProfile profile;
    FillEverySavedField(profile);
    profile.money = 1;
    profile.materials = 2;
    profile.workers = 3;
    profile.busyWorkers = 4;
    profile.maxPeople = 5;
    // The level time and the tasks go although both are saved fields, since they belong to the
    // level being played. The wealth stays, and so does maxPeople, which the file does not hold.
    profile.ResetLevelState();
    EXPECT_EQ(profile.levelTime, 0.0f);
    EXPECT_EQ(profile.money, 0);
    EXPECT_EQ(profile.materials, 0);
    EXPECT_EQ(profile.workers, 0);
    EXPECT_EQ(profile.busyWorkers, 0);
    EXPECT_TRUE(profile.tasks.empty());
    EXPECT_EQ(profile.maxPeople, 5);
    EXPECT_EQ(profile.wealth, 1234567);
}

TEST_F(ProfileFixture, CurrentGameProfileFollowsTheCurrentRecord)
{
    // The factory makes the manager hold cGameProfile records, which is what makes the static_cast
    // further down valid.
    cProfileManager& manager = StartManager(CreateGameProfile);
    ASSERT_TRUE(manager.Create(u"Ann"));
    ASSERT_TRUE(manager.Create(u"Bob"));
    // Creating players does not make one of them current: the pointer stays null until Select, so
    // code that runs before a choice must expect null.
    EXPECT_EQ(CurrentGameProfile, nullptr);
    ASSERT_TRUE(manager.Select(u"Ann"));
    ASSERT_EQ(CurrentGameProfile, manager.Find(u"Ann"));
    CurrentGameProfile->wealth = 500;
    CurrentGameProfile->levelResults["location1"] = {3, 90};

    ASSERT_TRUE(manager.Select(u"Bob"));
    ASSERT_EQ(CurrentGameProfile, manager.Find(u"Bob"));
    // Bob starts from the defaults: the 500 set through the pointer went to Ann's record, and the
    // same pointer now leads to another one.
    EXPECT_EQ(CurrentGameProfile->wealth, 0);
    EXPECT_TRUE(std::filesystem::exists(UserFile("65110110.profile")));

    ASSERT_TRUE(manager.Delete(u"Bob"));
    // Deleting the current player leaves nobody current; the manager does not fall back to Ann.
    EXPECT_EQ(CurrentGameProfile, nullptr);

    // Showing a row reads the record that is not current.
    StartManager(CreateGameProfile);
    // After the restart Ann is known from the list but her file is not read yet, so loaded is
    // false. The values are found after ShowProfileInRow, which reads the file without making her
    // current. The reference taken at the start is no longer used from here on.
    cGameProfile* ann = static_cast<cGameProfile*>(cProfileManager::Instance()->Find(u"Ann"));
    ASSERT_NE(ann, nullptr);
    EXPECT_FALSE(ann->loaded);
    cProfileManager::Instance()->ShowProfileInRow(u"Ann", nullptr);
    EXPECT_TRUE(ann->loaded);
    EXPECT_EQ(ann->wealth, 500);
    EXPECT_EQ(ann->levelResults.at("location1"), (LevelResult{3, 90}));
    EXPECT_EQ(CurrentGameProfile, nullptr);
}

TEST_F(ProfileFixture, DamagedProfileFileIsLoggedAndReadAsFarAsItGoes)
{
    cGameProfile written;
    FillEverySavedField(written);
    std::vector<uint8_t> bytes = Content(written);
    // Half of 432 bytes is 216, inside the first task. The wealth lies in bytes 12 to 15, well
    // before the cut, so it must still be read.
    bytes.resize(bytes.size() / 2);
    folder.Write("user/65110110.profile", bytes);
    folder.Write("user/profiles.data", Bytes().U32(0x4C465250).U32(8).U32(1).Wide(u"Ann").Wide(u"Ann").data);
    StartManager(CreateGameProfile);
    ASSERT_NE(CurrentGameProfile, nullptr);
    EXPECT_EQ(CurrentGameProfile->wealth, written.wealth);
    EXPECT_TRUE(log.Contains("ends early"));
}

// A file that ends early, or holds a length past its end, is read as far as
// it goes; the save that would write the shorter record over it first moves
// it aside whole.
TEST_F(ProfileFixture, ProfileReadInPartIsKeptAsideBeforeTheSave)
{
    cGameProfile written;
    FillEverySavedField(written);
    const std::vector<uint8_t> whole = Content(written);
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        // A copy kept by an earlier run stands beside it.
        bool earlierCopy;
    };
    // The key length fills bytes 20 to 23, after 16 bytes of numbers and the 4 of the count. The
    // file keeps its full size, so a wrong length, not a missing end, is what stops the read.
    std::vector<uint8_t> badLength = whole;
    // The first level result's key length.
    badLength[23] = 0x7F;
    // The last case loses 3 bytes of the final string: nearly all of the record is read, yet the
    // file must still be kept, as the missing end would otherwise be lost for good.
    const Case cases[] = {
        {"cut in half", std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() / 2), false},
        {"a length past the end", badLength, false},
        {"cut, with an earlier copy", std::vector<uint8_t>(whole.begin(), whole.end() - 3), true},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.what);
        EmptyUserFolder();
        log.Clear();
        const std::string path = folder.Write("user/65110110.profile", item.bytes);
        folder.Write("user/profiles.data",
                     Bytes().U32(0x4C465250).U32(8).U32(1).Wide(u"Ann").Wide(u"Ann").data);
        const std::string earlier = path + ".partial";
        if (item.earlierCopy)
        {
            folder.Write("user/65110110.profile.partial", std::string("earlier"));
        }
        StartManager(CreateGameProfile);
        ASSERT_NE(CurrentGameProfile, nullptr);
        // The save at exit.
        EXPECT_TRUE(CurrentGameProfile->Save());
        // An earlier copy is never written over: with ".partial" taken, the new one goes to
        // ".partial1". The bytes set aside must equal the damaged file exactly, not the shortened
        // record.
        const std::string aside = item.earlierCopy ? path + ".partial1" : earlier;
        EXPECT_EQ(ReadFileBytes(aside), item.bytes);
        EXPECT_TRUE(
            log.Contains("The profile file of Ann was read only in part; it is kept as \"" + aside + "\""))
            << log.Text();
        if (item.earlierCopy)
        {
            EXPECT_EQ(ReadFileBytes(earlier), (std::vector<uint8_t>{'e', 'a', 'r', 'l', 'i', 'e', 'r'}));
        }
        // The record saved is whole, and the next save keeps nothing more.
        cGameProfile reread;
        EXPECT_TRUE(ReadInto(reread, ReadFileBytes(path)));
        // Emptied so that the search below sees the second save alone. The file on disk is
        // complete by then, and a second copy would only set aside a good record.
        log.Clear();
        EXPECT_TRUE(CurrentGameProfile->Save());
        EXPECT_FALSE(log.Contains("kept as")) << log.Text();
    }
}

// A number or name no game writes (a damaged or shifted file) is brought
// into its range as it is read, with a record naming the file; the save
// then keeps the file as it was beside the bounded record.
TEST_F(ProfileFixture, ValuesOutOfTheirRangesAreBoundedWithARecord)
{
    struct Case
    {
        const char* what;
        // Plain function pointers, so the lambdas in the table must not capture anything. The
        // first spoils a good record, the second tells whether the value read back is the
        // corrected one.
        void (*damage)(cGameProfile& profile);
        bool (*bounded)(const cGameProfile& profile);
        const char* record;
    };
    // Numbers are moved to the nearest end of their range, as a medal of 7 becomes 4. Names and
    // texts that are too long are not shortened: the entry is dropped, so research keeps its 3
    // entries and "intro" disappears. Lists are cut: 2 quests and 70 more make 72, of which 64
    // stay.
    const Case cases[] = {
        {"wealth below 0", [](cGameProfile& p) { p.wealth = -5; },
         [](const cGameProfile& p) { return p.wealth == 0; },
         "holds the wealth -5, outside 0 to 1000000000; it is taken as 0"},
        // The bits of the income timer 3.0, read as the wealth.
        {"wealth of a shifted file", [](cGameProfile& p) { p.wealth = 1077936128; },
         [](const cGameProfile& p) { return p.wealth == 1000000000; }, "holds the wealth 1077936128"},
        {"research points below 0", [](cGameProfile& p) { p.researchPoints = -1; },
         [](const cGameProfile& p) { return p.researchPoints == 0; }, "holds the research points -1"},
        {"a medal past gold", [](cGameProfile& p) { p.levelResults["location1"].medal = 7; },
         [](const cGameProfile& p) { return p.levelResults.at("location1").medal == 4; },
         "holds the medal 7"},
        {"tourists below 0", [](cGameProfile& p) { p.levelResults["location1"].tourists = -3; },
         [](const cGameProfile& p) { return p.levelResults.at("location1").tourists == 0; },
         "holds the tourists of a result -3"},
        {"a picture below 0", [](cGameProfile& p) { p.avatarLogo = -1; },
         [](const cGameProfile& p) { return p.avatarLogo == 0; }, "holds the avatar picture -1"},
        {"a name too long", [](cGameProfile& p) { p.research[std::string(65, 'r')] = true; },
         [](const cGameProfile& p) { return p.research.size() == 3; },
         "holds a research item name of 65 bytes"},
        {"too many entries",
         [](cGameProfile& p)
         {
             for (int i = 0; i < 70; ++i)
             {
                 p.activeQuests.push_back("quest" + std::to_string(i));
             }
         },
         [](const cGameProfile& p) { return p.activeQuests.size() == 64; },
         "holds 72 entries of active quest, more than the 64 kept"},
        {"a text too long", [](cGameProfile& p) { p.questProgress["intro"] = std::string(300, 't'); },
         [](const cGameProfile& p) { return p.questProgress.count("intro") == 0; },
         "holds a quest progress of 300 bytes"},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.what);
        DropManager();
        // A copy left by the case before would send this one's to ".partial1", and the check of
        // ".partial" below would compare the wrong file.
        EmptyUserFolder();
        log.Clear();
        cGameProfile written;
        FillEverySavedField(written);
        item.damage(written);
        // Taken after the damage. WriteContent writes the bad value as it stands, so the
        // correction can come from the reading side alone.
        const std::vector<uint8_t> bytes = Content(written);
        const std::string path = folder.Write("user/65110110.profile", bytes);
        folder.Write("user/profiles.data",
                     Bytes().U32(0x4C465250).U32(8).U32(1).Wide(u"Ann").Wide(u"Ann").data);
        StartManager(CreateGameProfile);
        ASSERT_NE(CurrentGameProfile, nullptr);
        EXPECT_TRUE(item.bounded(*CurrentGameProfile));
        EXPECT_TRUE(log.Contains("The profile file \"" + path + "\" " + item.record)) << log.Text();
        ASSERT_TRUE(CurrentGameProfile->Save());
        // Bytes that were read to their end but corrected count as a partial read too: the save
        // sets the original file aside before it writes the bounded record.
        EXPECT_EQ(ReadFileBytes(path + ".partial"), bytes);
        cGameProfile reread;
        ASSERT_TRUE(ReadInto(reread, ReadFileBytes(path)));
        EXPECT_TRUE(item.bounded(reread));
    }
    // A record in range reads without a word.
    DropManager();
    EmptyUserFolder();
    log.Clear();
    cGameProfile written;
    FillEverySavedField(written);
    folder.Write("user/65110110.profile", Content(written));
    folder.Write("user/profiles.data", Bytes().U32(0x4C465250).U32(8).U32(1).Wide(u"Ann").Wide(u"Ann").data);
    StartManager(CreateGameProfile);
    // Shows that the filled record itself lies within the ranges, so the log records in the cases
    // above come from the one value that each case damages.
    EXPECT_FALSE(log.Contains("The profile file")) << log.Text();
}

// A timer that is no number, infinite or negative would stop the map income
// (or the research) for good and be saved back: it is refused.
TEST_F(ProfileFixture, TimersFromTheFileMustBeFiniteAndNotNegative)
{
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float kInfinity = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* what;
        // A pointer to a member, so one loop can set and check any of the three timers by name.
        float cGameProfile::*timer;
        float value;
        float expected;
    };
    const Case cases[] = {
        {"income timer NaN", &cGameProfile::incomeTimer, kNaN, 0.0f},
        {"income timer infinite", &cGameProfile::incomeTimer, kInfinity, 0.0f},
        {"income timer negative infinite", &cGameProfile::incomeTimer, -kInfinity, 0.0f},
        {"income timer negative", &cGameProfile::incomeTimer, -5.0f, 0.0f},
        {"income timer fine", &cGameProfile::incomeTimer, 12.0f, 12.0f},
        {"level time NaN", &cGameProfile::levelTime, kNaN, 0.0f},
        {"research time infinite", &cGameProfile::researchElapsed, kInfinity, 0.0f},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.what);
        // The user folder is not emptied between cases here: the profile is written anew each
        // time, and no check looks at copies set aside.
        DropManager();
        log.Clear();
        cGameProfile written;
        FillEverySavedField(written);
        written.*item.timer = item.value;
        const std::string path = folder.Write("user/65110110.profile", Content(written));
        folder.Write("user/profiles.data",
                     Bytes().U32(0x4C465250).U32(8).U32(1).Wide(u"Ann").Wide(u"Ann").data);
        StartManager(CreateGameProfile);
        ASSERT_NE(CurrentGameProfile, nullptr);
        EXPECT_EQ(CurrentGameProfile->*item.timer, item.expected);
        // Expects a record exactly when the value had to change. NaN differs from 0, as it
        // compares unequal to everything, so it counts as refused; 12 equals its expected 12, so
        // that case must stay silent.
        EXPECT_EQ(log.Contains("it is refused"), item.value != item.expected) << log.Text();
        // What is saved back is a number.
        ASSERT_TRUE(CurrentGameProfile->Save());
        cGameProfile reread;
        ASSERT_TRUE(ReadInto(reread, ReadFileBytes(path)));
        EXPECT_EQ(reread.*item.timer, item.expected);
    }
}

TEST_F(ProfileFixture, OversizedProfileFileIsNotRead)
{
    // The 16 bytes cover the four leading numbers, so a read would give a wealth of 0x01010101,
    // which is 16843009 and within the range. Finding 0 below therefore means that the file was
    // not read at all.
    const std::string path = folder.Write("user/65110110.profile", std::string(16, '\x01'));
    // Grows the file with zeros to one byte past the limit, the smallest size that must be turned
    // away.
    std::filesystem::resize_file(path, kMaxProfileFileSize + 1);
    folder.Write("user/profiles.data", Bytes().U32(0x4C465250).U32(8).U32(1).Wide(u"Ann").Wide(u"Ann").data);
    StartManager(CreateGameProfile);
    ASSERT_NE(CurrentGameProfile, nullptr);
    EXPECT_EQ(CurrentGameProfile->wealth, 0);
    EXPECT_TRUE(log.Contains("more than a profile file can"));
    // The blank record the game saves at exit does not replace the file.
    CurrentGameProfile->Save();
    // A blank record takes 70 bytes, so an unchanged size shows that the player's file is still
    // the one that was there.
    EXPECT_EQ(std::filesystem::file_size(path), kMaxProfileFileSize + 1);
}

} // namespace
