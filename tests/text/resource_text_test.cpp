/*
 * Checks the binary form of a text table and the resource that carries such a table. The table
 * tests write a nested map of chapters, sections and phrases to bytes and read it back, then feed
 * the reader cut and altered copies of one hand-written vector. The resource test takes a table
 * from XML through packing, loading and repacking, and compares it with the expected table on the
 * way.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/source/resource/resource_manager.h"
#include "engine/source/text/resource_text.h"
#include "engine/source/text/text_manager.h"
#include "engine/sources/win32/streams/stream.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

namespace
{

std::vector<uint8_t> Bytes(const cMemoryStream& stream)
{
    // The accessors are called through a non-const reference; the stream's content is only copied.
    cMemoryStream& readable = const_cast<cMemoryStream&>(stream);
    return std::vector<uint8_t>(readable.GetData(), readable.GetData() + readable.GetSize());
}

std::vector<uint8_t> Written(const TextTable& table)
{
    cMemoryStream stream;
    WriteTextTable(stream, table);
    return Bytes(stream);
}

// One chapter "c", section "s", phrase "p" with the text "hi".
const std::vector<uint8_t> kGolden = {
    1, 0, 0, 0,                  // chapters
    1, 0, 0, 0, 'c', 1, 0, 0, 0, // "c", one section
    1, 0, 0, 0, 's', 1, 0, 0, 0, // "s", one phrase
    1, 0, 0, 0, 'p', 2, 0, 0, 0, 'h', 0, 'i', 0,
};

// Fixed bytes pin the layout in both directions, which a round trip alone would not do. Counts and
// lengths are 32-bit with the low byte first, and a text's length counts UTF-16 units: "hi" has
// length 2 but takes four bytes.
TEST(TextTableBinary, MatchesTheGoldenVector)
{
    TextTable table;
    table["c"]["s"]["p"] = u"hi";
    EXPECT_EQ(Written(table), kGolden);
    TextTable read;
    ASSERT_TRUE(ReadTextTable(kGolden.data(), kGolden.size(), read));
    EXPECT_EQ(read, table);
    EXPECT_EQ(Written(TextTable()), std::vector<uint8_t>({0, 0, 0, 0}));
}

TEST(TextTableBinary, RoundTrips)
{
    TextTable table;
    table["menu"]["main"]["play"] = u"Play\nnow";
    table["menu"]["main"]["quit"] = u"";
    // Includes a surrogate pair, a zero in the middle and 0xFFFF: units must come back as they
    // were, with the length and not a terminator ending the text.
    table["menu"]["options"]["sound"] = std::u16string({char16_t(0x00E9), char16_t(0x20AC), char16_t(0xD83D),
                                                        char16_t(0xDE00), char16_t(0), char16_t(0xFFFF)});
    // Indexing alone creates the entry, so a section without phrases has to survive the trip too.
    table["menu"]["empty_section"];
    table[""][""][""] = u"all empty names";
    table["empty_chapter"];
    table["w\\x"]["y"]["z"] = std::u16string(3000, u'x');
    const std::vector<uint8_t> bytes = Written(table);
    TextTable read;
    // An entry from before the read must be gone afterwards: reading replaces the table and does
    // not merge into it.
    read["stale"]["s"]["p"] = u"replaced";
    ASSERT_TRUE(ReadTextTable(bytes.data(), bytes.size(), read));
    EXPECT_EQ(read, table);

    // Bytes after the table are not part of it.
    std::vector<uint8_t> longer = bytes;
    longer.insert(longer.end(), {1, 2, 3});
    ASSERT_TRUE(ReadTextTable(longer.data(), longer.size(), read));
    EXPECT_EQ(read, table);
}

TEST(TextTableBinary, DamagedFormsAreRefused)
{
    TextTable read;
    // Every cut of the golden vector.
    for (size_t length = 0; length < kGolden.size(); ++length)
    {
        // Filled again for each cut, so that the empty table below proves the failed read cleared
        // it.
        read["left"]["over"]["x"] = u"x";
        EXPECT_FALSE(ReadTextTable(kGolden.data(), length, read)) << "cut at " << length;
        EXPECT_TRUE(read.empty());
    }
    struct Case
    {
        const char* what;
        size_t offset;
        std::vector<uint8_t> value;
    };
    // Each value overwrites a count or length field of the golden vector. A text length of
    // 0x80000000 doubles to zero in 32-bit arithmetic and must still be refused. A section name
    // length of 2 swallows the first byte of the phrase count, so the next count is read as
    // 0x01000000.
    const Case cases[] = {
        {"chapter count", 0, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"chapter count 2", 0, {2, 0, 0, 0}},
        {"chapter name length", 4, {0xFF, 0xFF, 0xFF, 0x7F}},
        {"section count", 9, {0x00, 0x00, 0x00, 0x10}},
        {"section name length", 13, {2, 0, 0, 0}},
        {"phrase count", 18, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"phrase name length", 22, {0x00, 0x01, 0x00, 0x00}},
        {"text length", 27, {0x00, 0x00, 0x00, 0x80}},
        {"text length 3", 27, {3, 0, 0, 0}},
    };
    for (const Case& testCase : cases)
    {
        std::vector<uint8_t> damaged = kGolden;
        std::copy(testCase.value.begin(), testCase.value.end(),
                  damaged.begin() + static_cast<long>(testCase.offset));
        EXPECT_FALSE(ReadTextTable(damaged.data(), damaged.size(), read)) << testCase.what;
        EXPECT_TRUE(read.empty()) << testCase.what;
    }
    // Null with size zero is refused like other input too short for the chapter count.
    EXPECT_FALSE(ReadTextTable(nullptr, 0, read));
}

TEST(ResourceText, DeclaredInlineThenPackedAndLoaded)
{
    cTextManager::Instance();
    const TempFolder temp("resource_text_test");
    ASSERT_FALSE(temp.path.empty());
    const std::filesystem::path folder = temp.path;
    {
        std::ofstream file(folder / "texts.resource", std::ios::binary);
        file << "<resources><resource name=\"Menu_Texts\" type=\"text_resource\">"
                "<chapter name=\"menu\"><section name=\"main\">"
                "<phrase name=\"play\" text=\"Play\\nnow &#xD;\xC3\xA9\"/>"
                "<other name=\"skipped\"/>"
                "<group><phrase name=\"not_recursive\"/></group>"
                "</section></chapter>"
                "<chapter><section><phrase/></section></chapter>"
                "<section name=\"outside\"/>"
                "</resource></resources>";
    }
    cResourceManager::Instance()->AddGroup(folder.string());
    cResource* found = cResourceText::Registry().Find("Menu_Texts");
    ASSERT_NE(found, nullptr);
    cResourceText* declared = static_cast<cResourceText*>(found);
    EXPECT_EQ(declared->GetTypeName(), "text_resource");
    TextTable expected;
    // The backslash and n written in the XML become one line break, and so does the carriage
    // return entity.
    expected["menu"]["main"]["play"] = u"Play\nnow \n\u00E9";
    // A chapter, section and phrase without names fall back to these names, and the phrase's
    // missing text to "def". The other tag, the phrase inside a group and the section outside a
    // chapter leave no entry.
    expected["default"]["default"]["def"] = u"def";
    EXPECT_EQ(declared->GetTable(), expected);

    cMemoryStream* packed = new cMemoryStream;
    declared->WritePacked(*packed);
    cResourceText loaded("Menu_Texts", ResourceSource(packed, ""));
    EXPECT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.GetTable(), expected);
    // Repacking what came from a pack, loaded or not, keeps the phrases.
    cMemoryStream repacked;
    loaded.WritePacked(repacked);
    cMemoryStream* copy = new cMemoryStream(repacked);
    // Load is not called on this one, so its phrases must reach the new pack straight from the
    // source stream.
    cResourceText unloaded("Menu_Texts", ResourceSource(copy, ""));
    cMemoryStream again;
    unloaded.WritePacked(again);
    EXPECT_EQ(Bytes(again), Written(expected));

    cResourceManager::Instance()->RemoveGroup(folder.string());
    EXPECT_EQ(cResourceText::Registry().Find("Menu_Texts"), nullptr);

    // A damaged form loads as an empty table, and the load still succeeds.
    const LogCapture quiet;
    // Announces five chapters but has a single byte left, too little for the first name's length.
    const uint8_t damaged[] = {5, 0, 0, 0, 1};
    cResourceText bad("bad", ResourceSource(new cMemoryStream(damaged, sizeof(damaged)), ""));
    EXPECT_TRUE(bad.Load());
    EXPECT_TRUE(bad.GetTable().empty());
}

} // namespace
