// The fonts the build bakes into the data set, read back through the font
// reader: every font the game configuration names, with its texture.

#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <string>

#include "engine/source/directx/text/resource_font.h"
#include "engine/source/directx/text/text_layout.h"
#include "engine/source/resource/resource_manager.h"

namespace
{

TEST(BakedFonts, EveryFontReadsBackWithItsTexture)
{
    cResourceFont::RegisterType();
    const std::string folder = BAKED_FONT_FOLDER;
    cResourceManager* manager = cResourceManager::Instance();
    manager->AddGroup(folder);
    for (const char* name : {"font_small", "font_big", "font_hover", "font_red", "font_green"})
    {
        SCOPED_TRACE(name);
        cResourceFont* font = static_cast<cResourceFont*>(cResourceFont::Registry().Find(name));
        ASSERT_NE(font, nullptr);
        const FontRecord& record = font->GetRecord();
        int width = 0;
        int height = 0;
        int channels = 0;
        const std::string texturePath = folder + "/" + record.textureName + ".png";
        ASSERT_EQ(stbi_info(texturePath.c_str(), &width, &height, &channels), 1) << texturePath;
        EXPECT_EQ(channels, 4);
        EXPECT_GT(record.lineHeight, 10);
        EXPECT_GT(record.spaceWidth, 0);
        EXPECT_FLOAT_EQ(record.scale, 1.0f);
        ASSERT_EQ(record.glyphs.size(), 384u);
        for (char16_t code = u'!'; code <= u'~'; ++code)
        {
            const FontGlyph& glyph = record.glyphs[code];
            EXPECT_GT(glyph.x2, glyph.x1) << int(code);
            // Every rectangle is one line high, with a free row below it.
            EXPECT_EQ(glyph.y2 - glyph.y1, record.lineHeight) << int(code);
            EXPECT_GE(glyph.x1, 0);
            EXPECT_LE(glyph.x2, width);
            EXPECT_LT(glyph.y2, height);
        }
        // The space has a rectangle of its own.
        EXPECT_GT(record.glyphs[u' '].x2, record.glyphs[u' '].x1);
        EXPECT_GT(record.glyphs[0x00E9].x2, record.glyphs[0x00E9].x1);

        // Through the binary form unchanged.
        cMemoryStream packed;
        font->WritePacked(packed);
        FontRecord read;
        ASSERT_TRUE(ReadFontRecord(packed.GetData(), packed.GetSize(), read));
        EXPECT_EQ(read, record);

        // Its advances add up: "HH" is twice as wide as "H".
        TextLayout one;
        std::vector<float> storage;
        PrepareTextLayout(one, storage, 2);
        LayoutTextWithFont(*font, 1000, false, one, u"H", kTextUnwrapped);
        TextLayout two;
        std::vector<float> storageTwo;
        PrepareTextLayout(two, storageTwo, 2);
        LayoutTextWithFont(*font, 1000, false, two, u"HH", kTextUnwrapped);
        EXPECT_GT(one.bounds.max.x, 4.0f);
        EXPECT_FLOAT_EQ(two.bounds.max.x, 2.0f * one.bounds.max.x);
    }
    manager->RemoveGroup(folder);
}

} // namespace
