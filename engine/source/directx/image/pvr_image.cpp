/*
 * Reads PowerVR texture bytes into a DecodedImage and turns that image into tight rows of texture
 * pixels. LoadPvrImage checks the header, then either points the image at the uncompressed surface
 * inside the caller's bytes or has DecompressPvrtc fill the image's own buffer. PvrToTextureBytes
 * runs second, on the loaded image, and reorders the channels, so for uncompressed images the
 * caller's bytes must stay alive until then. PVRTC decoding takes its block addresses from
 * Twiddle, and PvrtcDataSize runs through the same addresses beforehand to keep the reads inside
 * the data.
 */
#include "engine/source/directx/image/pvr_image.h"
#include "engine/platform/gfx/image/channel_bits.h"

#include <algorithm>
#include <utility>

#include "engine/source/core/byte_order.h"

namespace
{

// Refused for the uncompressed types, whose pixels are read row by row. PVRTC blocks are read in
// twiddled order whether this bit is set or not.
constexpr uint32_t kFlagTwiddled = 0x200;
constexpr uint32_t kFlagCubeMap = 0x1000;
// Larger images are refused before anything is allocated.
constexpr uint32_t kMaxPvrDimension = 8192;

// While block colours are mixed, red, green and blue are 0 to 31 and alpha 0 to 15. The mixing
// code picks a channel through a member pointer, so the four must keep the same type.
struct Rgba
{
    int r, g, b, a;
};

// Colour A and B of a block, 5 bits a colour channel and 4 bits alpha.
Rgba ColorA(uint32_t color)
{
    // Colour A has the low 16 bits, but bit 0 is the modulation mode, so its blue is one bit
    // short. With bit 15 set the colour is opaque, and the 4-bit blue is widened to 5 bits by
    // repeating its top bit.
    if (color & 0x8000)
    {
        return {static_cast<int>((color >> 10) & 0x1F), static_cast<int>((color >> 5) & 0x1F),
                static_cast<int>((color & 0x1E) | ((color & 0x1E) >> 4)), 0xF};
    }
    // Translucent: 4 bits of red and green and 3 of blue are widened to 5 by repeating their top
    // bits. The 3-bit alpha is doubled, so 7 becomes 14, just below the opaque 15.
    return {static_cast<int>(((color & 0xF00) >> 7) | ((color & 0xF00) >> 11)),
            static_cast<int>(((color & 0xF0) >> 3) | ((color & 0xF0) >> 7)),
            static_cast<int>(((color & 0xE) << 1) | ((color & 0xE) >> 2)),
            static_cast<int>((color >> 11) & 0xE)};
}

Rgba ColorB(uint32_t color)
{
    // Colour B has the high 16 bits to itself, so blue keeps 5 bits when opaque and 4 when
    // translucent. A translucent red of binary 1000 widens to 10001.
    if (color & 0x80000000u)
    {
        return {static_cast<int>((color >> 26) & 0x1F), static_cast<int>((color >> 21) & 0x1F),
                static_cast<int>((color >> 16) & 0x1F), 0xF};
    }
    return {static_cast<int>(((color >> 23) & 0x1E) | ((color >> 27) & 0x1)),
            static_cast<int>(((color >> 19) & 0x1E) | ((color >> 23) & 0x1)),
            static_cast<int>(((color >> 15) & 0x1E) | ((color >> 19) & 0x1)),
            static_cast<int>((color >> 27) & 0xE)};
}

// Block address in the PowerVR twiddled (Morton) order: y in the even bits
// (its lowest bit is the address's lowest), x in the odd ones, the rest of
// the longer side above them.
uint32_t Twiddle(uint32_t blocksX, uint32_t blocksY, uint32_t x, uint32_t y)
{
    // For 4 x 2 blocks with x = 3 and y = 1, the single round gives 1 + 2 = 3. The rest of x,
    // which is 1, then goes above it as 4 and makes address 7, the last of the eight.
    uint32_t minDimension = std::min(blocksX, blocksY);
    uint32_t twiddled = 0;
    uint32_t bit = 1, shift = 0;
    while (bit < minDimension)
    {
        if (y & bit)
        {
            twiddled |= 1u << (2 * shift);
        }
        if (x & bit)
        {
            twiddled |= 2u << (2 * shift);
        }
        bit <<= 1;
        ++shift;
    }
    // shift is now the number of bits taken from each side. A side that is no power of two still
    // uses up whole bits, so the addresses of such a grid can have gaps.
    uint32_t rest = (blocksX > blocksY ? x : y) >> shift;
    return twiddled | rest << (2 * shift);
}

struct Grid
{
    uint32_t blockWidth, blocksX, blocksY;
};

// Both sides are rounded up to whole blocks and then to at least two, so a 4 x 4 image at 4 bpp
// still takes 2 x 2 blocks. The sides should be bounded beforehand, because the rounding can
// overflow near the 32-bit limit.
Grid MakeGrid(bool twoBpp, uint32_t width, uint32_t height)
{
    uint32_t blockWidth = twoBpp ? 8 : 4;
    uint32_t blocksX = std::max((width + blockWidth - 1) / blockWidth, 2u);
    uint32_t blocksY = std::max((height + 3) / 4, 2u);
    return {blockWidth, blocksX, blocksY};
}

// Modulation values of one block written into a 2 x 2 block window.
void UnpackModulation(uint32_t modulation, uint32_t color, bool twoBpp, uint32_t offsetX, uint32_t offsetY,
                      int values[16][8], int modes[16][8])
{
    // The mode is bit 0 of the colour word, not of the modulation word. Both arrays are indexed
    // column first, and the offsets choose the block's quarter of the window.
    int mode = static_cast<int>(color & 1);
    if (twoBpp)
    {
        if (mode)
        {
            // Interpolated modulation: every other pixel is stored; the mode
            // says how the others are interpolated.
            if (modulation & 1)
            {
                // Bit 20 picks the direction: 3 averages the pixels above and below, 2 those to
                // the left and right. It is also the low bit of a stored value, so it is then
                // replaced by that value's high bit, which leaves 0 or 3.
                mode = (modulation & (1u << 20)) ? 3 : 2;
                if (modulation & (1u << 21))
                {
                    modulation |= 1u << 20;
                }
                else
                {
                    modulation &= ~(1u << 20);
                }
            }
            // Bit 0 served as a flag too, so the first stored value gets its high bit copied down
            // in the same way. This has to follow the test of bit 0 above.
            if (modulation & 2)
            {
                modulation |= 1;
            }
            else
            {
                modulation &= ~1u;
            }
            for (uint32_t y = 0; y < 4; ++y)
            {
                for (uint32_t x = 0; x < 8; ++x)
                {
                    modes[x + offsetX][y + offsetY] = mode;
                    // Pixels whose x and y are both even or both odd are stored, 16 values of 2
                    // bits. The others get only their mode here, and ModulationAt works out their
                    // value.
                    if (((x ^ y) & 1) == 0)
                    {
                        values[x + offsetX][y + offsetY] = static_cast<int>(modulation & 3);
                        modulation >>= 2;
                    }
                }
            }
        }
        else
        {
            for (uint32_t y = 0; y < 4; ++y)
            {
                for (uint32_t x = 0; x < 8; ++x)
                {
                    modes[x + offsetX][y + offsetY] = 0;
                    // One bit a pixel: 1 becomes 3, which ModulationAt maps to 8 eighths of colour
                    // B, and 0 stays all colour A.
                    values[x + offsetX][y + offsetY] = (modulation & 1) ? 3 : 0;
                    modulation >>= 1;
                }
            }
        }
        return;
    }
    for (uint32_t y = 0; y < 4; ++y)
    {
        for (uint32_t x = 0; x < 4; ++x)
        {
            int value = static_cast<int>(modulation & 3);
            if (mode)
            {
                // Punch-through: 14 marks "half way, alpha 0".
                value = value == 1 ? 4 : value == 2 ? 14 : value == 3 ? 8 : 0;
            }
            else
            {
                // Eighths of colour B: 0, 1, 2, 3 become 0, 3, 6, 9, and taking one off those
                // above 3 gives 0, 3, 5, 8.
                value *= 3;
                if (value > 3)
                {
                    value -= 1;
                }
            }
            modes[x + offsetX][y + offsetY] = mode;
            values[x + offsetX][y + offsetY] = value;
            modulation >>= 2;
        }
    }
}

// Returns the share of colour B in eighths. At 4 bpp the window holds that share already; at 2 bpp
// it holds 2-bit values that still go through kRep.
int ModulationAt(const int values[16][8], const int modes[16][8], uint32_t x, uint32_t y, bool twoBpp)
{
    if (!twoBpp)
    {
        return values[x][y];
    }
    static const int kRep[4] = {0, 3, 5, 8};
    int mode = modes[x][y];
    if (mode == 0 || ((x ^ y) & 1) == 0)
    {
        return kRep[values[x][y]];
    }
    // The direct neighbours of an unstored pixel are stored ones, whichever block they lie in.
    // DecompressPvrtc asks only for columns 4 to 11 and rows 2 to 5 at 2 bpp, so a step of one to
    // any side stays inside the arrays. The added 2 rounds the average.
    if (mode == 1)
    {
        return (kRep[values[x][y - 1]] + kRep[values[x][y + 1]] + kRep[values[x - 1][y]] +
                kRep[values[x + 1][y]] + 2) /
               4;
    }
    if (mode == 2)
    {
        return (kRep[values[x - 1][y]] + kRep[values[x + 1][y]] + 1) / 2;
    }
    return (kRep[values[x][y - 1]] + kRep[values[x][y + 1]] + 1) / 2;
}

int PixelTypeCode(uint32_t type, uint32_t& bytesPerPixel)
{
    switch (type)
    {
    case 16:
        bytesPerPixel = 2;
        return 6;
    case 17:
        bytesPerPixel = 2;
        return 5;
    case 18:
        bytesPerPixel = 4;
        return 2;
    case 19:
        bytesPerPixel = 2;
        return 4;
    case 21:
        bytesPerPixel = 3;
        return 1;
    case 24:
    case 25:
        // LoadPvrImage returns from its PVRTC branch before it would use a byte count.
        bytesPerPixel = 0;
        return 2;
    default:
        return 0;
    }
}

} // namespace

