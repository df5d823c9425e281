/*
 * Runs the plat file functions against real files and compares results with what std::filesystem
 * and the helpers of temp_folder.h report, so the layer is not judged only by its own answers.
 * Tests that touch the disk build their scene in a TempFolder, call plat, then check return
 * values, error codes and what is left on disk. Tables of cases cover creation codes, obstacles at
 * a file's name and wildcard patterns. The current folder and its stack, the environment and the
 * debug output capture belong to the whole process, so the order of calls matters in the tests
 * that change them.
 */
#include "engine/platform/system/files/debug_output.h"
#include "engine/platform/system/files/files.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/temp_folder.h"

namespace
{

// Flattens a listing into strings in the order received, so a single vector comparison checks
// order, names and the folder flag together. A link to a folder comes out as "linked_dir/", just
// like a real folder; isLink needs its own check.
std::vector<std::string> Names(const std::vector<plat::DirItem>& items)
{
    std::vector<std::string> names;
    for (const plat::DirItem& item : items)
    {
        names.push_back(item.name + (item.isDir ? "/" : ""));
    }
    return names;
}

// Uses the error_code overload so that a missing file gives -1 instead of throwing, which lets a
// table row expect "no file" as a plain number.
int64_t SizeOf(const std::string& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? -1 : static_cast<int64_t>(size);
}

} // namespace

TEST(PlatformFiles, CreationCodesOnExistingAndMissingFiles)
{
    struct Case
    {
        int creation;
        bool exists;
        bool opens;
        int error;
        int64_t sizeAfter; // -1: no file afterwards
    };
    // An existing file holds the 3 bytes of "abc", so a final size of 3 means the content was kept
    // and 0 means it was cut or newly made. Code 9 has no named constant here and is expected to
    // act like kOpenExisting in both rows.
    const Case cases[] = {
        {plat::kCreateAlways, true, true, 0, 0},
        {plat::kCreateAlways, false, true, 0, 0},
        {plat::kCreateNew, true, false, EEXIST, 3},
        {plat::kCreateNew, false, true, 0, 0},
        {plat::kOpenAlways, true, true, 0, 3},
        {plat::kOpenAlways, false, true, 0, 0},
        {plat::kOpenExisting, true, true, 0, 3},
        {plat::kOpenExisting, false, false, ENOENT, -1},
        {9, true, true, 0, 3},
        {9, false, false, ENOENT, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "creation " << c.creation << (c.exists ? " existing" : " missing"));
        // A new folder per row, so a file made by one row cannot turn the next "missing" row into
        // an "existing" one.
        TempFolder folder;
        const std::string path = folder / "f.bin";
        if (c.exists)
        {
            WriteWholeFile(path, "abc");
        }
        // Starts at a value no row expects, so the rows with error 0 prove that OpenFile also sets
        // the code on success.
        int error = -1;
        const int fd = plat::OpenFile(path, c.creation, plat::kAccessRead | plat::kAccessWrite, error);
        EXPECT_EQ(fd >= 0, c.opens);
        EXPECT_EQ(error, c.error);
        // The refused rows pass a negative descriptor here, so CloseFile has to put up with one.
        plat::CloseFile(fd);
        EXPECT_EQ(SizeOf(path), c.sizeAfter);
    }
}

