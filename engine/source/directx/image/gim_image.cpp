/*
 * Parses a GIM container and decodes its picture into 32-bit ARGB texels. LoadGimImage walks the
 * nested blocks from root to picture to image and optional palette, and copies their data into a
 * GimPicture, so the file's bytes aren't needed afterwards. BuildGimTexels then decodes the first
 * stored offset of that picture, through block decompression, direct colours or palette lookup,
 * and places it in a texture with power-of-two sides. It relies on the range checks made while
 * loading: each stored offset lies inside its block's data.
 */
#include "engine/source/directx/image/gim_image.h"
#include "engine/platform/gfx/image/channel_bits.h"

#include <algorithm>
#include <cstring>

#include "engine/source/core/byte_order.h"

namespace
{

constexpr size_t kBlockHeader = 16;
constexpr size_t kImageHeader = 48;
constexpr uint32_t kMaxGimDimension = 8192;
constexpr uint16_t kPictureBlock = 3;
constexpr uint16_t kImageBlock = 4;
constexpr uint16_t kPaletteBlock = 5;

// Positions are absolute offsets into the file. After a successful ReadBlock, start <= dataStart
// <= childStart <= end <= the limit passed in, so differences between them can't wrap.
struct Block
{
    uint16_t id = 0;
    size_t start = 0;
    size_t end = 0;        // start + next offset
    size_t childStart = 0; // also the end of the block's data
    size_t dataStart = 0;
};

bool ReadBlock(const uint8_t* data, size_t limit, size_t offset, Block& block)
{
    // The first test must come first: it keeps limit - offset from wrapping below zero.
    if (offset > limit || limit - offset < kBlockHeader)
    {
        return false;
    }
    const uint8_t* p = data + offset;
    uint32_t next = byte_order::GetU32(p + 4);
    uint32_t child = byte_order::GetU32(p + 8);
    uint32_t dataOffset = byte_order::GetU32(p + 12);
    // The three offsets are relative to the block's start and must be in order. Requiring next to
    // cover at least the header also makes each step in FindChild move forward, so its loop ends.
    if (next < kBlockHeader || next > limit - offset || child > next || dataOffset > child)
    {
        return false;
    }
    block.id = byte_order::GetU16(p);
    block.start = offset;
    block.end = offset + next;
    block.childStart = offset + child;
    block.dataStart = offset + dataOffset;
    return true;
}

// The first child of `parent` with the id; a malformed child ends the search.
bool FindChild(const uint8_t* data, const Block& parent, uint16_t id, Block& found)
{
    size_t offset = parent.childStart;
    while (offset < parent.end)
    {
        // Children are bounded by the parent's end, not the file's, so a child can't reach into
        // its parent's neighbour. For a parent at 16 with child offset 16 and next offset 100, the
        // search runs from 32 to 116.
        Block child;
        if (!ReadBlock(data, parent.end, offset, child))
        {
            return false;
        }
        if (child.id == id)
        {
            found = child;
            return true;
        }
        offset = child.end;
    }
    return false;
}

// Copies the block's data and reads its header fields. The level offsets count from the start of
// that data. On failure out may be partly filled, so LoadGimImage resets it.
bool ReadImageBlock(const uint8_t* data, const Block& block, GimImageBlock& out)
{
    size_t size = block.childStart - block.dataStart;
    if (size < kImageHeader)
    {
        return false;
    }
    const uint8_t* p = data + block.dataStart;
    out.data.assign(p, p + size);
    out.format = byte_order::GetU16(p + 4);
    out.pixelOrder = byte_order::GetU16(p + 6);
    out.width = byte_order::GetU16(p + 8);
    out.height = byte_order::GetU16(p + 10);
    out.bitsPerPixel = byte_order::GetU16(p + 12);
    out.pitchAlign = byte_order::GetU16(p + 14);
    out.heightAlign = byte_order::GetU16(p + 16);
    uint32_t table = byte_order::GetU32(p + 24);
    out.levelType = byte_order::GetU16(p + 40);
    out.levelCount = byte_order::GetU16(p + 42);
    out.frameCount = byte_order::GetU16(p + 46);
    size_t entries = static_cast<size_t>(out.levelCount) * out.frameCount;
    // Dividing the space left avoids overflow in a multiplied table size. With 100 bytes of data
    // and the table at 48, (100 - 48) / 4 = 13 entries fit.
    if (entries == 0 || table > size || (size - table) / 4 < entries)
    {
        return false;
    }
    out.offsets.resize(entries);
    for (size_t i = 0; i < entries; ++i)
    {
        out.offsets[i] = byte_order::GetU32(p + table + i * 4);
        // Strictly less, so that at least one byte follows each offset and later subtractions of
        // it from the data size can't wrap.
        if (out.offsets[i] >= size)
        {
            return false;
        }
    }
    return true;
}

uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return a << 24 | r << 16 | g << 8 | b;
}

