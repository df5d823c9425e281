// The layer's image loading: DDS chiefly, and whatever the sniffing hands to
// stb. Loads into the formats the texture code asks for.
#include "engine/platform/gfx/image/image.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace gfx;
    x::ImageInfo info;
    x::GetImageInfoFromMemory(data, size, info);
    // Sides up to what a texture takes (wider or taller images are refused
    // from their header before this loader runs); the area is held to 4
    // million pixels, as bigger ones only cost time.
    constexpr uint32_t kMostSide = 8192;
    constexpr uint64_t kMostPixels = 2048u * 2048u;
    if (info.width > kMostSide || info.height > kMostSide ||
        static_cast<uint64_t>(info.width) * info.height > kMostPixels)
    {
        return 0;
    }
    for (Format format : {Format::Unknown, Format::A8R8G8B8, Format::DXT1})
    {
        x::LoadRequest request;
        request.format = format;
        request.pow2 = format == Format::DXT1;
        x::CpuImage image;
        if (x::LoadImageFromMemory(data, size, request, image) == Result::Ok && format == Format::Unknown)
        {
            x::CpuImage argb;
            x::ConvertImage(image, Format::A8R8G8B8, argb);
        }
    }
    return 0;
}