TEST(PlatformFiles, AccessBitsAndRefusedKinds)
{
    TempFolder folder;
    const std::string path = folder / "f.bin";
    WriteWholeFile(path, "abc");
    int error = 0;
    char byte = 0;
    size_t count = 0;

    // The access bits must bind the descriptor itself: the same file refuses a write through the
    // read-only descriptor and a read through the write-only one.
    const int readOnly = plat::OpenFile(path, plat::kOpenExisting, plat::kAccessRead, error);
    ASSERT_GE(readOnly, 0);
    EXPECT_FALSE(plat::WriteFile(readOnly, "x", 1, count));
    EXPECT_TRUE(plat::ReadFile(readOnly, &byte, 1, count));
    EXPECT_EQ(count, 1u);
    plat::CloseFile(readOnly);

    const int writeOnly = plat::OpenFile(path, plat::kOpenExisting, plat::kAccessWrite, error);
    ASSERT_GE(writeOnly, 0);
    EXPECT_FALSE(plat::ReadFile(writeOnly, &byte, 1, count));
    plat::CloseFile(writeOnly);

    // Truncation needs write access.
    const int noTruncate = plat::OpenFile(path, plat::kCreateAlways, plat::kAccessRead, error);
    ASSERT_GE(noTruncate, 0);
    plat::CloseFile(noTruncate);
    // With write access kCreateAlways would have left 0 bytes; the 3 bytes of "abc" show that the
    // read-only call opened the file and kept its content.
    EXPECT_EQ(SizeOf(path), 3);

    // Folders (and anything else that is not a regular file) do not open.
    EXPECT_LT(plat::OpenFile(folder.path, plat::kOpenExisting, plat::kAccessRead, error), 0);
    EXPECT_EQ(error, EISDIR);
    const std::string pipe = folder / "pipe";
    // No one holds the pipe's write end, so a plain blocking open for reading would wait forever:
    // a regression here can show up as a hang instead of a failed check.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_LT(plat::OpenFile(pipe, plat::kOpenExisting, plat::kAccessRead, error), 0);
}

// What stands at a fresh file's name goes, never followed: a link's target
// and a dangling link's would-be target stay as they were, a stale file is
// not reused; a folder is refused.
TEST(PlatformFiles, AFreshFileReplacesWhatStandsAtItsName)
{
    struct Case
    {
        // place puts the obstacle at path before the call; outside is a neighbouring file that has
        // to survive whatever happens at path. The lambdas capture nothing, which is what lets
        // them convert to this plain function pointer.
        const char* what;
        void (*place)(const std::string& path, const std::string& outside);
        bool made;
        int error;
    };
    const Case cases[] = {
        {"nothing", [](const std::string&, const std::string&) {}, true, 0},
        {"a stale file", [](const std::string& path, const std::string&) { WriteWholeFile(path, "stale"); },
         true, 0},
        {"a link to a file outside",
         [](const std::string& path, const std::string& outside)
         { std::filesystem::create_symlink(outside, path); },
         true, 0},
        {"a dangling link",
         [](const std::string& path, const std::string& outside)
         { std::filesystem::create_symlink(outside + ".missing", path); },
         true, 0},
        {"a pipe", [](const std::string& path, const std::string&) { ::mkfifo(path.c_str(), 0600); }, true,
         0},
        {"a folder",
         [](const std::string& path, const std::string&) { std::filesystem::create_directory(path); }, false,
         EISDIR},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string outside = folder / "outside.txt";
        WriteWholeFile(outside, "theirs");
        const std::string path = folder / "temp_file";
        c.place(path, outside);
        int error = -1;
        const int fd = plat::CreateFreshFile(path, error);
        EXPECT_EQ(fd >= 0, c.made);
        EXPECT_EQ(error, c.error);
        if (fd >= 0)
        {
            size_t count = 0;
            EXPECT_TRUE(plat::WriteFile(fd, "ours", 4, count));
            plat::CloseFile(fd);
            // symlink_status looks at the name itself. Plain status would follow a surviving link
            // to outside.txt and wrongly report a regular file.
            EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path)));
            EXPECT_EQ(SizeOf(path), 4);
        }
        // Following the link and truncating would leave the 4 bytes of "ours" here instead of the
        // 6 of "theirs".
        EXPECT_EQ(SizeOf(outside), 6);
        // Creating through the dangling link would have brought this file into being.
        EXPECT_FALSE(std::filesystem::exists(outside + ".missing"));
    }
}

