/*
 * Compares two ARGB images pixel by pixel and turns the outcome into a gtest assertion.
 * ImagesMatch gets the number of pixels beyond the tolerance, the largest delta and the first bad
 * position from CompareImages, which in turn measures each pixel with ColorDelta. PNGs are written
 * into FailureFolder only when more pixels differ than the caller allows, so a passing comparison
 * leaves no files behind.
 */
#include "tests/platform/gfx/support/image_compare.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <filesystem>

namespace gfx::test
{

Image Image::Filled(uint32_t width, uint32_t height, uint32_t argb)
{
    Image image;
    image.width = width;
    image.height = height;
    image.argb.assign(static_cast<size_t>(width) * height, argb);
    return image;
}

uint32_t ColorDelta(uint32_t a, uint32_t b, bool compareAlpha)
{
    uint32_t worst = 0;
    // Blue, green and red sit at shifts 0, 8 and 16, alpha at 24. For 0xFF102030 against
    // 0x00102533 the deltas are 3, 5 and 0, so the result is 5 without alpha and 255 with it.
    for (int shift = 0; shift < (compareAlpha ? 32 : 24); shift += 8)
    {
        int ca = static_cast<int>((a >> shift) & 0xFF), cb = static_cast<int>((b >> shift) & 0xFF);
        worst = std::max<uint32_t>(worst, static_cast<uint32_t>(std::abs(ca - cb)));
    }
    return worst;
}

Comparison CompareImages(const Image& actual, const Image& expected, uint32_t tolerance, bool compareAlpha)
{
    Comparison c;
    if (actual.width != expected.width || actual.height != expected.height)
    {
        // Images of different sizes have no pixels to pair up, so the larger one counts as wholly
        // bad. The first bad position stays at -1, which tells ImagesMatch that there is no pixel
        // to quote.
        c.badPixels = std::max(actual.width * actual.height, expected.width * expected.height);
        c.maxDelta = 255;
        return c;
    }
    for (uint32_t y = 0; y < actual.height; ++y)
    {
        for (uint32_t x = 0; x < actual.width; ++x)
        {
            uint32_t d = ColorDelta(actual.At(x, y), expected.At(x, y), compareAlpha);
            c.maxDelta = std::max(c.maxDelta, d);
            if (d > tolerance)
            {
                // Rows are scanned from the top, so the position kept is the topmost bad pixel,
                // and the leftmost in its row.
                if (c.badPixels++ == 0)
                {
                    c.firstBadX = static_cast<int>(x);
                    c.firstBadY = static_cast<int>(y);
                }
            }
        }
    }
    return c;
}

bool SavePng(const std::string& path, const Image& image)
{
    std::vector<uint8_t> rgba(image.argb.size() * 4);
    for (size_t i = 0; i < image.argb.size(); ++i)
    {
        uint32_t p = image.argb[i];
        // The PNG writer wants the bytes in the order R, G, B, A: 0x80FF4020 becomes FF 40 20 80.
        rgba[i * 4 + 0] = static_cast<uint8_t>(p >> 16);
        rgba[i * 4 + 1] = static_cast<uint8_t>(p >> 8);
        rgba[i * 4 + 2] = static_cast<uint8_t>(p);
        rgba[i * 4 + 3] = static_cast<uint8_t>(p >> 24);
    }
    return stbi_write_png(path.c_str(), static_cast<int>(image.width), static_cast<int>(image.height), 4,
                          rgba.data(), static_cast<int>(image.width * 4)) != 0;
}

std::string FailureFolder()
{
    std::filesystem::path folder = std::filesystem::current_path() / "gfx-failures";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder.string();
}

::testing::AssertionResult ImagesMatch(const std::string& name, const Image& actual, const Image& expected,
                                       uint32_t tolerance, uint32_t maxBadPixels, bool compareAlpha)
{
    Comparison c = CompareImages(actual, expected, tolerance, compareAlpha);
    if (c.badPixels <= maxBadPixels)
    {
        return ::testing::AssertionSuccess();
    }
    std::string base = FailureFolder() + "/" + name;
    SavePng(base + "-actual.png", actual);
    SavePng(base + "-expected.png", expected);
    if (actual.width == expected.width && actual.height == expected.height)
    {
        Image diff = Image::Filled(actual.width, actual.height, 0xFF000000);
        for (size_t i = 0; i < diff.argb.size(); ++i)
        {
            uint32_t d = ColorDelta(actual.argb[i], expected.argb[i], compareAlpha);
            // Red is beyond the tolerance, dark grey differs within it, black is equal. With a
            // tolerance of 2, a delta of 3 is red and a delta of 1 grey.
            diff.argb[i] = d > tolerance ? 0xFFFF0000 : (d ? 0xFF404040 : 0xFF000000);
        }
        SavePng(base + "-diff.png", diff);
    }
    char first[64] = "";
    if (c.firstBadX >= 0)
    {
        std::snprintf(first, sizeof(first), "first at (%d, %d): %08x vs %08x", c.firstBadX, c.firstBadY,
                      actual.At(static_cast<uint32_t>(c.firstBadX), static_cast<uint32_t>(c.firstBadY)),
                      expected.At(static_cast<uint32_t>(c.firstBadX), static_cast<uint32_t>(c.firstBadY)));
    }
    return ::testing::AssertionFailure()
           << name << ": " << c.badPixels << " pixels beyond " << tolerance << " (max delta " << c.maxDelta
           << "), " << first << "; images in " << base << "-*.png";
}

} // namespace gfx::test
