// The D3DX image stand-ins: sniffing, decoding every image type to the
// expected pixels, placement, format conversion and the DDS reader/writer.
// Fixtures are written by the test: PNG, BMP, TGA and JPEG by stb_image_write,
// DDS byte by byte.
#include "engine/platform/gfx/image/image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

using namespace gfx;
using namespace gfx::x;

namespace
{

// A test picture: four quadrants of distinct colours with distinct alphas.
uint32_t Pattern(uint32_t x, uint32_t y, uint32_t width, uint32_t height, bool alpha)
{
    // Colours are 0xAARRGGBB, and the index is 1 for the right half plus 2 for the bottom half. In
    // a 16 x 8 picture, (13, 6) gives 1 + 2 = 3, the white 0xC0FFFFFF. Having both a red and a
    // blue quadrant exposes swapped channels as well as flipped rows.
    static const uint32_t kColors[4] = {0x80FF0000, 0xFF00FF00, 0x400000FF, 0xC0FFFFFF};
    uint32_t c = kColors[(x >= width / 2 ? 1 : 0) + (y >= height / 2 ? 2 : 0)];
    return alpha ? c : (c | 0xFF000000u);
}

// Unpacks the ARGB words into R, G, B, A bytes, the order stb_image_write takes: 0x80FF0000
// becomes FF 00 00 80.
std::vector<uint8_t> PatternRgba(uint32_t width, uint32_t height, bool alpha)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (uint32_t y = 0; y < height; ++y)
    {
        for (uint32_t x = 0; x < width; ++x)
        {
            uint32_t c = Pattern(x, y, width, height, alpha);
            uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = static_cast<uint8_t>(c >> 16);
            p[1] = static_cast<uint8_t>(c >> 8);
            p[2] = static_cast<uint8_t>(c);
            p[3] = static_cast<uint8_t>(c >> 24);
        }
    }
    return rgba;
}

// Callback for the stb writers, with the output vector passed as the context. It appends, because
// a writer may hand over one file in several pieces.
void Append(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// Encodes the pattern in memory. A format without a case below, such as Dds, yields an empty
// vector, so DDS fixtures come from MakeDds instead.
std::vector<uint8_t> WriteFile(FileFormat format, uint32_t width, uint32_t height, bool alpha)
{
    std::vector<uint8_t> rgba = PatternRgba(width, height, alpha);
    std::vector<uint8_t> out;
    int w = static_cast<int>(width), h = static_cast<int>(height), comp = alpha ? 4 : 3;
    // Declared outside the branch because pixels may point into it until the writer has run.
    std::vector<uint8_t> rgb;
    const void* pixels = rgba.data();
    if (!alpha)
    {
        // Drops the alpha byte of each pixel, since with comp 3 the writers read tightly packed
        // triples.
        for (size_t i = 0; i < rgba.size(); i += 4)
        {
            rgb.insert(rgb.end(), rgba.begin() + static_cast<long>(i),
                       rgba.begin() + static_cast<long>(i) + 3);
        }
        pixels = rgb.data();
    }
    switch (format)
    {
    case FileFormat::Png:
        stbi_write_png_to_func(Append, &out, w, h, comp, pixels, w * comp);
        break;
    case FileFormat::Bmp:
        stbi_write_bmp_to_func(Append, &out, w, h, comp, pixels);
        break;
    case FileFormat::Tga:
        stbi_write_tga_to_func(Append, &out, w, h, comp, pixels);
        break;
    case FileFormat::Jpg:
        stbi_write_jpg_to_func(Append, &out, w, h, comp, pixels, 100);
        break;
    default:
        break;
    }
    return out;
}

// Reads B, G, R, A bytes back into 0xAARRGGBB, the layout Pattern uses. It suits four-byte formats
// only, because x * 4 is fixed; rows step by the image's own pitch. The caller keeps x and y
// inside the image.
uint32_t Pixel(const CpuImage& image, uint32_t x, uint32_t y)
{
    const uint8_t* p = &image.bits[static_cast<size_t>(y) * image.pitch + x * 4];
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Compares the four channels separately, so an error in one cannot carry into its neighbour.
// 0xFF000010 against 0xFF000000 passes at tolerance 16 and fails at 15.
bool Near(uint32_t a, uint32_t b, int tolerance)
{
    for (int shift = 0; shift < 32; shift += 8)
    {
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) >
            tolerance)
        {
            return false;
        }
    }
    return true;
}

