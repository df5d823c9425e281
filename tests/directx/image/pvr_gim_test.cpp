// The PVR and GIM decoders over files built byte by byte: accepted and
// refused headers, pixel formats, PVRTC, palettes, swizzled tiles, padding
// and truncated data.
#include "engine/source/directx/image/gim_image.h"
#include "engine/source/directx/image/pvr_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// Writes the low 16 bits, lowest byte first, and drops the rest. It overwrites existing bytes, so
// the vector must already reach offset + 2.
void Put16(std::vector<uint8_t>& out, size_t offset, uint32_t v)
{
    out[offset] = static_cast<uint8_t>(v);
    out[offset + 1] = static_cast<uint8_t>(v >> 8);
}

// Lowest byte first: 0x12345678 is stored as 78 56 34 12. As with Put16, the vector must already
// be large enough.
void Put32(std::vector<uint8_t>& out, size_t offset, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
    {
        out[offset + i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

std::vector<uint8_t> MakePvr(uint32_t headerSize, uint32_t width, uint32_t height, uint32_t flags,
                             const std::vector<uint8_t>& data)
{
    // Fields that are not set below stay 0. The header must have at least 24 bytes for the writes
    // to fit; the tests use 44, 48 and 52.
    std::vector<uint8_t> out(headerSize, 0);
    Put32(out, 0, headerSize);
    // The file stores height before width, the reverse of this function's parameters.
    Put32(out, 4, height);
    Put32(out, 8, width);
    Put32(out, 16, flags);
    Put32(out, 20, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// PVRTC data of identical blocks.
std::vector<uint8_t> PvrtcBlocks(size_t count, uint32_t modulation, uint32_t color)
{
    // A block has 8 bytes: the modulation word with the choice per pixel, then the word with both
    // colours.
    std::vector<uint8_t> out(count * 8);
    for (size_t i = 0; i < count; ++i)
    {
        Put32(out, i * 8, modulation);
        Put32(out, i * 8 + 4, color);
    }
    return out;
}

// Packs red into the top byte and alpha into the lowest, so opaque red reads 0xFF0000FF. The GIM
// tests use ARGB values, where the same colour is 0xFFFF0000.
uint32_t Rgba(const std::vector<uint8_t>& pixels, size_t index)
{
    const uint8_t* p = &pixels[index * 4];
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// ---- GIM files

struct GimSpec
{
    // The defaults describe a single 32-bit pixel in plain row order, so a test sets only the
    // fields it is about.
    uint16_t format = 3;
    uint16_t pixelOrder = 0;
    uint16_t width = 1;
    uint16_t height = 1;
    uint16_t bitsPerPixel = 32;
    uint16_t pitchAlign = 16;
    uint16_t heightAlign = 8;
    std::vector<uint8_t> pixels;
    // Counted from the start of the block's data. 64 is where GimData puts the pixels; a large
    // value makes the table point past the end.
    uint32_t levelOffset = 64; // of level 0, frame 0
};

std::vector<uint8_t> GimData(const GimSpec& spec)
{
    // The first 48 bytes are the header, the offset table starts at 48, and zeros fill up to 64,
    // where the pixels follow.
    std::vector<uint8_t> data(64, 0);
    Put16(data, 0, 48);
    Put16(data, 4, spec.format);
    Put16(data, 6, spec.pixelOrder);
    Put16(data, 8, spec.width);
    Put16(data, 10, spec.height);
    Put16(data, 12, spec.bitsPerPixel);
    Put16(data, 14, spec.pitchAlign);
    Put16(data, 16, spec.heightAlign);
    Put16(data, 18, 2);
    // These three offsets say where the parts lie: the table at 48, the pixels at 64, and the end
    // behind the last pixel byte. With 4 pixel bytes the end is 68.
    Put32(data, 24, 48);
    Put32(data, 28, 64);
    Put32(data, 32, static_cast<uint32_t>(64 + spec.pixels.size()));
    Put16(data, 40, 1);
    Put16(data, 42, 1);
    Put16(data, 44, 3);
    Put16(data, 46, 1);
    Put32(data, 48, spec.levelOffset);
    data.insert(data.end(), spec.pixels.begin(), spec.pixels.end());
    return data;
}

// Wraps data and child blocks in a 16-byte header, which allows nesting: a finished block can be
// passed as the children of the next. The children must be complete first, because the size counts
// them.
std::vector<uint8_t> Block(uint16_t id, const std::vector<uint8_t>& data,
                           const std::vector<uint8_t>& children)
{
    std::vector<uint8_t> out(16, 0);
    Put16(out, 0, id);
    // Offset 4 holds the size of the whole block with its children, offset 8 where the children
    // begin, and offset 12 where the data begins. An image block with 68 bytes of data and no
    // children has 84 in both of the first two.
    Put32(out, 4, static_cast<uint32_t>(16 + data.size() + children.size()));
    Put32(out, 8, static_cast<uint32_t>(16 + data.size()));
    Put32(out, 12, 16);
    out.insert(out.end(), data.begin(), data.end());
    out.insert(out.end(), children.begin(), children.end());
    return out;
}

// Builds the nesting from the inside out: image and palette inside a picture, the picture inside a
// root block, and the root behind a 16-byte signature. Passing another pictureId or no image gives
// files that the loader must refuse.
std::vector<uint8_t> MakeGim(const GimSpec& image, const GimSpec* palette, uint16_t pictureId = 3,
                             bool withImage = true)
{
    std::vector<uint8_t> children;
    if (withImage)
    {
        children = Block(4, GimData(image), {});
    }
    if (palette)
    {
        std::vector<uint8_t> p = Block(5, GimData(*palette), {});
        children.insert(children.end(), p.begin(), p.end());
    }
    std::vector<uint8_t> picture = Block(pictureId, {}, children);
    std::vector<uint8_t> root = Block(2, {}, picture);
    // The root block starts right behind these 16 bytes, so its size field lies at file offset 20.
    // The version digit is byte 7. RefusedFiles changes both places.
    std::vector<uint8_t> out = {'M', 'I', 'G', '.', '0', '0', '.', '1', 'P', 'S', 'P', 0, 0, 0, 0, 0};
    out.insert(out.end(), root.begin(), root.end());
    return out;
}

// Despite the name it takes any number of entries; the INDEX8 test passes 256. The palette is
// itself an image, one row high with a pixel per entry.
GimSpec Palette16(const std::vector<uint32_t>& entries)
{
    GimSpec palette;
    palette.format = 3;
    palette.width = static_cast<uint16_t>(entries.size());
    palette.height = 1;
    for (uint32_t argb : entries)
    {
        // RGBA8888 bytes: red, green, blue, alpha.
        palette.pixels.push_back(static_cast<uint8_t>(argb >> 16));
        palette.pixels.push_back(static_cast<uint8_t>(argb >> 8));
        palette.pixels.push_back(static_cast<uint8_t>(argb));
        palette.pixels.push_back(static_cast<uint8_t>(argb >> 24));
    }
    return palette;
}

// Runs both steps and is false if either fails. w and h receive the padded size of the texture,
// which can be larger than the picture.
bool Build(const std::vector<uint8_t>& file, uint32_t& w, uint32_t& h, std::vector<uint32_t>& argb)
{
    GimPicture picture;
    return LoadGimImage(file.data(), file.size(), picture) && BuildGimTexels(picture, w, h, argb);
}

} // namespace

TEST(PvrDecoder, HeadersKindsAndSizes)
{
    struct Case
    {
        const char* name;
        uint32_t headerSize;
        uint32_t flags;
        size_t dataBytes;
        bool accepted;
        // The pixel format code expected in the decoded image. PVRTC expects 2, the same as ARGB
        // 8888, since it is unpacked to 32-bit pixels.
        int code;
        bool compressed;
    };
    // The twiddle flag 0x200 is accepted for PVRTC, whose blocks are in that order anyway, and
    // refused for 565. The cube map has bytes for all six faces, so it is the flag that refuses
    // it. Each truncated case is a single byte short: 255 of 256, or 31 of the 32 that four blocks
    // need.
    const Case cases[] = {
        {"v1 ARGB 4444", 44, 16, 8 * 8 * 2, true, 6, false},
        {"v2 ARGB 1555", 52, 17, 8 * 8 * 2, true, 5, false},
        {"ARGB 8888", 44, 18, 8 * 8 * 4, true, 2, false},
        {"RGB 565", 44, 19, 8 * 8 * 2, true, 4, false},
        {"RGB 888", 44, 21, 8 * 8 * 3, true, 1, false},
        {"PVRTC 2bpp", 44, 24, 32, true, 2, true},
        {"PVRTC 4bpp", 52, 25, 32, true, 2, true},
        {"twiddled PVRTC", 44, 25 | 0x200, 32, true, 2, true},
        {"twiddled 565 refused", 44, 19 | 0x200, 8 * 8 * 2, false, 0, false},
        {"cube map refused", 44, 18 | 0x1000, 8 * 8 * 4 * 6, false, 0, false},
        {"unsupported type", 44, 20, 8 * 8 * 2, false, 0, false},
        {"header size 48", 48, 18, 8 * 8 * 4, false, 0, false},
        {"truncated 8888", 44, 18, 8 * 8 * 4 - 1, false, 0, false},
        {"truncated PVRTC", 44, 25, 31, false, 0, false},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> file =
            MakePvr(c.headerSize, 8, 8, c.flags, std::vector<uint8_t>(c.dataBytes, 0x5A));
        DecodedImage image;
        ASSERT_EQ(LoadPvrImage(file.data(), file.size(), image), c.accepted) << c.name;
        if (!c.accepted)
        {
            // A refused file must not leave a pointer that a caller might use or free.
            EXPECT_EQ(image.pixels, nullptr) << c.name;
            continue;
        }
        EXPECT_EQ(image.formatCode, c.code) << c.name;
        EXPECT_EQ(image.compressed, c.compressed) << c.name;
        // Unpacked PVRTC has a buffer of its own. Other formats point into the file's bytes, so
        // the file must outlive the image.
        EXPECT_EQ(image.ownsPixels, c.compressed) << c.name;
        EXPECT_EQ(image.width, 8u);
        EXPECT_EQ(image.height, 8u);
        if (c.compressed)
        {
            // The size after unpacking: 8 x 8 pixels of 4 bytes are 256, although the file holds
            // only 32 bytes of blocks.
            EXPECT_EQ(image.pixelBytes, 8u * 8 * 4) << c.name;
        }
        else
        {
            // The first surface, in place, right after the header.
            EXPECT_EQ(image.pixels, file.data() + c.headerSize) << c.name;
        }
    }
    // Three bytes don't even hold the 4-byte header size, so the length must be checked before the
    // first read.
    std::vector<uint8_t> tiny = {44, 0, 0};
    DecodedImage image;
    EXPECT_FALSE(LoadPvrImage(tiny.data(), tiny.size(), image));
    // A width of 0 is refused even though the header is complete and no pixel bytes are needed.
    std::vector<uint8_t> empty = MakePvr(44, 0, 8, 18, {});
    EXPECT_FALSE(LoadPvrImage(empty.data(), empty.size(), image));
}

TEST(PvrDecoder, VersionTwoWithoutSurfacesReadsLikeVersionOne)
{
    std::vector<uint8_t> pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<uint8_t> v1 = MakePvr(44, 2, 1, 18, pixels);
    std::vector<uint8_t> v2 = MakePvr(52, 2, 1, 18, pixels); // surface count 0
    DecodedImage a, b;
    ASSERT_TRUE(LoadPvrImage(v1.data(), v1.size(), a));
    ASSERT_TRUE(LoadPvrImage(v2.data(), v2.size(), b));
    EXPECT_EQ(a.formatCode, b.formatCode);
    // The longer header moves the pixels to offset 52. Skipping only 44 bytes would compare the
    // header's last zeros with 1, 2, 3 and so on.
    EXPECT_EQ(0, std::memcmp(a.pixels, b.pixels, 8));
    EXPECT_EQ(0, std::memcmp(a.pixels, pixels.data(), 8));
}

TEST(PvrDecoder, PvrtcSolidBlocks)
{
    // Colour A in the low half of the colour word, B in the high half, both
    // opaque; modulation 0 picks A, 3 (all bits set) picks B.
    const uint32_t kWhiteA = 0xFFFE, kWhiteB = 0xFFFF0000u;
    const uint32_t kRedA = 0xFC00, kRedB = 0xFC000000u;
    const uint32_t kBlackA = 0x8000, kBlackB = 0x80000000u;
    struct Case
    {
        const char* name;
        bool twoBpp;
        uint32_t width, height;
        uint32_t modulation, color;
        uint32_t expected; // R G B A
    };
    // 0xAAAAAAAA sets each 2-bit modulation value to 2. In punch-through mode that mixes A and B,
    // which are both white here, and makes alpha 0, hence 0xFFFFFF00.
    const Case cases[] = {
        {"4bpp white A", false, 8, 8, 0, kWhiteA | kBlackB, 0xFFFFFFFF},
        {"4bpp red B", false, 8, 8, 0xFFFFFFFF, kBlackA | kRedB, 0xFF0000FF},
        {"2bpp red A", true, 16, 8, 0, kRedA | kWhiteB, 0xFF0000FF},
        {"2bpp white B", true, 16, 8, 0xFFFFFFFF, kBlackA | kWhiteB, 0xFFFFFFFF},
        // Punch-through (mode bit 0 of the colour word): value 2 is half way
        // with alpha 0.
        {"4bpp punch-through", false, 8, 8, 0xAAAAAAAA, kWhiteA | kWhiteB | 1, 0xFFFFFF00},
        // The minimum grid of 2 x 2 blocks also covers a 4 x 4 image.
        {"4bpp small image", false, 4, 4, 0, kRedA | kRedB, 0xFF0000FF},
    };
    for (const Case& c : cases)
    {
        // The size includes the minimum grid, so the 4 x 4 image also gets 32 bytes, which is four
        // blocks.
        size_t bytes = PvrtcDataSize(c.twoBpp, c.width, c.height);
        std::vector<uint8_t> data = PvrtcBlocks(bytes / 8, c.modulation, c.color);
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(DecompressPvrtc(data.data(), data.size(), c.twoBpp, c.width, c.height, rgba)) << c.name;
        ASSERT_EQ(rgba.size(), static_cast<size_t>(c.width) * c.height * 4);
        for (size_t i = 0; i < static_cast<size_t>(c.width) * c.height; ++i)
        {
            // Colours are blended between neighbouring blocks. As all blocks are equal, the blend
            // must give the same colour at every pixel, including those that wrap around the edge.
            ASSERT_EQ(Rgba(rgba, i), c.expected) << c.name << " pixel " << i;
        }
        // One missing byte is enough to refuse the data, so no block is read past the end.
        EXPECT_FALSE(DecompressPvrtc(data.data(), data.size() - 1, c.twoBpp, c.width, c.height, rgba))
            << c.name;
    }
}

TEST(PvrDecoder, PvrtcDataSizes)
{
    struct Case
    {
        bool twoBpp;
        uint32_t width, height;
        size_t bytes;
    };
    // The size is blocks across times blocks down times 8 bytes, with at least 2 each way. A block
    // is 4 x 4 pixels at 4 bpp and 8 x 4 at 2 bpp. 64 x 16 at 2 bpp is 8 x 4 blocks, 256 bytes; 8
    // x 8 at 2 bpp would be 1 x 2 blocks and is raised to 2 x 2, 32 bytes.
    const Case cases[] = {
        {false, 4, 4, 32}, // at least 2 x 2 blocks
        {false, 8, 8, 32},   {false, 32, 32, 512}, {true, 16, 8, 32},
        {true, 8, 8, 32},    {false, 16, 8, 64}, // 4 x 2 blocks
        {true, 64, 16, 256},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(PvrtcDataSize(c.twoBpp, c.width, c.height), c.bytes) << c.width << "x" << c.height;
    }
}

TEST(GimDecoder, RefusedFiles)
{
    GimSpec image;
    image.pixels = {1, 2, 3, 4};
    std::vector<uint8_t> good = MakeGim(image, nullptr);
    GimPicture picture;
    // The unchanged file must load first; otherwise the refusals below could have a cause other
    // than the one change each case makes.
    ASSERT_TRUE(LoadGimImage(good.data(), good.size(), picture));

    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> badVersion = good;
    badVersion[7] = '2';
    std::vector<uint8_t> badBlock = good;
    // Offset 16 is the root block and 4 its size field. The huge value must be compared with the
    // bytes that are really there.
    Put32(badBlock, 16 + 4, 0x7FFFFFFF); // root runs past the end
    GimSpec badTable = image;
    // The block's data is 68 bytes long, so 4096 points far outside it.
    badTable.levelOffset = 4096;
    // 31 bytes is one less than the signature plus the root's header, 16 + 16. The last case keeps
    // all sizes but drops 10 bytes, so the blocks claim more than the file holds.
    const Case cases[] = {
        {"31 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 31)},
        {"signature", badVersion},
        {"no picture", MakeGim(image, nullptr, 7)},
        {"picture without image", MakeGim(image, nullptr, 3, false)},
        {"block past the end", badBlock},
        {"offset table past the data", MakeGim(badTable, nullptr)},
        {"cut inside the blocks", std::vector<uint8_t>(good.begin(), good.end() - 10)},
    };
    for (const Case& c : cases)
    {
        EXPECT_FALSE(LoadGimImage(c.bytes.data(), c.bytes.size(), picture)) << c.name;
    }
}

TEST(GimDecoder, TruncatedOrUnknownPixelsFailTheTexels)
{
    struct Case
    {
        const char* name;
        GimSpec spec;
    };
    GimSpec shortRows;
    shortRows.width = 4;
    shortRows.height = 2;
    // Four pixels of 4 bytes fill a 16-byte row, so two rows need 32 bytes and 31 are given.
    shortRows.pixels.assign(16 * 2 - 1, 0); // pitch 16, two rows
    GimSpec unknown;
    unknown.format = 11;
    // 64 bytes are plenty for one pixel, so only the format number can cause the failure. The
    // wrong bit depth below has the same surplus.
    unknown.pixels.assign(64, 0);
    GimSpec shortDxt;
    shortDxt.format = 10;
    shortDxt.width = 8;
    shortDxt.height = 4;
    // 8 x 4 pixels are two blocks of 16 bytes, so 32 are needed.
    shortDxt.pixels.assign(31, 0);
    GimSpec shortSwizzle;
    shortSwizzle.format = 5;
    shortSwizzle.bitsPerPixel = 8;
    shortSwizzle.pixelOrder = 1;
    shortSwizzle.width = 16;
    shortSwizzle.height = 8;
    // One swizzled tile is 16 bytes by 8 rows, so 128 bytes are needed.
    shortSwizzle.pixels.assign(127, 0);
    GimSpec wrongBits;
    wrongBits.bitsPerPixel = 8;
    wrongBits.pixels.assign(64, 0);
    const Case cases[] = {
        {"rows", shortRows},        {"format 11", unknown},        {"dxt5", shortDxt},
        {"swizzled", shortSwizzle}, {"bits per pixel", wrongBits},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> file = MakeGim(c.spec, nullptr);
        GimPicture picture;
        // The loader accepts these files because their block structure is sound. Whether the
        // pixels suffice for the format is found out only by BuildGimTexels, so callers must check
        // both results.
        ASSERT_TRUE(LoadGimImage(file.data(), file.size(), picture)) << c.name;
        uint32_t w = 0, h = 0;
        std::vector<uint32_t> argb;
        EXPECT_FALSE(BuildGimTexels(picture, w, h, argb)) << c.name;
    }
}

TEST(GimDecoder, PaddingRepeatsEdgesAndWrapsToTheFirstColumnAndRow)
{
    GimSpec spec;
    spec.width = 100;
    spec.height = 60;
    for (uint32_t y = 0; y < 60; ++y)
    {
        for (uint32_t x = 0; x < 100; ++x)
        {
            // Red holds the column and green the row, so a texel tells where it came from. A row
            // is 400 bytes, a multiple of 16, so no alignment gap is needed.
            spec.pixels.insert(spec.pixels.end(), {static_cast<uint8_t>(x), static_cast<uint8_t>(y),
                                                   static_cast<uint8_t>(x ^ y), 0xFF});
        }
    }
    uint32_t w = 0, h = 0;
    std::vector<uint32_t> argb;
    ASSERT_TRUE(Build(MakeGim(spec, nullptr), w, h, argb));
    // Each side grows to the next power of two: 100 becomes 128 and 60 becomes 64.
    ASSERT_EQ(w, 128u);
    ASSERT_EQ(h, 64u);
    auto at = [&](uint32_t x, uint32_t y) { return argb[static_cast<size_t>(y) * w + x]; };
    EXPECT_EQ(at(37, 21), 0xFF251530u); // red 37, green 21, blue 37 ^ 21
    for (uint32_t y : {0u, 30u, 59u})
    {
        // The column after the image repeats its last column, and the last column of the texture
        // repeats the first. A filter that reads one texel over the edge, or wraps around, then
        // meets a matching colour.
        EXPECT_EQ(at(100, y), at(99, y));
        EXPECT_EQ(at(127, y), at(0, y));
    }
    for (uint32_t x : {0u, 50u, 99u, 100u, 127u})
    {
        // Rows follow the same rule, and columns 100 and 127 check the corners as well: (127, 60)
        // equals (127, 59), which in turn equals (0, 59).
        EXPECT_EQ(at(x, 60), at(x, 59));
        EXPECT_EQ(at(x, 63), at(x, 0));
    }
    // Padding away from those border lines stays transparent black.
    EXPECT_EQ(at(110, 10), 0u);
}

TEST(GimDecoder, ColourFormats)
{
    struct Case
    {
        const char* name;
        uint16_t format;
        uint16_t bits;
        std::vector<uint8_t> pixel;
        uint32_t argb;
    };
    // The 16-bit pixels are stored low byte first, so E0 83 is 0x83E0: alpha bit 15 and all five
    // green bits. 21 43 is 0x4321 with red in the lowest nibble; each nibble is multiplied by 17,
    // so red 1 becomes 0x11 and alpha 4 becomes 0x44.
    const Case cases[] = {
        // red in bits 0-4, green 5-10, blue 11-15
        {"5650", 0, 16, {0x1F, 0x00}, 0xFFFF0000},
        {"5650 blue", 0, 16, {0x00, 0xF8}, 0xFF0000FF},
        {"5551 alpha", 1, 16, {0xE0, 0x83}, 0xFF00FF00},
        {"5551 no alpha", 1, 16, {0x1F, 0x00}, 0x00FF0000},
        {"4444", 2, 16, {0x21, 0x43}, 0x44112233},
        {"8888", 3, 32, {0x10, 0x20, 0x30, 0x40}, 0x40102030},
    };
    for (const Case& c : cases)
    {
        GimSpec spec;
        spec.format = c.format;
        spec.bitsPerPixel = c.bits;
        spec.pixels = c.pixel;
        // Fills the single row up to the 16-byte pitch.
        spec.pixels.resize(16, 0);
        uint32_t w = 0, h = 0;
        std::vector<uint32_t> argb;
        ASSERT_TRUE(Build(MakeGim(spec, nullptr), w, h, argb)) << c.name;
        EXPECT_EQ(argb[0], c.argb) << c.name << ": " << std::hex << argb[0];
    }
}

TEST(GimDecoder, Index4OddWidthStopsAfterTheLastPixel)
{
    GimSpec spec;
    spec.format = 4;
    spec.bitsPerPixel = 4;
    spec.width = 5;
    spec.height = 1;
    // Indices 1 2 3 4 5, then a 15 in the unused high nibble.
    spec.pixels = {0x21, 0x43, 0xF5};
    spec.pixels.resize(16, 0);
    std::vector<uint32_t> entries(16);
    for (uint32_t i = 0; i < 16; ++i)
    {
        // Entry i has blue i * 16, so a texel shows which index was read: index 5 gives
        // 0xFF000050.
        entries[i] = 0xFF000000u | i * 0x10;
    }
    GimSpec palette = Palette16(entries);
    uint32_t w = 0, h = 0;
    std::vector<uint32_t> argb;
    ASSERT_TRUE(Build(MakeGim(spec, &palette), w, h, argb));
    ASSERT_EQ(w, 8u);
    ASSERT_EQ(h, 1u);
    // The low nibble comes first, so 0x21 gives 1, then 2. After the five pixels, column 5 repeats
    // the last one, column 6 is empty and column 7 repeats the first. If the unused nibble were
    // read, column 5 would be 0xFF0000F0.
    const std::vector<uint32_t> expected = {0xFF000010, 0xFF000020, 0xFF000030, 0xFF000040,
                                            0xFF000050, 0xFF000050, 0,          0xFF000010};
    EXPECT_EQ(argb, expected);

    // Without a palette the indices read black, never past the table.
    ASSERT_TRUE(Build(MakeGim(spec, nullptr), w, h, argb));
    EXPECT_EQ(argb[0], 0u);
}

TEST(GimDecoder, SwizzledTilesAreUnswizzled)
{
    // 32 x 8 INDEX8: two tiles of 16 bytes x 8 rows, stored one after the other.
    GimSpec spec;
    spec.format = 5;
    spec.bitsPerPixel = 8;
    spec.pixelOrder = 1;
    spec.width = 32;
    spec.height = 8;
    for (uint32_t tile = 0; tile < 2; ++tile)
    {
        for (uint32_t row = 0; row < 8; ++row)
        {
            for (uint32_t column = 0; column < 16; ++column)
            {
                // The value is the pixel's final place, x + y * 32. The first byte of the second
                // tile is byte 128 of the data and holds 16, as it belongs at (16, 0). Read
                // without unswizzling it would land at (0, 4).
                spec.pixels.push_back(static_cast<uint8_t>(tile * 16 + column + row * 32));
            }
        }
    }
    std::vector<uint32_t> entries(256);
    for (uint32_t i = 0; i < 256; ++i)
    {
        // Blue equals the index, so the texels show the stored values directly.
        entries[i] = 0xFF000000u | i;
    }
    GimSpec palette = Palette16(entries);
    uint32_t w = 0, h = 0;
    std::vector<uint32_t> argb;
    ASSERT_TRUE(Build(MakeGim(spec, &palette), w, h, argb));
    ASSERT_EQ(w, 32u);
    for (uint32_t y = 0; y < 8; ++y)
    {
        for (uint32_t x = 0; x < 32; ++x)
        {
            ASSERT_EQ(argb[y * 32 + x], 0xFF000000u | (x + y * 32)) << x << "," << y;
        }
    }
}

TEST(GimDecoder, DxtBlocksStoreIndicesBeforeColours)
{
    struct Case
    {
        const char* name;
        uint16_t format;
        std::vector<uint8_t> block;
        uint32_t pixel0;
    };
    // Indices take the first 4 bytes and the two colours the next 4. These colours are 565 with
    // red in the high bits: 00 F8 is 0xF800, red, while the same bytes in the plain 5650 format
    // mean blue. In the DXT5 case the alpha part has six index bytes before its two alphas, 0x80
    // and 0x10.
    const Case cases[] = {
        // indices 0, colour 0 red, colour 1 black: four-colour mode, red
        {"dxt1 red", 8, {0, 0, 0, 0, 0x00, 0xF8, 0x00, 0x00}, 0xFFFF0000},
        // colour 0 < colour 1, index 3: transparent black
        {"dxt1 transparent", 8, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x1F, 0x00}, 0},
        // DXT3: colour part first, then 4-bit alphas (5 x 17)
        {"dxt3",
         9,
         {0, 0, 0, 0, 0x1F, 0x00, 0x00, 0x00, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55},
         0x550000FF},
        // DXT5: indices 0 select alpha 0 (the byte after the index bits)
        {"dxt5", 10, {0, 0, 0, 0, 0xE0, 0x07, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0x80, 0x10}, 0x8000FF00},
    };
    for (const Case& c : cases)
    {
        GimSpec spec;
        spec.format = c.format;
        // DXT1 packs 16 pixels into 8 bytes, 4 bits each; DXT3 and DXT5 use 16 bytes, 8 bits each.
        // A depth that doesn't fit the format could be refused.
        spec.bitsPerPixel = c.format == 8 ? 4 : 8;
        spec.width = 4;
        spec.height = 4;
        spec.pixels = c.block;
        uint32_t w = 0, h = 0;
        std::vector<uint32_t> argb;
        ASSERT_TRUE(Build(MakeGim(spec, nullptr), w, h, argb)) << c.name;
        EXPECT_EQ(argb[0], c.pixel0) << c.name << ": " << std::hex << argb[0];
        // All indices in a block are the same, so the last of the 16 texels must equal the first.
        EXPECT_EQ(argb[15], c.pixel0) << c.name;
    }
}

TEST(PvrDecoder, TextureBytesInTheFormatOfTheCode)
{
    struct Case
    {
        const char* name;
        uint32_t type;
        std::vector<uint8_t> pixel; // as stored in the PVR file
        std::vector<uint8_t> texel; // as the Direct3D level holds it
    };
    // Direct3D stores texels low byte first, so 8888 has blue first in memory and red and blue
    // change places. For the 16-bit types the bits move within the word: 4444 has its alpha moved
    // from the lowest nibble to the highest.
    const Case cases[] = {
        // bytes red 0x10, green 0x20, blue 0x30, alpha 0x40, as for 888
        {"8888", 18, {0x10, 0x20, 0x30, 0x40}, {0x30, 0x20, 0x10, 0x40}},
        // 4444: red 1, green 2, blue 3, alpha 4 from high to low -> A4R4G4B4 0x4123
        {"4444", 16, {0x34, 0x12}, {0x23, 0x41}},
        // 565 keeps its layout
        {"565", 19, {0x1F, 0xF8}, {0x1F, 0xF8}},
        // 5551 red 31, green 0, blue 31, alpha 1 -> A1R5G5B5 0xFC1F
        {"5551", 17, {0x3F, 0xF8}, {0x1F, 0xFC}},
        // 888 bytes red, green, blue -> blue, green, red
        {"888", 21, {0x10, 0x20, 0x30}, {0x30, 0x20, 0x10}},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> file = MakePvr(44, 1, 1, c.type, c.pixel);
        DecodedImage image;
        ASSERT_TRUE(LoadPvrImage(file.data(), file.size(), image)) << c.name;
        std::vector<uint8_t> texels;
        ASSERT_TRUE(PvrToTextureBytes(image, texels)) << c.name;
        EXPECT_EQ(texels, c.texel) << c.name;
    }
    // PVRTC: R, G, B, A bytes become B, G, R, A (A8R8G8B8 in memory).
    std::vector<uint8_t> file = MakePvr(44, 8, 8, 25, PvrtcBlocks(4, 0, 0xFC00FC00));
    DecodedImage image;
    ASSERT_TRUE(LoadPvrImage(file.data(), file.size(), image));
    std::vector<uint8_t> texels;
    ASSERT_TRUE(PvrToTextureBytes(image, texels));
    ASSERT_EQ(texels.size(), 8u * 8 * 4);
    // Red sits in the third byte. Without the swap the first four bytes would be FF 00 00 FF.
    EXPECT_EQ(std::vector<uint8_t>(texels.begin(), texels.begin() + 4),
              std::vector<uint8_t>({0, 0, 0xFF, 0xFF}));
}

// Blocks follow the PowerVR twiddle order: the bits of y and x interleaved
// with y's lowest, the rest of the longer side's coordinate above them. One
// red block among black ones shows at the centre of the block its address
// names, and not where x and y are swapped.
TEST(PvrDecoder, PvrtcBlocksFollowTheTwiddleOrderWithYLowest)
{
    struct Block
    {
        // address is the block's position in the file, and x and y its place in the grid, counted
        // in blocks.
        uint32_t address, x, y;
    };
    struct Case
    {
        const char* name;
        bool twoBpp;
        uint32_t width, height;
        std::vector<Block> blocks;
    };
    // In the 4 x 4 grid address 13 is binary 1101. From the lowest bit up, y takes 1, x 0, y 1 and
    // x 1, giving x 2, y 3. In the 4 x 2 grid only one bit of each is interleaved and the rest
    // belongs to x, so address 6, binary 110, is x 3, y 0.
    const Case cases[] = {
        {"4bpp 4 x 2 blocks",
         false,
         16,
         8,
         {{0, 0, 0}, {1, 0, 1}, {2, 1, 0}, {3, 1, 1}, {4, 2, 0}, {5, 2, 1}, {6, 3, 0}, {7, 3, 1}}},
        {"4bpp 2 x 4 blocks",
         false,
         8,
         16,
         {{1, 0, 1}, {2, 1, 0}, {4, 0, 2}, {5, 0, 3}, {6, 1, 2}, {7, 1, 3}}},
        {"2bpp 2 x 4 blocks", true, 16, 16, {{1, 0, 1}, {2, 1, 0}, {4, 0, 2}, {6, 1, 2}}},
        {"4bpp 4 x 4 blocks",
         false,
         16,
         16,
         {{1, 0, 1}, {2, 1, 0}, {6, 1, 2}, {8, 2, 0}, {9, 2, 1}, {13, 2, 3}}},
    };
    const uint32_t kRed = 0xFC00, kBlack = 0x8000;
    for (const Case& c : cases)
    {
        const uint32_t blockWidth = c.twoBpp ? 8 : 4;
        const size_t count = PvrtcDataSize(c.twoBpp, c.width, c.height) / 8;
        for (const Block& block : c.blocks)
        {
            SCOPED_TRACE(std::string(c.name) + ", address " + std::to_string(block.address));
            std::vector<uint8_t> data = PvrtcBlocks(count, 0, kBlack);
            // Overwrites the colour word of this one block, which follows its 4-byte modulation
            // word. Modulation 0 shows colour A, so the block turns red.
            Put32(data, block.address * 8 + 4, kRed);
            std::vector<uint8_t> rgba;
            ASSERT_TRUE(DecompressPvrtc(data.data(), data.size(), c.twoBpp, c.width, c.height, rgba));
            // At the centre of a block the blend has no share of its neighbours, so the block's
            // own colour shows exactly. For 4 bpp block (1, 0) that is pixel x 6, y 2.
            auto centre = [&](uint32_t bx, uint32_t by)
            { return Rgba(rgba, (by * 4 + 2) * c.width + bx * blockWidth + blockWidth / 2); };
            EXPECT_EQ(centre(block.x, block.y), 0xFF0000FFu);
            const uint32_t gridX = c.width / blockWidth, gridY = c.height / 4;
            // The swapped place can be checked only if it is another block and lies inside the
            // grid. In the 4 x 2 grid, block (2, 0) would swap to row 2, which doesn't exist.
            if (block.x != block.y && block.y < gridX && block.x < gridY)
            {
                EXPECT_EQ(centre(block.y, block.x), 0x000000FFu) << "swapped";
            }
        }
    }
}

TEST(PvrDecoder, PvrtcColoursBlendBetweenBlockCentres)
{
    // 8 x 8 at 4 bpp: 2 x 2 blocks in twiddled order (0,0) (1,0) (0,1) (1,1),
    // white on the diagonal, black off it; modulation 0 shows colour A.
    const uint32_t kWhite = 0xFFFE, kBlack = 0x8000;
    std::vector<uint8_t> data = PvrtcBlocks(4, 0, kWhite);
    // Blocks 1 and 2 are the two off the diagonal. Both turn black, so the pattern is the same
    // whichever of x and y is lowest in the block order, and this test depends on the blending
    // alone.
    Put32(data, 1 * 8 + 4, kBlack);
    Put32(data, 2 * 8 + 4, kBlack);
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(DecompressPvrtc(data.data(), data.size(), false, 8, 8, rgba));
    struct Case
    {
        uint32_t x, y;
        uint32_t expected;
    };
    // Block centres lie at 2 and 6. Pixel 4 is midway, and half of 255 cut down is 0x7F; at (4, 4)
    // two white and two black blocks give the same. For x 0 the black block at 6 wraps to -2, as
    // far away as the white centre at 2. Alpha stays FF because both colours are opaque.
    const Case cases[] = {
        {2, 2, 0xFFFFFFFF}, // centre of a white block
        {6, 2, 0x000000FF}, // centre of a black block
        {4, 2, 0x7F7F7FFF}, // half way between them
        {4, 4, 0x7F7F7FFF}, // between all four
        {0, 2, 0x7F7F7FFF}, // wraps around to the black block on the right
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Rgba(rgba, c.y * 8 + c.x), c.expected)
            << c.x << "," << c.y << ": " << std::hex << Rgba(rgba, c.y * 8 + c.x);
    }
}
