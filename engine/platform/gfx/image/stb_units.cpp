// The one translation unit that holds stb_image and stb_dxt. Both are
// compiled static, so they never clash with another copy in the program, and
// stb_image reads only the four formats D3DX read through it.
#include "engine/platform/gfx/image/stb_units.h"

#include <climits>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#if defined(__clang__)
#pragma GCC diagnostic ignored "-Wunknown-warning-option"
#pragma GCC diagnostic ignored "-Wcomma"
#else
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#endif

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_ONLY_BMP
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_ONLY_TGA
// Has to stand before the include to take effect. stb_image refuses wider or taller images, so the
// largest RGBA result is 16384 * 16384 * 4 = 2^30 bytes, which still fits its int sizes.
#define STBI_MAX_DIMENSIONS 16384
#include <stb/stb_image.h>

#define STB_DXT_STATIC
#define STB_DXT_IMPLEMENTATION
#include <stb/stb_dxt.h>

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace gfx
{
namespace x
{
namespace stb
{

// Calls stb_image's internal stbi__ functions, which are visible only in the unit that compiles
// the implementation. TGA has no signature at its start, so the test judges header fields for
// plausibility and is best asked after the formats that have one.
bool IsTga(const uint8_t* data, size_t size)
{
    // stb_image takes the length as an int; a size above INT_MAX would change value in the cast
    // below.
    if (size == 0 || size > INT_MAX)
    {
        return false;
    }
    stbi__context context;
    stbi__start_mem(&context, data, static_cast<int>(size));
    return stbi__tga_test(&context) != 0;
}

bool Info(const uint8_t* data, size_t size, int& width, int& height, int& channels)
{
    if (size == 0 || size > INT_MAX)
    {
        return false;
    }
    return stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &channels) != 0;
}

// On success `channels` is the count in the source, not the 4 that were decoded, so a caller can
// still tell whether the image had alpha. On failure `argb` is left untouched and `error` is set.
bool LoadArgb(const uint8_t* data, size_t size, std::vector<uint32_t>& argb, int& width, int& height,
              int& channels, std::string& error)
{
    if (size == 0 || size > INT_MAX)
    {
        error = "image too large";
        return false;
    }
    // The final 4 forces R, G, B, A bytes whatever the source holds; a source without alpha gets
    // 255.
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 4);
    if (!pixels)
    {
        const char* reason = stbi_failure_reason();
        error = reason ? reason : "decode failed";
        return false;
    }
    // The swizzle is done here, in the unit built for speed in every tree.
    argb.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (size_t i = 0; i < argb.size(); ++i)
    {
        const stbi_uc* p = pixels + i * 4;
        // Bytes 11 22 33 44 (R, G, B, A) become 0x44112233.
        argb[i] = static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[0]) << 16 |
                  static_cast<uint32_t>(p[1]) << 8 | p[2];
    }
    stbi_image_free(pixels);
    return true;
}

// `withAlpha` also decides how much is written, so `out` must have room for 16 bytes when it is
// true and 8 when it is false. DXT1 blocks made here do not store the source's alpha.
void CompressBlock(uint8_t* out, const uint8_t* rgba64, bool withAlpha)
{
    stb_compress_dxt_block(out, rgba64, withAlpha ? 1 : 0, STB_DXT_HIGHQUAL);
}

} // namespace stb
} // namespace x
} // namespace gfx
