// Bakes the game's icons from a colour emoji font: each line of the list
// (icons.txt) names one glyph, drawn by FreeType from the font's colour
// strike and scaled down to a square RGBA PNG:
//   icon_baker <list> <font file> <folder>
// The strike is much larger than any icon, so the scaling is an area
// average, done in premultiplied alpha so that the transparent ground does
// not darken the glyph's rim; the PNG stores plain alpha as the other
// textures do.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/asset_list/asset_list.h"

namespace
{

// Premultiplied RGBA in 0..1.
struct Texel
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

struct Canvas
{
    int side = 0;
    std::vector<Texel> texels;
};

// "U+1F4B0" (or a bare hexadecimal number) as a code point.
bool ParseCodePoint(const std::string& text, uint32_t& code)
{
    std::string digits = text;
    if (digits.size() > 2 && (digits[0] == 'U' || digits[0] == 'u') && digits[1] == '+')
    {
        digits = digits.substr(2);
    }
    if (digits.empty() || digits.size() > 6 ||
        digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    {
        return false;
    }
    code = static_cast<uint32_t>(std::stoul(digits, nullptr, 16));
    return code > 0 && code <= 0x10FFFF;
}

// The glyph of the colour strike, centred on a square canvas as wide as its
// larger side. FreeType hands colour bitmaps over as premultiplied BGRA.
bool RenderGlyph(FT_Face face, uint32_t code, Canvas& canvas, std::string& problem)
{
    const FT_UInt index = FT_Get_Char_Index(face, code);
    if (index == 0)
    {
        problem = "the font has no glyph for this code point";
        return false;
    }
    if (FT_Load_Glyph(face, index, FT_LOAD_COLOR) != 0 ||
        (face->glyph->format != FT_GLYPH_FORMAT_BITMAP &&
         FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0))
    {
        problem = "FreeType cannot draw the glyph";
        return false;
    }
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_BGRA || bitmap.width == 0 || bitmap.rows == 0)
    {
        problem = "the glyph has no colour bitmap";
        return false;
    }
    const int width = static_cast<int>(bitmap.width);
    const int rows = static_cast<int>(bitmap.rows);
    canvas.side = std::max(width, rows);
    canvas.texels.assign(static_cast<size_t>(canvas.side) * static_cast<size_t>(canvas.side), Texel{});
    const int left = (canvas.side - width) / 2;
    const int top = (canvas.side - rows) / 2;
    for (int y = 0; y < rows; ++y)
    {
        const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
        for (int x = 0; x < width; ++x)
        {
            const unsigned char* bgra = row + x * 4;
            Texel& texel = canvas.texels[static_cast<size_t>(top + y) * static_cast<size_t>(canvas.side) +
                                         static_cast<size_t>(left + x)];
            texel = {bgra[2] / 255.0f, bgra[1] / 255.0f, bgra[0] / 255.0f, bgra[3] / 255.0f};
        }
    }
    return true;
}

// The area average of the canvas over `size` x `size` texels, the glyph
// taking the middle `fill` of the side; plain (not premultiplied) RGBA bytes.
std::vector<uint8_t> Scale(const Canvas& canvas, int size, float fill, bool grey, bool flip)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 0);
    // Canvas texels per output texel, and where the canvas starts.
    const float inner = static_cast<float>(size) * fill;
    const float step = static_cast<float>(canvas.side) / inner;
    const float origin = (static_cast<float>(size) - inner) * 0.5f;
    for (int oy = 0; oy < size; ++oy)
    {
        for (int ox = 0; ox < size; ++ox)
        {
            const float x0 = (static_cast<float>(ox) - origin) * step;
            const float y0 = (static_cast<float>(oy) - origin) * step;
            const float x1 = x0 + step;
            const float y1 = y0 + step;
            Texel sum;
            for (int sy = std::max(0, static_cast<int>(std::floor(y0)));
                 sy < std::min(canvas.side, static_cast<int>(std::ceil(y1))); ++sy)
            {
                const float cy =
                    std::min(y1, static_cast<float>(sy + 1)) - std::max(y0, static_cast<float>(sy));
                for (int sx = std::max(0, static_cast<int>(std::floor(x0)));
                     sx < std::min(canvas.side, static_cast<int>(std::ceil(x1))); ++sx)
                {
                    const float cx =
                        std::min(x1, static_cast<float>(sx + 1)) - std::max(x0, static_cast<float>(sx));
                    const Texel& t =
                        canvas.texels[static_cast<size_t>(sy) * static_cast<size_t>(canvas.side) +
                                      static_cast<size_t>(sx)];
                    const float w = cx * cy;
                    sum.r += t.r * w;
                    sum.g += t.g * w;
                    sum.b += t.b * w;
                    sum.a += t.a * w;
                }
            }
            const float area = step * step;
            const int column = flip ? size - 1 - ox : ox;
            uint8_t* out =
                &pixels[(static_cast<size_t>(oy) * static_cast<size_t>(size) + static_cast<size_t>(column)) *
                        4];
            const float alpha = sum.a / area;
            if (alpha <= 0.0f)
            {
                continue;
            }
            float r = sum.r / sum.a;
            float g = sum.g / sum.a;
            float b = sum.b / sum.a;
            if (grey)
            {
                const float luma = 0.3f * r + 0.59f * g + 0.11f * b;
                r = g = b = 0.35f + 0.55f * luma;
            }
            const auto byte = [](float value)
            { return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); };
            out[0] = byte(r);
            out[1] = byte(g);
            out[2] = byte(b);
            out[3] = byte(alpha);
        }
    }
    return pixels;
}

