// PlayStation Portable GIM pictures. The reader copies the first image and
// palette blocks of the first picture and checks every offset, size and count
// against the bytes; the texel builder does the pixel work of
// CreateGimTexture, so that the texture code only creates and fills it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The image or palette data of a block: its header fields and its level and
// frame offsets (from the data start, each inside the data).
struct GimImageBlock
{
    std::vector<uint8_t> data;
    uint16_t format = 0;
    uint16_t pixelOrder = 0;
    uint16_t width = 0; // a palette's entry count
    uint16_t height = 0;
    uint16_t bitsPerPixel = 0;
    uint16_t pitchAlign = 0;
    uint16_t heightAlign = 0;
    uint16_t levelType = 0;
    uint16_t levelCount = 0;
    uint16_t frameCount = 0;
    std::vector<uint32_t> offsets; // level l of frame f at l + levelCount x f
};

struct GimPicture
{
    GimImageBlock image;
    GimImageBlock palette;
    bool hasPalette = false;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t indexShift = 0;
    uint32_t indexMask = 0xFF;
    uint32_t indexStart = 0;
};

// False when the bytes are no GIM file or hold no picture with an image.
bool LoadGimImage(const uint8_t* data, size_t size, GimPicture& picture);
inline bool DecodeGim(const uint8_t* data, size_t size, GimPicture& picture)
{
    return LoadGimImage(data, size, picture);
}

// Level 0 of image frame 0 with palette frame 0 as 0xAARRGGBB texels of a
// texture whose sides are the image's rounded up to powers of two, with the
// edge padding (the column after the image repeats its last column, the last
// column repeats column 0; rows likewise). False when the picture's pixel
// data is missing, truncated or of an unknown format.
bool BuildGimTexels(const GimPicture& picture, uint32_t& textureWidth, uint32_t& textureHeight,
                    std::vector<uint32_t>& argb);
