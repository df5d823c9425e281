/*
 * Runs memory, window and file streams through their common cStream calls, then checks the string
 * encoding built on them byte for byte. Reads, writes and seeks move a stream's position, so the
 * steps of a test depend on their order: an expected value often rests on where the call before it
 * stopped. Seek(0, 1) serves to ask for the position without changing it. File contents are also
 * checked from outside the stream, with ReadWholeFile.
 */
#include "engine/sources/win32/streams/file_stream.h"
#include "engine/sources/win32/streams/stream.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

namespace
{

// Takes the whole buffer whatever the position and leaves that position alone. The explicit length
// keeps zero bytes in the result.
std::string Bytes(cMemoryStream& stream)
{
    return std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize());
}

// The stream starts at position 0. It has to hold its own copy of the bytes, since the temporary
// string that callers pass is gone once the statement ends.
cMemoryStream MemoryOf(const std::string& bytes)
{
    return cMemoryStream(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// Makes room for the full count, then cuts the string to what Read reports, so a short read shows
// as a shorter string: asking for 100 at position 4 of 10 gives 6 characters.
std::string Read(cStream& stream, uint32_t count)
{
    std::string out(count, '\0');
    out.resize(stream.Read(out.data(), count));
    return out;
}

} // namespace

TEST(MemoryStream, SeekReadAndClampTable)
{
    cMemoryStream stream = MemoryOf("0123456789");
    struct Step
    {
        int64_t offset;
        int origin;
        uint32_t position;
    };
    // Each step starts from where the last one ended. Origin 0 counts from the start, 1 from the
    // position, and the others from the last byte, not from the size: with 10 bytes, {0, 2} gives
    // 9 and {-2, 5} gives 7. Results are clamped to 0 through 10.
    const Step steps[] = {
        {4, 0, 4},    {-3, 1, 1}, {-20, 0, 0},  {50, 0, 10}, {0, 2, 9},  {1, 2, 10},
        {-100, 2, 0}, {3, 1, 3},  {100, 1, 10}, {-4, 1, 6},  {-2, 5, 7}, // other origins count from the end
    };
    for (const Step& step : steps)
    {
        EXPECT_EQ(stream.Seek(step.offset, step.origin), step.position)
            << "Seek(" << step.offset << ", " << step.origin << ")";
    }

    // Seek to 4, read 100: 6 bytes and the end.
    stream.Seek(4, 0);
    EXPECT_FALSE(stream.IsEof());
    EXPECT_EQ(Read(stream, 100), "456789");
    EXPECT_TRUE(stream.IsEof());
    EXPECT_EQ(stream.Seek(-3, 1), 7u);
    // A read of nothing must not move the position, or the next one would not begin at "7".
    EXPECT_EQ(Read(stream, 0), "");
    EXPECT_EQ(Read(stream, 2), "78");
}

TEST(MemoryStream, WriteOverwritesThenExtends)
{
    cMemoryStream stream = MemoryOf("0123456789");
    stream.Seek(8, 0);
    // From position 8 of 10, two bytes are overwritten and three are added, which makes 13.
    EXPECT_EQ(stream.Write("abcde", 5), 5u);
    EXPECT_EQ(stream.GetSize(), 13u);
    EXPECT_EQ(Bytes(stream), "01234567abcde");
    EXPECT_TRUE(stream.IsEof());

    stream.Seek(1, 0);
    EXPECT_EQ(stream.Write("XY", 2), 2u);
    EXPECT_EQ(Bytes(stream), "0XY34567abcde");
    EXPECT_EQ(stream.Seek(0, 1), 3u);
}

TEST(MemoryStream, SetSizeZeroFillsAndPullsThePositionIn)
{
    cMemoryStream stream = MemoryOf("abcdef");
    stream.Seek(5, 0);
    // The position 5 lies beyond the new size and is pulled back to 2. Growing again leaves it
    // there and fills the new bytes with zeros.
    EXPECT_TRUE(stream.SetSize(2));
    EXPECT_EQ(stream.Seek(0, 1), 2u);
    EXPECT_TRUE(stream.IsEof());
    EXPECT_TRUE(stream.SetSize(4));
    EXPECT_EQ(Bytes(stream), std::string("ab\0\0", 4));
    EXPECT_EQ(stream.Seek(0, 1), 2u);

    // Reserving makes room only; the size must not follow.
    stream.Reserve(1000);
    EXPECT_EQ(stream.GetSize(), 4u);
}

TEST(MemoryStream, CopiesOfStreams)
{
    cMemoryStream source = MemoryOf("hello world");
    // Moved off the start on purpose: a copy taken from the position would hold only "world".
    source.Seek(6, 0);
    cMemoryStream copy(source); // whole source, from its start
    EXPECT_EQ(Bytes(copy), "hello world");
    EXPECT_EQ(copy.Seek(0, 1), 0u);

    cMemoryStream empty;
    EXPECT_EQ(empty.GetSize(), 0u);
    EXPECT_TRUE(empty.IsEof());
    EXPECT_TRUE(empty.ReadAll().empty());

    source.Seek(3, 0);
    const std::vector<uint8_t> all = source.ReadAll();
    EXPECT_EQ(std::string(all.begin(), all.end()), "hello world");
}

TEST(CopyFrom, CountsForTheBaseAndTheMemoryStream)
{
    TempFolder folder;
    struct Case
    {
        uint32_t sourcePosition;
        uint32_t count;
        std::string copied;
    };
    // Counts are limited by what the source has left after its position, except kWholeStream,
    // which ignores the position.
    const Case cases[] = {
        {4, cStream::kWholeStream, "0123456789"}, // the whole source, whatever its position
        {4, 3, "456"},
        {4, 100, "456789"}, // only what remains
        {10, 5, ""},
        {2, 0, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "position " << c.sourcePosition << " count " << c.count);
        cMemoryStream source = MemoryOf("0123456789");

        source.Seek(c.sourcePosition, 0);
        cMemoryStream memory = MemoryOf("ab");
        memory.Seek(2, 0);
        memory.CopyFrom(source, c.count);
        EXPECT_EQ(Bytes(memory), "ab" + c.copied);
        EXPECT_EQ(memory.Seek(0, 1), 2 + c.copied.size());

        // Set again because the copy above may have moved the source, and both targets must start
        // from the same byte.
        source.Seek(c.sourcePosition, 0);
        // Opening with code 0 empties the file, so nothing of the previous case is left in it.
        cFileStream file(folder / "copy.bin", 0, 6, 2);
        ASSERT_TRUE(file.IsOpen());
        file.CopyFrom(source, c.count);
        EXPECT_EQ(ReadWholeFile(folder / "copy.bin"), c.copied);
    }
}

TEST(CopyFrom, LargerThanOneChunkAndIntoTheMiddle)
{
    // Three full chunks and a remainder of 17 bytes, so the copy has to go round several times and
    // end on a short piece.
    std::string big(3 * cStream::kCopyChunk + 17, '\0');
    for (size_t i = 0; i < big.size(); ++i)
    {
        // The low byte of i * 7 repeats only after 256 steps, so data shifted by fewer bytes than
        // that would not match.
        big[i] = static_cast<char>(i * 7);
    }
    cMemoryStream source = MemoryOf(big);
    TempFolder folder;
    {
        // The inner block ends the stream before the file is read back.
        cFileStream file(folder / "big.bin", 0, 6, 2);
        file.CopyFrom(source, cStream::kWholeStream);
    }
    EXPECT_EQ(ReadWholeFile(folder / "big.bin"), big);

    // A copy into the middle of a memory stream overwrites like a write.
    cMemoryStream target = MemoryOf("0123456789");
    target.Seek(2, 0);
    cMemoryStream small = MemoryOf("abc");
    target.CopyFrom(small, cStream::kWholeStream);
    EXPECT_EQ(Bytes(target), "01abc56789");
    EXPECT_EQ(target.Seek(0, 1), 5u);
    // From 8, the copy overwrites two bytes and adds one. The small stream needs no rewinding, as
    // kWholeStream takes it from its start again.
    target.Seek(8, 0);
    target.CopyFrom(small, cStream::kWholeStream);
    EXPECT_EQ(Bytes(target), "01abc567abc");
}

TEST(SubStream, StaysInsideItsWindow)
{
    cMemoryStream source = MemoryOf("0123456789");
    cSubStream sub(source, 3, 4);
    EXPECT_EQ(sub.GetSize(), 4u);
    EXPECT_EQ(Read(sub, 100), "3456");
    EXPECT_TRUE(sub.IsEof());
    EXPECT_EQ(Read(sub, 1), "");

    // Seeks are clamped to the window, 0 through 4, and origin 2 again counts from the last byte:
    // 4 - 1 + 0 gives 3, where "6" stands.
    EXPECT_EQ(sub.Seek(50, 0), 4u);
    EXPECT_EQ(sub.Seek(-20, 0), 0u);
    EXPECT_EQ(sub.Seek(0, 2), 3u);
    EXPECT_EQ(Read(sub, 5), "6");
    EXPECT_EQ(sub.Seek(-3, 1), 1u);
    EXPECT_EQ(Read(sub, 2), "45");

    // Read-only.
    sub.Seek(0, 0);
    EXPECT_EQ(sub.Write("xx", 2), 0u);
    EXPECT_FALSE(sub.SetSize(1));
    EXPECT_EQ(Bytes(source), "0123456789");

    // Reading moves the source freely: the window keeps its own position.
    source.Seek(0, 0);
    EXPECT_EQ(Read(sub, 1), "3");
    EXPECT_EQ(Read(sub, 1), "4");
}

TEST(SubStream, WindowsOverAWindowReadAtTheirOwnOffsets)
{
    cMemoryStream source = MemoryOf("0123456789");
    cSubStream shared(source, 2, 6);
    EXPECT_EQ(Read(shared, 1), "2");
    // Offsets count from the start of the outer window, not from its position, which is 1 here.
    // The first window covers source bytes 3 to 6. The second begins at source byte 5 and is cut
    // from 10 bytes to the 3 that the outer window still has.
    cSubStream first(shared, 1, 4);
    cSubStream second(shared, 3, 10);
    EXPECT_EQ(second.GetSize(), 3u);
    EXPECT_EQ(Read(first, 2), "34");
    EXPECT_EQ(Read(second, 100), "567");
    EXPECT_EQ(Read(first, 100), "56");
    // Neither moved the window they read through.
    EXPECT_EQ(shared.Seek(0, 1), 1u);
    EXPECT_EQ(Read(shared, 1), "3");

    char buffer[8] = {};
    // Two bytes remain from offset 4 of a window of 6. ReadAt leaves the position alone, as the
    // last check of this test shows.
    EXPECT_EQ(shared.ReadAt(4, buffer, 8), 2u);
    EXPECT_EQ(std::string(buffer, 2), "67");
    EXPECT_EQ(shared.ReadAt(6, buffer, 8), 0u);
    // Offset plus count would wrap round to 7 in 32 bits, so a bounds check on that sum would let
    // this through.
    EXPECT_EQ(shared.ReadAt(0xFFFFFFFF, buffer, 8), 0u);
    EXPECT_EQ(shared.Seek(0, 1), 2u);
}

TEST(SubStream, WindowIsCutToTheSource)
{
    cMemoryStream source = MemoryOf("0123456789");
    struct Case
    {
        uint32_t offset;
        uint32_t size;
        std::string content;
    };
    // A window starting at or past the end of the source is empty, and one reaching beyond it is
    // shortened: offset 8 with size 10 keeps two bytes.
    const Case cases[] = {
        {8, 10, "89"}, {10, 5, ""}, {20, 5, ""}, {0, 0xFFFFFFFF, "0123456789"}, {5, 0, ""},
    };
    for (const Case& c : cases)
    {
        cSubStream sub(source, c.offset, c.size);
        EXPECT_EQ(sub.GetSize(), c.content.size()) << c.offset << "+" << c.size;
        EXPECT_EQ(Read(sub, 100), c.content);
        // The read above has used up the window, yet ReadAll still returns all of it.
        const std::vector<uint8_t> all = sub.ReadAll();
        EXPECT_EQ(std::string(all.begin(), all.end()), c.content);
    }
}

TEST(BinaryEncoding, StringsAndTablesByteForByte)
{
    cMemoryStream stream;
    // A string is stored as a four-byte length, low byte first, followed by its bytes without a
    // terminator.
    WriteString(stream, "");
    EXPECT_EQ(Bytes(stream), std::string("\0\0\0\0", 4));

    cMemoryStream abc;
    WriteString(abc, "abc");
    EXPECT_EQ(Bytes(abc), std::string("\x03\0\0\0abc", 7));

    cMemoryStream table;
    WriteStringTable(table, {"a", "bc"});
    // A table is a four-byte count and then its strings: 4 + (4 + 1) + (4 + 2) gives 15 bytes.
    EXPECT_EQ(Bytes(table), std::string("\x02\0\0\0\x01\0\0\0a\x02\0\0\0bc", 15));

    // Writing left the position at the end, so reading back needs a rewind.
    table.Seek(0, 0);
    // The old entry must be gone afterwards: the list is replaced, not added to.
    std::vector<std::string> strings = {"stale"};
    EXPECT_TRUE(ReadStringTable(table, strings));
    EXPECT_EQ(strings, (std::vector<std::string>{"a", "bc"}));
    EXPECT_TRUE(table.IsEof());

    abc.Seek(0, 0);
    std::string text = "old";
    EXPECT_EQ(ReadString(abc, text), 3u);
    EXPECT_EQ(text, "abc");

    // Bytes are stored as they are, zero bytes included.
    cMemoryStream binary;
    WriteString(binary, std::string("a\0\xff", 3));
    binary.Seek(0, 0);
    EXPECT_EQ(ReadString(binary, text), 3u);
    EXPECT_EQ(text, std::string("a\0\xff", 3));
}

TEST(BinaryEncoding, LengthsAndCountsBeyondTheDataFailCleanly)
{
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    // The lengths are given explicitly because the bytes contain zeros. The first literal is split
    // before "abc", since those letters are hex digits and would be taken into the escape.
    const Case strings[] = {
        {"length far beyond the data", std::string("\xff\xff\xff\x7f"
                                                   "abc",
                                                   7)},
        {"length one beyond the data", std::string("\x04\0\0\0abc", 7)},
        {"cut length field", std::string("\x01\0", 2)},
        {"empty stream", std::string()},
    };
    for (const Case& c : strings)
    {
        SCOPED_TRACE(c.what);
        cMemoryStream stream = MemoryOf(c.bytes + "tail");
        // The stream was built four bytes longer and is cut here, so its size has to bound the
        // read. In the second case the length asks for 4 bytes, 3 are left, and the next one used
        // to be the "t" of "tail".
        stream.SetSize(static_cast<uint32_t>(c.bytes.size()));
        std::string text = "old";
        EXPECT_EQ(ReadString(stream, text), 0u);
        EXPECT_EQ(text, "");
        EXPECT_TRUE(stream.IsEof()); // nothing after a bad length is read
    }

    // A cut keeps the strings before it.
    struct TableCase
    {
        const char* what;
        std::string bytes;
        std::vector<std::string> kept;
    };
    // The first table holds a single empty string after its huge count, so that one is kept before
    // the data runs out. In the third, only two of the four length bytes of the second string are
    // present.
    const TableCase tables[] = {
        {"count far beyond the data", std::string("\xff\xff\xff\x7f\0\0\0\0", 8), {""}},
        {"second string too long", std::string("\x02\0\0\0\x01\0\0\0a\x09\0\0\0bc", 15), {"a"}},
        {"count larger than the strings present", std::string("\x02\0\0\0\x01\0\0\0a\0\0", 11), {"a"}},
        {"cut count", std::string("\x02\0\0", 3), {}},
    };
    for (const TableCase& c : tables)
    {
        SCOPED_TRACE(c.what);
        cMemoryStream stream = MemoryOf(c.bytes);
        std::vector<std::string> list = {"old"};
        EXPECT_FALSE(ReadStringTable(stream, list));
        EXPECT_EQ(list, c.kept);
        EXPECT_TRUE(stream.IsEof());
    }

    // A length that exactly fits is fine.
    cMemoryStream exact = MemoryOf(std::string("\x03\0\0\0abc", 7));
    std::string text;
    EXPECT_EQ(ReadString(exact, text), 3u);
    EXPECT_EQ(text, "abc");
}

TEST(FileStream, OpenCodesAndOperations)
{
    TempFolder folder;
    const std::string path = folder / "data.bin";
    {
        // Code 0 creates the file here and empties it further down, 1 refuses an existing file, 2
        // keeps its content, and 3 needs the file to exist. With 6 as the next argument both
        // reading and writing work; with 2 writing is refused.
        cFileStream file(path, 0, 6, 2);
        ASSERT_TRUE(file.IsOpen());
        EXPECT_EQ(file.Write("0123456789", 10), 10u);
        EXPECT_EQ(file.GetSize(), 10u);
        EXPECT_FALSE(file.IsEof());
        // Files count origin 2 from the end itself, 10 - 4 = 6, where a memory stream counts from
        // its last byte.
        EXPECT_EQ(file.Seek(-4, 2), 6u);
        EXPECT_EQ(Read(file, 100), "6789");
        EXPECT_FALSE(file.IsEof()); // files never say so
        EXPECT_EQ(file.Seek(-3, 1), 7u);
        // A memory stream would clamp this to 0.
        EXPECT_EQ(file.Seek(-20, 0), 7u); // refused: the position stays
        EXPECT_EQ(file.Seek(2, 0), 2u);
        EXPECT_TRUE(file.SetSize(5)); // also moves the position there
        EXPECT_EQ(file.Seek(0, 1), 5u);
        EXPECT_EQ(file.GetSize(), 5u);
        EXPECT_TRUE(file.Sync());
        const std::vector<uint8_t> all = file.ReadAll();
        EXPECT_EQ(std::string(all.begin(), all.end()), "01234");
    }
    {
        cFileStream keep(path, 2, 6, 2); // open always keeps the content
        EXPECT_EQ(keep.GetSize(), 5u);
        // Opened while the stream above still holds the same file.
        cFileStream read(path, 3, 2, 2); // a second reader at the same time
        EXPECT_EQ(Read(read, 3), "012");
        EXPECT_EQ(read.Write("x", 1), 0u); // read-only
    }
    {
        cFileStream truncate(path, 0, 6, 2);
        EXPECT_EQ(truncate.GetSize(), 0u);
    }
    // Set up before an open that is meant to fail, because a failed open writes to the log.
    SingletonResettingLogCapture capture;
    cFileStream exclusive(path, 1, 6, 2);
    EXPECT_FALSE(exclusive.IsOpen());
}

TEST(FileStream, FailedOpenIsLoggedAndEverythingDoesNothing)
{
    TempFolder folder;
    const std::string path = folder / "missing.bin";
    SingletonResettingLogCapture capture;
    cFileStream file(path, 3, 2, 2);
    EXPECT_FALSE(file.IsOpen());
    const std::string expected = "): Error: Could not open file: " + path + " error: 2\n";
    // Without this check a shorter text would make the unsigned subtraction below wrap round. Only
    // the end is compared, since the message starts with a source position that may change.
    ASSERT_GE(capture.text.size(), expected.size());
    EXPECT_EQ(capture.text.substr(capture.text.size() - expected.size()), expected);
    EXPECT_NE(capture.text.find("file_stream.cpp("), std::string::npos);

    // A stream that failed to open answers each call with zero, false or an empty result, and none
    // of them may create the file.
    char byte = 0;
    EXPECT_EQ(file.GetSize(), 0u);
    EXPECT_EQ(file.Read(&byte, 1), 0u);
    EXPECT_EQ(file.Write(&byte, 1), 0u);
    EXPECT_EQ(file.Seek(5, 0), 0u);
    EXPECT_FALSE(file.SetSize(3));
    EXPECT_FALSE(file.Sync());
    EXPECT_TRUE(file.ReadAll().empty());
    EXPECT_FALSE(FileExists(path));

    // A folder is not a file.
    cFileStream folderStream(folder.path, 3, 2, 2);
    EXPECT_FALSE(folderStream.IsOpen());
}

TEST(FileStream, TheFileIsSharedUntilTheLastHolderGoes)
{
    TempFolder folder;
    cSharedFile held;
    {
        cFileStream file(folder / "shared.bin", 0, 6, 2);
        file.Write("abc", 3);
        // Keeps the file open beyond the stream's own life. ReadAt names its offset, so it does
        // not matter that the write left the position at the end.
        held = file.GetFile();
    }
    ASSERT_TRUE(held);
    char bytes[3] = {};
    uint32_t got = 0;
    EXPECT_TRUE(held->ReadAt(0, bytes, 3, got));
    EXPECT_EQ(std::string(bytes, got), "abc");
}
