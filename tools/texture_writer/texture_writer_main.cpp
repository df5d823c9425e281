// Writes the textures the generated models ("model_grid") and particle
// definitions ("particle_smoke", "particle_spark") name, as RGBA PNGs, into
// the folder given on the command line. The images are drawn from formulas
// so every build writes the same bytes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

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

// A hot spark: a white core fading through yellow to a transparent edge.
Rgba ParticleSpark(float u, float v, uint32_t, uint32_t)
{
    const float dx = u - 0.5f;
    const float dy = v - 0.5f;
    const float d = std::clamp(std::sqrt(dx * dx + dy * dy) * 2.0f, 0.0f, 1.0f);
    const float core = std::clamp(1.0f - d * 3.0f, 0.0f, 1.0f);
    const float glow = std::pow(1.0f - d, 3.0f);
    return {1.0f, 0.75f + 0.25f * core, 0.3f + 0.7f * core, glow};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: texture_writer OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    bool ok = true;
    ok = WriteImage(folder + "/model_grid.png", 128, ModelGrid) && ok;
    ok = WriteImage(folder + "/particle_smoke.png", 64, ParticleSmoke) && ok;
    ok = WriteImage(folder + "/particle_spark.png", 32, ParticleSpark) && ok;
    return ok ? 0 : 1;
}
