// Fonts in their XML and binary forms, declared in a description file,
// packed and loaded back.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/source/directx/text/resource_font.h"
#include "engine/source/resource/resource_manager.h"
#include "tests/directx/text/text_test_font.h"
#include "tests/support/temp_folder.h"

namespace
{

// Takes font records through XML, bytes and a loaded resource, and compares what comes out with
// what went in. Written supplies the byte form, which the XML test measures and reads back and the
// damage test cuts short or patches. The resource test follows one font from a description file
// through a handle into packed bytes, then builds further fonts from bytes alone. It needs the
// fake textures and the font type in place before the group is added.
std::vector<uint8_t> Written(const FontRecord& record)
{
    cMemoryStream stream;
    WriteFontRecord(stream, record);
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetSize());
}

// Reads four bytes, lowest first, so 2D 01 00 00 gives 301. Each byte is widened before its shift,
// because a byte of 0x80 or more shifted by 24 would not fit a signed int. The caller must keep
// offset + 3 inside the vector.
uint32_t U32At(const std::vector<uint8_t>& bytes, size_t offset)
{
    return static_cast<uint32_t>(bytes[offset]) | static_cast<uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<uint32_t>(bytes[offset + 2]) << 16 | static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

TEST(FontXml, FormsAndTheirBinaryRoundTrip)
{
    struct Case
    {
        const char* what;
        // The lambdas in the table capture nothing, which is what lets them convert to this plain
        // function pointer.
        void (*declare)(cXmlNode&);
        size_t glyphs;
        int lineHeight;
        int space;
        float scale;
        bool upper;
    };
    const Case cases[] = {
        {"no symbols", [](cXmlNode&) {}, 256, 0, 3, 1.0f, false},
        {"char 300",
         [](cXmlNode& element)
         {
             element.AddAttribute("space")->value = "7";
             element.AddAttribute("scale")->value = "0.5";
             text_test::AddSymbol(element, 65, "1 2 11 22", "-1.5", "2");
             // Code 300 makes the table 301 entries long, the highest code plus one. The line
             // height is the tallest rectangle, 40 - 6 = 34, not the 20 of code 65.
             text_test::AddSymbol(element, 300, "5 6 9 40");
         },
         301, 34, 7, 0.5f, false},
        {"upper and a repeated char",
         [](cXmlNode& element)
         {
             element.AddAttribute("upper")->value = "true";
             text_test::AddSymbol(element, 66, "0 0 10 30");
             // This symbol replaces the glyph, but the line height stays at the 30 of the one it
             // replaces.
             text_test::AddSymbol(element, 66, "0 0 4 12");
         },
         256, 30, 3, 1.0f, true},
        {"skipped symbols",
         [](cXmlNode& element)
         {
             // The capital T matters: this spelling reads as false, while "true" in the case
             // before reads as true.
             element.AddAttribute("upper")->value = "True";
             text_test::AddSymbol(element, -1, "0 0 10 99");
             text_test::AddSymbol(element, 70000, "0 0 10 99");
             // The largest int, where a table size computed as code + 1 in int would overflow.
             // None of the skipped symbols may leave its height of 99 in the line height.
             text_test::AddSymbol(element, 2147483647, "0 0 10 99");
             cXmlNode* noRect = new cXmlNode("symbol");
             noRect->AddAttribute("char")->value = "67";
             element.AddChild(noRect);
         },
         256, 0, 3, 1.0f, false},
    };
    for (const Case& testCase : cases)
    {
        cXmlNode element("resource");
        cXmlNode* texture = new cXmlNode("texture");
        texture->AddAttribute("name")->value = "tex_font";
        element.AddChild(texture);
        // A child that is neither a texture nor a symbol must not disturb the reading.
        element.AddChild(new cXmlNode("other"));
        testCase.declare(element);
        FontRecord record;
        // A table left from before is cut back to 256.
        record.glyphs.resize(400, FontGlyph{1, 1, 1, 1, 1, 1});
        record.glyphs.resize(0);
        ReadFontXml(element, record);
        EXPECT_EQ(record.textureName, "tex_font") << testCase.what;
        EXPECT_EQ(record.glyphs.size(), testCase.glyphs) << testCase.what;
        EXPECT_EQ(record.lineHeight, testCase.lineHeight) << testCase.what;
        EXPECT_EQ(record.spaceWidth, testCase.space) << testCase.what;
        EXPECT_FLOAT_EQ(record.scale, testCase.scale) << testCase.what;
        EXPECT_EQ(record.upper, testCase.upper) << testCase.what;

        const std::vector<uint8_t> bytes = Written(record);
        // Name, line height, G, the glyphs, space, scale, upper.
        ASSERT_EQ(bytes.size(), 4 + 8 + 4 + 4 + 24 * testCase.glyphs + 4 + 4 + 1) << testCase.what;
        // The name length takes bytes 0 to 3 and "tex_font" 4 to 11, then the line height 12 to
        // 15, so the count starts at 16. With 256 glyphs the whole record is 6173 bytes.
        EXPECT_EQ(U32At(bytes, 16), testCase.glyphs) << testCase.what;
        EXPECT_EQ(bytes.back(), testCase.upper ? 1 : 0) << testCase.what;
        FontRecord read;
        ASSERT_TRUE(ReadFontRecord(bytes.data(), bytes.size(), read)) << testCase.what;
        EXPECT_EQ(read, record) << testCase.what;
    }

    // The glyph fields themselves, and the later of two symbols.
    cXmlNode element("resource");
    text_test::AddSymbol(element, 65, "1 2 11 22", "-1.5", "2");
    text_test::AddSymbol(element, 66, "0 0 10 30");
    // No left or right is given here, so both read as 0 in the glyph that replaces the first 66.
    text_test::AddSymbol(element, 66, "3 4 5 6");
    FontRecord record;
    ReadFontXml(element, record);
    EXPECT_EQ(record.glyphs[65], (FontGlyph{1, 2, 11, 22, -1.5f, 2.0f}));
    EXPECT_EQ(record.glyphs[66], (FontGlyph{3, 4, 5, 6, 0.0f, 0.0f}));
    EXPECT_EQ(record.glyphs[67], FontGlyph());
}

TEST(FontBinary, DamagedFormsAreRefused)
{
    FontRecord record;
    record.textureName = "t";
    record.lineHeight = 20;
    // With a one-letter name the count sits at offset 9 and the glyphs start at 13. Two glyphs of
    // 24 bytes and 9 closing bytes make 70 in all.
    record.glyphs.resize(2, FontGlyph{1, 2, 3, 4, 0.5f, 0.25f});
    const std::vector<uint8_t> bytes = Written(record);
    FontRecord read;
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        // Stale glyphs are put in before each attempt, so that a failed read has to clear the
        // record rather than leave it untouched.
        read.glyphs.resize(3);
        EXPECT_FALSE(ReadFontRecord(bytes.data(), length, read)) << "cut at " << length;
        EXPECT_EQ(read, FontRecord()) << "cut at " << length;
    }
    struct Case
    {
        const char* what;
        size_t offset;
        uint32_t value;
    };
    // A name length of 0xFFFFFFFF plus its own 4 bytes wraps to 3 in 32 bits, so a careless bounds
    // check would accept it. A count of 3 needs 72 bytes of glyphs where only 57 bytes follow the
    // count. 0x10001 is one more than the 65536 values a char16_t can hold.
    const Case cases[] = {
        {"name length", 0, 0xFFFFFFFF},
        {"name length 2", 0, 2},
        {"glyph count", 9, 0xFFFFFFFF},
        {"glyph count 3", 9, 3},
        {"glyph count beyond the code units", 9, 0x10001},
    };
    for (const Case& testCase : cases)
    {
        std::vector<uint8_t> damaged = bytes;
        for (int index = 0; index < 4; ++index)
        {
            // Stores the value lowest byte first, the order U32At reads.
            damaged[testCase.offset + static_cast<size_t>(index)] =
                static_cast<uint8_t>(testCase.value >> (8 * index));
        }
        EXPECT_FALSE(ReadFontRecord(damaged.data(), damaged.size(), read)) << testCase.what;
        EXPECT_TRUE(read.glyphs.empty()) << testCase.what;
    }
    // Any non-zero byte is true; bytes after the record are ignored.
    std::vector<uint8_t> longer = bytes;
    // The upper flag is the last byte of the record, so this changes nothing else.
    longer.back() = 7;
    longer.push_back(9);
    ASSERT_TRUE(ReadFontRecord(longer.data(), longer.size(), read));
    EXPECT_TRUE(read.upper);
    EXPECT_FALSE(ReadFontRecord(nullptr, 0, read));
}