// Stores the value little-endian, so 0x1007 becomes 07 10 00 00. The vector must already reach
// offset + 4, as nothing here grows it.
void Put32(std::vector<uint8_t>& out, size_t offset, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
    {
        out[offset + i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

// A DDS file with a FourCC or mask pixel format, level 0 only.
std::vector<uint8_t> MakeDds(uint32_t width, uint32_t height, const char* fourCc, uint32_t bits, uint32_t r,
                             uint32_t g, uint32_t b, uint32_t a, const std::vector<uint8_t>& pixels)
{
    // The 128 bytes are the four-byte magic plus the 124-byte header. Fields not written below
    // stay zero, among them the pitch, so a reader has to derive the row size from the width and
    // format.
    std::vector<uint8_t> out(128, 0);
    std::memcpy(out.data(), "DDS ", 4);
    Put32(out, 4, 124);
    Put32(out, 8, 0x1007);
    // The DDS header stores height before width.
    Put32(out, 12, height);
    Put32(out, 16, width);
    Put32(out, 76, 32);
    // A FourCC makes the bit count and masks irrelevant, so they are left out; a null pointer
    // selects the mask description instead.
    if (fourCc)
    {
        Put32(out, 80, 0x4);
        std::memcpy(&out[84], fourCc, 4);
    }
    else
    {
        // 0x40 announces RGB masks, and 0x1 is added only for a nonzero alpha mask.
        Put32(out, 80, 0x40 | (a ? 0x1 : 0));
        Put32(out, 88, bits);
        Put32(out, 92, r);
        Put32(out, 96, g);
        Put32(out, 100, b);
        Put32(out, 104, a);
    }
    Put32(out, 108, 0x1000);
    out.resize(128 + pixels.size());
    std::copy(pixels.begin(), pixels.end(), out.begin() + 128);
    return out;
}

// A DXT1 block of one opaque 565 colour.
std::vector<uint8_t> SolidDxt1Block(uint16_t color)
{
    // The first endpoint is stored low byte first; the second endpoint and all sixteen 2-bit
    // indices are zero, so the whole block takes the first endpoint. 0xF800 gives 00 F8 and solid
    // red.
    return {static_cast<uint8_t>(color), static_cast<uint8_t>(color >> 8), 0, 0, 0, 0, 0, 0};
}

} // namespace

TEST(ImageSniff, ContainersInD3dxOrder)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        FileFormat expected;
    };
    std::vector<uint8_t> pvr(52, 0);
    pvr[0] = 52;
    pvr[16] = 18;
    std::vector<uint8_t> gim = {'M', 'I', 'G', '.', '0', '0', '.', '1', 'P', 'S', 'P', 0};
    gim.resize(64, 0);
    // The negative cases matter because TGA has no leading signature: a loose TGA check could
    // claim foreign bytes that ought to end as Unknown.
    const std::vector<Case> cases = {
        {"png", WriteFile(FileFormat::Png, 4, 4, true), FileFormat::Png},
        {"bmp", WriteFile(FileFormat::Bmp, 4, 4, false), FileFormat::Bmp},
        {"tga", WriteFile(FileFormat::Tga, 4, 4, true), FileFormat::Tga},
        {"jpg", WriteFile(FileFormat::Jpg, 8, 8, false), FileFormat::Jpg},
        {"dds", MakeDds(4, 4, "DXT1", 0, 0, 0, 0, 0, SolidDxt1Block(0xF800)), FileFormat::Dds},
        {"pvr falls through", pvr, FileFormat::Unknown},
        {"gim falls through", gim, FileFormat::Unknown},
        {"gif is not read", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}, FileFormat::Unknown},
        {"empty", {}, FileFormat::Unknown},
    };
    for (const Case& c : cases)
    {
        // In the empty case data() may be null with size 0, so neither call may read a byte before
        // checking the size.
        EXPECT_EQ(SniffFileFormat(c.bytes.data(), c.bytes.size()), c.expected) << c.name;
        ImageInfo info;
        Result r = GetImageInfoFromMemory(c.bytes.data(), c.bytes.size(), info);
        // Comparing two booleans tests both directions: a recognised container must give its info,
        // and an unrecognised one must fail.
        EXPECT_EQ(r == Result::Ok, c.expected != FileFormat::Unknown) << c.name;
    }
}