// Counting blocks is not enough, because addresses can have gaps. A 12 x 12 image at 4 bpp has 3 x
// 3 blocks, but the block at x = 2, y = 2 has address 12, so 13 x 8 = 104 bytes are needed and not
// 72.
size_t PvrtcDataSize(bool twoBpp, uint32_t width, uint32_t height)
{
    Grid grid = MakeGrid(twoBpp, width, height);
    // The largest twiddled address in use decides how much data is read.
    uint32_t last = 0;
    // Addresses grow with x and with y, so the largest one lies on the last column or the last
    // row.
    for (uint32_t y = 0; y < grid.blocksY; ++y)
    {
        last = std::max(last, Twiddle(grid.blocksX, grid.blocksY, grid.blocksX - 1, y));
    }
    for (uint32_t x = 0; x < grid.blocksX; ++x)
    {
        last = std::max(last, Twiddle(grid.blocksX, grid.blocksY, x, grid.blocksY - 1));
    }
    return (static_cast<size_t>(last) + 1) * 8;
}

bool DecompressPvrtc(const uint8_t* data, size_t size, bool twoBpp, uint32_t width, uint32_t height,
                     std::vector<uint8_t>& rgba)
{
    // The sides are tested before the size, since PvrtcDataSize loops over the grid and relies on
    // bounded sides.
    if (!data || width == 0 || height == 0 || width > kMaxPvrDimension || height > kMaxPvrDimension ||
        size < PvrtcDataSize(twoBpp, width, height))
    {
        return false;
    }
    Grid grid = MakeGrid(twoBpp, width, height);
    const uint32_t bw = grid.blockWidth, bh = 4;
    const uint32_t fullWidth = grid.blocksX * bw, fullHeight = grid.blocksY * bh;
    std::vector<uint8_t> full(static_cast<size_t>(fullWidth) * fullHeight * 4, 0);
    auto word = [&](uint32_t x, uint32_t y, uint32_t& modulation, uint32_t& color)
    {
        const uint8_t* p = data + static_cast<size_t>(Twiddle(grid.blocksX, grid.blocksY, x, y)) * 8;
        modulation = byte_order::GetU32(p);
        color = byte_order::GetU32(p + 4);
    };
    int values[16][8];
    int modes[16][8];
    for (uint32_t by = 0; by < grid.blocksY; ++by)
    {
        for (uint32_t bx = 0; bx < grid.blocksX; ++bx)
        {
            // The four blocks around the area between their centres, with
            // wrap-around at the edges.
            uint32_t x1 = (bx + 1) % grid.blocksX, y1 = (by + 1) % grid.blocksY;
            uint32_t mod[4], col[4];
            word(bx, by, mod[0], col[0]);
            word(x1, by, mod[1], col[1]);
            word(bx, y1, mod[2], col[2]);
            word(x1, y1, mod[3], col[3]);
            // The modes of the four blocks can differ, which is why the window keeps a mode for
            // each pixel.
            UnpackModulation(mod[0], col[0], twoBpp, 0, 0, values, modes);
            UnpackModulation(mod[1], col[1], twoBpp, bw, 0, values, modes);
            UnpackModulation(mod[2], col[2], twoBpp, 0, bh, values, modes);
            UnpackModulation(mod[3], col[3], twoBpp, bw, bh, values, modes);
            Rgba a[4] = {ColorA(col[0]), ColorA(col[1]), ColorA(col[2]), ColorA(col[3])};
            Rgba b[4] = {ColorB(col[0]), ColorB(col[1]), ColorB(col[2]), ColorB(col[3])};
            const int areaLog = twoBpp ? 5 : 4;
            for (uint32_t y = 0; y < bh; ++y)
            {
                for (uint32_t x = 0; x < bw; ++x)
                {
                    int wx = static_cast<int>(x), wy = static_cast<int>(y);
                    // Bilinear weights of the four block colours. They add up to bw x bh, 16 at 4
                    // bpp and 32 at 2 bpp, which is 1 << areaLog. At x = y = 0 the first block has
                    // the whole weight.
                    int w0 = (static_cast<int>(bw) - wx) * (static_cast<int>(bh) - wy);
                    int w1 = wx * (static_cast<int>(bh) - wy);
                    int w2 = (static_cast<int>(bw) - wx) * wy;
                    int w3 = wx * wy;
                    auto lerp = [&](const Rgba* c, int Rgba::*channel, bool isAlpha)
                    {
                        int sum =
                            c[0].*channel * w0 + c[1].*channel * w1 + c[2].*channel * w2 + c[3].*channel * w3;
                        // sum / area is 5 bits (4 for alpha), widened to 8
                        // bits by bit replication.
                        if (isAlpha)
                        {
                            return (sum >> (areaLog - 4)) + (sum >> areaLog);
                        }
                        // Full brightness at 4 bpp is a sum of 31 x 16 = 496, which gives 248 + 7
                        // = 255.
                        return (sum >> (areaLog - 3)) + (sum >> (areaLog + 2));
                    };
                    // The area starts at the first block's centre, half a block into the window.
                    // Ordinary values end at 8, so a value above 10 is the punch-through 14, which
                    // becomes 4, an even mix.
                    int m = ModulationAt(values, modes, x + bw / 2, y + bh / 2, twoBpp);
                    bool punchThrough = m > 10;
                    if (punchThrough)
                    {
                        m -= 10;
                    }
                    int outValues[4];
                    int Rgba::*channels[4] = {&Rgba::r, &Rgba::g, &Rgba::b, &Rgba::a};
                    for (int k = 0; k < 4; ++k)
                    {
                        int ca = lerp(a, channels[k], k == 3);
                        int cb = lerp(b, channels[k], k == 3);
                        outValues[k] = std::clamp((ca * (8 - m) + cb * m) / 8, 0, 255);
                    }
                    if (punchThrough)
                    {
                        outValues[3] = 0;
                    }
                    // The output is moved by the same half block, and the modulo carries the last
                    // area round to the opposite edge. In a row of two blocks at 4 bpp, bx = 1 and
                    // x = 2 give 8, which wraps to 0. Each pixel of the full grid is written once.
                    uint32_t px = (bx * bw + x + bw / 2) % fullWidth;
                    uint32_t py = (by * bh + y + bh / 2) % fullHeight;
                    uint8_t* out = &full[(static_cast<size_t>(py) * fullWidth + px) * 4];
                    for (int k = 0; k < 4; ++k)
                    {
                        out[k] = static_cast<uint8_t>(outValues[k]);
                    }
                }
            }
        }
    }
    // The grid can be larger than the image, so only the first width pixels of the first height
    // rows are kept.
    rgba.resize(static_cast<size_t>(width) * height * 4);
    for (uint32_t y = 0; y < height; ++y)
    {
        std::copy_n(&full[static_cast<size_t>(y) * fullWidth * 4], static_cast<size_t>(width) * 4,
                    &rgba[static_cast<size_t>(y) * width * 4]);
    }
    return true;
}