TEST(ResourceFont, DeclaredPackedAndLoadedBack)
{
    text_test::InstallFakeTextures();
    cResourceFont::RegisterType();
    TempFolder folder;
    ASSERT_FALSE(folder.path.empty());
    {
        // The stream lives in this inner block so that it is closed, and its text written out,
        // before AddGroup reads the folder.
        std::ofstream description(folder.path + "/fonts.resource");
        description << "<fonts>\n"
                       "<resource name=\"font_decl\" type=\"font\" space=\"4\" upper=\"1\">\n"
                       "<texture name=\"tex\"/>\n"
                       "<symbol char=\"65\" rect=\"0 0 10 20\" left=\"1\" right=\"2\"/>\n"
                       "<symbol char=\"300\" rect=\"10 0 30 24\"/>\n"
                       "</resource>\n"
                       "</fonts>\n";
    }
    cResourceManager* manager = cResourceManager::Instance();
    manager->AddGroup(folder.path);
    cResourceFont* declared = static_cast<cResourceFont*>(cResourceFont::Registry().Find("font_decl"));
    ASSERT_NE(declared, nullptr);
    EXPECT_EQ(declared->GetTypeName(), "font");
    EXPECT_EQ(declared->GetGlyphs().size(), 301u);
    EXPECT_EQ(declared->GetLineHeight(), 24);
    EXPECT_EQ(declared->GetSpaceWidth(), 4);
    // The value "1" counts as true as well as the word.
    EXPECT_TRUE(declared->IsUpper());

    // A handle loads it, which takes a reference on its texture.
    cResource* texture = text_test::FakeTextures().Find("tex");
    ASSERT_NE(texture, nullptr);
    // The fake texture is static and outlives this test, so the counts are compared with this
    // starting value and not with fixed numbers.
    const int32_t textureReferences = texture->GetReferenceCount();
    {
        FontResourceHandle handle;
        handle.Assign("font_decl");
        ASSERT_EQ(handle.Get(), declared);
        EXPECT_EQ(declared->GetTexture(), texture);
        EXPECT_EQ(texture->GetReferenceCount(), textureReferences + 1);
        int width = 0;
        int height = 0;
        EXPECT_TRUE(declared->GetTextureSize(width, height));
        EXPECT_EQ(width, 256);
    }
    // The handle has gone out of scope, and with it the font's last reference: the font unloads
    // and gives its texture back.
    EXPECT_EQ(declared->GetTexture(), nullptr);
    EXPECT_EQ(texture->GetReferenceCount(), textureReferences);
    // The declared form stays after the unload.
    EXPECT_EQ(declared->GetGlyphs().size(), 301u);

    cMemoryStream packed;
    declared->WritePacked(packed);
    // A copy, because the declared font is not to be touched once its group is removed.
    const FontRecord declaredRecord = declared->GetRecord();
    manager->RemoveGroup(folder.path);

    // A font from a pack: its bytes are the source.
    cResourceFont fromPack("font_pack",
                           ResourceSource(new cMemoryStream(packed.GetData(), packed.GetSize()), ""));
    EXPECT_TRUE(fromPack.GetGlyphs().empty());
    // Repacking before any load writes the same bytes.
    cMemoryStream repacked;
    fromPack.WritePacked(repacked);
    EXPECT_EQ(std::vector<uint8_t>(repacked.GetData(), repacked.GetData() + repacked.GetSize()),
              std::vector<uint8_t>(packed.GetData(), packed.GetData() + packed.GetSize()));
    // The first reference triggers the load, which parses the bytes and finds the texture by the
    // name stored in them.
    AddRefResource(&fromPack);
    EXPECT_EQ(fromPack.GetRecord(), declaredRecord);
    EXPECT_EQ(fromPack.GetTexture(), texture);
    fromPack.Release();

    // A damaged pack entry loads as a font without glyphs.
    const uint8_t damaged[] = {0xFF, 0xFF, 0xFF, 0xFF};
    // The four bytes read as a name length of 4294967295 with nothing behind it, so the record is
    // refused and no texture name is known.
    cResourceFont broken("font_broken", ResourceSource(new cMemoryStream(damaged, sizeof(damaged)), ""));
    AddRefResource(&broken);
    EXPECT_TRUE(broken.GetGlyphs().empty());
    EXPECT_EQ(broken.GetTexture(), nullptr);
    broken.Release();
}

} // namespace
