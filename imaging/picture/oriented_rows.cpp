#include "imaging/picture/oriented_rows.h"

#include <cstring>

namespace varnelt {

PictureSize UprightSize(ExifOrientation orientation, PictureSize stored) {
  if (orientation >= 5 && orientation <= 8) return {stored.height, stored.width};
  return stored;
}

OrientedRows::OrientedRows(ExifOrientation orientation, PictureSize stored, std::uint8_t* block)
    : orientation_(orientation >= 1 && orientation <= 8 ? orientation : kUpright),
      stored_(stored),
      upright_(UprightSize(orientation_, stored)),
      stride_(upright_.width * 3),
      block_(block) {}

std::uint8_t* OrientedRows::DirectRow(std::size_t y) const {
  if (orientation_ == 1) return Pixel(0, y);
  if (orientation_ == 4) return Pixel(0, stored_.height - 1 - y);
  return nullptr;
}

void OrientedRows::Place(std::size_t y, const std::uint8_t* bgr_row) const {
  const std::size_t w = stored_.width, h = stored_.height;
  if (std::uint8_t* direct = DirectRow(y)) {
    std::memcpy(direct, bgr_row, w * 3);
    return;
  }
  // Stored pixel (x, y) lands at upright `first` + x * `step`: along a row for the mirrors
  // and the half turn, down a column (one block row per pixel) for the others.
  std::uint8_t* first = nullptr;
  std::ptrdiff_t step = 0;
  const auto row_step = static_cast<std::ptrdiff_t>(stride_);
  switch (orientation_) {
    case 2: first = Pixel(w - 1, y), step = -3; break;
    case 3: first = Pixel(w - 1, h - 1 - y), step = -3; break;
    case 5: first = Pixel(y, 0), step = -row_step; break;          // upright (y, x)
    case 6: first = Pixel(h - 1 - y, 0), step = -row_step; break;  // upright (h-1-y, x)
    case 7: first = Pixel(h - 1 - y, w - 1), step = row_step; break;  // upright (h-1-y, w-1-x)
    case 8: first = Pixel(y, w - 1), step = row_step; break;          // upright (y, w-1-x)
    default: return;
  }
  for (std::size_t x = 0; x < w; ++x, bgr_row += 3, first += step) {
    first[0] = bgr_row[0];
    first[1] = bgr_row[1];
    first[2] = bgr_row[2];
  }
}

}  // namespace varnelt
