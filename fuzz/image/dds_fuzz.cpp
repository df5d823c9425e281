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
    if (info.width > 1024 || info.height > 1024)
    {
        return 0;   // big images only cost time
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
