// Writes the GUI controls' data of a line list into the runtime data folder:
//   gui_writer <list> <data folder>
// models/ the control quads, textures/ their state atlases and pictures
// (RGBA PNG, drawn from formulas so every build writes the same bytes),
// sounds/ short 16-bit mono PCM WAV blips. See gui_assets.txt for the kinds.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

#include "tools/asset_list/asset_list.h"
#include "tools/model_writer/model_list.h"
#include "tools/sound_encoding/sound_encoding.h"

namespace
{

// One texel in the byte order WriteImage stores, with straight (not premultiplied) alpha as PNG
// keeps it.
struct Rgba
{
    uint8_t r, g, b, a;
};

using Painter = std::function<Rgba(int, int)>;

// Asks the painter for one colour per texel, rows from the top down. Sizes come from ParsePair,
// 1..4096 a side, so the buffer stays within 4096 * 4096 * 4 bytes (64 MiB) and the stride width *
// 4 fits an int.
bool WriteImage(const std::string& path, int width, int height, const Painter& texel)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const Rgba c = texel(x, y);
            uint8_t* out =
                &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
            out[0] = c.r;
            out[1] = c.g;
            out[2] = c.b;
            out[3] = c.a;
        }
    }
    if (stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4) == 0)
    {
        std::fprintf(stderr, "gui_writer: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// A cell with a light frame of `border` texels around a fill.
Rgba Framed(int x, int y, int width, int height, int border, Rgba frame, Rgba fill)
{
    // With width 8 and border 2, columns 0, 1, 6 and 7 are frame. A border of 0 or less draws no
    // frame; one of half the cell or more leaves no fill.
    const bool edge = x < border || y < border || x >= width - border || y >= height - border;
    return edge ? frame : fill;
}

const Rgba kFrame{230, 230, 230, 255};

// Eight cells. Top row: unchecked normal, unchecked hover, unchecked
// pressed, checked normal; bottom row: checked hover, checked pressed,
// unchecked disabled, checked disabled.
Rgba CheckTexel(int x, int y, int cellWidth, int cellHeight)
{
    // Cells count row by row, four to a row. On a 256x128 sheet the cells are 64x64, so texel
    // (200, 70) lies in cell 1 * 4 + 3 = 7, at (8, 6) within it.
    const int cell = (y / cellHeight) * 4 + x / cellWidth;
    const bool checkedCells[8] = {false, false, false, true, true, true, false, true};
    const Rgba fills[8] = {{50, 50, 60, 255}, {70, 70, 90, 255}, {30, 30, 40, 255},    {50, 50, 60, 255},
                           {70, 70, 90, 255}, {30, 30, 40, 255}, {100, 100, 100, 255}, {100, 100, 100, 255}};
    const int cx = x % cellWidth;
    const int cy = y % cellHeight;
    // The mark fills the middle half of the cell, 16..47 of 64 on both axes, and is greyed in the
    // disabled cell 7.
    if (checkedCells[cell] && cx >= cellWidth / 4 && cx < cellWidth * 3 / 4 && cy >= cellHeight / 4 &&
        cy < cellHeight * 3 / 4)
    {
        return cell == 7 ? Rgba{160, 160, 160, 255} : Rgba{90, 220, 90, 255};
    }
    return Framed(cx, cy, cellWidth, cellHeight, 4, kFrame, fills[cell]);
}

Rgba SliderTexel(int, int y)
{
    // Bands repeat every 8 rows, from 90 to 160 in steps of 10; the blue reaches 180 at most, so
    // the byte never wraps.
    const uint8_t shade = static_cast<uint8_t>(90 + 10 * (y % 8));
    return {shade, shade, static_cast<uint8_t>(shade + 20), 255};
}

// The main menu's back: a sky over the sea, a band of sand at the bottom.
Rgba MenuBackTexel(int, int y)
{
    // The bands sit at fixed rows and do not scale with the picture: one of 200 rows or fewer
    // shows no sand. The gradients stay below 256 up to their last rows, for example 90 + 103 / 2
    // = 141 at row 199.
    if (y < 96)
    {
        return {static_cast<uint8_t>(120 + y / 2), static_cast<uint8_t>(180 + y / 4), 250, 255};
    }
    if (y < 200)
    {
        return {20, static_cast<uint8_t>(90 + (y - 96) / 2), static_cast<uint8_t>(160 + (y - 96) / 3), 255};
    }
    return {230, 205, 150, 255};
}

// A face on a coloured disc, for a picture 128 texels wide.
Rgba AvatarTexel(int x, int y, int picture)
{
    // The index is 0..2; WriteTexture checks the list's picture=1..3 and passes it less one.
    const Rgba backs[3] = {{60, 120, 200, 255}, {200, 90, 120, 255}, {90, 170, 90, 255}};
    const Rgba hairs[3] = {{70, 45, 20, 255}, {230, 190, 60, 255}, {25, 25, 25, 255}};
    // 63.5 is the middle of texels 0..127, which keeps the face symmetric. dy grows downwards, so
    // the eyes and the hair have negative values.
    const float dx = static_cast<float>(x) - 63.5f;
    const float dy = static_cast<float>(y) - 63.5f;
    const auto inside = [&](float cx, float cy, float radius)
    { return (dx - cx) * (dx - cx) + (dy - cy) * (dy - cy) <= radius * radius; };
    // The first test that hits gives the colour, so the shapes run from front to back: eyes and
    // mouth must come before the face circle that contains them, and the disc's colour is what
    // remains.
    if (!inside(0.0f, 0.0f, 62.0f))
    {
        return {0, 0, 0, 0};
    }
    if (inside(-14.0f, -6.0f, 5.0f) || inside(14.0f, -6.0f, 5.0f))
    {
        return {20, 20, 30, 255};
    }
    if (dy > 14.0f && dy < 20.0f && dx > -14.0f && dx < 14.0f)
    {
        return {150, 50, 50, 255};
    }
    if (inside(0.0f, 0.0f, 36.0f))
    {
        return dy < -22.0f ? hairs[picture] : Rgba{240, 200, 160, 255};
    }
    return backs[picture];
}

// A location of the world map: a small island in its shallows, with a palm
// and a hut, on clear sea. One cell of the level button's sheet; the state
// 0..6 (normal, hovered, pressed, passed, disabled, passed hovered, passed
// pressed) lights, darkens or greys it, and a passed one flies a flag.
Rgba LocationTexel(int x, int y, int cellWidth, int cellHeight)
{
    const int state = (y / cellHeight) * 4 + x / cellWidth;
    if (state == 7)
    {
        return {0, 0, 0, 0};
    }
    const bool pressed = state == 2 || state == 6;
    // Samples are taken at texel centres. Taking 1 from py when pressed makes row y + 1 show what
    // row y shows otherwise, so the whole drawing sinks by one texel.
    const float px = static_cast<float>(x % cellWidth) + 0.5f;
    const float py = static_cast<float>(y % cellHeight) + 0.5f - (pressed ? 1.0f : 0.0f);
    const float w = static_cast<float>(cellWidth);
    const float h = static_cast<float>(cellHeight);
    const float cx = w * 0.5f;
    const float cy = h * 0.56f;
    struct Colour
    {
        float r, g, b, a;
    };
    Colour c{0.0f, 0.0f, 0.0f, 0.0f};
    // Lays a colour over what is drawn so far, in straight alpha. Half coverage of an opaque
    // colour over alpha 0.8 gives out = 0.5 + 0.8 * 0.5 = 0.9, and the colours are mixed 0.5 to
    // 0.4 and divided by 0.9. The test on out avoids 0 / 0 where both are transparent.
    const auto over = [&c](Colour top, float coverage)
    {
        const float a = std::clamp(top.a * coverage, 0.0f, 1.0f);
        const float out = a + c.a * (1.0f - a);
        if (out > 0.0f)
        {
            c.r = (top.r * a + c.r * c.a * (1.0f - a)) / out;
            c.g = (top.g * a + c.g * c.a * (1.0f - a)) / out;
            c.b = (top.b * a + c.b * c.a * (1.0f - a)) / out;
        }
        c.a = out;
    };
    // Distance outside an ellipse, in pixels of its smaller radius, soft over one pixel.
    const auto ellipse = [&](float ex, float ey, float rx, float ry, float wobble)
    {
        const float dx = (px - ex) / rx;
        const float dy = (py - ey) / ry;
        const float angle = std::atan2(dy, dx);
        // The wobble bends the rim by two sines of the angle whose weights add up to 1, so a
        // wobble of 0.06 keeps the radius factor within 0.94..1.06.
        const float edge =
            1.0f + wobble * (std::sin(angle * 5.0f + 0.8f) * 0.6f + std::sin(angle * 3.0f) * 0.4f);
        // The result is a coverage: 0.5 on the rim, and along the smaller radius 1 from half a
        // texel inside and 0 from half a texel outside.
        return std::clamp((edge - std::sqrt(dx * dx + dy * dy)) * std::min(rx, ry) + 0.5f, 0.0f, 1.0f);
    };
    // Falls from 1 at the island's centre to 0 on the outer ellipse. The water is at its full 0.8
    // alpha from 0.4 inwards (0.4 * 2.5 = 1) and fades out beyond; the hover rim below uses the
    // same value.
    const float shallow =
        std::clamp(1.0f - std::hypot((px - cx) / (w * 0.47f), (py - cy) / (h * 0.42f)), 0.0f, 1.0f);
    over({0.45f, 0.85f, 0.88f, 0.8f}, std::min(1.0f, shallow * 2.5f));
    // Sand, grass and a darker patch go down in this order, because a later layer covers the
    // earlier ones.
    over({0.96f, 0.90f, 0.66f, 1.0f}, ellipse(cx, cy, w * 0.36f, h * 0.30f, 0.06f));
    over({0.42f, 0.72f, 0.32f, 1.0f}, ellipse(cx, cy - 2.0f, w * 0.28f, h * 0.21f, 0.08f));
    over({0.32f, 0.60f, 0.26f, 1.0f}, ellipse(cx + w * 0.08f, cy - 3.0f, w * 0.1f, h * 0.08f, 0.1f));
    // The hut: walls under a red roof.
    const float hx = cx - w * 0.13f;
    const float hy = cy - 1.0f;
    over({0.95f, 0.90f, 0.80f, 1.0f},
         px > hx - 6.0f && px < hx + 6.0f && py > hy - 2.0f && py < hy + 6.0f ? 1.0f : 0.0f);
    over({0.45f, 0.28f, 0.16f, 1.0f},
         px > hx - 1.5f && px < hx + 1.5f && py > hy + 1.0f && py < hy + 6.0f ? 1.0f : 0.0f);
    // 0 at the ridge and 1 at the eaves, six texels lower, where the walls begin. The half width
    // grows from 1 to 8.5 texels against the walls' 6, which gives the overhang. The hut is sized
    // in texels and does not grow with the cell as the island does.
    const float roof = (py - (hy - 8.0f)) / 6.0f;
    over({0.82f, 0.30f, 0.22f, 1.0f},
         roof >= 0.0f && roof <= 1.0f && std::abs(px - hx) < 1.0f + roof * 7.5f ? 1.0f : 0.0f);
    // The palm: a bent trunk and five fronds.
    const float tx = cx + w * 0.16f;
    const float top = cy - h * 0.36f;
    // The trunk is 21 overlapping round dabs from the ground up to the crown. The sideways shift
    // grows with t squared: 0.75 texels halfway, 3 at the top, where the fronds are attached.
    for (int step = 0; step <= 20; ++step)
    {
        const float t = static_cast<float>(step) / 20.0f;
        const float sx = tx + 3.0f * t * t;
        const float sy = cy + 2.0f + (top - cy - 2.0f) * t;
        over({0.55f, 0.38f, 0.20f, 1.0f}, std::clamp(1.6f - std::hypot(px - sx, py - sy), 0.0f, 1.0f));
    }
    for (int frond = 0; frond < 5; ++frond)
    {
        // The angles run from -2.6 to -0.4 radians; with y pointing down, negative ones point up,
        // so the fronds fan from left to right over the crown.
        const float angle = -2.6f + 0.55f * static_cast<float>(frond);
        const float fx = tx + 3.0f + std::cos(angle) * 7.0f;
        const float fy = top + std::sin(angle) * 4.0f + 2.0f;
        const float dx = px - fx;
        const float dy = py - fy;
        // Turns the offset into the frond's own axes, so the test below is a plain ellipse 7
        // texels long and 2 wide from its centre. The factor 3 hardens its edge, and the coverage
        // above 1 is clamped in over.
        const float along = dx * std::cos(angle) + dy * std::sin(angle);
        const float across = -dx * std::sin(angle) + dy * std::cos(angle);
        over({0.16f, 0.52f, 0.20f, 1.0f},
             std::clamp(1.0f - (along * along / 49.0f + across * across / 4.0f), 0.0f, 1.0f) * 3.0f);
    }
    if (state == 3 || state == 5 || state == 6)
    {
        const float fx = cx + 2.0f;
        const float fy = cy - h * 0.42f;
        over({0.25f, 0.20f, 0.15f, 1.0f},
             px > fx - 0.6f && px < fx + 0.6f && py > fy && py < fy + 14.0f ? 1.0f : 0.0f);
        // Runs from 0 at the pole to 1 at the tip, 10 texels away, while the half height shrinks
        // from 3 to 0: a triangular pennant.
        const float t = (px - fx) / 10.0f;
        over({1.0f, 0.80f, 0.20f, 1.0f},
             t > 0.0f && t < 1.0f && std::abs(py - (fy + 3.0f)) < 3.0f * (1.0f - t) ? 1.0f : 0.0f);
    }
    float light = 1.0f;
    if (state == 1 || state == 5)
    {
        light = 1.15f;
        // A bright rim on the shallows' edge.
        over({1.0f, 1.0f, 0.85f, 0.9f}, std::clamp(1.0f - std::abs(shallow - 0.08f) / 0.05f, 0.0f, 1.0f));
    }
    else if (pressed)
    {
        light = 0.82f;
    }
    if (state == 4)
    {
        // Locked: grey and dim.
        const float grey = (0.3f * c.r + 0.59f * c.g + 0.11f * c.b) * 0.75f;
        c = {grey, grey, grey * 1.05f, c.a * 0.85f};
    }
    // The light scales the colours but not the alpha; the clamp stops a hovered 1.15 from
    // overflowing the byte.
    const auto byte = [light](float value)
    { return static_cast<uint8_t>(std::lround(std::clamp(value * light, 0.0f, 1.0f) * 255.0f)); };
    return {byte(c.r), byte(c.g), byte(c.b),
            static_cast<uint8_t>(std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255.0f))};
}

// "R,G,B,A" with each in 0..255.
bool ParseColour(const std::string& text, Rgba& colour)
{
    std::vector<float> values;
    if (!ParseAssetNumbers(text, 4, values))
    {
        return false;
    }
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i)
    {
        // The comparison with floor refuses fractions and also a NaN, which passes both range
        // tests but is unequal to itself. The caller's colour is set after all four values pass,
        // so a failure leaves it as it was.
        if (values[i] < 0.0f || values[i] > 255.0f || values[i] != std::floor(values[i]))
        {
            return false;
        }
        bytes[i] = static_cast<uint8_t>(values[i]);
    }
    colour = {bytes[0], bytes[1], bytes[2], bytes[3]};
    return true;
}

