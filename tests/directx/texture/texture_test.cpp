// cDirectXTexture's load path and the texture resource types. Fixtures are
// generated here: PNG, BMP, TGA and JPEG by stb_image_write, DDS by the
// layer's writer, PVR and GIM byte by byte.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/gfx/image/image.h"
#include "engine/source/directx/device/device_block.h"
#include "engine/source/directx/device/directx_texture.h"
#include "engine/source/directx/text/resource_font.h"
#include "engine/source/directx/texture/texture_resources.h"
#include "engine/source/resource/resource_manager.h"
#include "engine/sources/win32/streams/stream.h"
#include "tests/directx/device/renderer_fixture.h"
#include "tests/support/log_capture.h"

#include <stb/stb_image_write.h>

namespace
{

using Bytes = std::vector<uint8_t>;

// Matches the write callback of stb_image_write, with the caller's Bytes passed through as
// context. The encoder may deliver one image in several calls, so each chunk goes on the end and
// nothing is cleared.
void Append(void* context, void* data, int size)
{
    auto* out = static_cast<Bytes*>(context);
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// Left half red, right half half-transparent blue.
uint32_t Pattern(uint32_t x, uint32_t width)
{
    // The division rounds down, so an odd width gives its middle column to blue: width 8 has red
    // in x 0 to 3, width 5 has red in x 0 and 1 only.
    return x < width / 2 ? 0xFFFF0000u : 0x800000FFu;
}

// Rows run top to bottom with no gaps, so pixel (x, y) is at y * width + x. Without alpha only the
// top byte is forced to 0xFF: 0x800000FF becomes 0xFF0000FF, which is what a file without an alpha
// channel should read back as.
std::vector<uint32_t> PatternArgb(uint32_t width, uint32_t height, bool alpha)
{
    std::vector<uint32_t> argb;
    for (uint32_t y = 0; y < height; ++y)
    {
        for (uint32_t x = 0; x < width; ++x)
        {
            argb.push_back(alpha ? Pattern(x, width) : (Pattern(x, width) | 0xFF000000u));
        }
    }
    return argb;
}

// Splits each value into the red, green, blue byte order the stb writers take: 0x800000FF becomes
// 00 00 FF 80 with comp 4 and 00 00 FF with comp 3. The same comp has to be given to the writer,
// or it would step through the pixels at the wrong width.
Bytes Rgba(const std::vector<uint32_t>& argb, int comp)
{
    Bytes out;
    for (uint32_t c : argb)
    {
        out.push_back(static_cast<uint8_t>(c >> 16));
        out.push_back(static_cast<uint8_t>(c >> 8));
        out.push_back(static_cast<uint8_t>(c));
        if (comp == 4)
        {
            out.push_back(static_cast<uint8_t>(c >> 24));
        }
    }
    return out;
}

// Only the kinds WriteImage can encode; PVR and GIM files come from MakePvr and MakeGim.
enum class Kind
{
    Png,
    Bmp,
    Tga,
    Jpg,
    Dds,
};

// Encodes the pixels in memory, so the tests need no files on disk. The stb kinds use the
// comp-sized bytes from Rgba; Dds ignores comp and takes all four channels straight from argb.
Bytes WriteImage(Kind kind, uint32_t width, uint32_t height, const std::vector<uint32_t>& argb, int comp)
{
    Bytes out;
    const Bytes pixels = Rgba(argb, comp);
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    switch (kind)
    {
    case Kind::Png:
        // PNG is the one stb writer here that asks for a row stride; the rows are packed, so it is
        // w * comp bytes.
        stbi_write_png_to_func(Append, &out, w, h, comp, pixels.data(), w * comp);
        break;
    case Kind::Bmp:
        stbi_write_bmp_to_func(Append, &out, w, h, comp, pixels.data());
        break;
    case Kind::Tga:
        stbi_write_tga_to_func(Append, &out, w, h, comp, pixels.data());
        break;
    case Kind::Jpg:
        stbi_write_jpg_to_func(Append, &out, w, h, comp, pixels.data(), 100);
        break;
    case Kind::Dds:
    {
        // A8R8G8B8 is a little-endian 32-bit value, so in memory its bytes run blue, green, red,
        // alpha, the reverse colour order of Rgba. The loop below writes the lowest byte first:
        // 0x800000FF becomes FF 00 00 80.
        gfx::x::CpuImage image;
        image.width = width;
        image.height = height;
        image.format = gfx::Format::A8R8G8B8;
        image.pitch = width * 4;
        for (uint32_t c : argb)
        {
            for (int shift = 0; shift < 32; shift += 8)
            {
                image.bits.push_back(static_cast<uint8_t>(c >> shift));
            }
        }
        EXPECT_TRUE(gfx::Succeeded(gfx::x::SaveDdsToMemory(image, out)));
        break;
    }
    }
    return out;
}

// Stores the value lowest byte first, whatever the host's byte order: 0x01020304 becomes 04 03 02
// 01. It overwrites in place and never grows the vector, so out must already hold offset + 4
// bytes.
void Put32(Bytes& out, size_t offset, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
    {
        out[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    }
}

// The 16-bit counterpart of Put32, with the same rule: both bytes must already exist in out.
void Put16(Bytes& out, size_t offset, uint16_t v)
{
    out[offset] = static_cast<uint8_t>(v);
    out[offset + 1] = static_cast<uint8_t>(v >> 8);
}

// A version-1 PVR header and pixel data.
Bytes MakePvr(uint32_t width, uint32_t height, uint32_t flags, const Bytes& data)
{
    // The header is 44 bytes and states its own size first. Height comes before width, and the
    // fields not set below stay zero.
    Bytes out(44, 0);
    Put32(out, 0, 44);
    Put32(out, 4, height);
    Put32(out, 8, width);
    Put32(out, 16, flags);
    Put32(out, 20, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Builds one block: a 16-byte header, its own data, then its child blocks. Offset 4 holds the size
// of the whole block with its children, offset 8 the distance to the first child (or to the
// block's end if there is none), and offset 12 the distance to the data.
Bytes GimBlock(uint16_t id, const Bytes& data, const Bytes& children)
{
    Bytes out(16, 0);
    Put16(out, 0, id);
    Put32(out, 4, static_cast<uint32_t>(16 + data.size() + children.size()));
    Put32(out, 8, static_cast<uint32_t>(16 + data.size()));
    Put32(out, 12, 16);
    out.insert(out.end(), data.begin(), data.end());
    out.insert(out.end(), children.begin(), children.end());
    return out;
}

// A GIM file with one RGBA8888 image (red, green, blue, alpha bytes).
Bytes MakeGim(uint16_t width, uint16_t height, const Bytes& pixels)
{
    // The first 64 bytes describe the image and the pixels follow directly, so the values at
    // offsets 28 and 32 are the start and end of the pixels, counted from the start of this data.
    // Adding fields that lengthen the 64 bytes means changing both, and the entry at offset 48 as
    // well.
    Bytes data(64, 0);
    Put16(data, 0, 48);
    Put16(data, 4, 3);
    Put16(data, 8, width);
    Put16(data, 10, height);
    Put16(data, 12, 32);
    Put16(data, 14, 16);
    Put16(data, 16, 8);
    Put16(data, 18, 2);
    Put32(data, 24, 48);
    Put32(data, 28, 64);
    Put32(data, 32, static_cast<uint32_t>(64 + pixels.size()));
    Put16(data, 40, 1);
    Put16(data, 42, 1);
    Put16(data, 44, 3);
    Put16(data, 46, 1);
    Put32(data, 48, 64);
    data.insert(data.end(), pixels.begin(), pixels.end());
    // Nested from the inside out, because each header records the size of what it encloses. An 8 x
    // 4 image has 128 pixel bytes: its data is 192, the image block 208, the picture 224 and the
    // root 240, which makes a 256-byte file with the 16-byte signature.
    Bytes picture = GimBlock(3, {}, GimBlock(4, data, {}));
    Bytes root = GimBlock(2, {}, picture);
    Bytes out = {'M', 'I', 'G', '.', '0', '0', '.', '1', 'P', 'S', 'P', 0, 0, 0, 0, 0};
    out.insert(out.end(), root.begin(), root.end());
    return out;
}

// Colour file and mask file one after the other, each behind its length in 4 bytes. An empty mask
// still writes its length, as zero, so a 100-byte colour file without a mask gives 108 bytes.
Bytes MakeAimg(const Bytes& colour, const Bytes& mask)
{
    Bytes out(4, 0);
    Put32(out, 0, static_cast<uint32_t>(colour.size()));
    out.insert(out.end(), colour.begin(), colour.end());
    Bytes length(4, 0);
    Put32(length, 0, static_cast<uint32_t>(mask.size()));
    out.insert(out.end(), length.begin(), length.end());
    out.insert(out.end(), mask.begin(), mask.end());
    return out;
}

// Returns an empty vector when there is no device texture, so comparing it with expected pixels
// fails cleanly; check the size before indexing if the load may have failed.
std::vector<uint32_t> Pixels(const cDirectXTexture& texture)
{
    std::vector<uint32_t> argb;
    if (texture.texture)
    {
        EXPECT_TRUE(texture.texture->ReadLevel0Argb(argb));
    }
    return argb;
}

// Gives each test a device in a 64 x 64 window and a known default texture format. Tests may
// change DefaultTextureFormat without putting it back, since SetUp sets it again for the next one.
class TextureTest : public renderer_test::RendererTest
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so the tests can rely on
        // gDeviceBlock.Device.
        ASSERT_NE(Created(Windowed(64, 64)), nullptr);
        // The device block is global and would otherwise keep the value a previous test left, such
        // as 8.
        gDeviceBlock.DefaultTextureFormat = 2;
    }

    // Code 0 leaves the format to the loader: the tests below expect 9 for a JPEG and the device
    // block's default for the others. The last argument of Load picks the pool, true for Managed
    // and false for SystemMem.
    static void LoadBytes(cDirectXTexture& texture, const Bytes& bytes, int32_t code = 0)
    {
        cMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
        texture.Load(stream, code, true);
    }
};

// The width and height differ, so a loader that swaps them is caught, and the two halves differ in
// colour and alpha, so swapped channels or mirrored rows show up as well.
TEST_F(TextureTest, EveryImageTypeGivesTheExpectedPixels)
{
    const uint32_t w = 8;
    const uint32_t h = 4;
    const std::vector<uint32_t> alpha = PatternArgb(w, h, true);
    const std::vector<uint32_t> opaque = PatternArgb(w, h, false);
    Bytes pvrPixels;
    Bytes gimPixels;
    for (uint32_t c : alpha)
    {
        // PVR 8888 holds the bytes red, green, blue, alpha.
        pvrPixels.insert(pvrPixels.end(), {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                                           static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 24)});
        gimPixels.insert(gimPixels.end(), {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                                           static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 24)});
    }
    struct Case
    {
        const char* name;
        Bytes file;
        std::vector<uint32_t> expected;
        int32_t code;
    };
    // The BMP is written with three components and is therefore compared with the opaque pattern;
    // the others carry alpha and must give back 0x80 in the right half.
    const Case cases[] = {
        {"png", WriteImage(Kind::Png, w, h, alpha, 4), alpha, 2},
        {"bmp", WriteImage(Kind::Bmp, w, h, opaque, 3), opaque, 2},
        {"tga", WriteImage(Kind::Tga, w, h, alpha, 4), alpha, 2},
        {"dds", WriteImage(Kind::Dds, w, h, alpha, 4), alpha, 2},
        {"pvr", MakePvr(w, h, 18, pvrPixels), alpha, 2},
        {"gim", MakeGim(static_cast<uint16_t>(w), static_cast<uint16_t>(h), gimPixels), alpha, 2},
    };
    for (const Case& c : cases)
    {
        cDirectXTexture texture;
        LoadBytes(texture, c.file);
        ASSERT_TRUE(texture.texture) << c.name;
        EXPECT_EQ(texture.formatCode, c.code) << c.name;
        // Holds for the BMP too, though its file has no alpha channel.
        EXPECT_TRUE(texture.hasAlpha) << c.name;
        EXPECT_EQ(texture.imageRect.right, static_cast<int32_t>(w)) << c.name;
        EXPECT_EQ(texture.imageRect.bottom, static_cast<int32_t>(h)) << c.name;
        EXPECT_EQ(texture.pool, gfx::Pool::Managed) << c.name;
        EXPECT_EQ(Pixels(texture), c.expected) << c.name;
        // A scale of 1 means the image fills its texture; the padded case is in Pow2TextureTest.
        EXPECT_FLOAT_EQ(texture.textureMatrix._11, 1.0f) << c.name;
    }
}

// The JPEG is loaded while the default is still 2, so its code 9 can only come from the file kind.
// Its pixels are not compared, as JPEG and DXT1 are both lossy.
TEST_F(TextureTest, JpegBecomesDxt1AndOtherFilesTakeTheDefaultFormat)
{
    const std::vector<uint32_t> opaque = PatternArgb(8, 8, false);
    cDirectXTexture jpeg;
    LoadBytes(jpeg, WriteImage(Kind::Jpg, 8, 8, opaque, 3));
    ASSERT_TRUE(jpeg.texture);
    EXPECT_EQ(jpeg.formatCode, 9);
    EXPECT_EQ(jpeg.description.format, gfx::Format::DXT1);
    EXPECT_FALSE(jpeg.hasAlpha);

    // Moved away from the value SetUp gave, so that the PNG's code 8 shows the default is read at
    // load time.
    gDeviceBlock.DefaultTextureFormat = 8;
    cDirectXTexture png;
    LoadBytes(png, WriteImage(Kind::Png, 8, 8, opaque, 3));
    ASSERT_TRUE(png.texture);
    EXPECT_EQ(png.formatCode, 8);
    EXPECT_EQ(png.description.format, gfx::Format::DXT3);
    EXPECT_FALSE(png.hasAlpha);

    // An explicit code wins over the file kind.
    cDirectXTexture explicitCode;
    LoadBytes(explicitCode, WriteImage(Kind::Jpg, 8, 8, opaque, 3), 2);
    EXPECT_EQ(explicitCode.formatCode, 2);
}

TEST_F(TextureTest, UnreadableBytesLeaveAnEmptyTexture)
{
    // No bytes at all, 100 bytes that begin with no known signature, and the start of a GIF.
    const Bytes cases[] = {{}, Bytes(100, 0x5A), {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}};
    for (const Bytes& bytes : cases)
    {
        cDirectXTexture texture;
        LoadBytes(texture, bytes);
        EXPECT_FALSE(texture.texture);
        EXPECT_FALSE(texture.hasAlpha);
        // Binding it binds no texture.
        texture.BindToStage(0);
        EXPECT_EQ(gDeviceBlock.Device->GetTexture(0), nullptr);
    }
}

// A PNG that ends after its header: width, height, 8-bit RGBA.
Bytes PngHeader(uint32_t width, uint32_t height)
{
    // The PNG signature, then the IHDR chunk's length, 13, and its name. PNG stores its numbers
    // highest byte first, so Put32 does not fit here: 8193 becomes 00 00 20 01.
    Bytes bytes = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (uint32_t value : {width, height})
    {
        for (int shift = 24; shift >= 0; shift -= 8)
        {
            bytes.push_back(static_cast<uint8_t>(value >> shift));
        }
    }
    // Bit depth 8 and colour type 6 (RGBA), three zero bytes that complete the 13, and four zeros
    // where the chunk's checksum goes.
    const Bytes rest = {8, 6, 0, 0, 0, 0, 0, 0, 0};
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

// An image wider or taller than a texture can be is refused from its
// header, with a record, before its pixels are decoded.
TEST_F(TextureTest, ImagesLargerThanTheRendererCanUseAreRefusedFromTheirHeader)
{
    struct Case
    {
        const char* what;
        uint32_t width;
        uint32_t height;
    };
    // The first two cases exceed the limit on one side only and have few pixels in total, so a
    // check of just one side, or of the area, would let one of them through.
    const Case cases[] = {
        {"too wide", 8193, 1},
        {"too tall", 1, 8193},
        {"the decoder's largest", 16384, 16384},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.what);
        // A new capture for each case, so the record of an earlier case cannot satisfy this one.
        LogCapture log;
        cDirectXTexture texture;
        LoadBytes(texture, PngHeader(item.width, item.height));
        EXPECT_FALSE(texture.texture);
        EXPECT_TRUE(log.Contains("image of " + std::to_string(item.width) + " x " +
                                 std::to_string(item.height) + " pixels is larger than the renderer can use"))
            << log.Text();
    }
    // A whole image of a size the renderer takes still loads.
    const std::vector<uint32_t> pixels = PatternArgb(4, 4, true);
    // Guards against a size check that refuses everything, which the cases above would not notice.
    cDirectXTexture texture;
    LoadBytes(texture, WriteImage(Kind::Png, 4, 4, pixels, 4));
    EXPECT_EQ(Pixels(texture), pixels);
}

// Three stray bytes come before the PNG. A load that rewound the stream would see them instead of
// the signature and leave the texture empty.
TEST_F(TextureTest, LoadingReadsFromTheStreamPosition)
{
    const std::vector<uint32_t> alpha = PatternArgb(4, 4, true);
    Bytes bytes = {1, 2, 3};
    const Bytes png = WriteImage(Kind::Png, 4, 4, alpha, 4);
    bytes.insert(bytes.end(), png.begin(), png.end());
    cMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    stream.Seek(3, 0);
    cDirectXTexture texture;
    texture.Load(stream, 0, false);
    EXPECT_EQ(texture.pool, gfx::Pool::SystemMem);
    EXPECT_EQ(Pixels(texture), alpha);
}

// Each mask pixel has its own grey, i * 16, so a mask read in the wrong order is noticed. Pixel 5
// has grey 0x50 and must come out as 0x50204060.
TEST_F(TextureTest, AlphaImagesTakeTheMaskGreyAsAlpha)
{
    const std::vector<uint32_t> colour(16, 0xFF204060u);
    std::vector<uint32_t> mask;
    for (uint32_t i = 0; i < 16; ++i)
    {
        const uint32_t grey = i * 16;
        mask.push_back(0xFF000000u | grey << 16 | grey << 8 | grey);
    }
    // Written with three components, so any alpha in the result has to come from the mask.
    const Bytes colourPng = WriteImage(Kind::Png, 4, 4, colour, 3);

    struct Case
    {
        const char* name;
        Bytes file;
        bool masked;
    };
    // A mask that is absent or cannot be decoded does not fail the load: the colours stay and
    // alpha is 0xFF everywhere.
    const Case cases[] = {
        {"with mask", MakeAimg(colourPng, WriteImage(Kind::Png, 4, 4, mask, 3)), true},
        {"mask missing", MakeAimg(colourPng, {}), false},
        {"mask unreadable", MakeAimg(colourPng, Bytes(20, 7)), false},
    };
    for (const Case& c : cases)
    {
        cMemoryStream stream(c.file.data(), static_cast<uint32_t>(c.file.size()));
        // The caller owns the returned texture and deletes it at the end of each pass.
        cDirectXTexture* texture = CreateAlphaTexture(stream);
        ASSERT_NE(texture, nullptr) << c.name;
        EXPECT_EQ(texture->formatCode, 2) << c.name;
        const std::vector<uint32_t> pixels = Pixels(*texture);
        ASSERT_EQ(pixels.size(), 16u) << c.name;
        for (size_t i = 0; i < 16; ++i)
        {
            const uint32_t alpha = c.masked ? static_cast<uint32_t>(i * 16) : 0xFFu;
            EXPECT_EQ(pixels[i], (alpha << 24) | 0x204060u) << c.name << " pixel " << i;
        }
        delete texture;
    }

    // An unreadable colour image gives nothing.
    const Bytes broken = MakeAimg(Bytes(30, 1), WriteImage(Kind::Png, 4, 4, mask, 3));
    // The mask is good here, so the colour image alone decides. The result is a null pointer,
    // unlike cDirectXTexture::Load, which leaves an object without a device texture.
    cMemoryStream stream(broken.data(), static_cast<uint32_t>(broken.size()));
    EXPECT_EQ(CreateAlphaTexture(stream), nullptr);
}

// DXT3 is lossy, but white and the alpha values 0 and 255 survive it unchanged, which is why exact
// pixels can be compared here. The mask is black in the upper two rows and white in the lower two,
// so pixel 0 is transparent and pixel 15 opaque.
TEST_F(TextureTest, LowQualityAlphaImagesAreCompressedToDxt3)
{
    gDeviceBlock.DefaultTextureFormat = 8;
    const std::vector<uint32_t> colour(16, 0xFFFFFFFFu);
    std::vector<uint32_t> mask(16, 0xFF000000u);
    for (size_t i = 8; i < 16; ++i)
    {
        mask[i] = 0xFFFFFFFFu;
    }
    const Bytes file = MakeAimg(WriteImage(Kind::Png, 4, 4, colour, 3), WriteImage(Kind::Png, 4, 4, mask, 3));
    cMemoryStream stream(file.data(), static_cast<uint32_t>(file.size()));
    cDirectXTexture* texture = CreateAlphaTexture(stream);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->formatCode, 8);
    EXPECT_EQ(texture->description.format, gfx::Format::DXT3);
    const std::vector<uint32_t> pixels = Pixels(*texture);
    ASSERT_EQ(pixels.size(), 16u);
    EXPECT_EQ(pixels[0], 0x00FFFFFFu);
    EXPECT_EQ(pixels[15], 0xFFFFFFFFu);
    delete texture;
}