// The 16- and 32-bit colour formats 0 to 3 (red in the low bits).
uint32_t ColorToArgb(uint32_t format, const uint8_t* p)
{
    switch (format)
    {
    case 0:
    {
        uint32_t v = byte_order::GetU16(p);
        // Format 0 is 5-6-5 without alpha, so it is made opaque. The blue shift needs no mask
        // because v holds 16 bits.
        return Argb(0xFF, gfx::x::WidenChannel(v & 0x1F, 5), gfx::x::WidenChannel((v >> 5) & 0x3F, 6),
                    gfx::x::WidenChannel(v >> 11, 5));
    }
    case 1:
    {
        uint32_t v = byte_order::GetU16(p);
        // Format 1 is 5-5-5 with one alpha bit on top, which widens to fully clear or fully
        // opaque.
        return Argb(gfx::x::WidenChannel(v >> 15, 1), gfx::x::WidenChannel(v & 0x1F, 5),
                    gfx::x::WidenChannel((v >> 5) & 0x1F, 5), gfx::x::WidenChannel((v >> 10) & 0x1F, 5));
    }
    case 2:
    {
        uint32_t v = byte_order::GetU16(p);
        return Argb(gfx::x::WidenChannel(v >> 12, 4), gfx::x::WidenChannel(v & 0xF, 4),
                    gfx::x::WidenChannel((v >> 4) & 0xF, 4), gfx::x::WidenChannel((v >> 8) & 0xF, 4));
    }
    default:
        // Reached for format 3 alone, since both callers admit only 0 to 3 here; its bytes are
        // stored as R, G, B, A.
        return Argb(p[3], p[0], p[1], p[2]);
    }
}

// Bits per pixel of each format: 0 to 3 direct colour, 4 to 7 palette indices, 8 to 10 compressed
// blocks. Zero marks an unknown format, which BuildGimTexels refuses.
uint32_t FormatBits(uint32_t format)
{
    static const uint32_t kBits[] = {16, 16, 16, 32, 4, 8, 16, 32, 4, 8, 8};
    return format < 11 ? kBits[format] : 0;
}

// Block endpoints keep red in the high bits, the reverse of format 0 in ColorToArgb: 0xF800 is
// pure red here and pure blue there.
uint32_t Rgb565(uint32_t c)
{
    return Argb(0xFF, gfx::x::WidenChannel(c >> 11, 5), gfx::x::WidenChannel((c >> 5) & 0x3F, 6),
                gfx::x::WidenChannel(c & 0x1F, 5));
}

// Weighted average of each colour channel, rounded down, with alpha forced opaque. Weights 2 and 1
// over 3 turn channel values 255 and 0 into 170.
uint32_t Mix(uint32_t c0, uint32_t c1, uint32_t w0, uint32_t w1, uint32_t div)
{
    uint32_t out = 0xFF000000u;
    for (uint32_t shift = 0; shift < 24; shift += 8)
    {
        out |= ((((c0 >> shift) & 0xFF) * w0 + ((c1 >> shift) & 0xFF) * w1) / div) << shift;
    }
    return out;
}