TEST(PlatformFiles, ReadWriteSeekSizeTruncate)
{
    TempFolder folder;
    int error = 0;
    const int fd = plat::OpenFile(folder / "f.bin", plat::kCreateAlways, 6, error);
    ASSERT_GE(fd, 0);
    size_t count = 0;
    EXPECT_TRUE(plat::WriteFile(fd, "0123456789", 10, count));
    EXPECT_EQ(count, 10u);
    EXPECT_EQ(plat::FileSize(fd), 10);

    // The last argument picks the origin: 0 the start, 1 the current position, 2 the end. After
    // writing 10 bytes the position goes to 2, then 2 - 1 = 1, then 10, then 10 - 4 = 6. A target
    // before the start, such as 0 - 20, is refused with -1.
    EXPECT_EQ(plat::SeekFile(fd, 2, 0), 2);
    EXPECT_EQ(plat::SeekFile(fd, -1, 1), 1);
    EXPECT_EQ(plat::SeekFile(fd, 0, 2), 10);
    EXPECT_EQ(plat::SeekFile(fd, -4, 7), 6); // any other origin is the end
    EXPECT_EQ(plat::SeekFile(fd, -20, 0), -1);
    EXPECT_EQ(plat::SeekFile(fd, 0, 1), 6); // a refused seek keeps the position

    char bytes[16] = {};
    // Asks for 16 bytes with only 4 left after position 6. A short read is a success, and count
    // tells how much of the buffer is valid.
    EXPECT_TRUE(plat::ReadFile(fd, bytes, sizeof(bytes), count));
    EXPECT_EQ(std::string(bytes, count), "6789");
    EXPECT_TRUE(plat::ReadFileAt(fd, 3, bytes, 2, count));
    EXPECT_EQ(std::string(bytes, count), "34");
    EXPECT_EQ(plat::SeekFile(fd, 0, 1), 10); // ReadFileAt left the position alone

    EXPECT_TRUE(plat::TruncateFile(fd, 4));
    EXPECT_EQ(plat::FileSize(fd), 4);
    // TruncateFile also grows a file: going from 4 to 6 bytes adds two zero bytes and does not
    // bring back the old "45".
    EXPECT_TRUE(plat::TruncateFile(fd, 6));
    EXPECT_TRUE(plat::ReadFileAt(fd, 0, bytes, sizeof(bytes), count));
    // The explicit length 6 is needed because a string built from the literal alone would stop at
    // the first zero byte.
    EXPECT_EQ(std::string(bytes, count), std::string("0123\0\0", 6));
    EXPECT_TRUE(plat::SyncFile(fd));
    plat::CloseFile(fd);
}