bool LoadPvrImage(const uint8_t* data, size_t size, DecodedImage& image)
{
    // Cleared first, so that a refused file leaves nothing of an earlier image behind.
    image = DecodedImage();
    if (!data || size < 4)
    {
        return false;
    }
    uint32_t headerSize = byte_order::GetU32(data);
    if ((headerSize != 44 && headerSize != 52) || size < headerSize)
    {
        return false;
    }
    uint32_t height = byte_order::GetU32(data + 4);
    uint32_t width = byte_order::GetU32(data + 8);
    uint32_t flags = byte_order::GetU32(data + 16);
    uint32_t type = flags & 0xFF;
    bool pvrtc = type == 24 || type == 25;
    uint32_t bytesPerPixel = 0;
    int code = PixelTypeCode(type, bytesPerPixel);
    if (code == 0 || ((flags & kFlagTwiddled) && !pvrtc) || (flags & kFlagCubeMap))
    {
        return false;
    }
    if (width == 0 || height == 0 || width > kMaxPvrDimension || height > kMaxPvrDimension)
    {
        return false;
    }
    const uint8_t* surface = data + headerSize;
    size_t available = size - headerSize;
    image.source = data;
    image.sourceSize = size;
    image.formatCode = code;
    image.width = width;
    image.height = height;
    if (pvrtc)
    {
        if (!DecompressPvrtc(surface, available, type == 24, width, height, image.ownedPixels))
        {
            image = DecodedImage();
            return false;
        }
        // Taken after decoding, because sizing ownedPixels decides where its bytes lie.
        image.pixels = image.ownedPixels.data();
        image.pixelBytes = image.ownedPixels.size();
        image.ownsPixels = true;
        image.compressed = true;
        return true;
    }
    // At most 8192 x 8192 x 4 = 2^28, so the product cannot overflow.
    size_t bytes = static_cast<size_t>(width) * height * bytesPerPixel;
    if (bytes > available)
    {
        image = DecodedImage();
        return false;
    }
    image.pixels = surface;
    image.pixelBytes = bytes;
    return true;
}