// One GIM DXT block: the colour part (indices first, then the two colours)
// and, for DXT3 and DXT5, the alpha part after it.
void DecodeBlock(uint32_t format, const uint8_t* block, uint32_t texels[16])
{
    uint32_t indices = byte_order::GetU32(block);
    uint32_t c0 = byte_order::GetU16(block + 4), c1 = byte_order::GetU16(block + 6);
    uint32_t colors[4] = {Rgb565(c0), Rgb565(c1), 0, 0};
    // The order of the raw 16-bit endpoints selects the mode: c0 larger gives two blends at
    // thirds; otherwise index 2 is the midpoint and index 3 is zero, a transparent texel in format
    // 8.
    if (c1 < c0)
    {
        colors[2] = Mix(colors[0], colors[1], 2, 1, 3);
        colors[3] = Mix(colors[0], colors[1], 1, 2, 3);
    }
    else
    {
        colors[2] = Mix(colors[0], colors[1], 1, 1, 2);
        colors[3] = 0;
    }
    for (uint32_t i = 0; i < 16; ++i)
    {
        // Two bits per texel, lowest bits first, running left to right and then down the 4 x 4
        // block.
        texels[i] = colors[(indices >> (2 * i)) & 3];
    }
    if (format == 9)
    {
        uint64_t alpha = 0;
        for (int k = 7; k >= 0; --k)
        {
            // Gathers bytes 8 to 15 with the lowest byte least significant, so texel 0 has the low
            // four bits.
            alpha = alpha << 8 | block[8 + k];
        }
        for (uint32_t i = 0; i < 16; ++i)
        {
            // Multiplying by 17 spreads 0..15 evenly over 0..255: 8 becomes 136 and 15 becomes
            // 255.
            texels[i] = (texels[i] & 0xFFFFFF) | static_cast<uint32_t>(((alpha >> (4 * i)) & 0xF) * 17) << 24;
        }
    }
    else if (format == 10)
    {
        // Sixteen 3-bit indices fill the six bytes from 8 to 13; the two alpha endpoints follow
        // them.
        uint64_t bits = 0;
        for (int k = 5; k >= 0; --k)
        {
            bits = bits << 8 | block[8 + k];
        }
        uint32_t a0 = block[14], a1 = block[15];
        uint32_t values[8] = {a0, a1, 0, 0, 0, 0, 0, 0};
        if (a0 > a1)
        {
            for (uint32_t i = 1; i < 7; ++i)
            {
                // Six steps between the endpoints, rounded to nearest by the + 3. With a0 = 210
                // and a1 = 0, values[2] is 1263 / 7 = 180 and values[7] is 213 / 7 = 30.
                values[i + 1] = (a0 * (7 - i) + a1 * i + 3) / 7;
            }
        }
        else
        {
            for (uint32_t i = 1; i < 5; ++i)
            {
                // Here only four steps are blended: a0 = 0 and a1 = 100 give 20, 40, 60 and 80.
                // Entry 6 keeps its initial 0 and entry 7 becomes 255, so a block can hold fully
                // clear and fully opaque texels too.
                values[i + 1] = (a0 * (5 - i) + a1 * i + 2) / 5;
            }
            values[7] = 255;
        }
        for (uint32_t i = 0; i < 16; ++i)
        {
            texels[i] = (texels[i] & 0xFFFFFF) | values[(bits >> (3 * i)) & 7] << 24;
        }
    }
}

uint32_t AlignUp(uint32_t value, uint32_t alignment)
{
    // A zero alignment means none. Otherwise 13 aligned to 8 gives 20 / 8 * 8 = 16.
    alignment = std::max(alignment, 1u);
    return (value + alignment - 1) / alignment * alignment;
}

// Smallest power of two not below value: 5 gives 8, 8 stays 8 and 0 gives 1. The value must not
// exceed 2^31, or the shift would wrap to 0 and the loop would never end.
uint32_t NextPowerOfTwo(uint32_t value)
{
    uint32_t result = 1;
    while (result < value)
    {
        result <<= 1;
    }
    return result;
}

bool BuildPalette(const GimPicture& picture, uint32_t palette[256])
{
    // Entries the file doesn't supply stay transparent black; without a palette block every index
    // gives that colour.
    std::fill(palette, palette + 256, 0u);
    if (!picture.hasPalette)
    {
        return true;
    }
    const GimImageBlock& block = picture.palette;
    // Palette entries must themselves be direct colours, the formats ColorToArgb can read.
    if (block.format > 3)
    {
        return false;
    }
    uint32_t offset = block.offsets[0];
    uint32_t bytes = FormatBits(block.format) / 8;
    // The palette is stored as an image whose width is its number of colours; those past 256 are
    // ignored.
    uint32_t count = std::min<uint32_t>(block.width, 256);
    if (static_cast<size_t>(count) * bytes > block.data.size() - offset)
    {
        return false;
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        palette[i] = ColorToArgb(block.format, &block.data[offset + i * bytes]);
    }
    return true;
}

} // namespace

