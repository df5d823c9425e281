// PVR files, PVRTC included: any bytes decode or are refused, never read
// past the data.
#include "engine/source/directx/image/pvr_image.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DecodedImage image;
    if (LoadPvrImage(data, size, image) && image.pixelBytes > 0)
    {
        // Touch the last pixel byte so that a wrong size shows.
        volatile uint8_t last = image.pixels[image.pixelBytes - 1];
        (void)last;
    }
    return 0;
}