namespace
{

// Moves alpha from the lowest byte to the highest: 0x11223344 becomes 0x44112233.
uint32_t RotateToArgb(uint32_t rgba)
{
    return rgba >> 8 | rgba << 24;
}

} // namespace

bool PvrToTextureBytes(const DecodedImage& image, std::vector<uint8_t>& out)
{
    size_t count = static_cast<size_t>(image.width) * image.height;
    if (!image.pixels || count == 0)
    {
        return false;
    }
    if (image.compressed)
    {
        if (image.pixelBytes < count * 4)
        {
            return false;
        }
        out.assign(image.pixels, image.pixels + count * 4);
        for (size_t i = 0; i < count; ++i)
        {
            std::swap(out[i * 4], out[i * 4 + 2]);
        }
        return true;
    }
    // An unknown code counts as 2 bytes here and is refused by the switch in the loop, when out
    // has already been resized. The contents of out therefore count only when the result is true.
    uint32_t bytesPerPixel = image.formatCode == 2 ? 4 : image.formatCode == 1 ? 3 : 2;
    if (image.pixelBytes < count * bytesPerPixel)
    {
        return false;
    }
    out.resize(count * bytesPerPixel);
    for (size_t i = 0; i < count; ++i)
    {
        const uint8_t* p = image.pixels + i * bytesPerPixel;
        uint8_t* q = &out[i * bytesPerPixel];
        // Can be read for any format, as the smallest pixel has 2 bytes, but only the 16-bit codes
        // use it.
        uint32_t v16 = static_cast<uint32_t>(p[0] | p[1] << 8);
        uint32_t rgba = 0;
        switch (image.formatCode)
        {
        case 1: // bytes red, green, blue
            rgba = static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
                   static_cast<uint32_t>(p[2]) << 8 | 0xFF;
            break;
        case 2: // bytes red, green, blue, alpha
            rgba = static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
                   static_cast<uint32_t>(p[2]) << 8 | p[3];
            break;
        case 4: // red 11-15, green 5-10, blue 0-4
            rgba = gfx::x::WidenChannel(v16 >> 11, 5) << 24 |
                   gfx::x::WidenChannel((v16 >> 5) & 0x3F, 6) << 16 |
                   gfx::x::WidenChannel(v16 & 0x1F, 5) << 8 | 0xFF;
            break;
        case 5: // red 11-15, green 6-10, blue 1-5, alpha 0
            rgba = gfx::x::WidenChannel(v16 >> 11, 5) << 24 |
                   gfx::x::WidenChannel((v16 >> 6) & 0x1F, 5) << 16 |
                   gfx::x::WidenChannel((v16 >> 1) & 0x1F, 5) << 8 | gfx::x::WidenChannel(v16 & 1, 1);
            break;
        case 6: // the 4-bit fields from high to low become the high nibbles of bytes 3 to 0
            rgba = (v16 & 0xF000) << 16 | (v16 & 0x0F00) << 12 | (v16 & 0x00F0) << 8 | (v16 & 0x000F) << 4;
            break;
        default:
            return false;
        }
        uint32_t argb = RotateToArgb(rgba);
        uint32_t a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
        switch (image.formatCode)
        {
        case 1:
            q[0] = static_cast<uint8_t>(b);
            q[1] = static_cast<uint8_t>(g);
            q[2] = static_cast<uint8_t>(r);
            break;
        case 2:
            for (int k = 0; k < 4; ++k)
            {
                q[k] = static_cast<uint8_t>(argb >> (8 * k));
            }
            break;
        default:
        {
            // Packs the 16-bit kinds again with alpha, where there is one, on top. A code 6 pixel
            // 0x1234 was widened to 0x10203040, rotated to 0x40102030, and is stored as 0x4123.
            uint32_t value = 0;
            if (image.formatCode == 4)
            {
                value = (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
            }
            else if (image.formatCode == 5)
            {
                value = (a >> 7) << 15 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
            }
            else
            {
                // The high nibble of each byte.
                value = (a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4;
            }
            q[0] = static_cast<uint8_t>(value);
            q[1] = static_cast<uint8_t>(value >> 8);
            break;
        }
        }
    }
    return true;
}
