/*
 * Turns image files held in memory into pixels or DXT blocks of a wanted format, reports what such
 * a file contains, converts between formats and writes DDS files of one level. A load first works
 * out the file format from the data, then fills a Source with either 0xAARRGGBB pixels or the
 * level 0 blocks. Blocks are kept as they are when the target has the same format, and are decoded
 * otherwise. Conversions pass through 0xAARRGGBB as the middle form, so a new format needs one
 * encoder and one decoder, not a routine for each pair. No state is kept between calls.
 */
#include "engine/platform/gfx/image/image.h"
#include "engine/platform/gfx/image/channel_bits.h"

#include "engine/platform/gfx/image/stb_units.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace gfx
{
namespace x
{
namespace
{

// Builds the value from single bytes, lowest first, so it works at unaligned addresses and on
// hosts of either byte order.
uint32_t ReadU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint16_t ReadU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

void WriteU32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

void WriteU16(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

bool IsDxt(Format format)
{
    return format == Format::DXT1 || format == Format::DXT3 || format == Format::DXT5;
}

// Bytes per 4x4 block. DXT1 has colours only; DXT3 and DXT5 put 8 bytes of alpha before them. Call
// it for DXT formats only, since anything else also gets 16.
uint32_t BlockBytes(Format format)
{
    return format == Format::DXT1 ? 8 : 16;
}

// A decoded source: either 0xAARRGGBB pixels or DXT blocks.
struct Source
{
    uint32_t width = 0;
    uint32_t height = 0;
    Format format = Format::Unknown; // what ImageInfo reports
    FileFormat fileFormat = FileFormat::Unknown;
    // The count stated by the file, kept for ImageInfo. Only level 0 is ever read.
    uint32_t mipLevels = 1;
    bool hasAlpha = false;
    std::vector<uint32_t> argb;  // empty for block sources
    std::vector<uint8_t> blocks; // level 0 blocks of a DXT source
};

// ---------------------------------------------------------------- DDS

constexpr uint32_t kDdsHeaderBytes = 128; // magic + 124-byte header
// Flag bits of the DDS pixel format (kDdpf) and of the header's second caps field (kDdsCaps2).
constexpr uint32_t kDdpfAlphaPixels = 0x1;
constexpr uint32_t kDdpfAlpha = 0x2;
constexpr uint32_t kDdpfFourCc = 0x4;
constexpr uint32_t kDdpfRgb = 0x40;
constexpr uint32_t kDdpfLuminance = 0x20000;
constexpr uint32_t kDdpfBumpDuDv = 0x80000;
constexpr uint32_t kDdsCaps2CubeMap = 0x200;
constexpr uint32_t kDdsCaps2Volume = 0x200000;

// Puts the first character in the lowest byte, to match ReadU32 on the file: 'D', 'X', 'T', '1'
// gives 0x31545844. The step through uint8_t stops a negative char from spreading its sign into
// the higher bytes.
constexpr uint32_t FourCc(char a, char b, char c, char d)
{
    return static_cast<uint32_t>(static_cast<uint8_t>(a)) |
           static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24;
}

struct DdsMasks
{
    uint32_t bits, r, g, b, a;
    Format format;
};

// Used both ways: ReadDds finds the format for a file's masks, and SaveDdsToMemory finds the masks
// for a format. Each format therefore appears once.
const DdsMasks kDdsMaskFormats[] = {
    {32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, Format::A8R8G8B8},
    {32, 0xFF0000, 0xFF00, 0xFF, 0, Format::X8R8G8B8},
    {24, 0xFF0000, 0xFF00, 0xFF, 0, Format::R8G8B8},
    {16, 0xF800, 0x7E0, 0x1F, 0, Format::R5G6B5},
    {16, 0x7C00, 0x3E0, 0x1F, 0x8000, Format::A1R5G5B5},
    {16, 0x7C00, 0x3E0, 0x1F, 0, Format::X1R5G5B5},
    {16, 0xF00, 0xF0, 0xF, 0xF000, Format::A4R4G4B4},
};

// Extracts a channel by its mask and widens it to 8 bits.
uint32_t MaskChannel(uint32_t pixel, uint32_t mask)
{
    // A zero mask has no set bit, so the loop below would never find one.
    if (mask == 0)
    {
        return 0;
    }
    uint32_t shift = 0;
    while (((mask >> shift) & 1) == 0)
    {
        ++shift;
    }
    uint32_t max = mask >> shift;
    uint32_t value = (pixel & mask) >> shift;
    // Scales with rounding to the nearest value. Mask 0xF800 and pixel 0x8000 give shift 11, max
    // 31 and value 16, so (16 * 255 + 15) / 31 = 132. The 64-bit product leaves room for masks of
    // up to 32 bits.
    return static_cast<uint32_t>((static_cast<uint64_t>(value) * 255 + max / 2) / max);
}

// Fills out with level 0 only, as blocks for the DXT formats and as 0xAARRGGBB for the rest. On
// failure error is set and out may be partly filled, so callers must drop it.
bool ReadDds(const uint8_t* data, size_t size, Source& out, std::string& error)
{
    // The size test comes first, because the header reads here and below use fixed offsets within
    // these 128 bytes.
    if (size < kDdsHeaderBytes || std::memcmp(data, "DDS ", 4) != 0 || ReadU32(data + 4) != 124 ||
        ReadU32(data + 76) != 32)
    {
        error = "bad DDS header";
        return false;
    }
    uint32_t height = ReadU32(data + 12);
    uint32_t width = ReadU32(data + 16);
    uint32_t mips = ReadU32(data + 28);
    uint32_t pfFlags = ReadU32(data + 80);
    uint32_t fourCc = ReadU32(data + 84);
    uint32_t bitCount = ReadU32(data + 88);
    uint32_t rMask = ReadU32(data + 92);
    uint32_t gMask = ReadU32(data + 96);
    uint32_t bMask = ReadU32(data + 100);
    uint32_t aMask = ReadU32(data + 104);
    uint32_t caps2 = ReadU32(data + 112);
    // The limit also keeps the size arithmetic small: 16384 * 16384 pixels of 4 bytes are 2^30
    // bytes, which fits even a 32-bit size_t.
    if (width == 0 || height == 0 || width > 16384 || height > 16384)
    {
        error = "bad DDS size";
        return false;
    }
    if (caps2 & (kDdsCaps2CubeMap | kDdsCaps2Volume))
    {
        error = "cube and volume DDS files are not textures";
        return false;
    }
    out.width = width;
    out.height = height;
    out.fileFormat = FileFormat::Dds;
    // A file without a mip chain may state 0 levels, which still means one image.
    out.mipLevels = mips == 0 ? 1 : mips;
    const uint8_t* pixels = data + kDdsHeaderBytes;
    size_t available = size - kDdsHeaderBytes;

    if (pfFlags & kDdpfFourCc)
    {
        Format format = Format::Unknown;
        if (fourCc == FourCc('D', 'X', 'T', '1'))
        {
            format = Format::DXT1;
        }
        else if (fourCc == FourCc('D', 'X', 'T', '3'))
        {
            format = Format::DXT3;
        }
        else if (fourCc == FourCc('D', 'X', 'T', '5'))
        {
            format = Format::DXT5;
        }
        else
        {
            error = "unsupported DDS FourCC";
            return false;
        }
        // Partial blocks count as whole ones: a 5x5 DXT1 image needs 2 * 2 blocks of 8 bytes, 32
        // in all. Bytes after level 0, such as smaller mips, are ignored.
        size_t bytes = ImageBytes(format, width, height);
        if (bytes > available)
        {
            error = "DDS data truncated";
            return false;
        }
        out.format = format;
        out.hasAlpha = format != Format::DXT1;
        out.blocks.assign(pixels, pixels + bytes);
        return true;
    }

    if (pfFlags & kDdpfBumpDuDv)
    {
        // Only the layout with U in the low byte and V in the high byte is read, since the loop
        // below takes the bytes in that order.
        if (bitCount != 16 || rMask != 0xFF || gMask != 0xFF00)
        {
            error = "unsupported DDS bump format";
            return false;
        }
        size_t bytes = static_cast<size_t>(width) * height * 2;
        if (bytes > available)
        {
            error = "DDS data truncated";
            return false;
        }
        out.format = Format::V8U8;
        out.argb.resize(static_cast<size_t>(width) * height);
        for (size_t i = 0; i < out.argb.size(); ++i)
        {
            // Signed U and V biased into red and green, as a conversion to an
            // unsigned format reads them.
            uint32_t u = static_cast<uint8_t>(pixels[i * 2] + 128);
            // Adding 128 moves -128..127 to 0..255, so a stored 0 becomes 128 and a stored 0xFF
            // (-1) becomes 127. EncodePixel undoes this by subtracting 128.
            uint32_t v = static_cast<uint8_t>(pixels[i * 2 + 1] + 128);
            out.argb[i] = 0xFF0000FFu | u << 16 | v << 8;
        }
        return true;
    }

    if (!(pfFlags & (kDdpfRgb | kDdpfLuminance | kDdpfAlpha)) ||
        (bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32))
    {
        error = "unsupported DDS pixel format";
        return false;
    }
    // Alpha counts only when a flag announces it and its mask is not empty. Otherwise the mask is
    // cleared, so that a file with a leftover alpha mask still matches the table rows without
    // alpha.
    bool alpha = (pfFlags & (kDdpfAlphaPixels | kDdpfAlpha)) != 0 && aMask != 0;
    if (!alpha)
    {
        aMask = 0;
    }
    // The format reported when no table row matches, as for 8-bit luminance. The pixels are
    // decoded by the file's own masks either way, so an unlisted channel order still loads
    // correctly.
    out.format = alpha ? Format::A8R8G8B8 : Format::X8R8G8B8;
    for (const DdsMasks& m : kDdsMaskFormats)
    {
        if (m.bits == bitCount && m.r == rMask && m.g == gMask && m.b == bMask && m.a == aMask)
        {
            out.format = m.format;
            break;
        }
    }
    out.hasAlpha = alpha;
    uint32_t bytesPerPixel = bitCount / 8;
    size_t bytes = static_cast<size_t>(width) * height * bytesPerPixel;
    if (bytes > available)
    {
        error = "DDS data truncated";
        return false;
    }
    bool luminance = (pfFlags & kDdpfLuminance) != 0;
    out.argb.resize(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < out.argb.size(); ++i)
    {
        const uint8_t* p = pixels + i * bytesPerPixel;
        uint32_t value = 0;
        // Gathers 1 to 4 bytes, lowest first, since a 24-bit pixel cannot be read as one integer.
        for (uint32_t k = 0; k < bytesPerPixel; ++k)
        {
            value |= static_cast<uint32_t>(p[k]) << (8 * k);
        }
        uint32_t r = MaskChannel(value, rMask);
        // Luminance files describe their grey in the red mask, so that value is copied to green
        // and blue.
        uint32_t g = luminance ? r : MaskChannel(value, gMask);
        uint32_t b = luminance ? r : MaskChannel(value, bMask);
        uint32_t a = alpha ? MaskChannel(value, aMask) : 0xFF;
        out.argb[i] = a << 24 | r << 16 | g << 8 | b;
    }
    return true;
}

// ---------------------------------------------------------------- stb

bool ReadStb(const uint8_t* data, size_t size, FileFormat fileFormat, Source& out, std::string& error)
{
    int width = 0, height = 0, channels = 0;
    if (!stb::LoadArgb(data, size, out.argb, width, height, channels, error))
    {
        return false;
    }
    if (width <= 0 || height <= 0)
    {
        error = "empty image";
        return false;
    }
    out.width = static_cast<uint32_t>(width);
    out.height = static_cast<uint32_t>(height);
    out.fileFormat = fileFormat;
    // Two channels are grey with alpha and four are colour with alpha. One or three channels have
    // none and are reported as R8G8B8, grey images included.
    out.hasAlpha = channels == 2 || channels == 4;
    out.format = out.hasAlpha ? Format::A8R8G8B8 : Format::R8G8B8;
    return true;
}

// Picks the reader by the data's content. Each reader sets error when it fails, and unknown data
// gets its message here.
bool ReadSource(const uint8_t* data, size_t size, Source& out, std::string& error)
{
    FileFormat fileFormat = SniffFileFormat(data, size);
    switch (fileFormat)
    {
    case FileFormat::Dds:
        return ReadDds(data, size, out, error);
    case FileFormat::Bmp:
    case FileFormat::Jpg:
    case FileFormat::Png:
    case FileFormat::Tga:
        return ReadStb(data, size, fileFormat, out, error);
    case FileFormat::Unknown:
        break;
    }
    error = "unknown image file format";
    return false;
}

// ---------------------------------------------------------------- pixels

void EncodePixel(Format format, uint32_t argb, uint8_t* p)
{
    uint32_t a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    switch (format)
    {
    case Format::A8R8G8B8:
        WriteU32(p, argb);
        break;
    case Format::X8R8G8B8:
        WriteU32(p, argb | 0xFF000000u);
        break;
    case Format::R8G8B8:
        p[0] = static_cast<uint8_t>(b);
        p[1] = static_cast<uint8_t>(g);
        p[2] = static_cast<uint8_t>(r);
        break;
    case Format::R5G6B5:
        // Narrowing drops the low bits without rounding. 0xFF becomes 31 and widens back to 31 <<
        // 3 | 31 >> 2 = 255, so full and zero intensity survive a round trip.
        WriteU16(p, (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
        break;
    case Format::X1R5G5B5:
        WriteU16(p, 0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
        break;
    case Format::A1R5G5B5:
        // One bit of alpha: 128 and above is kept as opaque, anything lower becomes transparent.
        WriteU16(p, (a >> 7) << 15 | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
        break;
    case Format::A4R4G4B4:
        WriteU16(p, (a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | (b >> 4));
        break;
    case Format::V8U8:
        p[0] = static_cast<uint8_t>(r - 128);
        p[1] = static_cast<uint8_t>(g - 128);
        break;
    default:
        break;
    }
}

// The reverse of EncodePixel. Formats without alpha come out opaque, whatever their unused bits
// hold. It reads as many bytes as the format has per pixel, so p must have that many left.
uint32_t DecodePixel(Format format, const uint8_t* p)
{
    switch (format)
    {
    case Format::A8R8G8B8:
        return ReadU32(p);
    case Format::X8R8G8B8:
        return ReadU32(p) | 0xFF000000u;
    case Format::R8G8B8:
        return 0xFF000000u | static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
    case Format::R5G6B5:
    {
        uint32_t v = ReadU16(p);
        return 0xFF000000u | WidenChannel(v >> 11, 5) << 16 | WidenChannel((v >> 5) & 0x3F, 6) << 8 |
               WidenChannel(v & 0x1F, 5);
    }
    case Format::X1R5G5B5:
    case Format::A1R5G5B5:
    {
        uint32_t v = ReadU16(p);
        uint32_t a = format == Format::X1R5G5B5 ? 0xFF : WidenChannel(v >> 15, 1);
        return a << 24 | WidenChannel((v >> 10) & 0x1F, 5) << 16 | WidenChannel((v >> 5) & 0x1F, 5) << 8 |
               WidenChannel(v & 0x1F, 5);
    }
    case Format::A4R4G4B4:
    {
        uint32_t v = ReadU16(p);
        return WidenChannel(v >> 12, 4) << 24 | WidenChannel((v >> 8) & 0xF, 4) << 16 |
               WidenChannel((v >> 4) & 0xF, 4) << 8 | WidenChannel(v & 0xF, 4);
    }
    case Format::V8U8:
        return 0xFF0000FFu | static_cast<uint32_t>(static_cast<uint8_t>(p[0] + 128)) << 16 |
               static_cast<uint32_t>(static_cast<uint8_t>(p[1] + 128)) << 8;
    default:
        return 0;
    }
}

// The formats that EncodePixel and DecodePixel handle. Callers test this first, because those two
// give no error for others: one writes nothing and the other returns 0. A format added to one
// switch belongs in all three, and in ImagePitch.
bool IsPixelFormat(Format format)
{
    switch (format)
    {
    case Format::A8R8G8B8:
    case Format::X8R8G8B8:
    case Format::R8G8B8:
    case Format::R5G6B5:
    case Format::X1R5G5B5:
    case Format::A1R5G5B5:
    case Format::A4R4G4B4:
    case Format::V8U8:
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------- DXT

uint32_t Rgb565ToArgb(uint32_t c)
{
    return 0xFF000000u | WidenChannel(c >> 11, 5) << 16 | WidenChannel((c >> 5) & 0x3F, 6) << 8 |
           WidenChannel(c & 0x1F, 5);
}

// Weighted mean of the three colour channels, each on its own, with opaque alpha. The weights must
// add up to div so a channel stays within 8 bits: 255 and 0 with weights 2 and 1 over 3 give 170.
uint32_t Mix(uint32_t c0, uint32_t c1, uint32_t w0, uint32_t w1, uint32_t div)
{
    uint32_t out = 0xFF000000u;
    for (uint32_t shift = 0; shift < 24; shift += 8)
    {
        uint32_t v = (((c0 >> shift) & 0xFF) * w0 + ((c1 >> shift) & 0xFF) * w1) / div;
        out |= v << shift;
    }
    return out;
}

// A block is two RGB565 end colours and then 32 bits of indices, two bits per texel from the
// lowest bits up, row by row.
void DecodeColorBlock(const uint8_t* block, bool allowThreeColor, uint32_t texels[16])
{
    uint32_t c0 = ReadU16(block), c1 = ReadU16(block + 2);
    uint32_t indices = ReadU32(block + 4);
    uint32_t palette[4];
    palette[0] = Rgb565ToArgb(c0);
    palette[1] = Rgb565ToArgb(c1);
    // The order of the end colours selects the mode. When c0 is greater there are four opaque
    // colours; otherwise DXT1 has three, and index 3 is transparent black. DXT3 and DXT5 carry
    // alpha separately, so they always use four colours and pass false.
    if (c0 > c1 || !allowThreeColor)
    {
        palette[2] = Mix(palette[0], palette[1], 2, 1, 3);
        palette[3] = Mix(palette[0], palette[1], 1, 2, 3);
    }
    else
    {
        palette[2] = Mix(palette[0], palette[1], 1, 1, 2);
        palette[3] = 0;
    }
    for (uint32_t i = 0; i < 16; ++i)
    {
        texels[i] = palette[(indices >> (2 * i)) & 3];
    }
}

void DecodeDxt5Alpha(const uint8_t* block, uint32_t alphas[16])
{
    uint32_t a0 = block[0], a1 = block[1];
    uint32_t values[8] = {a0, a1, 0, 0, 0, 0, 0, 0};
    if (a0 > a1)
    {
        for (uint32_t i = 1; i < 7; ++i)
        {
            // Six steps between the two ends: with a0 = 255 and a1 = 0 the first is 255 * 6 / 7 =
            // 218.
            values[i + 1] = (a0 * (7 - i) + a1 * i) / 7;
        }
    }
    else
    {
        for (uint32_t i = 1; i < 5; ++i)
        {
            // Four steps here, as the last two entries are fixed at 0 and 255. With a0 = 0 and a1
            // = 255 the first step is 51.
            values[i + 1] = (a0 * (5 - i) + a1 * i) / 5;
        }
        values[6] = 0;
        values[7] = 255;
    }
    uint64_t bits = 0;
    // Joins the six index bytes into 48 bits, the last byte highest, because 3-bit indices cross
    // byte borders. Texel 0 then has the lowest three bits.
    for (int k = 5; k >= 0; --k)
    {
        bits = bits << 8 | block[2 + k];
    }
    for (uint32_t i = 0; i < 16; ++i)
    {
        alphas[i] = values[(bits >> (3 * i)) & 7];
    }
}

// Cuts the image into 4x4 blocks and compresses each one. Width and height must not be 0, or the
// edge clamp would wrap around; ConvertImage checks this before the call.
void CompressBlocks(Format format, uint32_t width, uint32_t height, const std::vector<uint32_t>& argb,
                    std::vector<uint8_t>& out)
{
    uint32_t blocksX = (width + 3) / 4, blocksY = (height + 3) / 4;
    uint32_t blockBytes = BlockBytes(format);
    out.assign(static_cast<size_t>(blocksX) * blocksY * blockBytes, 0);
    for (uint32_t by = 0; by < blocksY; ++by)
    {
        for (uint32_t bx = 0; bx < blocksX; ++bx)
        {
            uint8_t rgba[64];
            uint32_t alpha[16];
            for (uint32_t i = 0; i < 16; ++i)
            {
                // Pixels beyond the image repeat its edge, so the block's
                // colours are fitted to what is visible.
                uint32_t x = std::min(bx * 4 + (i & 3), width - 1);
                // With a width of 5 there are two blocks per row, and columns 5 to 7 of the second
                // repeat column 4.
                uint32_t y = std::min(by * 4 + (i >> 2), height - 1);
                uint32_t p = argb[static_cast<size_t>(y) * width + x];
                rgba[i * 4 + 0] = static_cast<uint8_t>(p >> 16);
                rgba[i * 4 + 1] = static_cast<uint8_t>(p >> 8);
                rgba[i * 4 + 2] = static_cast<uint8_t>(p);
                rgba[i * 4 + 3] = static_cast<uint8_t>(p >> 24);
                alpha[i] = p >> 24;
            }
            uint8_t* block = &out[(static_cast<size_t>(by) * blocksX + bx) * blockBytes];
            if (format == Format::DXT5)
            {
                stb::CompressBlock(block, rgba, true);
            }
            else if (format == Format::DXT3)
            {
                for (uint32_t i = 0; i < 16; i += 2)
                {
                    // DXT3 alpha is 4 bits per texel, rounded to the nearest and packed in pairs
                    // with the first texel in the low half. 128 becomes (1920 + 127) / 255 = 8,
                    // which decodes to 8 * 17 = 136.
                    uint32_t lo = (alpha[i] * 15 + 127) / 255;
                    uint32_t hi = (alpha[i + 1] * 15 + 127) / 255;
                    block[i / 2] = static_cast<uint8_t>(lo | hi << 4);
                }
                stb::CompressBlock(block + 8, rgba, false);
            }
            else
            {
                stb::CompressBlock(block, rgba, false);
            }
        }
    }
}

// An explicit request wins; otherwise the file's own format is kept, so a DXT file stays
// compressed by default.
Format ResolveFormat(const Source& source, Format requested)
{
    if (requested != Format::Unknown)
    {
        return requested;
    }
    if (source.format == Format::Unknown)
    {
        return source.hasAlpha ? Format::A8R8G8B8 : Format::X8R8G8B8;
    }
    return source.format;
}

// Only a size left at 0 or kDefault is taken from the image and rounded to a power of two; an
// explicit size is not rounded. The maximum applies last: an image of 300 with pow2 becomes 512,
// and a maximum of 256 brings it to 256. The result is at least 1.
uint32_t TargetSize(uint32_t requested, uint32_t imageSize, bool pow2, uint32_t maximum)
{
    uint32_t size = requested;
    if (size == kDefault || size == 0)
    {
        size = pow2 ? NextPowerOfTwo(imageSize) : imageSize;
    }
    return std::min(size, std::max(maximum, 1u));
}

} // namespace

const char* FileFormatName(FileFormat fileFormat)
{
    switch (fileFormat)
    {
    case FileFormat::Bmp:
        return "bmp";
    case FileFormat::Jpg:
        return "jpg";
    case FileFormat::Tga:
        return "tga";
    case FileFormat::Png:
        return "png";
    case FileFormat::Dds:
        return "dds";
    case FileFormat::Unknown:
        break;
    }
    return "unknown";
}

uint32_t NextPowerOfTwo(uint32_t value)
{
    uint32_t result = 1;
    // The second test stops at the highest power of two that fits. One more shift would give 0 and
    // the loop would not end for larger values. An input of 0 gives 1.
    while (result < value && result < 0x80000000u)
    {
        result <<= 1;
    }
    return result;
}

// Bytes per row without padding, or per row of blocks for DXT: a width of 5 in DXT1 takes 2
// blocks, 16 bytes. With a width of 1 it also serves as the bytes per pixel of the other formats.
// An unsupported format gives 0.
uint32_t ImagePitch(Format format, uint32_t width)
{
    if (IsDxt(format))
    {
        return (width + 3) / 4 * BlockBytes(format);
    }
    switch (format)
    {
    case Format::A8R8G8B8:
    case Format::X8R8G8B8:
        return width * 4;
    case Format::R8G8B8:
        return width * 3;
    case Format::R5G6B5:
    case Format::X1R5G5B5:
    case Format::A1R5G5B5:
    case Format::A4R4G4B4:
    case Format::V8U8:
        return width * 2;
    default:
        return 0;
    }
}

size_t ImageBytes(Format format, uint32_t width, uint32_t height)
{
    size_t rows = IsDxt(format) ? (height + 3) / 4 : height;
    return static_cast<size_t>(ImagePitch(format, width)) * rows;
}

// Compares the leading signature bytes, testing the size before each longer look. TGA comes last
// because it has no signature at its start and can only be recognised by plausible header values.
FileFormat SniffFileFormat(const void* data, size_t size)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    if (!p || size < 2)
    {
        return FileFormat::Unknown;
    }
    if (p[0] == 'B' && p[1] == 'M')
    {
        return FileFormat::Bmp;
    }
    if (size >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF)
    {
        return FileFormat::Jpg;
    }
    if (size >= 4 && p[0] == 0x89 && p[1] == 'P' && p[2] == 'N' && p[3] == 'G')
    {
        return FileFormat::Png;
    }
    if (size >= 4 && std::memcmp(p, "DDS ", 4) == 0)
    {
        return FileFormat::Dds;
    }
    if (stb::IsTga(p, size))
    {
        return FileFormat::Tga;
    }
    return FileFormat::Unknown;
}

Result GetImageInfoFromMemory(const void* data, size_t size, ImageInfo& info)
{
    info = ImageInfo();
    const uint8_t* p = static_cast<const uint8_t*>(data);
    FileFormat fileFormat = SniffFileFormat(p, size);
    if (fileFormat == FileFormat::Unknown)
    {
        return Result::InvalidData;
    }
    if (fileFormat == FileFormat::Dds)
    {
        // DDS goes through the full reader, so a file with missing pixel data fails here just as
        // it would on loading, at the cost of decoding it. The other formats ask stb for their
        // dimensions only.
        Source source;
        std::string error;
        if (!ReadDds(p, size, source, error))
        {
            return Result::InvalidData;
        }
        info.width = source.width;
        info.height = source.height;
        info.mipLevels = source.mipLevels;
        info.format = source.format;
        info.fileFormat = fileFormat;
        return Result::Ok;
    }
    int width = 0, height = 0, channels = 0;
    if (!stb::Info(p, size, width, height, channels) || width <= 0 || height <= 0)
    {
        return Result::InvalidData;
    }
    info.width = static_cast<uint32_t>(width);
    info.height = static_cast<uint32_t>(height);
    info.mipLevels = 1;
    info.format = channels == 2 || channels == 4 ? Format::A8R8G8B8 : Format::R8G8B8;
    info.fileFormat = fileFormat;
    return Result::Ok;
}

// Reads the file, settles the target format and size, then takes one of two paths: copy the blocks
// unchanged, or go through 0xAARRGGBB. The image is never scaled; a smaller target crops it and a
// larger one pads it. info describes the file, not the result, while info and error may both be
// null.
Result LoadImageFromMemory(const void* data, size_t size, const LoadRequest& request, CpuImage& out,
                           ImageInfo* info, std::string* error)
{
    out = CpuImage();
    std::string reason;
    Source source;
    if (!data || !ReadSource(static_cast<const uint8_t*>(data), size, source, reason))
    {
        if (error)
        {
            *error = reason;
        }
        return Result::InvalidData;
    }
    Format format = ResolveFormat(source, request.format);
    if (!IsDxt(format) && !IsPixelFormat(format))
    {
        if (error)
        {
            *error = "format cannot hold an image";
        }
        return Result::InvalidCall;
    }
    if (info)
    {
        info->width = source.width;
        info->height = source.height;
        info->mipLevels = source.mipLevels;
        info->format = source.format;
        info->fileFormat = source.fileFormat;
    }
    uint32_t width = TargetSize(request.width, source.width, request.pow2, request.maxWidth);
    uint32_t height = TargetSize(request.height, source.height, request.pow2, request.maxHeight);
    if (IsDxt(format))
    {
        // Block formats need level sizes that are multiples of 4.
        width = (width + 3) & ~3u;
        // Adding 3 and clearing the two low bits rounds up, so 6 becomes 8 and 8 stays 8.
        height = (height + 3) & ~3u;
    }

    out.width = width;
    out.height = height;
    out.format = format;
    out.pitch = ImagePitch(format, width);

    if (!source.blocks.empty() && source.format == format)
    {
        // Same block format: keep the blocks, pad with transparent blocks.
        uint32_t blockBytes = BlockBytes(format);
        uint32_t srcBlocksX = (source.width + 3) / 4, srcBlocksY = (source.height + 3) / 4;
        uint32_t dstBlocksX = width / 4, dstBlocksY = height / 4;
        out.bits.assign(ImageBytes(format, width, height), 0);
        // An all-zero DXT1 block would be opaque black, so its indices are set to 3 instead. In
        // DXT3 and DXT5 a zero block already has zero alpha.
        if (format == Format::DXT1)
        {
            for (size_t i = 0; i < out.bits.size(); i += 8)
            {
                std::memset(&out.bits[i + 4], 0xFF, 4); // c0 = c1 = 0: index 3 is transparent black
            }
        }
        // The two images can differ in blocks per row, so each row is copied on its own, with its
        // own stride on either side and no further than the smaller of both.
        uint32_t copyX = std::min(srcBlocksX, dstBlocksX), copyY = std::min(srcBlocksY, dstBlocksY);
        for (uint32_t by = 0; by < copyY; ++by)
        {
            std::memcpy(&out.bits[static_cast<size_t>(by) * out.pitch],
                        &source.blocks[static_cast<size_t>(by) * srcBlocksX * blockBytes],
                        static_cast<size_t>(copyX) * blockBytes);
        }
        return Result::Ok;
    }

    // The target is another format, so the blocks are decoded first and the code below sees pixels
    // from either kind of source.
    if (!source.blocks.empty())
    {
        if (!DecodeDxt(source.format, source.width, source.height, source.blocks.data(), source.blocks.size(),
                       source.argb))
        {
            return Result::InvalidData;
        }
    }
    // The source's rows at the top left of the target size, the rest clear.
    CpuImage argb;
    argb.width = width;
    argb.height = height;
    argb.format = Format::A8R8G8B8;
    argb.pitch = width * 4;
    argb.bits.assign(static_cast<size_t>(width) * height * 4, 0);
    const uint32_t copyW = std::min(width, source.width), copyH = std::min(height, source.height);
    for (uint32_t y = 0; y < copyH; ++y)
    {
        uint8_t* row = &argb.bits[static_cast<size_t>(y) * argb.pitch];
        const uint32_t* from = &source.argb[static_cast<size_t>(y) * source.width];
        // A8R8G8B8 is stored with its lowest byte first. On a little-endian host that is the
        // layout of the uint32_t values in memory, so whole rows can be copied; other hosts write
        // each pixel byte by byte.
        if constexpr (std::endian::native == std::endian::little)
        {
            std::memcpy(row, from, static_cast<size_t>(copyW) * 4);
        }
        else
        {
            for (uint32_t x = 0; x < copyW; ++x)
            {
                WriteU32(row + static_cast<size_t>(x) * 4, from[x]);
            }
        }
    }
    // The intermediate image already has this format, so it is moved out without a second pass
    // over the pixels.
    if (format == Format::A8R8G8B8)
    {
        out = std::move(argb);
        return Result::Ok;
    }
    return ConvertImage(argb, format, out);
}

// Decodes one level to 0xAARRGGBB, with argb resized to exactly width * height. It returns false,
// leaving argb alone, for a format other than DXT, null blocks or too few bytes; extra bytes are
// ignored.
bool DecodeDxt(Format format, uint32_t width, uint32_t height, const uint8_t* blocks, size_t size,
               std::vector<uint32_t>& argb)
{
    if (!IsDxt(format) || !blocks || size < ImageBytes(format, width, height))
    {
        return false;
    }
    argb.assign(static_cast<size_t>(width) * height, 0);
    uint32_t blocksX = (width + 3) / 4, blocksY = (height + 3) / 4;
    uint32_t blockBytes = BlockBytes(format);
    for (uint32_t by = 0; by < blocksY; ++by)
    {
        for (uint32_t bx = 0; bx < blocksX; ++bx)
        {
            const uint8_t* block = blocks + (static_cast<size_t>(by) * blocksX + bx) * blockBytes;
            uint32_t texels[16];
            uint32_t alphas[16];
            if (format == Format::DXT1)
            {
                DecodeColorBlock(block, true, texels);
            }
            else
            {
                // The first 8 bytes hold alpha, so the colours start after them.
                DecodeColorBlock(block + 8, false, texels);
                if (format == Format::DXT3)
                {
                    for (uint32_t i = 0; i < 16; ++i)
                    {
                        // Even texels use the low half of a byte and odd ones the high half.
                        // Multiplying by 17 spreads 0..15 over 0..255.
                        alphas[i] = ((block[i / 2] >> ((i & 1) * 4)) & 0xF) * 17;
                    }
                }
                else
                {
                    DecodeDxt5Alpha(block, alphas);
                }
                for (uint32_t i = 0; i < 16; ++i)
                {
                    texels[i] = (texels[i] & 0xFFFFFF) | alphas[i] << 24;
                }
            }
            for (uint32_t i = 0; i < 16; ++i)
            {
                uint32_t x = bx * 4 + (i & 3), y = by * 4 + (i >> 2);
                // Blocks at the right and lower edges can reach past the image. With a width of 6,
                // the second block writes columns 4 and 5 and drops the other two.
                if (x < width && y < height)
                {
                    argb[static_cast<size_t>(y) * width + x] = texels[i];
                }
            }
        }
    }
    return true;
}

// Decodes the source to 0xAARRGGBB and encodes that to the target. There is no shortcut for equal
// formats, so DXT to the same DXT is compressed anew. The result is built apart and moved to out
// at the end, so out may be the source itself and is untouched on failure.
Result ConvertImage(const CpuImage& source, Format format, CpuImage& out)
{
    if ((!IsDxt(source.format) && !IsPixelFormat(source.format)) ||
        (!IsDxt(format) && !IsPixelFormat(format)))
    {
        return Result::InvalidCall;
    }
    // Rows must be tightly packed, because the loops below address pixels by a running index and
    // not by row.
    if (source.bits.size() < ImageBytes(source.format, source.width, source.height) ||
        source.pitch != ImagePitch(source.format, source.width))
    {
        return Result::InvalidData;
    }
    std::vector<uint32_t> argb;
    if (IsDxt(source.format))
    {
        if (!DecodeDxt(source.format, source.width, source.height, source.bits.data(), source.bits.size(),
                       argb))
        {
            return Result::InvalidData;
        }
    }
    else
    {
        uint32_t bpp = ImagePitch(source.format, 1);
        argb.resize(static_cast<size_t>(source.width) * source.height);
        for (size_t i = 0; i < argb.size(); ++i)
        {
            argb[i] = DecodePixel(source.format, &source.bits[i * bpp]);
        }
    }
    CpuImage result;
    result.width = source.width;
    result.height = source.height;
    result.format = format;
    result.pitch = ImagePitch(format, source.width);
    if (IsDxt(format))
    {
        // An empty image has no edge pixels for CompressBlocks to repeat. The uncompressed formats
        // accept it and give an empty result.
        if (source.width == 0 || source.height == 0)
        {
            return Result::InvalidCall;
        }
        CompressBlocks(format, source.width, source.height, argb, result.bits);
    }
    else
    {
        uint32_t bpp = ImagePitch(format, 1);
        result.bits.assign(argb.size() * bpp, 0);
        for (size_t i = 0; i < argb.size(); ++i)
        {
            EncodePixel(format, argb[i], &result.bits[i * bpp]);
        }
    }
    out = std::move(result);
    return Result::Ok;
}

// Writes a 128-byte header followed by the image's bytes unchanged. The pitch is not looked at, so
// the rows must be tightly packed. out is cleared first and stays empty on failure, which includes
// formats the DDS masks cannot describe.
Result SaveDdsToMemory(const CpuImage& image, std::vector<uint8_t>& out)
{
    out.clear();
    if (image.width == 0 || image.height == 0 ||
        image.bits.size() < ImageBytes(image.format, image.width, image.height))
    {
        return Result::InvalidCall;
    }
    uint32_t pfFlags = 0, fourCc = 0, bits = 0, r = 0, g = 0, b = 0, a = 0;
    if (IsDxt(image.format))
    {
        pfFlags = kDdpfFourCc;
        fourCc = image.format == Format::DXT1   ? FourCc('D', 'X', 'T', '1')
                 : image.format == Format::DXT3 ? FourCc('D', 'X', 'T', '3')
                                                : FourCc('D', 'X', 'T', '5');
    }
    else if (image.format == Format::V8U8)
    {
        pfFlags = kDdpfBumpDuDv;
        bits = 16;
        r = 0xFF;
        g = 0xFF00;
    }
    else
    {
        const DdsMasks* found = nullptr;
        for (const DdsMasks& m : kDdsMaskFormats)
        {
            if (m.format == image.format)
            {
                found = &m;
            }
        }
        if (!found)
        {
            return Result::InvalidCall;
        }
        // The alpha flag is set only for formats with an alpha mask, which lets ReadDds tell
        // A8R8G8B8 from X8R8G8B8 when the file is read back.
        pfFlags = kDdpfRgb | (found->a ? kDdpfAlphaPixels : 0);
        bits = found->bits;
        r = found->r;
        g = found->g;
        b = found->b;
        a = found->a;
    }
    size_t bytes = ImageBytes(image.format, image.width, image.height);
    // Filled with zeros, so header fields not written below, such as depth and the reserved ones,
    // are 0.
    out.assign(kDdsHeaderBytes + bytes, 0);
    uint8_t* h = out.data();
    std::memcpy(h, "DDS ", 4); // NOLINT(bugprone-not-null-terminated-result): a magic, not a string
    WriteU32(h + 4, 124);
    // CAPS, HEIGHT, WIDTH, PIXELFORMAT, plus LINEARSIZE or PITCH
    WriteU32(h + 8, 0x1 | 0x2 | 0x4 | 0x1000 | (IsDxt(image.format) ? 0x80000 : 0x8));
    WriteU32(h + 12, image.height);
    WriteU32(h + 16, image.width);
    // This field has two meanings, matching the flag set above: total bytes for block formats,
    // bytes per row for the others. A 64x64 DXT1 image stores 2048, and the same size in R5G6B5
    // stores 128.
    WriteU32(h + 20,
             IsDxt(image.format) ? static_cast<uint32_t>(bytes) : ImagePitch(image.format, image.width));
    WriteU32(h + 28, 1);
    WriteU32(h + 76, 32);
    WriteU32(h + 80, pfFlags);
    WriteU32(h + 84, fourCc);
    WriteU32(h + 88, bits);
    WriteU32(h + 92, r);
    WriteU32(h + 96, g);
    WriteU32(h + 100, b);
    WriteU32(h + 104, a);
    WriteU32(h + 108, 0x1000); // DDSCAPS_TEXTURE
    std::memcpy(h + kDdsHeaderBytes, image.bits.data(), bytes);
    return Result::Ok;
}

} // namespace x
} // namespace gfx