// "AxB" with both above 0.
bool ParsePair(const std::string& text, int& first, int& second)
{
    const size_t x = text.find('x');
    float a = 0.0f;
    float b = 0.0f;
    // "240x48" gives 240 and 48. Since both must be whole numbers in 1..4096, callers can divide
    // by them and multiply them as ints; on failure neither output is touched.
    if (x == std::string::npos || !ParseAssetNumber(text.substr(0, x), a) ||
        !ParseAssetNumber(text.substr(x + 1), b) || a < 1.0f || b < 1.0f || a != std::floor(a) ||
        b != std::floor(b) || a > 4096.0f || b > 4096.0f)
    {
        return false;
    }
    first = static_cast<int>(a);
    second = static_cast<int>(b);
    return true;
}

bool FramedPainter(const cAssetFields& fields, int width, int height, Painter& painter, std::string& problem)
{
    int columns = 0;
    int rows = 0;
    int border = 0;
    Rgba frame = kFrame;
    // ParsePair has to come first, as it keeps zero out of the two remainders. Exact division
    // keeps the cell index in range: 240x48 with cells=3x2 makes cells of 80x24, and no texel is
    // left over.
    if (!ParsePair(fields.Text("cells", "1x1"), columns, rows) || width % columns != 0 || height % rows != 0)
    {
        problem = "cells=CxR must divide the size";
        return false;
    }
    if (!fields.Integer("border", 2, border, problem))
    {
        return false;
    }
    if (fields.Has("frame") && !ParseColour(fields.Text("frame"), frame))
    {
        problem = "frame=R,G,B,A takes four numbers 0..255";
        return false;
    }
    std::vector<Rgba> fills;
    const std::string fillText = fields.Text("fill");
    size_t start = 0;
    // Splits at the slashes: in "1,2,3,4/5,6,7,8" the slash is at 7 and the next piece starts at
    // 8. The <= lets an empty text or the empty piece after a last slash reach ParseColour instead
    // of being dropped.
    while (start <= fillText.size())
    {
        const size_t slash = fillText.find('/', start);
        Rgba fill{};
        if (!ParseColour(
                fillText.substr(start, slash == std::string::npos ? std::string::npos : slash - start), fill))
        {
            problem = "fill=R,G,B,A[/R,G,B,A...] takes four numbers 0..255 each";
            return false;
        }
        fills.push_back(fill);
        if (slash == std::string::npos)
        {
            break;
        }
        start = slash + 1;
    }
    if (fills.size() != 1 && fills.size() != static_cast<size_t>(columns * rows))
    {
        problem = "give one fill, or one for each of the " + std::to_string(columns * rows) + " cells";
        return false;
    }
    const int cellWidth = width / columns;
    const int cellHeight = height / rows;
    // Captures by value, because the painter runs after this function's locals are gone. With 2
    // columns of 100x50 cells, texel (150, 60) takes fill 1 * 2 + 1 = 3; a single fill serves all
    // cells.
    painter = [=](int x, int y)
    {
        const size_t cell =
            fills.size() == 1 ? 0 : static_cast<size_t>((y / cellHeight) * columns + x / cellWidth);
        return Framed(x % cellWidth, y % cellHeight, cellWidth, cellHeight, border, frame, fills[cell]);
    };
    return true;
}

