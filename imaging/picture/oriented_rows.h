#pragma once
// Places the rows of a stored picture into a bottom-up blue, green, red block turned and
// mirrored as its EXIF orientation says, so that the block holds the upright picture.
// Rows are placed as they are decoded: no second block and no pass afterwards.

#include <cstddef>
#include <cstdint>

#include "imaging/picture/exif_orientation.h"

namespace varnelt {

struct PictureSize {
  std::size_t width = 0;
  std::size_t height = 0;
};

// The upright size of a stored picture: orientations 5 to 8 swap width and height.
PictureSize UprightSize(ExifOrientation orientation, PictureSize stored);

class OrientedRows {
 public:
  // `block` holds UprightSize(orientation, stored) pixels, three bytes each, rows of
  // width*3 bytes without padding, bottom row first.
  OrientedRows(ExifOrientation orientation, PictureSize stored, std::uint8_t* block);

  // Where stored row `y` can be written directly (blue, green, red, left to right), when the
  // orientation keeps rows whole and in their order (1 and 4); otherwise null, and the row
  // goes through Place.
  std::uint8_t* DirectRow(std::size_t y) const;
  // Copies stored row `y` (stored.width pixels of blue, green, red) to its upright place.
  void Place(std::size_t y, const std::uint8_t* bgr_row) const;

 private:
  ExifOrientation orientation_;
  PictureSize stored_;
  PictureSize upright_;
  std::size_t stride_;
  std::uint8_t* block_;

  std::uint8_t* Pixel(std::size_t x, std::size_t y) const {  // upright x, y from the top
    return block_ + (upright_.height - 1 - y) * stride_ + x * 3;
  }
};

}  // namespace varnelt
