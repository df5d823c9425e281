/*
 * Feeds hand-built byte buffers to cBinaryReader and checks the values, the positions and the
 * failure state that come back. The Put helpers append fields in the layout the reader expects, so
 * a buffer is built in the order in which it is read. The first failure sticks: later reads answer
 * zero or empty, and the recorded text and offset stay as they were.
 */
#include "engine/source/core/binary_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{

// Shifting puts the low byte first on any host: 0x40000000 goes out as 00 00 00 40.
void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
    {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

void PutF32(std::vector<uint8_t>& out, float value)
{
    uint32_t bits = 0;
    // Copies the bit pattern; assigning the float to the integer would convert its value instead.
    std::memcpy(&bits, &value, 4);
    Put32(out, bits);
}

void PutString(std::vector<uint8_t>& out, const std::string& text)
{
    // The length counts bytes, and no terminator follows the text.
    Put32(out, static_cast<uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

TEST(BinaryReader, ReadsEveryKindOfFieldLittleEndian)
{
    // One byte for the u8, one for the bool, then 34 12 for the 16-bit value 0x1234.
    std::vector<uint8_t> bytes = {0x7F, 0x02, 0x34, 0x12};
    Put32(bytes, 0xFFFFFFFEu);
    PutF32(bytes, -2.5f);
    // The first three are the vector; the other four are the quaternion, with x first and w last.
    for (float f : {1.0f, 2.0f, 3.0f, 0.1f, 0.2f, 0.3f, 0.4f})
    {
        PutF32(bytes, f);
    }
    // Four rows of three: element (0, 2) is the third float and (3, 2) the twelfth. The fourth
    // column is not in the data.
    for (int i = 1; i <= 12; ++i)
    {
        PutF32(bytes, static_cast<float>(i));
    }
    PutString(bytes, "abc");
    // The count is in UTF-16 code units, so 2 stands before four bytes.
    Put32(bytes, 2);
    bytes.insert(bytes.end(), {0x41, 0x00, 0xAC, 0x20}); // "A€"
    Put32(bytes, 2);
    PutString(bytes, "a");
    PutString(bytes, "bc");
    bytes.push_back(0x55);

    cBinaryReader reader(bytes.data(), bytes.size());
    EXPECT_EQ(reader.ReadU8("u8"), 0x7F);
    EXPECT_TRUE(reader.ReadBool("any non-zero byte is true"));
    EXPECT_EQ(reader.ReadU16("u16"), 0x1234);
    EXPECT_EQ(reader.ReadI32("i32"), -2);
    EXPECT_EQ(reader.ReadF32("f32"), -2.5f);
    EXPECT_EQ(reader.ReadVector3("vector"), Vector3(1, 2, 3));
    const Quaternion q = reader.ReadQuaternion("quaternion");
    EXPECT_EQ(q.x, 0.1f);
    EXPECT_EQ(q.w, 0.4f);
    const Matrix4 m = reader.ReadMatrix43("matrix");
    EXPECT_EQ(m(0, 0), 1.0f);
    EXPECT_EQ(m(0, 2), 3.0f);
    EXPECT_EQ(m(3, 2), 12.0f);
    EXPECT_EQ(m(0, 3), 0.0f);
    EXPECT_EQ(m(3, 3), 1.0f) << "the fourth column is completed";
    EXPECT_EQ(reader.ReadString("string"), "abc");
    EXPECT_EQ(reader.ReadWideString("wide"), u"A\u20AC");
    EXPECT_EQ(reader.ReadStringTable("table"), (std::vector<std::string>{"a", "bc"}));
    EXPECT_EQ(reader.GetRemaining(), 1u);
    EXPECT_TRUE(reader.Skip(1, "last byte"));
    EXPECT_FALSE(reader.Failed());
    EXPECT_STREQ(reader.GetFailure(), "");
    EXPECT_EQ(reader.GetPosition(), bytes.size());
    EXPECT_EQ(reader.GetRemaining(), 0u);
}

TEST(BinaryReader, TheFirstReadThatDoesNotFitFailsAndEverythingAfterItReadsNothing)
{
    std::vector<uint8_t> longString;
    PutString(longString, "abcdef");
    // The length field still says six, but five bytes of text remain.
    longString.resize(longString.size() - 1);
    std::vector<uint8_t> hugeCount = {0xAA};
    Put32(hugeCount, 0x40000000);
    std::vector<uint8_t> cutWide;
    Put32(cutWide, 2);
    cutWide.insert(cutWide.end(), {0x41, 0x00, 0x42});
    struct Case
    {
        // Each read passes this same text to the reader, so the recorded failure can be compared
        // with it.
        const char* what;
        std::vector<uint8_t> bytes;
        std::function<bool(cBinaryReader&)> read; // true when the read answered nothing
        // A read that fails halfway reports where its field began: a string whose length was read
        // but whose text is cut gives 0, not 4.
        size_t failureOffset;
    };
    const Case cases[] = {
        {"cut u32", {1, 2, 3}, [](cBinaryReader& r) { return r.ReadU32("cut u32") == 0; }, 0},
        {"string longer than the data", longString,
         [](cBinaryReader& r) { return r.ReadString("string longer than the data").empty(); }, 0},
        // The offset is that of the count, after the byte read before it.
        {"count beyond the data", hugeCount,
         [](cBinaryReader& r)
         { return r.ReadU8("first") == 0xAA && r.ReadCount(1, "count beyond the data") == 0; },
         1},
        {"wide text cut in a code unit", cutWide,
         [](cBinaryReader& r) { return r.ReadWideString("wide text cut in a code unit").empty(); }, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        cBinaryReader reader(c.bytes.data(), c.bytes.size());
        EXPECT_TRUE(c.read(reader));
        EXPECT_TRUE(reader.Failed());
        EXPECT_STREQ(reader.GetFailure(), c.what);
        EXPECT_EQ(reader.GetFailureOffset(), c.failureOffset);
        // Later reads answer zeros and keep the first failure.
        EXPECT_EQ(reader.ReadU8("later"), 0u);
        EXPECT_EQ(reader.ReadString("later"), "");
        EXPECT_TRUE(reader.ReadStringTable("later").empty());
        EXPECT_STREQ(reader.GetFailure(), c.what);
    }
}

TEST(BinaryReader, CountsAreCheckedAgainstTheSmallestItemSize)
{
    std::vector<uint8_t> bytes;
    Put32(bytes, 3);
    // The count of 3 is followed by 24 bytes: items of 8 need exactly 24, items of 9 would need
    // 27.
    bytes.resize(bytes.size() + 24);
    {
        cBinaryReader reader(bytes.data(), bytes.size());
        EXPECT_EQ(reader.ReadCount(8, "three items of 8 bytes fit in 24"), 3u);
        EXPECT_FALSE(reader.Failed());
    }
    {
        cBinaryReader reader(bytes.data(), bytes.size());
        EXPECT_EQ(reader.ReadCount(9, "three items of 9 bytes do not"), 0u);
        EXPECT_TRUE(reader.Failed());
    }
    {
        cBinaryReader reader(bytes.data(), bytes.size());
        EXPECT_EQ(reader.ReadCount(0, "size 0 counts as 1"), 3u);
    }
}

TEST(BinaryReader, ACallerRefusesAValueAndNullOrEmptyDataReadsNothing)
{
    std::vector<uint8_t> bytes;
    Put32(bytes, 70000);
    // Leaves a readable value behind the first, so the zero at the end comes from the failure and
    // not from missing data.
    Put32(bytes, 1);
    cBinaryReader reader(bytes.data(), bytes.size());
    if (reader.ReadU32("glyph count") > 65536)
    {
        reader.Fail("glyph count too large");
    }
    reader.Fail("a second failure");
    EXPECT_STREQ(reader.GetFailure(), "glyph count too large");
    // Fail records the current position, here just past the four-byte count, whereas a failed read
    // records the start of its field.
    EXPECT_EQ(reader.GetFailureOffset(), 4u);
    EXPECT_EQ(reader.ReadU32("after the failure"), 0u);

    // A null pointer makes the reader empty, whatever size is given with it.
    cBinaryReader none(nullptr, 100);
    EXPECT_EQ(none.GetRemaining(), 0u);
    uint8_t out = 9;
    EXPECT_FALSE(none.ReadBytes(&out, 1, "byte"));
    EXPECT_EQ(out, 9) << "a failed copy leaves the target alone";
    EXPECT_TRUE(none.Failed());

    cBinaryReader empty(bytes.data(), 0);
    // Zero bytes always fit, so neither the null target nor the empty data counts as a failure.
    EXPECT_TRUE(empty.ReadBytes(nullptr, 0, "nothing"));
    EXPECT_FALSE(empty.Failed());
}

} // namespace