bool LoadGimImage(const uint8_t* data, size_t size, GimPicture& picture)
{
    // Clears any earlier result; together with the resets below, this leaves an empty picture
    // after every failure.
    picture = GimPicture();
    // 32 bytes hold the 16-byte file signature and the header of the root block, which starts at
    // offset 16.
    if (!data || size < 32 || std::memcmp(data, "MIG.", 4) != 0 || std::memcmp(data + 4, "00.1", 4) != 0 ||
        std::memcmp(data + 8, "PSP\0", 4) != 0)
    {
        return false;
    }
    Block root, pictureBlock, imageBlock, paletteBlock;
    if (!ReadBlock(data, size, 16, root) || !FindChild(data, root, kPictureBlock, pictureBlock) ||
        !FindChild(data, pictureBlock, kImageBlock, imageBlock))
    {
        return false;
    }
    if (!ReadImageBlock(data, imageBlock, picture.image))
    {
        picture = GimPicture();
        return false;
    }
    if (FindChild(data, pictureBlock, kPaletteBlock, paletteBlock))
    {
        // A palette that can't be read is dropped without failing the load; an indexed picture
        // then decodes as if it had none.
        picture.hasPalette = ReadImageBlock(data, paletteBlock, picture.palette);
        if (!picture.hasPalette)
        {
            picture.palette = GimImageBlock();
        }
    }
    picture.width = picture.image.width;
    picture.height = picture.image.height;
    if (picture.width == 0 || picture.height == 0 || picture.width > kMaxGimDimension ||
        picture.height > kMaxGimDimension)
    {
        picture = GimPicture();
        return false;
    }
    return true;
}