TEST(ImageDecode, EachFileTypeGivesThePixels)
{
    struct Case
    {
        FileFormat format;
        bool alpha;
        int tolerance;
        Format infoFormat;
    };
    // JPEG alone gets a tolerance, since it is lossy and the colour change at y = 4 falls inside
    // an 8 x 8 block. Three-component files report R8G8B8 here even though the load below asks for
    // A8R8G8B8.
    const Case cases[] = {
        {FileFormat::Png, true, 0, Format::A8R8G8B8}, {FileFormat::Png, false, 0, Format::R8G8B8},
        {FileFormat::Bmp, false, 0, Format::R8G8B8},  {FileFormat::Tga, true, 0, Format::A8R8G8B8},
        {FileFormat::Jpg, false, 12, Format::R8G8B8},
    };
    for (const Case& c : cases)
    {
        const uint32_t w = 16, h = 8;
        std::vector<uint8_t> file = WriteFile(c.format, w, h, c.alpha);
        ImageInfo info;
        ASSERT_EQ(GetImageInfoFromMemory(file.data(), file.size(), info), Result::Ok)
            << FileFormatName(c.format);
        EXPECT_EQ(info.fileFormat, c.format);
        EXPECT_EQ(info.width, w);
        EXPECT_EQ(info.height, h);
        EXPECT_EQ(info.mipLevels, 1u);
        EXPECT_EQ(info.format, c.infoFormat) << FileFormatName(c.format);

        LoadRequest request;
        // One common four-byte format lets Pixel read the result whatever the file stored.
        request.format = Format::A8R8G8B8;
        CpuImage image;
        ASSERT_EQ(LoadImageFromMemory(file.data(), file.size(), request, image), Result::Ok);
        ASSERT_EQ(image.width, w);
        ASSERT_EQ(image.height, h);
        EXPECT_EQ(image.pitch, w * 4);
        // Quadrant centres, top row first.
        for (uint32_t y : {1u, 6u})
        {
            // The halves split at x = 8 and y = 4, so these samples stay clear of the edges. An
            // image decoded upside down would show blue at (2, 1) instead of red.
            for (uint32_t x : {2u, 13u})
            {
                uint32_t expected = Pattern(x, y, w, h, c.alpha);
                EXPECT_TRUE(Near(Pixel(image, x, y), expected, c.tolerance))
                    << FileFormatName(c.format) << " at " << x << "," << y << ": " << std::hex
                    << Pixel(image, x, y) << " vs " << expected;
            }
        }
    }
}

