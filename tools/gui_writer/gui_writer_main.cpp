// Writes the GUI controls' data into the runtime data folder:
//   gui_writer <data folder>
// models/ the control quads, textures/ their state atlases (RGBA PNG, drawn
// from formulas so every build writes the same bytes), sounds/ the button
// click and the key typing sound (16-bit mono PCM WAV).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

#include "tools/gui_writer/gui_models.h"

namespace
{

struct Rgba
{
    uint8_t r, g, b, a;
};

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
    {
        std::fprintf(stderr, "gui_writer: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool WriteImage(const std::string& path, int width, int height, const std::function<Rgba(int, int)>& texel)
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
Rgba Framed(int x, int y, int size, int border, Rgba fill)
{
    const bool edge = x < border || y < border || x >= size - border || y >= size - border;
    return edge ? Rgba{230, 230, 230, 255} : fill;
}

// Quarters: top-left normal, top-right hover, bottom-left pressed,
// bottom-right disabled.
Rgba ButtonTexel(int x, int y)
{
    const Rgba fills[4] = {{40, 90, 170, 255}, {70, 140, 230, 255}, {20, 50, 110, 255}, {110, 110, 110, 255}};
    const int cell = (y / 128) * 2 + x / 128;
    return Framed(x % 128, y % 128, 128, 6, fills[cell]);
}

// Eight cells of 64 x 64. Top row: unchecked normal, unchecked hover,
// unchecked pressed, checked normal; bottom row: checked hover, checked
// pressed, unchecked disabled, checked disabled.
Rgba CheckTexel(int x, int y)
{
    const int cell = (y / 64) * 4 + x / 64;
    const bool checkedCells[8] = {false, false, false, true, true, true, false, true};
    const Rgba fills[8] = {{50, 50, 60, 255}, {70, 70, 90, 255}, {30, 30, 40, 255},    {50, 50, 60, 255},
                           {70, 70, 90, 255}, {30, 30, 40, 255}, {100, 100, 100, 255}, {100, 100, 100, 255}};
    const int cx = x % 64;
    const int cy = y % 64;
    if (checkedCells[cell] && cx >= 16 && cx < 48 && cy >= 16 && cy < 48)
    {
        return cell == 7 ? Rgba{160, 160, 160, 255} : Rgba{90, 220, 90, 255};
    }
    return Framed(cx, cy, 64, 4, fills[cell]);
}

Rgba SliderTexel(int, int y)
{
    const uint8_t shade = static_cast<uint8_t>(90 + 10 * (y % 8));
    return {shade, shade, static_cast<uint8_t>(shade + 20), 255};
}

Rgba KnobTexel(int x, int y)
{
    return Framed(x, y, 32, 3, {230, 150, 40, 255});
}

Rgba PanelTexel(int x, int y)
{
    return Framed(x, y, 64, 2, {30, 60, 80, 235});
}

// The main menu's back: a sky over the sea, a band of sand at the bottom.
Rgba MenuBackTexel(int, int y)
{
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

void Put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

void PutTag(std::vector<uint8_t>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}

std::vector<uint8_t> WaveFile(const std::vector<int16_t>& samples, uint32_t rate)
{
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, 1);
    Put32(out, rate);
    Put32(out, rate * 2);
    Put16(out, 2);
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (int16_t sample : samples)
    {
        Put16(out, static_cast<uint16_t>(sample));
    }
    return out;
}

// A decaying tone, with a fixed noise share for a tick.
std::vector<int16_t> Blip(uint32_t rate, float seconds, float frequency, float decay, float noise)
{
    const size_t count = static_cast<size_t>(static_cast<float>(rate) * seconds);
    std::vector<int16_t> samples(count);
    uint32_t hash = 12345u;
    for (size_t i = 0; i < count; ++i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        hash = hash * 1664525u + 1013904223u;
        const float white = static_cast<float>(hash >> 16) / 32768.0f - 1.0f;
        const float tone = std::sin(2.0f * 3.14159265f * frequency * t);
        const float value = ((1.0f - noise) * tone + noise * white) * std::exp(-decay * t) * 0.6f;
        samples[i] = static_cast<int16_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
    }
    return samples;
}

} // namespace

// --- Avatar pictures (profile rows, name entry, main menu) ---------------
// Three faces on coloured discs, tex_avatar_1..3, each on its own 96 x 96
// quad q_avatar_96_1..3 (a model names one texture); q_avatar_96 is the
// first picture's quad under the plain name.
namespace
{

Rgba AvatarTexel(int x, int y, int picture)
{
    const Rgba backs[3] = {{60, 120, 200, 255}, {200, 90, 120, 255}, {90, 170, 90, 255}};
    const Rgba hairs[3] = {{70, 45, 20, 255}, {230, 190, 60, 255}, {25, 25, 25, 255}};
    const float dx = static_cast<float>(x) - 63.5f;
    const float dy = static_cast<float>(y) - 63.5f;
    const auto inside = [&](float cx, float cy, float radius)
    { return (dx - cx) * (dx - cx) + (dy - cy) * (dy - cy) <= radius * radius; };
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

} // namespace

bool WriteAvatarPictures(const std::string& folder)
{
    bool ok = true;
    for (int picture = 0; picture < 3; ++picture)
    {
        const std::string number = std::to_string(picture + 1);
        const std::string texture = "tex_avatar_" + number;
        ok = WriteImage(folder + "/textures/" + texture + ".png", 128, 128,
                        [picture](int x, int y) { return AvatarTexel(x, y, picture); }) &&
             ok;
        const std::string texturePath = "Data\\Textures\\" + texture + ".png";
        const std::string model = "q_avatar_96_" + number;
        const GuiQuad quad{model.c_str(), 96.0f, 96.0f, 1.0f, 1.0f, texturePath.c_str()};
        ok = WriteBytes(folder + "/models/" + model + ".model", WriteModelFile(MakeGuiQuadModel(quad))) && ok;
        if (picture == 0)
        {
            const GuiQuad plain{"q_avatar_96", 96.0f, 96.0f, 1.0f, 1.0f, texturePath.c_str()};
            ok = WriteBytes(folder + "/models/q_avatar_96.model", WriteModelFile(MakeGuiQuadModel(plain))) && ok;
        }
    }
    return ok;
}
// --- end of the avatar pictures ---------------------------------------------

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: gui_writer <data folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    bool ok = true;
    for (const GuiQuad& quad : kGuiQuads)
    {
        ok = WriteBytes(folder + "/models/" + quad.name + ".model", WriteModelFile(MakeGuiQuadModel(quad))) &&
             ok;
    }
    ok = WriteImage(folder + "/textures/tex_button.png", 256, 256, ButtonTexel) && ok;
    ok = WriteImage(folder + "/textures/tex_check.png", 256, 128, CheckTexel) && ok;
    ok = WriteImage(folder + "/textures/tex_slider.png", 64, 16, SliderTexel) && ok;
    ok = WriteImage(folder + "/textures/tex_knob.png", 32, 32, KnobTexel) && ok;
    ok = WriteImage(folder + "/textures/tex_panel.png", 64, 64, PanelTexel) && ok;
    ok = WriteImage(folder + "/textures/tex_menu_back.png", 8, 256, MenuBackTexel) && ok;
    constexpr uint32_t kRate = 22050;
    ok = WriteBytes(folder + "/sounds/button_click.wav",
                    WaveFile(Blip(kRate, 0.08f, 1800.0f, 60.0f, 0.2f), kRate)) &&
         ok;
    ok = WriteBytes(folder + "/sounds/key_type.wav",
                    WaveFile(Blip(kRate, 0.03f, 3200.0f, 150.0f, 0.6f), kRate)) &&
         ok;
    ok = WriteAvatarPictures(folder) && ok;
    return ok ? 0 : 1;
}
