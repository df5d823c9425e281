// Image comparison for pixel tests: on failure the actual, expected and
// difference images are written as PNGs for a person to look at.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace gfx::test
{

struct Image
{
    uint32_t width = 0, height = 0;
    std::vector<uint32_t> argb; // top row first

    uint32_t At(uint32_t x, uint32_t y) const { return argb[static_cast<size_t>(y) * width + x]; }
    static Image Filled(uint32_t width, uint32_t height, uint32_t argb);
};

struct Comparison
{
    uint32_t badPixels = 0;
    uint32_t maxDelta = 0;
    int firstBadX = -1, firstBadY = -1;
};

Comparison CompareImages(const Image& actual, const Image& expected, uint32_t tolerance,
                         bool compareAlpha = true);
// Largest per-channel difference between two colours (alpha included when asked).
uint32_t ColorDelta(uint32_t a, uint32_t b, bool compareAlpha = true);
bool SavePng(const std::string& path, const Image& image);
// Folder failure images go to (created on demand).
std::string FailureFolder();

// A gtest assertion: EXPECT_TRUE(ImagesMatch("name", actual, expected, tolerance)).
::testing::AssertionResult ImagesMatch(const std::string& name, const Image& actual, const Image& expected,
                                       uint32_t tolerance, uint32_t maxBadPixels = 0,
                                       bool compareAlpha = true);
} // namespace gfx::test