TEST(ImageDecode, TruncatedAndForeignFilesAreRefused)
{
    std::vector<uint8_t> png = WriteFile(FileFormat::Png, 16, 16, true);
    // Half the file keeps the PNG signature, so sniffing still recognises it and the failure has
    // to come from the decoder.
    png.resize(png.size() / 2);
    CpuImage image;
    std::string error;
    EXPECT_EQ(LoadImageFromMemory(png.data(), png.size(), LoadRequest(), image, nullptr, &error),
              Result::InvalidData);
    EXPECT_FALSE(error.empty());
    // A failed load must leave no partial pixels behind.
    EXPECT_TRUE(image.bits.empty());

    // 8 x 8 in DXT5 is 2 x 2 blocks of 16 bytes, 64 in all, so 63 is one byte short.
    std::vector<uint8_t> dds = MakeDds(8, 8, "DXT5", 0, 0, 0, 0, 0, std::vector<uint8_t>(63, 0));
    EXPECT_EQ(LoadImageFromMemory(dds.data(), dds.size(), LoadRequest(), image), Result::InvalidData);
    // The payload has the full 64 bytes this time, which leaves the FourCC as the reason for the
    // refusal.
    dds = MakeDds(8, 8, "ATI2", 0, 0, 0, 0, 0, std::vector<uint8_t>(64, 0));
    EXPECT_EQ(LoadImageFromMemory(dds.data(), dds.size(), LoadRequest(), image), Result::InvalidData);
    // A zero width needs no pixel data at all, so a size check alone would let this through.
    dds = MakeDds(0, 8, "DXT1", 0, 0, 0, 0, 0, std::vector<uint8_t>(64, 0));
    EXPECT_EQ(LoadImageFromMemory(dds.data(), dds.size(), LoadRequest(), image), Result::InvalidData);
}

TEST(ImageLoad, JpegBecomesDxt1)
{
    std::vector<uint8_t> file = WriteFile(FileFormat::Jpg, 16, 8, false);
    LoadRequest request;
    request.format = Format::DXT1;
    CpuImage image;
    ImageInfo info;
    ASSERT_EQ(LoadImageFromMemory(file.data(), file.size(), request, image, &info), Result::Ok);
    EXPECT_EQ(info.fileFormat, FileFormat::Jpg);
    EXPECT_EQ(image.format, Format::DXT1);
    // For block formats the pitch covers a row of blocks: 16 pixels make 4 blocks of 8 bytes, or
    // 32. Eight pixel rows make 2 block rows, hence the 64 bytes checked next.
    EXPECT_EQ(image.pitch, 4u * 8);
    ASSERT_EQ(image.bits.size(), 4u * 2 * 8);
    std::vector<uint32_t> argb;
    ASSERT_TRUE(
        DecodeDxt(Format::DXT1, image.width, image.height, image.bits.data(), image.bits.size(), argb));
    // DecodeDxt gives packed rows, so the index is y * 16 + x. The quadrant edges at x = 8 and y =
    // 4 fall on block borders, so a block holds a single source colour and the tolerance covers
    // JPEG and 565 loss.
    EXPECT_TRUE(Near(argb[1 * 16 + 2], Pattern(2, 1, 16, 8, false), 16));
    EXPECT_TRUE(Near(argb[6 * 16 + 13], Pattern(13, 6, 16, 8, false), 16));
}