// Comparing the pointers, not the pixels, shows that no second device texture is made.
TEST_F(TextureTest, CopyFromSharesTheDeviceTexture)
{
    cDirectXTexture source;
    LoadBytes(source, WriteImage(Kind::Png, 4, 4, PatternArgb(4, 4, true), 4));
    cDirectXTexture copy;
    copy.CopyFrom(source);
    EXPECT_EQ(copy.texture.Get(), source.texture.Get());
    EXPECT_EQ(copy.formatCode, 2);
    EXPECT_TRUE(copy.hasAlpha);
    EXPECT_EQ(copy.imageRect.right, 4);
}

// Kept apart from TextureTest, whose SetUp already creates a device with ordinary caps; this test
// has to supply its own caps before creation.
class Pow2TextureTest : public renderer_test::RendererTest
{
};

TEST_F(Pow2TextureTest, PowerOfTwoDevicesPadTheImage)
{
    gfx::Caps caps;
    caps.pow2Only = true;
    // The caps go in through Prepare, ahead of Create, and the default format is set by hand
    // because the TextureTest SetUp does not run here.
    cDirectXGraphics* graphics = Prepare(1280, 1024, renderer_test::DefaultModes(), false, caps);
    ASSERT_TRUE(graphics->Create(Windowed(64, 64)));
    gDeviceBlock.DefaultTextureFormat = 2;
    const Bytes png = WriteImage(Kind::Png, 300, 200, PatternArgb(300, 200, true), 4);
    cMemoryStream stream(png.data(), static_cast<uint32_t>(png.size()));
    cDirectXTexture texture;
    texture.Load(stream, 0, true);
    ASSERT_TRUE(texture.texture);
    // Each side grows to the next power of two, 300 to 512 and 200 to 256, while imageRect keeps
    // the image's own size. The matrix scales by the used share: 300 / 512 = 0.5859375 and 200 /
    // 256 = 0.78125.
    EXPECT_EQ(texture.description.width, 512u);
    EXPECT_EQ(texture.description.height, 256u);
    EXPECT_EQ(texture.imageRect.right, 300);
    EXPECT_EQ(texture.imageRect.bottom, 200);
    EXPECT_FLOAT_EQ(texture.textureMatrix._11, 0.5859375f);
    EXPECT_FLOAT_EQ(texture.textureMatrix._22, 0.78125f);
    // The padding is transparent black.
    const std::vector<uint32_t> pixels = Pixels(texture);
    // Index 511 is the last texel of the first row, to the right of the image's columns 0 to 299.
    EXPECT_EQ(pixels[511], 0u);
}

