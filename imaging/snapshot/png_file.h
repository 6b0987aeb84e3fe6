#pragma once
// A PNG file of the same pixels as a 24-bit BMP file (the window snapshot's kind): 8-bit
// RGB, not interlaced, lossless. Written through libpng.

#include <cstdint>
#include <vector>

namespace varnelt {

// The PNG file of an uncompressed, bottom-up 24-bit BMP file (as bmp_file.h lays it out);
// empty when the bytes are no such file or the memory cannot be had.
std::vector<std::uint8_t> PngFromBmp24(const std::vector<std::uint8_t>& bmp);

}  // namespace varnelt