// Picks the painter first and writes last, so a line refused on the way produces no PNG.
bool WriteTexture(const std::string& folder, const AssetEntry& entry, std::string& problem)
{
    const cAssetFields& fields = entry.head;
    int width = 0;
    int height = 0;
    if (fields.words.size() != 2 || !ParsePair(fields.words[0], width, height))
    {
        problem = "expected \"texture NAME WxH PAINTER\"";
        return false;
    }
    const std::string& kind = fields.words[1];
    Painter painter;
    if (kind == "framed")
    {
        if (!FramedPainter(fields, width, height, painter, problem))
        {
            return false;
        }
    }
    else if (kind == "check_atlas")
    {
        // As sizes start at 1, passing this test also means at least 4 x 2 texels, so CheckTexel
        // never divides by zero and its cell stays in 0..7.
        if (width % 4 != 0 || height % 2 != 0)
        {
            problem = "the check box atlas is 4 x 2 cells";
            return false;
        }
        painter = [width, height](int x, int y) { return CheckTexel(x, y, width / 4, height / 2); };
    }
    else if (kind == "locations")
    {
        if (width % 4 != 0 || height % 2 != 0)
        {
            problem = "the location sheet is 4 x 2 cells";
            return false;
        }
        painter = [width, height](int x, int y) { return LocationTexel(x, y, width / 4, height / 2); };
    }
    else if (kind == "stripes")
    {
        painter = SliderTexel;
    }
    else if (kind == "menu_back")
    {
        painter = MenuBackTexel;
    }
    else if (kind == "avatar")
    {
        int picture = 0;
        if (!fields.Integer("picture", 1, picture, problem))
        {
            return false;
        }
        // AvatarTexel has its centre and radii fixed in texels and indexes tables of three, hence
        // both limits.
        if (picture < 1 || picture > 3 || width != 128 || height != 128)
        {
            problem = "an avatar is picture=1..3 of 128x128";
            return false;
        }
        painter = [picture](int x, int y) { return AvatarTexel(x, y, picture - 1); };
    }
    else
    {
        problem = "\"" + kind + "\" is not a painter";
        return false;
    }
    // Has to follow the branches above, since that is where a painter asks for its own keys.
    if (!NoUnreadKeys(fields, problem))
    {
        return false;
    }
    // A failed write is reported on stderr by WriteImage itself and leaves problem unchanged.
    return WriteImage(folder + "/textures/" + entry.name + ".png", width, height, painter);
}