bool BakeIcon(FT_Face face, const AssetEntry& entry, const std::string& folder, std::string& problem)
{
    const cAssetFields& fields = entry.head;
    float size = 0.0f;
    uint32_t code = 0;
    float fill = 0.0f;
    int grey = 0;
    int flip = 0;
    if (fields.kind != "icon" || fields.words.size() != 2 || !entry.parts.empty() ||
        !ParseAssetNumber(fields.words[0], size) || size < 4.0f || size > 512.0f ||
        size != std::floor(size) || !ParseCodePoint(fields.words[1], code))
    {
        problem = "expected \"icon NAME SIZE U+CODE [fill=F] [grey=1] [flip=1]\"";
        return false;
    }
    if (!fields.Number("fill", 1.0f, fill, problem) || !fields.Integer("grey", 0, grey, problem) ||
        !fields.Integer("flip", 0, flip, problem) || !NoUnreadKeys(fields, problem))
    {
        return false;
    }
    if (fill <= 0.0f || fill > 1.0f)
    {
        problem = "fill is the glyph's share of the side, above 0 and at most 1";
        return false;
    }
    Canvas canvas;
    if (!RenderGlyph(face, code, canvas, problem))
    {
        return false;
    }
    const int side = static_cast<int>(size);
    const std::vector<uint8_t> pixels = Scale(canvas, side, fill, grey != 0, flip != 0);
    const std::string path = folder + "/" + entry.name + ".png";
    if (stbi_write_png(path.c_str(), side, side, 4, pixels.data(), side * 4) == 0)
    {
        problem = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: icon_baker <list> <font file> <folder>\n");
        return 2;
    }
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, argv[2], 0, &face) != 0)
    {
        std::fprintf(stderr, "icon_baker: cannot open the font %s (Debian's fonts-noto-color-emoji)\n",
                     argv[2]);
        return 1;
    }
    // A colour bitmap font has fixed strikes only: take the largest.
    int strike = -1;
    for (int i = 0; i < face->num_fixed_sizes; ++i)
    {
        if (strike < 0 || face->available_sizes[i].height > face->available_sizes[strike].height)
        {
            strike = i;
        }
    }
    int result = 0;
    if (strike < 0 || FT_Select_Size(face, strike) != 0)
    {
        std::fprintf(stderr, "icon_baker: %s has no bitmap strike to draw from\n", argv[2]);
        result = 1;
    }
    else
    {
        result =
            WriteListedAssets("icon_baker", argv[1], argv[3],
                              [face](const std::string& folder, const AssetEntry& entry, std::string& problem)
                              { return BakeIcon(face, entry, folder, problem); });
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return result;
}