TEST(PlatformFiles, WildcardMatching)
{
    struct Case
    {
        const char* pattern;
        const char* name;
        bool matches;
    };
    // The pattern has to cover the whole name, so "pl_*.txt" rejects "pl_0.txt.bak". A star may
    // stand for nothing, as in "pl_.txt", while each question mark takes exactly one character. In
    // "a*b*c" against "axxbyyc" the stars take "xx" and "yy"; without the final c there is no
    // match. Letter case is ignored only when the pattern has a wildcard: "localization*" finds
    // "Localization_de", but "data" does not find "Data".
    const Case cases[] = {
        {"*", "anything", true},
        {"*.*", "readme", true}, // Windows: "*.*" also matches names without a dot
        {"*.*", "a.b.c", true},
        {"a*.*", "abc", true},
        {"*.txt", "notes.TXT", true}, // letters match either case
        {"PL_*.TXT", "pl_3.txt", true},
        {"pl_*.txt", "pl_.txt", true},
        {"pl_*.txt", "pl_0.txt.bak", false},
        {"?.txt", "ab.txt", false},
        {"??.txt", "ab.txt", true},
        {"a*b*c", "axxbyyc", true},
        {"a*b*c", "axxbyy", false},
        {"*[a]*", "x[a]y", true}, // no bracket expressions
        {"*\\*", "a\\b", true},   // no escapes
        {"data", "data", true},   // no wildcards: exactly that name
        {"data", "Data", false},
        {"localization*", "Localization_de", true},
        {"*.png", "png", false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(plat::MatchWildcard(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
    }
}

TEST(PlatformFiles, ListingIsSortedByteWiseAndSplitsFolders)
{
    TempFolder folder;
    // A.txt and a.TXT are two separate files only on a file system with case-sensitive names,
    // which this test relies on.
    for (const char* name : {"b.txt", "A.txt", "a.TXT", "readme", "Zeta", "_x", ".hidden"})
    {
        WriteWholeFile(folder / name, "x");
    }
    std::filesystem::create_directory(folder / "sub");
    std::filesystem::create_directory(folder / "Data");
    std::filesystem::create_symlink(folder / "sub", folder / "linked_dir");
    std::filesystem::create_symlink(folder / "readme", folder / "linked_file");
    // The dangling link is left out of the expected list, while links whose target exists are
    // listed and take the target's kind.
    std::filesystem::create_symlink(folder / "missing", folder / "broken");

    const std::vector<std::string> all = Names(plat::ListDirectory(folder / "*"));
    // Byte order puts the dot (46) before capitals (65 to 90), the underscore (95) and small
    // letters (97 on), so "Zeta" precedes "_x" and "a.TXT" follows it. Folders are sorted among
    // the files, not grouped, and "." and ".." do not appear.
    const std::vector<std::string> expected = {".hidden",     "A.txt",  "Data/", "Zeta",
                                               "_x",          "a.TXT",  "b.txt", "linked_dir/",
                                               "linked_file", "readme", "sub/"};
    EXPECT_EQ(all, expected);
    EXPECT_EQ(Names(plat::ListDirectory(folder / "*.*")), expected);

    const std::vector<std::string> texts = {"A.txt", "a.TXT", "b.txt"};
    EXPECT_EQ(Names(plat::ListDirectory(folder / "*.txt")), texts);
    EXPECT_EQ(Names(plat::ListDirectory(folder / "readme")), std::vector<std::string>{"readme"});
    // Without a wildcard the name must match exactly, so README does not find readme. No match, a
    // missing folder and an empty name after the slash all give an empty list.
    EXPECT_TRUE(plat::ListDirectory(folder / "README").empty());
    EXPECT_TRUE(plat::ListDirectory(folder / "nothing*").empty());
    EXPECT_TRUE(plat::ListDirectory(folder / "missing_folder/*").empty());
    EXPECT_TRUE(plat::ListDirectory(folder.path + "/").empty());

    for (const plat::DirItem& item : plat::ListDirectory(folder / "linked*"))
    {
        EXPECT_TRUE(item.isLink) << item.name;
    }

    // A pattern without a folder lists the current one.
    ScopedCurrentFolder current(folder.path);
    // current is declared after folder and so is destroyed first: the process has left the folder
    // before TempFolder removes it.
    EXPECT_EQ(Names(plat::ListDirectory("*")), expected);
}

TEST(PlatformFiles, CurrentFolderAndItsStack)
{
    TempFolder folder;
    std::filesystem::create_directory(folder / "one");
    const std::string start = plat::CurrentFolder();
    // The system reports the current folder with links resolved, so the expected path must be
    // canonical too, or a temporary folder reached through a link would fail the comparison.
    const std::string base = std::filesystem::canonical(folder.path).string();

    plat::PopCurrentFolder(); // empty stack: nothing happens
    EXPECT_EQ(plat::CurrentFolder(), start);

    plat::PushCurrentFolder(folder.path);
    // A relative name is resolved against the folder pushed just before, so each pop must undo
    // exactly one step: base/one, then base, then start.
    plat::PushCurrentFolder("one");
    EXPECT_EQ(plat::CurrentFolder(), base + "/one");
    plat::PopCurrentFolder();
    EXPECT_EQ(plat::CurrentFolder(), base);
    plat::PopCurrentFolder();
    EXPECT_EQ(plat::CurrentFolder(), start);
    plat::PopCurrentFolder();
    EXPECT_EQ(plat::CurrentFolder(), start);

    // A failed change must leave the current folder as it was.
    EXPECT_FALSE(plat::SetCurrentFolder(folder / "missing"));
    EXPECT_EQ(plat::CurrentFolder(), start);
}

TEST(PlatformFiles, RemoveRenameMakeDirectory)
{
    TempFolder folder;
    WriteWholeFile(folder / "old", "new content");
    WriteWholeFile(folder / "target", "old content");
    EXPECT_TRUE(plat::RenameFile(folder / "old", folder / "target")); // replaces
    EXPECT_EQ(ReadWholeFile(folder / "target"), "new content");
    EXPECT_FALSE(FileExists(folder / "old"));

    EXPECT_TRUE(plat::RemoveFile(folder / "target"));
    // The first call already removed the file, so removing a missing file counts as a failure.
    EXPECT_FALSE(plat::RemoveFile(folder / "target"));

    EXPECT_TRUE(plat::MakeDirectory(folder / "d"));
    // An existing folder is a failure, not a silent success, and "x/y" fails because the missing
    // parent x is not created along the way.
    EXPECT_FALSE(plat::MakeDirectory(folder / "d"));
    EXPECT_FALSE(plat::MakeDirectory(folder / "x/y"));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "d"));
}

TEST(PlatformFiles, AppDataFolderFollowsXdgThenHome)
{
    TempFolder folder;
    // The doubled slash at the end must be trimmed from the result, and neither xdg nor data
    // exists yet, so AppDataFolder has to create the whole chain.
    ASSERT_EQ(::setenv("XDG_DATA_HOME", (folder.path + "/xdg/data//").c_str(), 1), 0);
    EXPECT_EQ(plat::AppDataFolder(), folder.path + "/xdg/data");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "xdg/data"));

    // A relative value is ignored.
    ASSERT_EQ(::setenv("XDG_DATA_HOME", "relative", 1), 0);
    ASSERT_EQ(::setenv("HOME", (folder.path + "/home").c_str(), 1), 0);
    EXPECT_EQ(plat::AppDataFolder(), folder.path + "/home/.local/share");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "home/.local/share"));

    ASSERT_EQ(::unsetenv("XDG_DATA_HOME"), 0);
    // HOME still holds the value set above, so an unset variable must lead to the same folder as a
    // relative one.
    EXPECT_EQ(plat::AppDataFolder(), folder.path + "/home/.local/share");
}

