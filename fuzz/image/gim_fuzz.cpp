// GIM files: the block walk, the tables and the texel builder.
#include "engine/source/directx/image/gim_image.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GimPicture picture;
    if (LoadGimImage(data, size, picture))
    {
        uint32_t width = 0, height = 0;
        std::vector<uint32_t> argb;
        BuildGimTexels(picture, width, height, argb);
    }
    return 0;
}
