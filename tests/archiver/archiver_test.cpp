// The archiver, its "Zlib" method and the window over one pack entry.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/source/Archiver/archiver.h"
#include "engine/source/Archiver/pack_file.h"
#include "engine/sources/win32/streams/file_stream.h"
#include "tests/resource/resource_test_support.h"

namespace
{

using resource_test::LogCapture;
using resource_test::TempFolder;

// Copies the whole content, wherever the stream's position stands.
std::string Bytes(cMemoryStream& stream)
{
    return std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize());
}

cMemoryStream Stream(const std::string& bytes)
{
    return cMemoryStream(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// The seed fixes the sequence, so a failing case can be repeated. The low eight bits of each draw
// become one byte.
std::string RandomBytes(size_t count, unsigned seed)
{
    std::mt19937 generator(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes)
    {
        c = static_cast<char>(generator() & 0xFF);
    }
    return bytes;
}

TEST(ZlibArchiver, ArchivedFormStartsWithTheOriginalLengthAndRoundTrips)
{
    cZlibArchiver zlib;
    EXPECT_EQ(zlib.GetName(), "Zlib");
    // Incompressible data larger than a megabyte must fit as well.
    for (const std::string& original : {std::string("0123456789"), std::string(), std::string(300000, 'z'),
                                        RandomBytes(3 * 1024 * 1024, 7)})
    {
        cMemoryStream source = Stream(original);
        // Leaves the source in the middle, so Compress has to go back to the start itself;
        // otherwise the ten-byte text would lose its first half. The source must also come back at
        // position 0.
        source.Seek(5, 0);
        cMemoryStream archived;
        ASSERT_TRUE(zlib.Compress(source, archived)) << original.size();
        // Moving by 0 from the current position changes nothing and just reports where the stream
        // is.
        EXPECT_EQ(source.Seek(0, 1), 0u);
        const std::string packed = Bytes(archived);
        ASSERT_GE(packed.size(), 4u);
        // Joins the four bytes lowest first, independent of the host's byte order. Each passes
        // through uint8_t because a plain char may be negative, and the top byte is widened before
        // the shift by 24 so that it does not run into the sign bit of an int.
        const uint32_t length = static_cast<uint8_t>(packed[0]) | static_cast<uint8_t>(packed[1]) << 8 |
                                static_cast<uint8_t>(packed[2]) << 16 |
                                static_cast<uint32_t>(static_cast<uint8_t>(packed[3])) << 24;
        EXPECT_EQ(length, original.size());
        cMemoryStream restored;
        // The archived stream is handed over as Compress left it, with no seek in between.
        ASSERT_TRUE(zlib.Uncompress(archived, restored)) << original.size();
        EXPECT_TRUE(Bytes(restored) == original) << original.size();
    }
    cMemoryStream ten = Stream("0123456789");
    cMemoryStream archived;
    zlib.Compress(ten, archived);
    // Ten is 0x0A in the lowest byte. The explicit count of 4 keeps the zero bytes, at which a C
    // string would otherwise end.
    EXPECT_EQ(Bytes(archived).substr(0, 4), std::string("\x0A\x00\x00\x00", 4));
}

TEST(ZlibArchiver, DamagedArchivedFormsFail)
{
    cZlibArchiver zlib;
    cMemoryStream good = Stream("some bytes worth packing, some bytes worth packing");
    cMemoryStream archivedStream;
    ASSERT_TRUE(zlib.Compress(good, archivedStream));
    const std::string archived = Bytes(archivedStream);

    // An empty source is refused silently, while each kind of damage must also leave a message in
    // the log; the last field tells the two apart.
    struct Case
    {
        const char* what;
        std::string bytes;
        bool logged;
    };
    std::string longer = archived;
    // The text is 50 bytes long, so the low length byte becomes 51 here and 49 below, with no
    // carry into the next byte.
    longer[0] = static_cast<char>(longer[0] + 1);
    std::string shorter = archived;
    shorter[0] = static_cast<char>(shorter[0] - 1);
    std::string huge = archived;
    // Index 3 is the highest length byte, so the claimed size becomes 0x40000032, over a gigabyte,
    // from a stream of a few dozen bytes.
    huge[3] = 0x40;
    std::string garbage = archived;
    // Four length bytes and the two-byte zlib header come first, so index 6 is where the
    // compressed data begins.
    garbage[6] = static_cast<char>(garbage[6] ^ 0x55);
    const Case cases[] = {
        {"empty", "", false},
        {"length cut", std::string("\x05\x00", 2), true},
        {"length one more", longer, true},
        {"length one short", shorter, true},
        {"huge length", huge, true},
        {"damaged stream", garbage, true},
        {"stream cut", archived.substr(0, archived.size() - 3), true},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case keeps the message of one from counting for the next.
        LogCapture log;
        cMemoryStream source = Stream(c.bytes);
        cMemoryStream restored;
        EXPECT_FALSE(zlib.Uncompress(source, restored)) << c.what;
        // Nothing may be left in the target, even if part of the data came out before the damage
        // was met.
        EXPECT_EQ(restored.GetSize(), 0u) << c.what;
        EXPECT_EQ(log.Contains("zlib uncompression failed"), c.logged) << c.what;
    }
}

// Zero bytes of any size, produced as they are read.
class cZeroStream : public cStream
{
public:
    explicit cZeroStream(uint32_t sizeValue) : size(sizeValue) {}
    uint32_t GetSize() override { return size; }
    bool SetSize(uint32_t) override { return false; }
    uint32_t Read(void* buffer, uint32_t count) override
    {
        // Seek keeps the position within the size, so the subtraction cannot wrap; at the end the
        // count is 0.
        const uint32_t n = std::min(count, size - position);
        std::memset(buffer, 0, n);
        position += n;
        return n;
    }
    uint32_t Write(const void*, uint32_t) override { return 0; }
    uint32_t Seek(int64_t offset, int origin) override
    {
        // Origin 0 counts from the start and 1 from the current position; other values count from
        // the last byte, so with a size of 10 an offset of 0 gives 9 and an offset of 1 gives 10.
        const int64_t target = origin == 0 ? offset : origin == 1 ? position + offset : size - 1 + offset;
        // Clamped in 64 bits before narrowing, so a negative target becomes 0 and one past the end
        // becomes the size.
        position = static_cast<uint32_t>(std::clamp<int64_t>(target, 0, size));
        return position;
    }

private:
    uint32_t size;
    uint32_t position = 0;
};

// Counts what is written and keeps nothing.
class cCountingSink : public cStream
{
public:
    uint32_t GetSize() override { return written; }
    bool SetSize(uint32_t) override { return true; }
    uint32_t Read(void*, uint32_t) override { return 0; }
    uint32_t Write(const void*, uint32_t count) override
    {
        written += count;
        return count;
    }
    // Ignores the request and reports the end, which suits a target that is only appended to.
    uint32_t Seek(int64_t, int) override { return written; }

    uint32_t written = 0;
};

// An entry larger than the reader takes is stored even when compression is
// asked for, so it can still be loaded.
TEST(Archiver, EntriesTooLargeToUnpackAreStored)
{
    // One byte over the limit, without needing memory for the data.
    cZeroStream large(cZlibArchiver::kLargestOriginal + 1);
    cCountingSink archived;
    EXPECT_FALSE(cZlibArchiver().Compress(large, archived));
    // The refusal has to come before the first byte is written.
    EXPECT_EQ(archived.written, 0u);

    LogCapture log;
    cCountingSink stored;
    // A marker other than the expected empty name, so an argument left untouched would be noticed.
    std::string method = "before";
    EXPECT_TRUE(cArchiver::Instance()->Compress(large, stored, cArchiver::kModeDefault, method));
    EXPECT_EQ(method, "");
    EXPECT_EQ(stored.written, cZlibArchiver::kLargestOriginal + 1);
    // Storing because of the size is a choice and not an error, so the log must not report one.
    EXPECT_FALSE(log.Contains("zlib compression failed")) << log.text;
}

TEST(Archiver, MethodNamesAndModes)
{
    cArchiver* archiver = cArchiver::Instance();
    EXPECT_EQ(archiver->GetMethodNames(), (std::vector<std::string>{"", "Zlib"}));
    EXPECT_EQ(archiver->GetDefaultMethodName(), "Zlib");

    const std::string text(20000, 'a');
    const std::string noise = RandomBytes(20000, 3);
    struct Case
    {
        const char* what;
        // A reference, so text and noise have to outlive the table.
        const std::string& input;
        int mode;
        const char* method;
    };
    // The best mode keeps the smallest result. Random bytes do not shrink and the length field
    // adds four more, so storing wins there, while the default mode stays with Zlib regardless.
    const Case cases[] = {
        {"default, compressible", text, cArchiver::kModeDefault, "Zlib"},
        {"default, incompressible: still compressed", noise, cArchiver::kModeDefault, "Zlib"},
        {"best, compressible", text, cArchiver::kModeBest, "Zlib"},
        {"best, incompressible: stored", noise, cArchiver::kModeBest, ""},
        {"stored", text, cArchiver::kModeStored, ""},
        {"any other mode: stored", text, 7, ""},
    };
    for (const Case& c : cases)
    {
        cMemoryStream source = Stream(c.input);
        cMemoryStream archived;
        std::string method = "before";
        EXPECT_TRUE(archiver->Compress(source, archived, c.mode, method)) << c.what;
        EXPECT_EQ(method, c.method) << c.what;
        if (method.empty())
        {
            EXPECT_TRUE(Bytes(archived) == c.input) << c.what;
        }
        cMemoryStream restored;
        // Writing may have left the position at the end, so the data is read back from the start.
        archived.Seek(0, 0);
        EXPECT_TRUE(archiver->Uncompress(archived, restored, method)) << c.what;
        EXPECT_TRUE(Bytes(restored) == c.input) << c.what;
    }

    LogCapture log;
    cMemoryStream source = Stream("x");
    cMemoryStream restored;
    EXPECT_FALSE(archiver->Uncompress(source, restored, "Foo"));
    EXPECT_TRUE(log.Contains("archiver method not found")) << log.text;
}

// Shrinks everything to one byte; fails on demand.
class cTinyMethod : public cArchiverMethod
{
public:
    explicit cTinyMethod(std::string nameValue, bool worksValue)
        : name(std::move(nameValue)), works(worksValue)
    {
    }
    std::string GetName() const override { return name; }
    bool Compress(cStream&, cStream& destination) override
    {
        if (!works)
        {
            return false;
        }
        // One byte beats Zlib on any input, since the Zlib form already needs four bytes for the
        // length.
        destination.Write("t", 1);
        return true;
    }
    bool Uncompress(cStream&, cStream&) override { return false; }

private:
    std::string name;
    bool works;
};

// Runs in a child process: the archiver is process-wide.
bool AddedMethodsWork()
{
    cArchiver* archiver = cArchiver::Instance();
    archiver->AddMethod(SharedPointer<cArchiverMethod>(new cTinyMethod("Broken", false)));
    archiver->AddMethod(SharedPointer<cArchiverMethod>(new cTinyMethod("Tiny", true)));
    // The names come in alphabetical order: Zlib is last although the other two were added after
    // it.
    const std::vector<std::string> expected = {"", "Broken", "Tiny", "Zlib"};
    bool ok = archiver->GetMethodNames() == expected;
    ok = ok && archiver->GetDefaultMethodName() == "Zlib";
    const std::string text(1000, 'q');
    cMemoryStream source(text.data(), 1000);
    cMemoryStream archived;
    std::string method;
    archiver->Compress(source, archived, cArchiver::kModeBest, method);
    // Broken answers false and has to be passed over without spoiling the choice of Tiny.
    ok = ok && method == "Tiny" && archived.GetSize() == 1;
    cMemoryStream defaulted;
    archiver->Compress(source, defaulted, cArchiver::kModeDefault, method);
    return ok && method == "Zlib";
}

TEST(Archiver, AddedMethodsJoinTheTableAndTheBestMode)
{
    // The added methods vanish with the child, so the test that expects just "" and "Zlib" holds
    // in any order.
    EXPECT_EXIT(std::exit(AddedMethodsWork() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST(PackSubStream, ReadsItsWindowOfTheSharedFile)
{
    TempFolder folder;
    const std::string path = folder.Write("window.bin", "0123456789abcdef");
    cFileStream file(path, 3, 2, 2);
    ASSERT_TRUE(file.IsOpen());
    // The arguments are offset and length: this window covers file bytes 4 to 9, "456789", and the
    // next one 10 to 15, "abcdef".
    cPackSubStream first(file, 4, 6);
    cPackSubStream second(file, 10, 6);
    char buffer[16] = {};
    EXPECT_EQ(first.GetSize(), 6u);
    EXPECT_EQ(first.Read(buffer, 3), 3u);
    EXPECT_EQ(std::string(buffer, 3), "456");
    // Reading another window does not disturb this one's position.
    EXPECT_EQ(second.Read(buffer, 16), 6u);
    EXPECT_EQ(std::string(buffer, 6), "abcdef");
    EXPECT_TRUE(second.IsEof());
    EXPECT_EQ(first.Read(buffer, 16), 3u);
    EXPECT_EQ(std::string(buffer, 3), "789");
    EXPECT_TRUE(first.IsEof());
    // The position is 6 after the last read, so two back gives 4; the next seek, to 100, stops at
    // the size of 6.
    EXPECT_EQ(first.Seek(-2, 1), 4u);
    EXPECT_EQ(first.Seek(100, 0), 6u);
    EXPECT_EQ(first.Write("x", 1), 0u);
    EXPECT_FALSE(first.SetSize(2));
    EXPECT_EQ(first.GetSize(), 6u);
    // The window keeps the file open after the pack's own stream closes.
    file.Close();
    first.Seek(0, 0);
    EXPECT_EQ(first.Read(buffer, 2), 2u);
    EXPECT_EQ(std::string(buffer, 2), "45");

    // A window over the window, as each reader of a shared entry makes,
    // reads at its own offsets: the shared window's position stays.
    first.Seek(1, 0);
    // Offsets add up: 2 within a window that starts at 4 is file byte 6, and three bytes from
    // there are "678".
    cSubStream own(first, 2, 3);
    EXPECT_EQ(own.Read(buffer, 16), 3u);
    EXPECT_EQ(std::string(buffer, 3), "678");
    EXPECT_EQ(first.Seek(0, 1), 1u);
    // Offset 4 in the window is file byte 8, with two of the six bytes left. ReadAt does not move
    // the position, which is still 1 afterwards.
    EXPECT_EQ(first.ReadAt(4, buffer, 16), 2u);
    EXPECT_EQ(std::string(buffer, 2), "89");
    EXPECT_EQ(first.ReadAt(6, buffer, 16), 0u);
    EXPECT_EQ(first.Seek(0, 1), 1u);
}

} // namespace
