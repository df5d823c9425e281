/*
 * Pins down, byte for byte, what the log sends to its file and to the debugger output. A typical
 * test opens the singleton, writes records, and closes it before reading the file, because the
 * closing line that Body() searches for is written when the log is destroyed. The next use of the
 * singleton makes a new log, which is how one test can go through several runs. The tests of a
 * fatal record run in a child process that shares no memory with the test, so they are judged by
 * the exit code and the files left on disk.
 */
#include "engine/source/log/log.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/source/core/shutdown.h"
#include "engine/source/settings/settings.h"
#include "tests/log/log_fixture.h"
#include "tests/support/temp_folder.h"

TEST_F(LogTest, RecordsByteForByteForEachLevel)
{
    struct Case
    {
        int level;
        const char* message;
        const char* fileLine;
        const char* debugLine;
    };
    // The "!" goes to the file and not to the debugger, and only an error carries the source.
    // Level 0 keeps its own line feed and gets another one. The levels 4 and -1 reach the debugger
    // without a prefix and leave the file empty.
    const Case cases[] = {
        {0, "hello", "hello\n", "hello\n"},
        {1, "careful", "Warning: careful!\n", "Warning: careful\n"},
        {2, "bad", "x(12): Error: bad!\n", "x(12): Error: bad\n"},
        // Line feeds at the end of a warning or an error leave no line
        // holding only the "!"; those inside stay.
        {1, "careful\n", "Warning: careful!\n", "Warning: careful\n"},
        {2, "In script main: main:3: oops\n\r\n", "x(12): Error: In script main: main:3: oops!\n",
         "x(12): Error: In script main: main:3: oops\n"},
        {2, "two\nlines\n", "x(12): Error: two\nlines!\n", "x(12): Error: two\nlines\n"},
        {0, "plain\n", "plain\n\n", "plain\n\n"},
        {4, "reserved", "", "reserved\n"},
        {-1, "negative", "", "negative\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level);
        cLog::Instance()->Open();
        // Drops anything logged while opening, so the comparison sees this record alone.
        debug.clear();
        cLog::Instance()->SetSource(c.level, "x", 12);
        cLog::Instance()->Printf("%s", c.message);
        EXPECT_EQ(Debug(), c.debugLine);
        // Has to be fetched before CloseLog() deletes the log: a later call would ask a new one.
        // The name changes from case to case, as each run gets its own file.
        const std::string name = cLog::Instance()->GetFileName();
        CloseLog();
        EXPECT_EQ(Body(ReadWholeFile(name)), c.fileLine);
    }
}

TEST_F(LogTest, OpeningAndClosingLines)
{
    cLog::Instance()->Open();
    EXPECT_EQ(cLog::Instance()->GetFileName(), "pl_0.txt");
    cLog::Instance()->SetSource(0, "", 0);
    cLog::Instance()->Printf("Version: %s\n", "1.0"); // the log adds one more line feed
    CloseLog();
    const std::string content = ReadWholeFile(folder / "pl_0.txt");
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // file begins with the text.
    ASSERT_EQ(content.rfind("======== pl Log: ", 0), 0u);
    // The opening line ends in two line feeds. The index of the first plus 2 is the length that
    // includes both.
    const std::string opening = content.substr(0, content.find('\n') + 2);
    // 17 characters of "======== pl Log: ", 24 of the time, and 11 of " ========" with its leading
    // space and two line feeds.
    ASSERT_EQ(opening.size(), 17 + 24 + 11u); // the time in ctime's form, without its line feed
    EXPECT_EQ(opening.substr(17 + 24), " ========\n\n");
    const std::string closing = "\n======== pl Log end: ";
    const size_t end = content.rfind(closing);
    ASSERT_NE(end, std::string::npos);
    // Nothing may follow the closing line: after its start come the 24 characters of the time and
    // 10 of " ========" with a single line feed.
    EXPECT_EQ(content.size(), end + closing.size() + 24 + 10);
    EXPECT_EQ(content.substr(content.size() - 10), " ========\n");
    EXPECT_EQ(Body(content), "Version: 1.0\n\n");
    EXPECT_EQ(Debug(), "Version: 1.0\n\n");
}

TEST_F(LogTest, LogfSetsTheSourceAndFormats)
{
    cLog::Instance()->Open();
    // Gives the line of the LOGF below, so the two statements must stay directly one after the
    // other.
    const int line = __LINE__ + 1;
    LOGF(2, "value %d of %s", 5, "six");
    LOGF(0, "plain");
    CloseLog();
    const std::string expected =
        std::string(__FILE__) + "(" + std::to_string(line) + "): Error: value 5 of six";
    EXPECT_EQ(Body(ReadWholeFile(folder / "pl_0.txt")), expected + "!\nplain\n");
    EXPECT_EQ(Debug(), expected + "\nplain\n");
}

TEST_F(LogTest, RecordsBeforeOpenReachOnlyTheDebugger)
{
    // The record is not kept for later: opening the file afterwards does not bring it in.
    LOGF(0, "early");
    cLog::Instance()->Open();
    LOGF(0, "late");
    CloseLog();
    EXPECT_EQ(Body(ReadWholeFile(folder / "pl_0.txt")), "late\n");
    EXPECT_EQ(Debug(), "early\nlate\n");
}

TEST_F(LogTest, LongMessagesAreCutAt999Characters)
{
    const std::string big(5000, 'x');
    const std::string cut(999, 'x');
    cLog::Instance()->Open();
    LOGF(0, "%s", big.c_str());
    cLog::Instance()->SetSource(2, "f", 1);
    cLog::Instance()->Printf("%s", big.c_str());
    CloseLog();
    // The limit counts the message alone. The prefix, the "!" and the line feed are added after
    // the cut, so the error's line is longer than 999 characters.
    EXPECT_EQ(Body(ReadWholeFile(folder / "pl_0.txt")), cut + "\nf(1): Error: " + cut + "!\n");
}

TEST_F(LogTest, CrashWriteGoesToTheFileAndTheDebugger)
{
    // The second argument is the number of characters, line feed included. The text is written as
    // given, without a prefix or an added line feed.
    cLog::Instance()->CrashWrite("before\n", 7); // no file yet
    cLog::Instance()->Open();
    cLog::Instance()->CrashWrite("crash line\n", 11);
    CloseLog();
    EXPECT_EQ(Body(ReadWholeFile(folder / "pl_0.txt")), "crash line\n");
    EXPECT_EQ(Debug(), "before\ncrash line\n");
}

TEST_F(LogTest, SixRunsKeepTheFiveNewest)
{
    for (int run = 1; run <= 6; ++run)
    {
        cLog::Instance()->Open();
        LOGF(0, "run %d", run);
        CloseLog();
    }
    for (int number = 0; number < 5; ++number)
    {
        const std::string name = folder / ("pl_" + std::to_string(number) + ".txt");
        // The first five runs fill the numbers 0 to 4. The sixth drops run 1 and moves the others
        // down, so number 0 holds run 2 and number 4 holds run 6.
        EXPECT_EQ(Body(ReadWholeFile(name)), "run " + std::to_string(number + 2) + "\n") << name;
    }
    EXPECT_FALSE(FileExists(folder / "pl_5.txt"));
}

TEST_F(LogTest, RotationRenumbersAndNeverOverwrites)
{
    struct Case
    {
        std::vector<int> existing;
        std::string next;
        std::vector<std::pair<int, int>> afterwards; // file number, the number it held before
    };
    // At most four old files are kept, so that the new one makes five. With 0, 1, 3, 4 and 7
    // present, 0 is deleted, the rest become 0 to 3 in order, and the new name is pl_4.txt. With
    // 0, 2 and 3 there is room, so they just close ranks and the next is pl_3.txt.
    const Case cases[] = {
        {{}, "pl_0.txt", {}},
        {{0, 1, 2, 3, 4}, "pl_4.txt", {{0, 1}, {1, 2}, {2, 3}, {3, 4}}},
        {{0, 2, 3}, "pl_3.txt", {{0, 0}, {1, 2}, {2, 3}}}, // a gap: nothing is lost
        {{0, 1, 3, 4, 7}, "pl_4.txt", {{0, 1}, {1, 3}, {2, 4}, {3, 7}}},
        {{2}, "pl_1.txt", {{0, 2}}},
        {{0, 1, 2, 3, 4, 5, 6}, "pl_4.txt", {{0, 3}, {1, 4}, {2, 5}, {3, 6}}},
        {{9, 10}, "pl_2.txt", {{0, 9}, {1, 10}}}, // by number, not by name
    };
    // Near misses of the name pattern, which must neither be counted nor renamed nor deleted. Some
    // differ from real log names in case alone, so the test needs a case-sensitive file system.
    const std::vector<std::string> unrelated = {"pl_backup.txt", "pl_01.txt", "PL_1.txt", "pl_1.txt.bak",
                                                "plx_1.txt",     "pl_-1.txt", "pl_1.TXT"};
    for (const Case& c : cases)
    {
        TempFolder logs;
        ScopedCurrentFolder here(logs.path);
        for (int number : c.existing)
        {
            // Each file contains its original number, which shows afterwards where it was moved.
            WriteWholeFile(logs / ("pl_" + std::to_string(number) + ".txt"), std::to_string(number));
        }
        for (const std::string& name : unrelated)
        {
            WriteWholeFile(logs / name, name);
        }
        // This call does the deleting and renaming itself but does not create the file it names,
        // so that name is missing from the expected listing.
        EXPECT_EQ(NextLogFileName("pl"), c.next);

        std::vector<std::string> expected = unrelated;
        for (const auto& [number, before] : c.afterwards)
        {
            const std::string name = "pl_" + std::to_string(number) + ".txt";
            EXPECT_EQ(ReadWholeFile(logs / name), std::to_string(before)) << name;
            expected.push_back(name);
        }
        for (const std::string& name : unrelated)
        {
            EXPECT_EQ(ReadWholeFile(logs / name), name);
        }
        std::vector<std::string> present;
        for (const auto& entry : std::filesystem::directory_iterator(logs.path))
        {
            present.push_back(entry.path().filename().string());
        }
        std::sort(present.begin(), present.end());
        std::sort(expected.begin(), expected.end());
        // Comparing the whole folder also catches files left over or created by mistake, which the
        // checks by name would miss.
        EXPECT_EQ(present, expected);
    }
}

TEST_F(LogTest, FallsBackToTheLogDirectoryWhenTheCurrentFolderIsNotWritable)
{
    TempFolder logs;
    cSettings::Instance()->Set("log_directory", logs.path);
    EXPECT_EQ(GetLogDirectory(), logs.path);
    // Works as root too: a folder that no longer exists takes no files.
    std::filesystem::create_directory(folder / "gone");
    ScopedCurrentFolder gone(folder / "gone");
    std::filesystem::remove(folder / "gone");

    for (int run = 1; run <= 2; ++run)
    {
        debug.clear();
        cLog::Instance()->Open();
        EXPECT_EQ(cLog::Instance()->GetFileName(), logs / "pl_0.txt");
        // Error 2 is "no such file or directory", from the attempt in the removed folder. The
        // start of the record, with the source's path and line, is left out of the search.
        EXPECT_NE(Debug().find("): Error: Could not open file: pl_0.txt error: 2\n"), std::string::npos);
        LOGF(0, "run %d", run);
        CloseLog();
        // Not rotated there: truncated on each run.
        EXPECT_EQ(Body(ReadWholeFile(logs / "pl_0.txt")), "run " + std::to_string(run) + "\n");
    }
}

TEST_F(LogTest, WithoutAnyFileRecordsStillReachTheDebugger)
{
    // Before the settings are loaded there is no log directory, and the
    // root of the file system is no place for a log.
    std::filesystem::create_directory(folder / "gone");
    ScopedCurrentFolder gone(folder / "gone");
    std::filesystem::remove(folder / "gone");
    cLog::Instance()->Open();
    // The name stays the one tried first even though no file could be opened.
    EXPECT_EQ(cLog::Instance()->GetFileName(), "pl_0.txt");
    // Removes what the failed opening reported, leaving only the record under test.
    debug.clear();
    LOGF(1, "still here");
    CloseLog();
    EXPECT_EQ(Debug(), "Warning: still here\n");
    EXPECT_FALSE(FileExists("/pl_0.txt"));
}

TEST_F(LogTest, AbortWritesTheClosingLineAndEndsWithoutSaving)
{
    TempFolder home;
    // Set before the child is started, so that the child inherits it and any settings it saved
    // would land in this folder.
    ASSERT_EQ(::setenv("XDG_DATA_HOME", home.path.c_str(), 1), 0);
    // The fatal record, level 3, must end the child inside Printf() with exit code 0. Should it
    // return, the child would write "after" and exit with 1, so both the code and the file would
    // tell. The empty pattern accepts any error output.
    EXPECT_EXIT(
        {
            std::atexit(EngineShutdown);
            cSettings::Instance()->Load();
            cLog::Instance()->Open();
            cLog::Instance()->SetSource(3, "x", 12);
            cLog::Instance()->Printf("fatal %d", 7);
            cSettings::Instance()->Save();
            WriteWholeFile("after", "went on");
            std::_Exit(1);
        },
        testing::ExitedWithCode(0), "");
    const std::string content = ReadWholeFile(folder / "pl_0.txt");
    // A fatal message gets the source and a line feed but no "!" at its end.
    EXPECT_EQ(Body(content), "x(12): PROGRAM ABORTING! fatal 7\n");
    EXPECT_FALSE(FileExists(folder / "after"));
    // Neither the abort nor the shutdown handler registered in the child may have saved the
    // settings.
    EXPECT_FALSE(FileExists(home.path + "/Quendal's games/pl/pl.xml"));
}

TEST_F(LogTest, AbortOnAnotherThreadClosesTheLogAndEnds)
{
    // The fatal record has to end the whole process from the worker. If it ended just that thread,
    // join() would return and the child would exit with 1.
    EXPECT_EXIT(
        {
            cLog::Instance()->Open();
            std::thread worker([] { LOGF(3, "from worker"); });
            worker.join();
            WriteWholeFile("after", "went on");
            std::_Exit(1);
        },
        testing::ExitedWithCode(0), "");
    const std::string content = ReadWholeFile(folder / "pl_0.txt");
    // The closing line follows the message directly, so the log was closed properly from the
    // worker thread.
    EXPECT_NE(content.find("): PROGRAM ABORTING! from worker\n\n======== pl Log end: "), std::string::npos);
    EXPECT_FALSE(FileExists(folder / "after"));
}