TEST(ImageLoad, PowerOfTwoPaddingIsTransparentBlack)
{
    std::vector<uint8_t> file = WriteFile(FileFormat::Png, 300, 200, true);
    LoadRequest request;
    request.format = Format::A8R8G8B8;
    request.pow2 = true;
    CpuImage image;
    ImageInfo info;
    ASSERT_EQ(LoadImageFromMemory(file.data(), file.size(), request, image, &info), Result::Ok);
    // The info keeps the size stored in the file, while the image has the padded size: 300 rises
    // to 512 and 200 to 256.
    EXPECT_EQ(info.width, 300u);
    EXPECT_EQ(info.height, 200u);
    EXPECT_EQ(image.width, 512u);
    EXPECT_EQ(image.height, 256u);
    // The last picture pixel is 0xC0FFFFFF, so it cannot be mistaken for padding. The next checks
    // probe to the right, below and in the far corner.
    EXPECT_EQ(Pixel(image, 299, 199), Pattern(299, 199, 300, 200, true));
    EXPECT_EQ(Pixel(image, 300, 10), 0u);
    EXPECT_EQ(Pixel(image, 10, 200), 0u);
    EXPECT_EQ(Pixel(image, 511, 255), 0u);

    // Without the switch a kDefault size is the image's; an explicit smaller
    // size cuts the image; the maximum clamps.
    request.pow2 = false;
    ASSERT_EQ(LoadImageFromMemory(file.data(), file.size(), request, image), Result::Ok);
    EXPECT_EQ(image.width, 300u);
    // The height stays at its default, so 200 is cut by maxHeight to 64 while the width is cut by
    // the explicit 100.
    request.width = 100;
    request.maxHeight = 64;
    ASSERT_EQ(LoadImageFromMemory(file.data(), file.size(), request, image), Result::Ok);
    EXPECT_EQ(image.width, 100u);
    EXPECT_EQ(image.height, 64u);
    // (99, 63) lies in the red top-left quadrant of the 300 x 200 source. Scaling instead of
    // cutting would put the white bottom-right corner here.
    EXPECT_EQ(Pixel(image, 99, 63), Pattern(99, 63, 300, 200, true));
}

TEST(ImageConvert, PixelFormatsByTruncation)
{
    struct Case
    {
        Format format;
        std::vector<uint8_t> bytes; // of the pixel 0x80F0E0D0 (A R G B)
        uint32_t back;              // decoded again
    };
    // In R5G6B5, 0xF0 >> 3 = 30, 0xE0 >> 2 = 56 and 0xD0 >> 3 = 26 pack to 0xF71A, stored 1A F7.
    // Decoding repeats the high bits: 30 becomes 30 << 3 | 30 >> 2 = 0xF7. Rounding to the nearest
    // level would give 29 for red, so these bytes pin truncation down.
    const Case cases[] = {
        {Format::A8R8G8B8, {0xD0, 0xE0, 0xF0, 0x80}, 0x80F0E0D0},
        {Format::X8R8G8B8, {0xD0, 0xE0, 0xF0, 0xFF}, 0xFFF0E0D0},
        {Format::R8G8B8, {0xD0, 0xE0, 0xF0}, 0xFFF0E0D0},
        // R 11110 G 111000 B 11010
        {Format::R5G6B5, {0x1A, 0xF7}, 0xFFF7E3D6},
        // A 1 R 11110 G 11100 B 11010
        {Format::A1R5G5B5, {0x9A, 0xFB}, 0xFFF7E7D6},
        {Format::A4R4G4B4, {0xED, 0x8F}, 0x88FFEEDD},
    };
    CpuImage source;
    source.width = 1;
    source.height = 1;
    source.format = Format::A8R8G8B8;
    source.pitch = 4;
    source.bits = {0xD0, 0xE0, 0xF0, 0x80};
    for (const Case& c : cases)
    {
        CpuImage converted;
        ASSERT_EQ(ConvertImage(source, c.format, converted), Result::Ok) << static_cast<int>(c.format);
        EXPECT_EQ(converted.bits, c.bytes) << static_cast<int>(c.format);
        CpuImage back;
        // Converting back tests the widening separately from the packing; formats without alpha
        // must come back with 0xFF.
        ASSERT_EQ(ConvertImage(converted, Format::A8R8G8B8, back), Result::Ok);
        EXPECT_EQ(Pixel(back, 0, 0), c.back) << static_cast<int>(c.format);
    }
    CpuImage unused;
    // A depth format has no colour conversion, and the result is InvalidCall, not InvalidData,
    // because the request is at fault and not the pixels.
    EXPECT_EQ(ConvertImage(source, Format::D24S8, unused), Result::InvalidCall);
}

