// Thin wrappers over the stb code compiled in stb_units.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gfx
{
namespace x
{
namespace stb
{

bool IsTga(const uint8_t* data, size_t size);
bool Info(const uint8_t* data, size_t size, int& width, int& height, int& channels);
// Decodes to one 0xAARRGGBB value per pixel, top row first.
bool LoadArgb(const uint8_t* data, size_t size, std::vector<uint32_t>& argb, int& width, int& height,
              int& channels, std::string& error);
// One 4 x 4 block of R, G, B, A bytes into DXT1 (8 bytes) or DXT5 (16 bytes).
void CompressBlock(uint8_t* out, const uint8_t* rgba64, bool withAlpha);

} // namespace stb
} // namespace x
} // namespace gfx