// A decaying tone, with a fixed noise share for a tick.
std::vector<int16_t> Blip(uint32_t rate, float seconds, float frequency, float decay, float noise)
{
    // The fraction of a sample is cut off: 0.05 s at 22050 Hz is 1102.5, so 1102 samples.
    const size_t count = static_cast<size_t>(static_cast<float>(rate) * seconds);
    std::vector<int16_t> samples(count);
    // The fixed seed gives the same noise on each call, which keeps the written files repeatable.
    // The multiplication below relies on unsigned wrap-around.
    uint32_t hash = 12345u;
    for (size_t i = 0; i < count; ++i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        hash = hash * 1664525u + 1013904223u;
        // Takes the upper 16 bits, 0..65535, to the range from -1 to just below 1.
        const float white = static_cast<float>(hash >> 16) / 32768.0f - 1.0f;
        const float tone = std::sin(2.0f * 3.14159265f * frequency * t);
        // The noise share is taken from the tone, so the mix stays within -1..1, and 0.6 leaves
        // headroom as long as decay is not negative. A decay of 20 brings the level to exp(-1),
        // about 0.37, after 0.05 s.
        samples[i] = ToPcm16(((1.0f - noise) * tone + noise * white) * std::exp(-decay * t) * 0.6f);
    }
    return samples;
}

