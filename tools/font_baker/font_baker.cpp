// Bakes the game's bitmap fonts from a TrueType font: one texture atlas
// (PNG, white or tinted glyphs in the alpha channel) per font and one
// description file declaring every font as a "font" resource.
//
//   font_baker <font file> <output folder>
//
// Each glyph's rectangle spans a whole line (ascender to descender), since
// the layout draws every quad one line high; a free texel row below each
// line keeps the wrapping layout's extra row clean, and a free column on
// each side keeps filtering inside the glyph.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace
{

struct BakedFont
{
    const char* name;
    const char* texture;
    int pixelSize;
    // The glyph colour; the draw tints it further.
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

// The game configuration binds: 0, 2 and 29 font_small; 1 font_big; 3
// font_hover; 31 and 40 font_red; 39 font_green.
const BakedFont kFonts[] = {
    {"font_small", "tex_font_small", 16, 255, 255, 255}, {"font_big", "tex_font_big", 28, 255, 255, 255},
    {"font_hover", "tex_font_hover", 16, 255, 214, 80},  {"font_red", "tex_font_red", 16, 255, 160, 150},
    {"font_green", "tex_font_green", 16, 84, 214, 84},
};

// Printable ASCII, Latin-1 and Latin Extended-A.
std::vector<uint32_t> CodeUnits()
{
    std::vector<uint32_t> codes;
    for (uint32_t code = 32; code <= 126; ++code)
    {
        codes.push_back(code);
    }
    for (uint32_t code = 160; code <= 383; ++code)
    {
        codes.push_back(code);
    }
    return codes;
}

struct BakedGlyph
{
    uint32_t code = 0;
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    int left = 0;
    int right = 0;
};

struct RenderedGlyph
{
    uint32_t code = 0;
    int width = 0;
    int rows = 0;
    int bitmapLeft = 0;
    int bitmapTop = 0;
    int advance = 0;
    std::vector<uint8_t> coverage;
};

int NextPowerOfTwo(int value)
{
    int power = 1;
    while (power < value)
    {
        power *= 2;
    }
    return power;
}

bool Bake(FT_Library library, const char* fontPath, const BakedFont& font, const std::string& outputFolder,
          std::string& description)
{
    FT_Face face = nullptr;
    if (FT_New_Face(library, fontPath, 0, &face) != 0)
    {
        std::fprintf(stderr, "font_baker: cannot open %s\n", fontPath);
        return false;
    }
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(font.pixelSize));
    const int ascender = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    const int descender = static_cast<int>(face->size->metrics.descender >> 6);
    const int lineHeight = ascender - descender;

    std::vector<RenderedGlyph> rendered;
    int spaceAdvance = 0;
    for (uint32_t code : CodeUnits())
    {
        if (FT_Get_Char_Index(face, code) == 0 || FT_Load_Char(face, code, FT_LOAD_RENDER) != 0)
        {
            continue;
        }
        const FT_GlyphSlot slot = face->glyph;
        RenderedGlyph glyph;
        glyph.code = code;
        glyph.width = static_cast<int>(slot->bitmap.width);
        glyph.rows = static_cast<int>(slot->bitmap.rows);
        glyph.bitmapLeft = slot->bitmap_left;
        glyph.bitmapTop = slot->bitmap_top;
        glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        glyph.coverage.resize(static_cast<size_t>(glyph.width) * static_cast<size_t>(glyph.rows));
        for (int row = 0; row < glyph.rows; ++row)
        {
            const uint8_t* source = slot->bitmap.buffer + static_cast<ptrdiff_t>(row) * slot->bitmap.pitch;
            std::copy(source, source + glyph.width,
                      glyph.coverage.begin() + static_cast<ptrdiff_t>(row) * glyph.width);
        }
        if (code == ' ')
        {
            spaceAdvance = glyph.advance;
            // The space keeps a rectangle of its own (an empty one, its
            // advance wide), so that it counts as a glyph of the font.
            glyph.width = glyph.advance;
            glyph.rows = 0;
            glyph.bitmapLeft = 0;
            glyph.coverage.assign(static_cast<size_t>(glyph.width), 0);
        }
        rendered.push_back(std::move(glyph));
    }
    FT_Done_Face(face);

    // Shelf packing: one line of cells per row, a free texel row under it;
    // the power-of-two atlas of the smallest area, the squarest of equals.
    const int rowPitch = lineHeight + 2;
    std::vector<BakedGlyph> baked;
    int atlasWidth = 0;
    int atlasHeight = 0;
    for (int candidateWidth : {128, 256, 512, 1024})
    {
        std::vector<BakedGlyph> cells;
        int x = 0;
        int y = 0;
        bool fits = true;
        for (const RenderedGlyph& glyph : rendered)
        {
            const int cellWidth = glyph.width + 2;
            fits = fits && cellWidth <= candidateWidth;
            if (x + cellWidth > candidateWidth)
            {
                x = 0;
                y += rowPitch;
            }
            BakedGlyph cell;
            cell.code = glyph.code;
            cell.x1 = x;
            cell.y1 = y;
            cell.x2 = x + cellWidth;
            cell.y2 = y + lineHeight;
            cell.left = glyph.bitmapLeft - 1;
            cell.right = glyph.advance - (glyph.bitmapLeft - 1 + cellWidth);
            cells.push_back(cell);
            x += cellWidth;
        }
        const int candidateHeight = NextPowerOfTwo(y + rowPitch);
        const int area = candidateWidth * candidateHeight;
        const int bestArea = atlasWidth * atlasHeight;
        const bool squarer = std::max(candidateWidth, candidateHeight) < std::max(atlasWidth, atlasHeight);
        if (fits && (atlasWidth == 0 || area < bestArea || (area == bestArea && squarer)))
        {
            atlasWidth = candidateWidth;
            atlasHeight = candidateHeight;
            baked = std::move(cells);
        }
    }

    // Straight alpha; the colour is the tint everywhere so that filtering
    // never darkens the edges.
    std::vector<uint8_t> pixels(static_cast<size_t>(atlasWidth) * static_cast<size_t>(atlasHeight) * 4);
    for (size_t pixel = 0; pixel < pixels.size() / 4; ++pixel)
    {
        pixels[pixel * 4] = font.red;
        pixels[pixel * 4 + 1] = font.green;
        pixels[pixel * 4 + 2] = font.blue;
        pixels[pixel * 4 + 3] = 0;
    }
    for (size_t index = 0; index < rendered.size(); ++index)
    {
        const RenderedGlyph& glyph = rendered[index];
        const BakedGlyph& cell = baked[index];
        const int top = cell.y1 + ascender - glyph.bitmapTop;
        for (int row = 0; row < glyph.rows; ++row)
        {
            const int atlasY = top + row;
            // Clipped to the glyph's own line.
            if (atlasY < cell.y1 || atlasY >= cell.y2)
            {
                continue;
            }
            for (int column = 0; column < glyph.width; ++column)
            {
                const int atlasX = cell.x1 + 1 + column;
                const size_t at = (static_cast<size_t>(atlasY) * static_cast<size_t>(atlasWidth) +
                                   static_cast<size_t>(atlasX)) *
                                  4;
                pixels[at + 3] = glyph.coverage[static_cast<size_t>(row) * static_cast<size_t>(glyph.width) +
                                                static_cast<size_t>(column)];
            }
        }
    }
    const std::string texturePath = outputFolder + "/" + font.texture + ".png";
    if (stbi_write_png(texturePath.c_str(), atlasWidth, atlasHeight, 4, pixels.data(), atlasWidth * 4) == 0)
    {
        std::fprintf(stderr, "font_baker: cannot write %s\n", texturePath.c_str());
        return false;
    }

    // One element per line, attributes separated by single spaces.
    description += "<resource name=\"" + std::string(font.name) + "\" type=\"font\" space=\"" +
                   std::to_string(spaceAdvance) + "\" scale=\"1\" upper=\"0\">\n";
    description += "<texture name=\"" + std::string(font.texture) + "\"/>\n";
    for (const BakedGlyph& cell : baked)
    {
        description += "<symbol char=\"" + std::to_string(cell.code) + "\" rect=\"" +
                       std::to_string(cell.x1) + " " + std::to_string(cell.y1) + " " +
                       std::to_string(cell.x2) + " " + std::to_string(cell.y2) + "\" left=\"" +
                       std::to_string(cell.left) + "\" right=\"" + std::to_string(cell.right) + "\"/>\n";
    }
    description += "</resource>\n";
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: font_baker <font file> <output folder>\n");
        return 2;
    }
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
    {
        std::fprintf(stderr, "font_baker: FreeType did not start\n");
        return 1;
    }
    const std::string outputFolder = argv[2];
    std::string description = "<fonts>\n";
    bool ok = true;
    for (const BakedFont& font : kFonts)
    {
        ok = Bake(library, argv[1], font, outputFolder, description) && ok;
    }
    FT_Done_FreeType(library);
    description += "</fonts>\n";
    if (!ok)
    {
        return 1;
    }
    const std::string descriptionPath = outputFolder + "/fonts.resource";
    std::ofstream out(descriptionPath, std::ios::binary | std::ios::trunc);
    out << description;
    out.close();
    if (!out)
    {
        std::fprintf(stderr, "font_baker: cannot write %s\n", descriptionPath.c_str());
        return 1;
    }
    return 0;
}