bool BuildGimTexels(const GimPicture& picture, uint32_t& textureWidth, uint32_t& textureHeight,
                    std::vector<uint32_t>& argb)
{
    const GimImageBlock& image = picture.image;
    const uint32_t width = picture.width, height = picture.height;
    const uint32_t format = image.format;
    if (width == 0 || height == 0 || image.offsets.empty() || FormatBits(format) == 0)
    {
        return false;
    }
    uint32_t palette[256];
    // Filled for the indexed formats alone; the other paths below never read the array.
    if (format >= 4 && format <= 7 && !BuildPalette(picture, palette))
    {
        return false;
    }
    const uint8_t* base = image.data.data() + image.offsets[0];
    size_t available = image.data.size() - image.offsets[0];

    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0);
    if (format >= 8)
    {
        uint32_t blockBytes = format == 8 ? 8 : 16;
        // Partial blocks are stored whole: a width of 10 takes 3 blocks.
        uint32_t blocksX = (width + 3) / 4, blocksY = (height + 3) / 4;
        if (static_cast<size_t>(blocksX) * blocksY * blockBytes > available)
        {
            return false;
        }
        for (uint32_t by = 0; by < blocksY; ++by)
        {
            for (uint32_t bx = 0; bx < blocksX; ++bx)
            {
                uint32_t texels[16];
                DecodeBlock(format, base + (static_cast<size_t>(by) * blocksX + bx) * blockBytes, texels);
                for (uint32_t i = 0; i < 16; ++i)
                {
                    uint32_t x = bx * 4 + (i & 3), y = by * 4 + (i >> 2);
                    // Texels of edge blocks that fall outside the picture are discarded.
                    if (x < width && y < height)
                    {
                        pixels[static_cast<size_t>(y) * width + x] = texels[i];
                    }
                }
            }
        }
    }
    else
    {
        // Rows are padded to the pitch alignment; the header's bits per pixel
        // must agree with the format, or rows would overlap.
        if (image.bitsPerPixel != FormatBits(format))
        {
            return false;
        }
        // Works in bits, so that 4-bit rows round correctly, then converts to bytes. Width 10 at 4
        // bits with pitchAlign 16 is 40 bits, rounded up to 128, a pitch of 16 bytes.
        uint32_t pitch =
            AlignUp(width * image.bitsPerPixel, 8u * std::max<uint32_t>(image.pitchAlign, 1)) / 8;
        std::vector<uint8_t> work;
        const uint8_t* rows = base;
        if (image.pixelOrder != 0)
        {
            // Swizzled: 16-byte x 8-row tiles, tile by tile along each band.
            uint32_t tilesPerRow = (pitch + 15) / 16;
            // The stored height may be padded before it is cut into bands: height 20 with
            // heightAlign 8 becomes 24, which is 3 bands.
            uint32_t bands = (AlignUp(height, image.heightAlign) + 7) / 8;
            size_t bytes = static_cast<size_t>(tilesPerRow) * 16 * bands * 8;
            if (bytes > available)
            {
                return false;
            }
            // From here the pitch describes the untangled copy, whose rows are whole tiles wide.
            pitch = tilesPerRow * 16;
            work.assign(bytes, 0);
            const uint8_t* tile = base;
            for (uint32_t band = 0; band < bands; ++band)
            {
                for (uint32_t t = 0; t < tilesPerRow; ++t)
                {
                    for (uint32_t r = 0; r < 8; ++r, tile += 16)
                    {
                        // The source is read straight through while the target jumps by rows. Row
                        // 2 of tile 1 in the first band comes from byte 128 + 32 = 160 and goes to
                        // 2 * pitch + 16.
                        std::memcpy(&work[(static_cast<size_t>(band) * 8 + r) * pitch + t * 16], tile, 16);
                    }
                }
            }
            rows = work.data();
        }
        else if (static_cast<size_t>(pitch) * height > available)
        {
            return false;
        }
        for (uint32_t y = 0; y < height; ++y)
        {
            const uint8_t* row = rows + static_cast<size_t>(y) * pitch;
            uint32_t* out = &pixels[static_cast<size_t>(y) * width];
            for (uint32_t x = 0; x < width; ++x)
            {
                if (format <= 3)
                {
                    out[x] = ColorToArgb(format, row + x * (FormatBits(format) / 8));
                    continue;
                }
                uint32_t value = 0;
                switch (format)
                {
                case 4:
                    // Two texels share a byte, the left one in the low four bits.
                    value = (row[x / 2] >> ((x & 1) * 4)) & 0xF;
                    break;
                case 5:
                    value = row[x];
                    break;
                case 6:
                    value = byte_order::GetU16(row + x * 2);
                    break;
                default:
                    value = byte_order::GetU32(row + x * 4);
                    break;
                }
                // Shift, mask, then OR in the start, in that order. LoadGimImage doesn't set these
                // three, so they keep GimPicture's defaults unless a caller changes them.
                uint32_t index = ((value >> picture.indexShift) & picture.indexMask) | picture.indexStart;
                // Clamped because 16- and 32-bit indices can exceed the 256 entries.
                out[x] = palette[std::min<uint32_t>(index, 255)];
            }
        }
    }

    textureWidth = NextPowerOfTwo(width);
    textureHeight = NextPowerOfTwo(height);
    // The picture sits in the top left corner and the padding starts transparent.
    argb.assign(static_cast<size_t>(textureWidth) * textureHeight, 0);
    for (uint32_t y = 0; y < height; ++y)
    {
        std::copy_n(&pixels[static_cast<size_t>(y) * width], width,
                    &argb[static_cast<size_t>(y) * textureWidth]);
    }
    if (textureWidth > width)
    {
        for (uint32_t y = 0; y < height; ++y)
        {
            uint32_t* row = &argb[static_cast<size_t>(y) * textureWidth];
            // Repeats the last column just outside the picture, so filtering at that edge doesn't
            // blend in transparent black.
            row[width] = row[width - 1];
            // Column 0 is copied to the far side for sampling that wraps around. When only one
            // column is padding, as with width 7 in 8, both writes hit it and this one wins.
            row[textureWidth - 1] = row[0];
        }
    }
    // The same border for rows. It runs after the columns and copies full texture rows, so the
    // corners carry the padded columns too.
    if (textureHeight > height)
    {
        std::copy_n(&argb[static_cast<size_t>(height - 1) * textureWidth], textureWidth,
                    &argb[static_cast<size_t>(height) * textureWidth]);
        std::copy_n(&argb[0], textureWidth, &argb[static_cast<size_t>(textureHeight - 1) * textureWidth]);
    }
    return true;
}
