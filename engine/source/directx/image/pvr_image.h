// PowerVR texture files (header versions 1 and 2), with PVRTC 2 and 4 bpp
// decompression. Every size is checked against the bytes given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct DecodedImage
{
    const uint8_t* source = nullptr; // the whole file
    size_t sourceSize = 0;
    int32_t formatCode = 0; // 1 R8G8B8, 2 A8R8G8B8, 4 R5G6B5, 5 A1R5G5B5, 6 A4R4G4B4
    uint32_t width = 0;
    uint32_t height = 0;
    const uint8_t* pixels = nullptr; // into the file, or ownedPixels
    size_t pixelBytes = 0;
    bool ownsPixels = false;
    bool compressed = false; // PVRTC: pixels are R, G, B, A bytes
    std::vector<uint8_t> ownedPixels;
};

// False when the bytes are no supported PVR texture (the caller then tries
// GIM). The first surface only; mipmaps and further surfaces are ignored.
bool LoadPvrImage(const uint8_t* data, size_t size, DecodedImage& image);
inline bool DecodePvr(const uint8_t* data, size_t size, DecodedImage& image)
{
    return LoadPvrImage(data, size, image);
}

// Level 0 of the texture for a decoded image: width x height pixels in the
// Direct3D layout of the image's format code, rows tight. PVRTC output (R, G,
// B, A bytes) has bytes 0 and 2 of each 32-bit value exchanged; uncompressed
// pixels are read into a 32-bit value holding red, green, blue and alpha from
// its highest byte down, rotated to ARGB and written back in the code's
// layout (the 16-bit PVR kinds keep red in their highest bits).
bool PvrToTextureBytes(const DecodedImage& image, std::vector<uint8_t>& out);

// Bytes of PVRTC data a width x height image needs (blocks in twiddled order
// over a grid of at least 2 x 2 blocks).
size_t PvrtcDataSize(bool twoBpp, uint32_t width, uint32_t height);

// width x height x 4 bytes, R, G, B, A per pixel. False when `size` is
// smaller than PvrtcDataSize.
bool DecompressPvrtc(const uint8_t* data, size_t size, bool twoBpp, uint32_t width, uint32_t height,
                     std::vector<uint8_t>& rgba);
