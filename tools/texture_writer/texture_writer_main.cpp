// Writes the textures of a line list (textures.txt: the generated models',
// the particles', the logos' and the loading screen's) as RGBA PNGs into a
// folder:
//   texture_writer <list> <folder>
// The images are drawn from formulas so every build writes the same bytes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

#include "tools/asset_list/asset_list.h"

namespace
{

struct Rgba
{
    float r, g, b, a;
};

uint8_t ToByte(float value)
{
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// A fixed hash of the texel, for noise that is the same on every machine.
float Noise(uint32_t x, uint32_t y)
{
    uint32_t h = x * 374761393u + y * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFu) / 65535.0f;
}

bool WriteImage(const std::string& path, uint32_t size,
                const std::function<Rgba(float, float, uint32_t, uint32_t)>& texel)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4);
    for (uint32_t y = 0; y < size; ++y)
    {
        for (uint32_t x = 0; x < size; ++x)
        {
            // Texel centres in 0..1.
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
            const Rgba c = texel(u, v, x, y);
            uint8_t* out = &pixels[(static_cast<size_t>(y) * size + x) * 4];
            out[0] = ToByte(c.r);
            out[1] = ToByte(c.g);
            out[2] = ToByte(c.b);
            out[3] = ToByte(c.a);
        }
    }
    const int side = static_cast<int>(size);
    if (stbi_write_png(path.c_str(), side, side, 4, pixels.data(), side * 4) == 0)
    {
        std::fprintf(stderr, "texture_writer: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// Light tiles with dark lines every eighth (of 128 texels) and a tint that changes across
// u and v, so that texture coordinates and their orientation show.
Rgba ModelGrid(float u, float v, uint32_t x, uint32_t y)
{
    const bool line = x % 16 == 0 || y % 16 == 0;
    const bool checker = ((x / 16) + (y / 16)) % 2 == 0;
    const float base = line ? 0.15f : (checker ? 0.85f : 0.7f);
    return {base * (0.75f + 0.25f * u), base * (0.75f + 0.25f * v), base, 1.0f};
}

// A soft grey puff: alpha falls smoothly to 0 at the edge, broken by noise.
Rgba ParticleSmoke(float u, float v, uint32_t x, uint32_t y)
{
    const float dx = u - 0.5f;
    const float dy = v - 0.5f;
    const float d = std::sqrt(dx * dx + dy * dy) * 2.0f;
    float alpha = std::clamp(1.0f - d, 0.0f, 1.0f);
    alpha = alpha * alpha * (3.0f - 2.0f * alpha);
    alpha *= 0.75f + 0.25f * Noise(x / 4, y / 4);
    const float grey = 0.8f + 0.2f * Noise(x, y);
    return {grey, grey, grey, alpha * 0.8f};
}

// Distance from the centre in units of the half side, and the angle.
void Polar(float u, float v, float& radius, float& angle)
{
    const float dx = (u - 0.5f) * 2.0f;
    const float dy = (v - 0.5f) * 2.0f;
    radius = std::sqrt(dx * dx + dy * dy);
    angle = std::atan2(dy, dx);
}

// 1 inside the band of the radius, falling off over `soft` on both sides.
float Band(float radius, float inner, float outer, float soft)
{
    const float in = std::clamp((radius - inner) / soft + 0.5f, 0.0f, 1.0f);
    const float out = std::clamp((outer - radius) / soft + 0.5f, 0.0f, 1.0f);
    return in * out;
}

Rgba Mix(const Rgba& a, const Rgba& b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A round glow: the core colour in the middle, through the edge colour to a
// transparent rim, alpha (1 - distance) ^ falloff times `alpha` (a hot spark,
// a water drop).
Rgba Glow(float u, float v, const Rgba& edge, const Rgba& core, float falloff, float alpha)
{
    const float dx = u - 0.5f;
    const float dy = v - 0.5f;
    const float d = std::clamp(std::sqrt(dx * dx + dy * dy) * 2.0f, 0.0f, 1.0f);
    const float inner = std::clamp(1.0f - d * 3.0f, 0.0f, 1.0f);
    Rgba colour = Mix(edge, core, inner);
    colour.a = std::pow(1.0f - d, falloff) * alpha;
    return colour;
}

// The studio's sign: a sun of eight rays over a sea-green disc, in a gold
// ring, on a clear ground.
Rgba LogoVerrin(float u, float v, uint32_t, uint32_t)
{
    float radius = 0.0f;
    float angle = 0.0f;
    Polar(u, v, radius, angle);
    const Rgba sea{0.10f, 0.55f, 0.55f, 1.0f};
    const Rgba sun{1.0f, 0.82f, 0.30f, 1.0f};
    const Rgba gold{0.95f, 0.70f, 0.20f, 1.0f};
    Rgba colour = Mix(sea, Rgba{0.05f, 0.30f, 0.40f, 1.0f}, std::clamp(radius, 0.0f, 1.0f));
    const float rays =
        std::pow(std::max(0.0f, std::cos(angle * 8.0f)), 6.0f) * Band(radius, 0.25f, 0.62f, 0.04f);
    colour = Mix(colour, sun, std::max(rays, Band(radius, -1.0f, 0.22f, 0.03f)));
    colour = Mix(colour, gold, Band(radius, 0.72f, 0.84f, 0.03f));
    colour.a = Band(radius, -1.0f, 0.86f, 0.03f);
    return colour;
}

// The publisher's sign: three waves in a rounded square of deep blue.
Rgba LogoQuendals(float u, float v, uint32_t, uint32_t)
{
    const float dx = std::max(std::abs(u - 0.5f) * 2.0f - 0.7f, 0.0f);
    const float dy = std::max(std::abs(v - 0.5f) * 2.0f - 0.7f, 0.0f);
    const float corner = std::sqrt(dx * dx + dy * dy);
    const float inside = std::clamp((0.22f - corner) / 0.02f, 0.0f, 1.0f);
    Rgba colour = Mix(Rgba{0.08f, 0.16f, 0.45f, 1.0f}, Rgba{0.15f, 0.35f, 0.75f, 1.0f}, v);
    for (int wave = 0; wave < 3; ++wave)
    {
        const float centre = 0.35f + 0.15f * static_cast<float>(wave);
        const float crest = centre + 0.04f * std::sin(u * 6.2831853f * 2.0f);
        const float line = std::clamp(1.0f - std::abs(v - crest) / 0.025f, 0.0f, 1.0f);
        colour = Mix(colour, Rgba{0.92f, 0.96f, 1.0f, 1.0f}, line);
    }
    colour.a = inside;
    return colour;
}

// The portal's sign: rings of violet and white round a bright centre.
Rgba LogoPortal(float u, float v, uint32_t, uint32_t)
{
    float radius = 0.0f;
    float angle = 0.0f;
    Polar(u, v, radius, angle);
    const float rings = 0.5f + 0.5f * std::cos(radius * 6.2831853f * 4.0f - angle);
    Rgba colour = Mix(Rgba{0.35f, 0.10f, 0.55f, 1.0f}, Rgba{0.95f, 0.90f, 1.0f, 1.0f}, rings * rings);
    colour = Mix(colour, Rgba{1.0f, 1.0f, 1.0f, 1.0f}, Band(radius, -1.0f, 0.12f, 0.05f));
    colour.a = Band(radius, -1.0f, 0.9f, 0.05f);
    return colour;
}

// The groove the bar fills: dark with a light rim.
Rgba LoadingTrack(float u, float v, uint32_t, uint32_t)
{
    const float edge = std::min(std::min(u, 1.0f - u), std::min(v, 1.0f - v));
    const Rgba groove{0.05f, 0.08f, 0.12f, 0.85f};
    return Mix(Rgba{0.80f, 0.85f, 0.90f, 1.0f}, groove, std::clamp((edge - 0.06f) / 0.04f, 0.0f, 1.0f));
}

// The 0..1 coverage of a distance inside `edge`, soft over `soft` on
// either side.
float Inside(float distance, float edge, float soft)
{
    return std::clamp((edge - distance) / soft + 0.5f, 0.0f, 1.0f);
}

// Distance from (x, y) to the segment from (0.5, 0.5) to (ex, ey).
float SegmentDistance(float x, float y, float ex, float ey)
{
    const float dx = ex - 0.5f;
    const float dy = ey - 0.5f;
    const float t = std::clamp(((x - 0.5f) * dx + (y - 0.5f) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    const float px = x - (0.5f + t * dx);
    const float py = y - (0.5f + t * dy);
    return std::sqrt(px * px + py * py);
}

// The hidden-object game's beach, top to bottom: a sky fading to the
// horizon, the sea with crests and a foaming shore line, then sand with
// ripples and grain; the objects are drawn over it.
Rgba BeachPicture(float u, float v, uint32_t x, uint32_t y)
{
    const float horizon = 0.22f;
    const float shore = 0.48f + 0.025f * std::sin(u * 6.2831853f * 1.5f) + 0.01f * std::sin(u * 40.0f);
    if (v < horizon)
    {
        Rgba sky = Mix(Rgba{0.45f, 0.70f, 0.95f, 1.0f}, Rgba{0.80f, 0.92f, 1.0f, 1.0f}, v / horizon);
        // A soft sun in the upper right.
        const float dx = u - 0.82f;
        const float dy = (v - 0.08f) * 1.8f;
        const float sun = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy) / 0.07f, 0.0f, 1.0f);
        return Mix(sky, Rgba{1.0f, 0.95f, 0.70f, 1.0f}, std::min(1.0f, sun * 3.0f));
    }
    if (v < shore)
    {
        const float depth = (v - horizon) / (shore - horizon);
        Rgba sea = Mix(Rgba{0.05f, 0.35f, 0.60f, 1.0f}, Rgba{0.20f, 0.70f, 0.75f, 1.0f}, depth);
        const float crest = std::sin(u * 6.2831853f * 9.0f + v * 90.0f) * std::sin(v * 140.0f);
        sea = Mix(sea, Rgba{0.85f, 0.95f, 1.0f, 1.0f}, std::clamp(crest - 0.8f, 0.0f, 0.2f) * 2.5f);
        const float foam = std::clamp(1.0f - (shore - v) / 0.025f, 0.0f, 1.0f);
        return Mix(sea, Rgba{0.95f, 0.98f, 1.0f, 1.0f}, foam * (0.75f + 0.25f * Noise(x, y)));
    }
    const float wet = std::clamp(1.0f - (v - shore) / 0.06f, 0.0f, 1.0f);
    Rgba sand =
        Mix(Rgba{0.96f, 0.86f, 0.60f, 1.0f}, Rgba{0.90f, 0.76f, 0.50f, 1.0f}, (v - shore) / (1.0f - shore));
    sand = Mix(sand, Rgba{0.80f, 0.68f, 0.48f, 1.0f}, wet * 0.6f);
    const float ripple = 0.5f + 0.5f * std::sin(v * 120.0f + std::sin(u * 12.0f) * 2.0f);
    sand = Mix(sand, Rgba{0.85f, 0.72f, 0.48f, 1.0f}, ripple * 0.18f);
    return Mix(sand, Rgba{0.70f, 0.58f, 0.40f, 1.0f}, Noise(x, y) * 0.15f);
}

// Value noise smoothed between the hashed corners of unit cells: 0..1.
float SmoothNoise(float x, float y)
{
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const auto cx = static_cast<uint32_t>(static_cast<int32_t>(fx) + 4096);
    const auto cy = static_cast<uint32_t>(static_cast<int32_t>(fy) + 4096);
    const float tx = (x - fx) * (x - fx) * (3.0f - 2.0f * (x - fx));
    const float ty = (y - fy) * (y - fy) * (3.0f - 2.0f * (y - fy));
    const float top = Noise(cx, cy) + (Noise(cx + 1, cy) - Noise(cx, cy)) * tx;
    const float bottom = Noise(cx, cy + 1) + (Noise(cx + 1, cy + 1) - Noise(cx, cy + 1)) * tx;
    return top + (bottom - top) * ty;
}

// Distance from (x, y) to a box with corners rounded by `round`: below 0
// inside.
float RoundBoxDistance(float x, float y, const float box[4], float round)
{
    const float qx = std::abs(x - (box[0] + box[2]) * 0.5f) - ((box[2] - box[0]) * 0.5f - round);
    const float qy = std::abs(y - (box[1] + box[3]) * 0.5f) - ((box[3] - box[1]) * 0.5f - round);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - round;
}

// An island of a level, in the pixels of its model (`shape` W x H, y down):
// the cells `land` are always land; the coast runs `margin` (left, top,
// right, bottom) outside them, rounded at the corners and wavy, with a sand
// beach, a foam line and shallows fading into the clear sea. Rows `beach`
// (top, bottom) are sand across the island.
struct IslandShape
{
    float width = 0.0f;
    float height = 0.0f;
    float land[4]{};
    float margin[4]{};
    float beach[2]{};
};

Rgba IslandTexel(const IslandShape& shape, float u, float v, uint32_t x, uint32_t y)
{
    const float px = u * shape.width;
    const float py = v * shape.height;
    const float coast[4] = {shape.land[0] - shape.margin[0], shape.land[1] - shape.margin[1],
                            shape.land[2] + shape.margin[2], shape.land[3] + shape.margin[3]};
    const float wave = 14.0f * (SmoothNoise(px / 90.0f, py / 90.0f) - 0.5f) +
                       6.0f * (SmoothNoise(px / 30.0f + 7.0f, py / 30.0f) - 0.5f);
    float s = RoundBoxDistance(px, py, coast, 56.0f) + wave;
    const bool cell =
        px >= shape.land[0] && px <= shape.land[2] && py >= shape.land[1] && py <= shape.land[3];
    if (cell)
    {
        s = std::min(s, -1.0f);
    }
    const Rgba deep{0.05f, 0.30f, 0.55f, 0.0f};
    const Rgba shallow{0.16f, 0.62f, 0.72f, 0.8f};
    const Rgba foam{0.95f, 0.98f, 1.0f, 0.95f};
    if (s >= 0.0f)
    {
        const float t = std::clamp(s / 28.0f, 0.0f, 1.0f);
        Rgba water = Mix(shallow, deep, std::sqrt(t));
        const float ripple = std::sin(s * 0.9f - px * 0.05f) * 0.5f + 0.5f;
        water = Mix(water, Rgba{0.70f, 0.92f, 0.95f, water.a}, ripple * (1.0f - t) * 0.25f);
        return Mix(water, foam, std::clamp(1.0f - s / 3.0f, 0.0f, 1.0f));
    }
    const float grain = Noise(x, y);
    Rgba sand = Mix(Rgba{0.95f, 0.86f, 0.60f, 1.0f}, Rgba{0.88f, 0.76f, 0.52f, 1.0f}, grain * 0.5f);
    sand = Mix(sand, Rgba{0.80f, 0.68f, 0.48f, 1.0f}, std::clamp(1.0f + s / 5.0f, 0.0f, 1.0f) * 0.6f);
    const float patches =
        SmoothNoise(px / 70.0f, py / 70.0f) * 0.7f + SmoothNoise(px / 18.0f, py / 18.0f) * 0.3f;
    Rgba grass = Mix(Rgba{0.47f, 0.72f, 0.33f, 1.0f}, Rgba{0.36f, 0.62f, 0.27f, 1.0f}, patches);
    grass = Mix(grass, Rgba{0.56f, 0.79f, 0.38f, 1.0f}, grain * grain * 0.45f);
    float toSand = std::clamp((s + 18.0f) / 4.0f, 0.0f, 1.0f);
    if (shape.beach[1] > shape.beach[0])
    {
        const float edge = shape.beach[0] + 6.0f * (SmoothNoise(px / 25.0f, 3.0f) - 0.5f);
        toSand = std::max(toSand, std::clamp((py - edge + 4.0f) / 6.0f, 0.0f, 1.0f));
    }
    return Mix(grass, sand, toSand);
}

// Coverage 0..1 of the rectangle (x1, y1)-(x2, y2), soft over one pixel.
float InBox(float x, float y, float x1, float y1, float x2, float y2)
{
    const float d = std::min(std::min(x - x1, x2 - x), std::min(y - y1, y2 - y));
    return std::clamp(d + 0.5f, 0.0f, 1.0f);
}

float InDisc(float x, float y, float cx, float cy, float radius)
{
    return std::clamp(radius - std::hypot(x - cx, y - cy) + 0.5f, 0.0f, 1.0f);
}

// Coverage of the band from y1 to y2 whose left and right sides run from
// (top1, top2) at y1 to (bottom1, bottom2) at y2: a roof's slopes.
float InTrapezoid(float x, float y, float y1, float y2, float top1, float top2, float bottom1, float bottom2)
{
    const float t = std::clamp((y - y1) / (y2 - y1), 0.0f, 1.0f);
    return InBox(x, y, top1 + (bottom1 - top1) * t, y1, top2 + (bottom2 - top2) * t, y2);
}

// `top` laid over `under` with `coverage` times its own alpha.
Rgba Over(const Rgba& under, const Rgba& top, float coverage)
{
    const float a = std::clamp(top.a * coverage, 0.0f, 1.0f);
    const float out = a + under.a * (1.0f - a);
    if (out <= 0.0f)
    {
        return {0.0f, 0.0f, 0.0f, 0.0f};
    }
    const auto channel = [&](float t, float u) { return (t * a + u * under.a * (1.0f - a)) / out; };
    return {channel(top.r, under.r), channel(top.g, under.g), channel(top.b, under.b), out};
}

Rgba Shade(const Rgba& colour, float factor)
{
    return {colour.r * factor, colour.g * factor, colour.b * factor, colour.a};
}

// A building seen from the front and a little above, in the pixels of its
// model (W x H, y down): walls and door under a roof in the type's colours.
struct HousePicture
{
    std::string style;
    float width = 0.0f;
    float height = 0.0f;
    Rgba walls{};
    Rgba roof{};
};

Rgba HouseTexel(const HousePicture& house, float u, float v, uint32_t x, uint32_t y)
{
    // Every style is drawn on a 70 x 70 (or 34 x 34, 34 x 70) grid and
    // scaled to the model.
    const float w = house.width;
    const float h = house.height;
    const float px = u * w;
    const float py = v * h;
    const float grain = Noise(x, y);
    const Rgba glass{0.55f, 0.78f, 0.95f, 1.0f};
    const Rgba frame{0.98f, 0.97f, 0.92f, 1.0f};
    const Rgba door{0.42f, 0.25f, 0.14f, 1.0f};
    const Rgba dark{0.12f, 0.10f, 0.10f, 1.0f};
    const Rgba white{1.0f, 1.0f, 1.0f, 1.0f};
    Rgba c{0.0f, 0.0f, 0.0f, 0.0f};
    // A soft shadow on the ground under every building.
    const float sx = (px - w * 0.5f) / (w * 0.48f);
    const float sy = (py - h * 0.92f) / (h * 0.1f);
    c = Over(c, Rgba{0.0f, 0.0f, 0.0f, 0.3f},
             std::clamp(1.0f - std::sqrt(sx * sx + sy * sy), 0.0f, 1.0f) * 1.5f);
    const auto window = [&](float x1, float y1, float x2, float y2)
    {
        c = Over(c, frame, InBox(px, py, x1 - 1.0f, y1 - 1.0f, x2 + 1.0f, y2 + 1.0f));
        c = Over(c, Mix(glass, white, std::clamp((y2 - py) / (y2 - y1) - 0.5f, 0.0f, 0.5f)),
                 InBox(px, py, x1, y1, x2, y2));
    };
    const auto planks = [&](const Rgba& base, float spacing)
    { return Shade(base, (std::fmod(py, spacing) < 1.0f ? 0.82f : 1.0f) * (0.95f + 0.08f * grain)); };
    if (house.style == "hut")
    {
        c = Over(c, planks(house.walls, 5.0f), InBox(px, py, 12, 34, 58, 63));
        window(17, 42, 26, 50);
        window(44, 42, 53, 50);
        c = Over(c, door, InBox(px, py, 30, 43, 40, 63));
        c = Over(c, Shade(door, 1.5f), InDisc(px, py, 38, 54, 1.2f));
        // Thatch: rows of straw, darker at each row's foot.
        const Rgba straw =
            Shade(house.roof, 0.92f + 0.12f * grain - (std::fmod(py, 6.0f) > 4.5f ? 0.18f : 0.0f));
        c = Over(c, straw, InTrapezoid(px, py, 6, 38, 26, 44, 3, 67));
        c = Over(c, Shade(house.roof, 0.7f), InBox(px, py, 24, 5, 46, 9));
    }
    else if (house.style == "inn")
    {
        c = Over(c, Shade(house.walls, 0.97f + 0.05f * grain), InBox(px, py, 6, 20, 64, 64));
        for (int row = 0; row < 2; ++row)
        {
            for (int column = 0; column < 4; ++column)
            {
                const float x1 = 11.0f + 13.5f * static_cast<float>(column);
                const float y1 = 26.0f + 12.0f * static_cast<float>(row);
                window(x1, y1, x1 + 7.0f, y1 + 7.0f);
            }
        }
        window(11, 51, 18, 58);
        window(52, 51, 59, 58);
        c = Over(c, Shade(glass, 0.7f), InBox(px, py, 28, 50, 42, 64));
        c = Over(c, frame, InBox(px, py, 34.5f, 50, 35.5f, 64));
        // The awning over the door and the flat roof with its sign board.
        const bool stripe = std::fmod(px, 6.0f) < 3.0f;
        c = Over(c, stripe ? house.roof : white, InTrapezoid(px, py, 45, 50, 26, 44, 24, 46));
        c = Over(c, house.roof, InBox(px, py, 2, 10, 68, 21));
        c = Over(c, Shade(house.roof, 0.7f), InBox(px, py, 2, 19, 68, 22));
        c = Over(c, Shade(house.roof, 1.2f), InBox(px, py, 4, 10, 66, 12));
    }
    else if (house.style == "kiosk")
    {
        c = Over(c, Shade(house.walls, 0.97f + 0.05f * grain), InBox(px, py, 12, 38, 58, 64));
        c = Over(c, Shade(dark, 2.5f), InBox(px, py, 17, 42, 53, 52));
        c = Over(c, Shade(house.walls, 0.8f), InBox(px, py, 15, 52, 55, 55));
        // The striped awning with a scalloped edge, the roof and the cone on top.
        const bool stripe = std::fmod(px + 100.0f, 10.0f) < 5.0f;
        const float scallop = 38.0f + 2.5f * std::abs(std::sin((px - 6.0f) * 3.14159f / 10.0f));
        c = Over(c, stripe ? house.roof : white, InTrapezoid(px, py, 24, scallop, 12, 58, 6, 64));
        c = Over(c, Shade(house.roof, 0.75f), InBox(px, py, 12, 20, 58, 25));
        c = Over(c, Rgba{0.85f, 0.62f, 0.32f, 1.0f}, InTrapezoid(px, py, 12, 21, 29, 41, 34, 36));
        c = Over(c, Rgba{1.0f, 0.72f, 0.80f, 1.0f}, InDisc(px, py, 35, 10, 6.5f));
        c = Over(c, white, InDisc(px, py, 33, 8, 2.0f));
    }
    else if (house.style == "park")
    {
        const Rgba hedge{0.20f, 0.50f, 0.22f, 1.0f};
        const Rgba lawn{0.55f, 0.82f, 0.40f, 1.0f};
        c = Over(c, hedge, InBox(px, py, 1, 1, 33, 33));
        c = Over(c, Shade(lawn, 0.95f + 0.1f * grain), InBox(px, py, 4, 4, 30, 30));
        c = Over(c, Rgba{0.93f, 0.85f, 0.62f, 1.0f},
                 std::max(InBox(px, py, 15, 4, 19, 30), InBox(px, py, 4, 15, 30, 19)));
        c = Over(c, Rgba{0.85f, 0.85f, 0.88f, 1.0f}, InDisc(px, py, 17, 17, 5.5f));
        c = Over(c, Rgba{0.35f, 0.65f, 0.95f, 1.0f}, InDisc(px, py, 17, 17, 4.0f));
        c = Over(c, white, InDisc(px, py, 17, 16, 1.3f));
        c = Over(c, Rgba{0.45f, 0.30f, 0.15f, 1.0f}, InBox(px, py, 8, 9, 10, 13));
        c = Over(c, Shade(hedge, 1.1f + 0.2f * grain), InDisc(px, py, 9, 8, 5.0f));
        c = Over(c, Rgba{0.95f, 0.30f, 0.35f, 1.0f}, InDisc(px, py, 25, 25, 1.6f));
        c = Over(c, Rgba{1.0f, 0.85f, 0.25f, 1.0f}, InDisc(px, py, 27.5f, 22.5f, 1.4f));
        c = Over(c, Rgba{0.95f, 0.45f, 0.85f, 1.0f}, InDisc(px, py, 22.5f, 27.5f, 1.4f));
        c = Over(c, Shade(hedge, 1.2f), InDisc(px, py, 26, 8, 3.5f));
    }
    else if (house.style == "depot")
    {
        c = Over(c, Shade(house.walls, 0.95f + 0.08f * grain), InBox(px, py, 3, 14, 31, 32));
        c = Over(c, Rgba{0.62f, 0.64f, 0.68f, 1.0f}, InBox(px, py, 9, 19, 25, 32));
        c = Over(c, Rgba{0.45f, 0.47f, 0.52f, 1.0f},
                 InBox(px, py, 9, 19, 25, 32) * (std::fmod(py, 3.0f) < 0.8f ? 1.0f : 0.0f));
        c = Over(c, house.roof, InTrapezoid(px, py, 3, 15, 6, 28, 1, 33));
        c = Over(c, Shade(house.roof, 0.72f), InBox(px, py, 1, 14, 33, 16));
    }
    else if (house.style == "guard")
    {
        // A lifeguard's tower: a cabin on stilts with a ladder.
        const Rgba wood{0.92f, 0.90f, 0.86f, 1.0f};
        c = Over(c, wood, std::max(InBox(px, py, 6, 36, 9, 67), InBox(px, py, 25, 36, 28, 67)));
        for (int rung = 0; rung < 6; ++rung)
        {
            const float ry = 40.0f + 4.5f * static_cast<float>(rung);
            c = Over(c, Shade(wood, 0.8f), InBox(px, py, 13, ry, 21, ry + 1.2f));
        }
        c = Over(c, Shade(wood, 0.8f),
                 std::max(InBox(px, py, 13, 36, 14.5f, 66), InBox(px, py, 19.5f, 36, 21, 66)));
        c = Over(c, std::fmod(py, 8.0f) < 4.0f ? house.walls : white, InBox(px, py, 3, 18, 31, 38));
        window(8, 22, 26, 29);
        c = Over(c, house.roof, InTrapezoid(px, py, 6, 19, 12, 22, 1, 33));
        c = Over(c, Shade(house.roof, 0.72f), InBox(px, py, 1, 17, 33, 19.5f));
        c = Over(c, dark, InBox(px, py, 16.5f, 1, 17.5f, 7));
        c = Over(c, Rgba{0.95f, 0.2f, 0.2f, 1.0f}, InTrapezoid(px, py, 1, 5, 17.5f, 24, 17.5f, 18));
    }
    else if (house.style == "plot")
    {
        // A lot for sale: grass inside a wooden fence.
        const Rgba post{0.60f, 0.42f, 0.24f, 1.0f};
        c = Over(c, Shade(house.walls, 0.92f + 0.12f * grain), InBox(px, py, 4, 4, 66, 66));
        const float rail = std::max(std::max(InBox(px, py, 4, 5, 66, 7), InBox(px, py, 4, 63, 66, 65)),
                                    std::max(InBox(px, py, 5, 4, 7, 66), InBox(px, py, 63, 4, 65, 66)));
        c = Over(c, post, rail);
        const float gx = std::fmod(px - 4.0f + 100.0f, 12.4f);
        const float gy = std::fmod(py - 4.0f + 100.0f, 12.4f);
        const bool edge = px < 8.0f || px > 62.0f || py < 8.0f || py > 62.0f;
        c = Over(c, Shade(post, 0.8f), edge && (gx < 2.5f || gy < 2.5f) ? InBox(px, py, 3, 3, 67, 67) : 0.0f);
    }
    else if (house.style == "lot")
    {
        // The paved ground a building stands on.
        const float box[4] = {1.0f, 1.0f, w - 1.0f, h - 1.0f};
        const float edge = std::clamp(-RoundBoxDistance(px, py, box, 5.0f) + 0.5f, 0.0f, 1.0f);
        const bool joint = std::fmod(px + (std::fmod(py, 16.0f) < 8.0f ? 0.0f : 5.0f), 10.0f) < 0.8f ||
                           std::fmod(py, 8.0f) < 0.8f;
        // Not opaque: the placement overlay reads through a ghost's lot.
        const Rgba stone{0.86f, 0.74f, 0.56f, 0.75f};
        c = Over(c, Shade(stone, (joint ? 0.86f : 1.0f) * (0.96f + 0.06f * grain)), edge);
        c = Over(c, Shade(stone, 0.7f),
                 edge * std::clamp(1.5f + RoundBoxDistance(px, py, box, 5.0f), 0.0f, 1.0f));
    }
    else if (house.style == "lighthouse")
    {
        // A white tower with red bands under its lit lamp, on a 24 x 24 grid.
        const Rgba red{0.85f, 0.15f, 0.15f, 1.0f};
        const float tower = InTrapezoid(px, py, 8, 23, 9.5f, 14.5f, 7.5f, 16.5f);
        const bool band = (py > 11.0f && py < 14.0f) || (py > 17.5f && py < 20.5f);
        c = Over(c, band ? red : Rgba{0.97f, 0.97f, 0.95f, 1.0f}, tower);
        c = Over(c, Rgba{0.0f, 0.0f, 0.0f, 0.25f}, tower * (px > 13.0f ? 1.0f : 0.0f));
        c = Over(c, Rgba{1.0f, 0.95f, 0.55f, 0.6f}, InDisc(px, py, 12, 5.5f, 5.5f));
        c = Over(c, Rgba{1.0f, 0.92f, 0.35f, 1.0f}, InBox(px, py, 9.5f, 4, 14.5f, 7.5f));
        c = Over(c, Rgba{0.2f, 0.2f, 0.25f, 1.0f}, InBox(px, py, 8, 7.5f, 16, 8.8f));
        c = Over(c, red, InTrapezoid(px, py, 1, 4, 11.5f, 12.5f, 8.5f, 15.5f));
    }
    else if (house.style == "scaffold")
    {
        // A building site: a timber frame with crossed braces on bare ground.
        const Rgba beam{0.78f, 0.58f, 0.32f, 1.0f};
        const float t = std::max(1.2f, w / 30.0f);
        const float uprights =
            std::max(std::max(InBox(px, py, w * 0.12f, h * 0.15f, w * 0.12f + t, h * 0.9f),
                              InBox(px, py, w * 0.88f - t, h * 0.15f, w * 0.88f, h * 0.9f)),
                     InBox(px, py, w * 0.5f - t * 0.5f, h * 0.15f, w * 0.5f + t * 0.5f, h * 0.9f));
        const float floors = std::max(std::max(InBox(px, py, w * 0.08f, h * 0.15f, w * 0.92f, h * 0.15f + t),
                                               InBox(px, py, w * 0.08f, h * 0.5f, w * 0.92f, h * 0.5f + t)),
                                      InBox(px, py, w * 0.08f, h * 0.85f, w * 0.92f, h * 0.85f + t));
        const float lx = (px - w * 0.12f) / (w * 0.38f);
        const float ly = (py - h * 0.15f) / (h * 0.35f);
        const float fx = lx - std::floor(lx);
        const float fy = ly - std::floor(ly);
        const bool inFrame = px > w * 0.12f && px < w * 0.88f && py > h * 0.15f && py < h * 0.85f;
        const float brace =
            inFrame ? std::clamp(t * 0.5f - std::abs(fx - fy) * w * 0.38f + 0.5f, 0.0f, 1.0f) : 0.0f;
        c = Over(c, Rgba{0.0f, 0.0f, 0.0f, 0.12f}, InBox(px, py, w * 0.12f, h * 0.15f, w * 0.88f, h * 0.9f));
        c = Over(c, Shade(beam, 0.85f), brace);
        c = Over(c, beam, std::max(uprights, floors));
    }
    return c;
}

struct RoadColours
{
    Rgba ground;
    Rgba road;
    Rgba kerb;
};

// A 4 x 4 atlas of road tiles: cell (N mod 4, N div 4) is tile N, whose
// road reaches from the middle to the sides of N = 8 up + 4 left + 2 down +
// 1 right (up is the image's top, as the quad maps it). A tile without arms
// is a round patch. The arms meet the side at its middle with the road's
// full width, so neighbouring tiles join.
Rgba RoadTile(const RoadColours& colours, float u, float v, uint32_t size, uint32_t x, uint32_t y)
{
    const float cells = 4.0f;
    const int column = std::min(static_cast<int>(u * cells), 3);
    const int row = std::min(static_cast<int>(v * cells), 3);
    const int image = row * 4 + column;
    const float cx = u * cells - static_cast<float>(column);
    const float cy = v * cells - static_cast<float>(row);
    const float ends[4][2] = {{0.5f, 0.0f}, {0.0f, 0.5f}, {0.5f, 1.0f}, {1.0f, 0.5f}};
    const int bits[4] = {8, 4, 2, 1};
    float distance = std::sqrt((cx - 0.5f) * (cx - 0.5f) + (cy - 0.5f) * (cy - 0.5f));
    for (int arm = 0; arm < 4; ++arm)
    {
        if ((image & bits[arm]) != 0)
        {
            distance = std::min(distance, SegmentDistance(cx, cy, ends[arm][0], ends[arm][1]));
        }
    }
    // One texel of a cell, for soft edges.
    const float texel = cells / static_cast<float>(size);
    const float halfWidth = 0.2f;
    const float kerbWidth = 0.05f;
    const float grain = Noise(x / 2, y / 2);
    Rgba ground = colours.ground;
    ground = Mix(ground, Rgba{ground.r * 0.9f, ground.g * 0.9f, ground.b * 0.85f, ground.a}, grain * 0.6f);
    Rgba road = Mix(colours.road,
                    Rgba{colours.road.r * 1.1f, colours.road.g * 1.1f, colours.road.b * 1.1f, colours.road.a},
                    Noise(x, y) * 0.5f);
    Rgba colour = Mix(ground, colours.kerb, Inside(distance, halfWidth + kerbWidth, texel));
    return Mix(colour, road, Inside(distance, halfWidth, texel));
}

using Painter = std::function<Rgba(float, float, uint32_t, uint32_t)>;

// "R,G,B,A" with each in 0..1.
bool ListedColour(const cAssetFields& fields, const std::string& key, const Rgba& fallback, Rgba& colour,
                  std::string& problem)
{
    std::vector<float> values;
    if (!fields.Numbers(key, 4, {fallback.r, fallback.g, fallback.b, fallback.a}, values, problem))
    {
        return false;
    }
    colour = {values[0], values[1], values[2], values[3]};
    return true;
}

bool ListedPainter(const cAssetFields& fields, const std::string& kind, uint32_t size, Painter& painter,
                   std::string& problem)
{
    const struct
    {
        const char* name;
        Rgba (*texel)(float, float, uint32_t, uint32_t);
    } fixed[] = {{"grid", ModelGrid},         {"smoke", ParticleSmoke},
                 {"logo_verrin", LogoVerrin}, {"logo_quendals", LogoQuendals},
                 {"logo_portal", LogoPortal}, {"track", LoadingTrack},
                 {"beach", BeachPicture}};
    for (const auto& entry : fixed)
    {
        if (kind == entry.name)
        {
            painter = entry.texel;
            return true;
        }
    }
    if (kind == "gradient")
    {
        Rgba top{};
        Rgba bottom{};
        if (!ListedColour(fields, "top", {1, 1, 1, 1}, top, problem) ||
            !ListedColour(fields, "bottom", {0, 0, 0, 1}, bottom, problem))
        {
            return false;
        }
        painter = [top, bottom](float, float v, uint32_t, uint32_t) { return Mix(top, bottom, v); };
        return true;
    }
    if (kind == "glow")
    {
        Rgba edge{};
        Rgba core{};
        float falloff = 0.0f;
        float alpha = 0.0f;
        if (!ListedColour(fields, "edge", {1, 1, 1, 1}, edge, problem) ||
            !ListedColour(fields, "core", {1, 1, 1, 1}, core, problem) ||
            !fields.Number("falloff", 3.0f, falloff, problem) ||
            !fields.Number("alpha", 1.0f, alpha, problem))
        {
            return false;
        }
        painter = [=](float u, float v, uint32_t, uint32_t)
        { return Glow(u, v, edge, core, falloff, alpha); };
        return true;
    }
    if (kind == "quadrants")
    {
        Rgba corners[4]{};
        if (!ListedColour(fields, "top_left", {0, 0, 0, 0}, corners[0], problem) ||
            !ListedColour(fields, "top_right", {0, 0, 0, 0}, corners[1], problem) ||
            !ListedColour(fields, "bottom_left", {0, 0, 0, 0}, corners[2], problem) ||
            !ListedColour(fields, "bottom_right", {0, 0, 0, 0}, corners[3], problem))
        {
            return false;
        }
        painter = [=](float u, float v, uint32_t, uint32_t)
        { return corners[(v < 0.5f ? 0 : 2) + (u < 0.5f ? 0 : 1)]; };
        return true;
    }
    if (kind == "island")
    {
        IslandShape shape;
        std::vector<float> values;
        if (!fields.Numbers("shape", 2, {1024, 512}, values, problem))
        {
            return false;
        }
        shape.width = values[0];
        shape.height = values[1];
        std::vector<float> land;
        std::vector<float> margin;
        std::vector<float> beach;
        if (!fields.Numbers("land", 4, {0, 0, shape.width, shape.height}, land, problem) ||
            !fields.Numbers("margin", 4, {0, 0, 0, 0}, margin, problem) ||
            !fields.Numbers("beach", 2, {0, 0}, beach, problem))
        {
            return false;
        }
        std::copy(land.begin(), land.end(), shape.land);
        std::copy(margin.begin(), margin.end(), shape.margin);
        std::copy(beach.begin(), beach.end(), shape.beach);
        painter = [shape](float u, float v, uint32_t x, uint32_t y)
        { return IslandTexel(shape, u, v, x, y); };
        return true;
    }
    if (kind == "house")
    {
        HousePicture house;
        std::vector<float> values;
        house.style = fields.Text("style");
        if (!fields.Numbers("shape", 2, {70, 70}, values, problem) ||
            !ListedColour(fields, "walls", {0.9f, 0.8f, 0.6f, 1}, house.walls, problem) ||
            !ListedColour(fields, "roof", {0.8f, 0.3f, 0.2f, 1}, house.roof, problem))
        {
            return false;
        }
        const std::string styles[] = {"hut",   "inn",  "kiosk",    "park", "depot",
                                      "guard", "plot", "scaffold", "lot",  "lighthouse"};
        if (std::find(std::begin(styles), std::end(styles), house.style) == std::end(styles))
        {
            problem = "style=" + house.style + " is not a house";
            return false;
        }
        house.width = values[0];
        house.height = values[1];
        painter = [house](float u, float v, uint32_t x, uint32_t y) { return HouseTexel(house, u, v, x, y); };
        return true;
    }
    if (kind == "roads")
    {
        RoadColours colours{};
        if (!ListedColour(fields, "ground", {0.87f, 0.78f, 0.55f, 1}, colours.ground, problem) ||
            !ListedColour(fields, "road", {0.52f, 0.47f, 0.42f, 1}, colours.road, problem) ||
            !ListedColour(fields, "kerb", {0.72f, 0.66f, 0.56f, 1}, colours.kerb, problem))
        {
            return false;
        }
        painter = [=](float u, float v, uint32_t x, uint32_t y)
        { return RoadTile(colours, u, v, size, x, y); };
        return true;
    }
    problem = "\"" + kind + "\" is not a painter";
    return false;
}

// One "texture NAME SIZE PAINTER" line as NAME.png.
bool WriteListedTexture(const std::string& folder, const AssetEntry& entry, std::string& problem)
{
    const cAssetFields& fields = entry.head;
    float size = 0.0f;
    Painter painter;
    const bool ok = fields.kind == "texture" && fields.words.size() == 2 && entry.parts.empty() &&
                    ParseAssetNumber(fields.words[0], size) && size >= 1.0f && size <= 4096.0f &&
                    size == std::floor(size);
    if (!ok)
    {
        problem = "expected \"texture NAME SIZE PAINTER [key=value ...]\"";
        return false;
    }
    if (!ListedPainter(fields, fields.words[1], static_cast<uint32_t>(size), painter, problem) ||
        !NoUnreadKeys(fields, problem))
    {
        return false;
    }
    return WriteImage(folder + "/" + entry.name + ".png", static_cast<uint32_t>(size), painter);
}

} // namespace

int main(int argc, char** argv)
{
    return RunAssetWriter(argc, argv, "texture_writer", "<list> <folder>", WriteListedTexture);
}