TEST(ImageConvert, Dxt3KeepsFourBitAlpha)
{
    CpuImage source;
    source.width = 4;
    source.height = 4;
    source.format = Format::A8R8G8B8;
    source.pitch = 16;
    for (uint32_t i = 0; i < 16; ++i)
    {
        // i * 17 repeats the four-bit value in both nibbles, 5 giving 0x55, so the block's sixteen
        // alphas are exactly those DXT3 can store. Pure red survives 565 unchanged.
        uint32_t pixel = (i * 17) << 24 | 0x00FF0000;
        for (int k = 0; k < 4; ++k)
        {
            source.bits.push_back(static_cast<uint8_t>(pixel >> (8 * k)));
        }
    }
    for (Format format : {Format::DXT3, Format::DXT5})
    {
        CpuImage compressed;
        ASSERT_EQ(ConvertImage(source, format, compressed), Result::Ok);
        ASSERT_EQ(compressed.bits.size(), 16u);
        std::vector<uint32_t> argb;
        ASSERT_TRUE(DecodeDxt(format, 4, 4, compressed.bits.data(), compressed.bits.size(), argb));
        for (uint32_t i = 0; i < 16; ++i)
        {
            // DXT5 has at most eight alpha levels per block. Spread over 0 to 255 they lie about
            // 36.4 apart, so the nearest is up to 18.2 away, which 19 covers; DXT3 must be exact.
            EXPECT_TRUE(Near(argb[i], (i * 17) << 24 | 0x00FF0000, format == Format::DXT3 ? 0 : 19))
                << static_cast<int>(format) << " " << i << ": " << std::hex << argb[i];
        }
    }
}

TEST(ImageDds, BlocksAreKeptAndDecode)
{
    // 8 x 4: a red and a blue DXT1 block; DXT3 and DXT5 blocks with alpha.
    std::vector<uint8_t> dxt1 = SolidDxt1Block(0xF800);
    std::vector<uint8_t> blue = SolidDxt1Block(0x001F);
    dxt1.insert(dxt1.end(), blue.begin(), blue.end());
    // DXT3 and DXT5 blocks are 16 bytes, with 8 bytes of alpha ahead of a DXT1-style colour block.
    std::vector<uint8_t> dxt3(8, 0x77); // alpha 7 x 17
    dxt3.insert(dxt3.end(), dxt1.begin(), dxt1.begin() + 8);
    dxt3.insert(dxt3.end(), 8, 0x77);
    dxt3.insert(dxt3.end(), blue.begin(), blue.end());
    // Both alpha endpoints are 0x40 and the indices are zero, so the order of the endpoints does
    // not matter.
    std::vector<uint8_t> dxt5 = {0x40, 0x40, 0, 0, 0, 0, 0, 0}; // alpha 0x40
    dxt5.insert(dxt5.end(), dxt1.begin(), dxt1.begin() + 8);
    dxt5.insert(dxt5.end(), {0xFF, 0x00, 0, 0, 0, 0, 0, 0}); // index 0: alpha 0xFF
    dxt5.insert(dxt5.end(), blue.begin(), blue.end());
    struct Case
    {
        const char* fourCc;
        Format format;
        std::vector<uint8_t> blocks;
        uint32_t left, right;
    };
    const Case cases[] = {
        {"DXT1", Format::DXT1, dxt1, 0xFFFF0000, 0xFF0000FF},
        {"DXT3", Format::DXT3, dxt3, 0x77FF0000, 0x770000FF},
        {"DXT5", Format::DXT5, dxt5, 0x40FF0000, 0xFF0000FF},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> file = MakeDds(8, 4, c.fourCc, 0, 0, 0, 0, 0, c.blocks);
        ImageInfo info;
        ASSERT_EQ(GetImageInfoFromMemory(file.data(), file.size(), info), Result::Ok);
        EXPECT_EQ(info.format, c.format);
        EXPECT_EQ(info.fileFormat, FileFormat::Dds);

        CpuImage kept;
        ASSERT_EQ(LoadImageFromMemory(file.data(), file.size(), LoadRequest(), kept), Result::Ok) << c.fourCc;
        EXPECT_EQ(kept.format, c.format);
        // A default request keeps the file's format, and the bytes must match exactly: decoding
        // and compressing again could alter them.
        EXPECT_EQ(kept.bits, c.blocks) << c.fourCc;

        LoadRequest request;
        request.format = Format::A8R8G8B8;
        CpuImage decoded;
        ASSERT_EQ(LoadImageFromMemory(file.data(), file.size(), request, decoded), Result::Ok);
        // x = 1 lies in the left block and x = 6 in the right, so the two checks also catch blocks
        // read in the wrong order.
        EXPECT_EQ(Pixel(decoded, 1, 1), c.left) << c.fourCc;
        EXPECT_EQ(Pixel(decoded, 6, 3), c.right) << c.fourCc;

        // Padded to powers of two: the blocks stay, the new ones are
        // transparent black.
        request.format = c.format;
        // The width keeps its default of 8, so only a second row of blocks is added, 8 x 4
        // becoming 8 x 8.
        request.height = 8;
        CpuImage padded;
        ASSERT_EQ(LoadImageFromMemory(file.data(), file.size(), request, padded), Result::Ok);
        std::vector<uint32_t> argb;
        ASSERT_TRUE(DecodeDxt(c.format, 8, 8, padded.bits.data(), padded.bits.size(), argb));
        EXPECT_EQ(argb[1 * 8 + 1], c.left);
        // Row 6 is in the added blocks. For DXT1 a zero alpha is possible only in the three-colour
        // mode, so a zeroed block, which decodes to opaque black, would fail here.
        EXPECT_EQ(argb[6 * 8 + 6], 0u) << c.fourCc;
    }
}

