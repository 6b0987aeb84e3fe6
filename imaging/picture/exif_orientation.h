#pragma once
// The orientation tag (0x0112) of an EXIF block, as cameras and phones write it into a
// JPEG's APP1 segment: how the stored picture must be turned to stand upright.

#include <cstddef>
#include <cstdint>

namespace varnelt {

// 1 stored upright; 2 mirrored left-right; 3 turned 180 degrees; 4 mirrored top-bottom;
// 5 mirrored about the top-left to bottom-right diagonal; 6 to be turned 90 degrees
// clockwise; 7 mirrored about the other diagonal; 8 to be turned 90 degrees anticlockwise.
using ExifOrientation = int;
inline constexpr ExifOrientation kUpright = 1;

// The orientation in an APP1 segment's payload (the bytes after its length field, starting
// "Exif\0\0"), or kUpright when the payload is no EXIF block, has no orientation tag or
// gives a value outside 1..8. Reads only IFD0 and never outside the payload.
ExifOrientation ReadExifOrientation(const std::uint8_t* payload, std::size_t size);

}  // namespace varnelt