// ---- resource types

cResource* MakeResource(cResource* (*factory)(const std::string&, const ResourceSource&),
                        const std::string& name, const Bytes& bytes)
{
    // Registering makes the resource findable by name through TextureHandle::Set. The caller has
    // to unregister and delete it when done.
    cMemoryStream* stream = new cMemoryStream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    cResource* resource = factory(name, ResourceSource(stream, ""));
    resource->Register();
    return resource;
}

// The local handle lets go of its reference on return, which can unload the resource, so use the
// result only to test for null.
cDirectXTexture* Loaded(const char* name)
{
    TextureHandle handle;
    handle.Set(name);
    return handle ? handle->GetTexture() : nullptr;
}

// Covers one, two and no references: held has a, twice has b and its copy c, and idle has none.
// ReloadAll must leave those counts as they were and must not load idle.
TEST_F(TextureTest, TextureResourcesLoadByNameAndReloadKeepingCounts)
{
    const Bytes png = WriteImage(Kind::Png, 4, 4, PatternArgb(4, 4, true), 4);
    cResource* held = MakeResource(&NewResourceTexture, "tex_held", png);
    cResource* twice = MakeResource(&NewResourceTexture, "tex_twice", png);
    cResource* idle = MakeResource(&NewResourceTexture, "tex_idle", png);
    cResource* broken = MakeResource(&NewResourceTexture, "tex_broken", Bytes(10, 1));
    EXPECT_EQ(held->GetTypeName(), "texture");

    TextureHandle a;
    a.Set("tex_held");
    TextureHandle b;
    b.Set("tex_twice");
    TextureHandle c = b;
    ASSERT_TRUE(a);
    ASSERT_NE(a->GetTexture(), nullptr);
    EXPECT_EQ(a->GetTexture()->formatCode, 2);
    TextureHandle d;
    // A resource whose bytes cannot be read still gives a valid handle and a texture object, only
    // without a device texture. An unknown name gives an empty handle.
    d.Set("tex_broken");
    ASSERT_TRUE(d);
    ASSERT_NE(d->GetTexture(), nullptr);
    EXPECT_FALSE(d->GetTexture()->texture);
    TextureHandle none;
    none.Set("no such texture");
    EXPECT_FALSE(none);

    // The change of default makes the reload visible: the format code goes from 2 to 8 only if the
    // files are really loaded again.
    gDeviceBlock.DefaultTextureFormat = 8;
    cResourceITexture::ReloadAll();
    EXPECT_EQ(held->GetReferenceCount(), 1);
    EXPECT_EQ(twice->GetReferenceCount(), 2);
    EXPECT_EQ(idle->GetReferenceCount(), 0);
    EXPECT_FALSE(idle->IsLoaded());
    ASSERT_NE(a->GetTexture(), nullptr);
    EXPECT_EQ(a->GetTexture()->formatCode, 8);
    EXPECT_EQ(b->GetTexture()->formatCode, 8);

    // The handles refer to the resources, so they are released before the resources are deleted
    // below.
    a.Release();
    b.Release();
    c.Release();
    d.Release();
    for (cResource* resource : {held, twice, idle, broken})
    {
        resource->Unregister();
        delete resource;
    }
    EXPECT_EQ(Loaded("tex_held"), nullptr);
}