TEST(ImageDds, MaskFormatsAndTheWriterRoundTrip)
{
    // A 2 x 1 R5G6B5 file: white and pure green.
    std::vector<uint8_t> file = MakeDds(2, 1, nullptr, 16, 0xF800, 0x7E0, 0x1F, 0, {0xFF, 0xFF, 0xE0, 0x07});
    ImageInfo info;
    ASSERT_EQ(GetImageInfoFromMemory(file.data(), file.size(), info), Result::Ok);
    EXPECT_EQ(info.format, Format::R5G6B5);
    LoadRequest request;
    request.format = Format::A8R8G8B8;
    CpuImage image;
    ASSERT_EQ(LoadImageFromMemory(file.data(), file.size(), request, image), Result::Ok);
    EXPECT_EQ(Pixel(image, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(image, 1, 0), 0xFF00FF00u);

    // Writer then reader, for the formats the low-quality alpha path uses.
    std::vector<uint8_t> png = WriteFile(FileFormat::Png, 8, 8, true);
    CpuImage argb;
    // The request still asks for A8R8G8B8, which gives the conversions below a common source.
    ASSERT_EQ(LoadImageFromMemory(png.data(), png.size(), request, argb), Result::Ok);
    for (Format format : {Format::A8R8G8B8, Format::DXT3, Format::R5G6B5})
    {
        CpuImage source;
        ASSERT_EQ(ConvertImage(argb, format, source), Result::Ok);
        std::vector<uint8_t> dds;
        ASSERT_EQ(SaveDdsToMemory(source, dds), Result::Ok);
        LoadRequest same;
        CpuImage again;
        ASSERT_EQ(LoadImageFromMemory(dds.data(), dds.size(), same, again), Result::Ok)
            << static_cast<int>(format);
        EXPECT_EQ(again.format, format);
        // The comparison is with the converted source and not with argb, because DXT3 and R5G6B5
        // already lost precision in ConvertImage; the DDS step itself must lose nothing.
        EXPECT_EQ(again.bits, source.bits) << static_cast<int>(format);
    }
}