TEST(PlatformFiles, ExecutableFolderHoldsThisProgram)
{
    const std::string folder = plat::ExecutableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), '/');
    EXPECT_NE(folder.back(), '/');
    // Ties the test to the program's file name: renaming the test executable means changing this
    // string.
    EXPECT_TRUE(std::filesystem::exists(folder + "/files_tests"));
}

TEST(PlatformFiles, TimeTextHasTheCtimeShape)
{
    const std::string text = plat::CurrentTimeText();
    // 3 + 1 + 3 + 1 + 2 + 1 + 8 + 1 + 4 characters and the newline make 25, with the colons of the
    // time at 13 and 16.
    ASSERT_EQ(text.size(), 25u); // "Www Mmm dd hh:mm:ss yyyy\n"
    EXPECT_EQ(text[3], ' ');
    EXPECT_EQ(text[7], ' ');
    EXPECT_EQ(text[13], ':');
    EXPECT_EQ(text[16], ':');
    EXPECT_EQ(text.back(), '\n');
}

TEST(PlatformFiles, DebugOutputCanBeCaptured)
{
    std::string captured;
    // The callback is a plain function without captures, so the string to fill travels through the
    // context pointer.
    plat::SetDebugOutputCapture([](void* context, const char* text, size_t length)
                                { static_cast<std::string*>(context)->append(text, length); },
                                &captured);
    plat::DebugOutput("one\n");
    // The length counts the zero byte: 3 + 1 + 5 = 9. With the 4 bytes of "one\n" that makes the
    // 13 expected below, so text must not be cut at a zero.
    plat::DebugOutput("two\0three", 9);
    // Must come before captured goes out of scope, or later output would be appended to a
    // destroyed string.
    plat::SetDebugOutputCapture(nullptr, nullptr);
    EXPECT_EQ(captured, std::string("one\ntwo\0three", 13));
}