// The handle is the same type that finds plain textures, so an alpha texture can be used wherever
// a texture is asked for by name.
TEST_F(TextureTest, AlphaTexturesShareTheTextureRegistry)
{
    const Bytes colour = WriteImage(Kind::Png, 4, 4, std::vector<uint32_t>(16, 0xFF102030u), 3);
    const Bytes mask = WriteImage(Kind::Png, 4, 4, std::vector<uint32_t>(16, 0xFF808080u), 3);
    cResource* resource = MakeResource(&NewResourceAlphaTexture, "alpha_one", MakeAimg(colour, mask));
    EXPECT_EQ(resource->GetTypeName(), "alpha_texture");
    {
        TextureHandle handle;
        handle.Set("alpha_one");
        ASSERT_TRUE(handle);
        ASSERT_NE(handle->GetTexture(), nullptr);
        // The mask's grey 0x80 becomes the alpha above the colour 0x102030.
        EXPECT_EQ(Pixels(*handle->GetTexture())[0], 0x80102030u);
        int width = 0;
        int height = 0;
        EXPECT_TRUE(GetTextureImageSize(handle.Get(), width, height));
        EXPECT_EQ(width, 4);
        EXPECT_EQ(height, 4);
    }
    // The handle held the only reference, and the end of its scope unloaded the resource.
    EXPECT_FALSE(resource->IsLoaded());
    resource->Unregister();
    delete resource;
}

