// The layer's stand-ins for D3DX image loading from a file in memory: the
// container is sniffed in D3DX's order, BMP, JPEG, PNG and TGA are decoded by
// stb_image, DDS by our own reader. The result is a CPU image in the layout a
// locked texture level of that format has (top row first; A8R8G8B8 is
// 0xAARRGGBB, DXT keeps its blocks); the texture code uploads it.
#pragma once

#include "engine/platform/gfx/gfx_types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gfx
{
namespace x
{

constexpr uint32_t kDefault = 0xFFFFFFFF;

enum class FileFormat : uint8_t
{
    Bmp,
    Jpg,
    Tga,
    Png,
    Dds,
    Unknown,
};

const char* FileFormatName(FileFormat fileFormat);

struct ImageInfo
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t mipLevels = 0;
    Format format = Format::Unknown; // the source's own format
    FileFormat fileFormat = FileFormat::Unknown;
};

// One texture level on the CPU. `pitch` is the byte distance between rows
// (rows of 4 x 4 blocks for DXT); the rows are tight.
struct CpuImage
{
    uint32_t width = 0;
    uint32_t height = 0;
    Format format = Format::Unknown;
    uint32_t pitch = 0;
    std::vector<uint8_t> bits;
};

// What CreateTextureFromFileInMemoryEx is asked for. Filtering is always
// "none" (the only filter the engine asks for): the image lands in the top
// left corner of the texture, the rest is transparent black, and an image
// larger than the texture is cut. Only level 0 is made.
struct LoadRequest
{
    uint32_t width = kDefault; // kDefault: the image's own size
    uint32_t height = kDefault;
    Format format = Format::Unknown; // Unknown: the source format
    bool pow2 = false;               // round kDefault sizes up to powers of two
    uint32_t maxWidth = 8192;
    uint32_t maxHeight = 8192;
};

// The container by its first bytes: "BM", FF D8 FF, 89 "PNG", "DDS ", then
// stb's TGA test. Anything else (GIF, PSD, HDR, PNM, PVR, GIM ...) is Unknown.
FileFormat SniffFileFormat(const void* data, size_t size);

// InvalidData for anything D3DX would not read.
Result GetImageInfoFromMemory(const void* data, size_t size, ImageInfo& info);

// Decodes, places and converts. Formats the layer cannot hold as a texture
// (D24S8, Index16) give InvalidCall.
Result LoadImageFromMemory(const void* data, size_t size, const LoadRequest& request, CpuImage& out,
                           ImageInfo* info = nullptr, std::string* error = nullptr);

// Converts a CPU image into another format (DXT encoded with stb_dxt, DXT
// decoded by our decoder). Converting to A8R8G8B8 is the fallback for devices
// without DXT.
Result ConvertImage(const CpuImage& source, Format format, CpuImage& out);

// Decodes DXT1/DXT3/DXT5 blocks (rows of blocks, tight) into 0xAARRGGBB,
// width x height, top row first. False when `size` is too small.
bool DecodeDxt(Format format, uint32_t width, uint32_t height, const uint8_t* blocks, size_t size,
               std::vector<uint32_t>& argb);

// Writes a CPU image as a DDS file (level 0 only): the stand-in for
// D3DXSaveTextureToFileInMemory with D3DXIFF_DDS.
Result SaveDdsToMemory(const CpuImage& image, std::vector<uint8_t>& out);

// Helpers shared with the texture code.
uint32_t NextPowerOfTwo(uint32_t value);
uint32_t ImagePitch(Format format, uint32_t width); // 0 for formats the images do not hold
size_t ImageBytes(Format format, uint32_t width, uint32_t height);

} // namespace x
} // namespace gfx
