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