// Only creation is checked, with an empty source, so nothing is loaded. The probes are never
// registered, and the unique_ptr alone can dispose of them.
TEST_F(TextureTest, RegistrationClaimsTheExtensionsAndGivesFontsTheirTextures)
{
    cResourceTexture::RegisterType();
    cResourceAlphaTexture::RegisterType();
    for (const char* extension : {"gim", "bmp", "jpg", "png", "dds", "tga", "pvr"})
    {
        std::unique_ptr<cResource> resource(
            cResourceManager::Instance()->CreateResourceByExtension(extension, "probe", ResourceSource()));
        ASSERT_NE(resource, nullptr) << extension;
        EXPECT_EQ(resource->GetTypeName(), "texture") << extension;
    }
    std::unique_ptr<cResource> alpha(
        cResourceManager::Instance()->CreateResourceByExtension("aimg", "probe", ResourceSource()));
    EXPECT_EQ(alpha->GetTypeName(), "alpha_texture");
    // Fonts reach textures through these two function pointers, so the type registration has to
    // run before a font looks up its texture.
    EXPECT_EQ(GetFontTextureAccess().registry, &cResourceITexture::Registry);
    EXPECT_EQ(GetFontTextureAccess().imageSize, &GetTextureImageSize);
}

} // namespace