bool WriteBlips(const std::string& folder, const AssetEntry& entry, std::string& problem)
{
    constexpr uint32_t kRate = 22050;
    // The line's head is itself the first blip and its parts follow in order. The pointers refer
    // into entry, which outlives them.
    std::vector<const cAssetFields*> blips{&entry.head};
    for (const cAssetFields& part : entry.parts)
    {
        blips.push_back(&part);
    }
    std::vector<int16_t> samples;
    for (const cAssetFields* blip : blips)
    {
        float seconds = 0.0f;
        float frequency = 0.0f;
        float decay = 0.0f;
        float noise = 0.0f;
        if (blip->kind != "blip" || !blip->words.empty())
        {
            problem = "a blip's parts are \"blip len= freq= decay= [noise=]\"";
            return false;
        }
        if (!blip->Number("len", 0.0f, seconds, problem) || !blip->Number("freq", 0.0f, frequency, problem) ||
            !blip->Number("decay", 0.0f, decay, problem) || !blip->Number("noise", 0.0f, noise, problem) ||
            !NoUnreadKeys(*blip, problem))
        {
            return false;
        }
        // len defaults to 0, so leaving it out is refused here. The upper limit holds a blip to
        // 220500 samples.
        if (seconds <= 0.0f || seconds > 10.0f || noise < 0.0f || noise > 1.0f)
        {
            problem = "len must be above 0 (at most 10 s) and noise in 0..1";
            return false;
        }
        const std::vector<int16_t> more = Blip(kRate, seconds, frequency, decay, noise);
        // Blips are joined without a gap, and each starts afresh at t = 0 at its full level. The
        // file is written once all of them have been accepted.
        samples.insert(samples.end(), more.begin(), more.end());
    }
    return WriteAssetFile("gui_writer", folder + "/sounds/" + entry.name + ".wav", EncodeWav(samples, kRate));
}

// One line of the list, by its kind.
bool WriteListed(const std::string& folder, const AssetEntry& entry, std::string& problem)
{
    const std::string& kind = entry.head.kind;
    if (kind == "texture")
    {
        return WriteTexture(folder, entry, problem);
    }
    if (kind == "blip")
    {
        return WriteBlips(folder, entry, problem);
    }
    if (IsModelKind(kind))
    {
        ModelFileData model;
        // The && keeps a model that could not be built from being written.
        return BuildListedModel(entry, model, problem) &&
               WriteAssetFile("gui_writer", folder + "/models/" + entry.name + ".model",
                              WriteModelFile(model));
    }
    problem = "\"" + kind + "\" is not a kind of this list";
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    return RunAssetWriter(argc, argv, "gui_writer", "<list> <data folder>", WriteListed);
}
