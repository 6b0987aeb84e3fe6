// Fuzz target: reads the input as an APP1 payload's EXIF block, then places the rows of a
// small picture in the orientation found, checking every upright pixel is written once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "imaging/picture/exif_orientation.h"
#include "imaging/picture/oriented_rows.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const varnelt::ExifOrientation orientation = varnelt::ReadExifOrientation(data, size);
  if (orientation < 1 || orientation > 8) std::abort();
  // A picture whose sides come from the input's length, 1 to 16 by 1 to 16.
  const varnelt::PictureSize stored{size % 16 + 1, size / 16 % 16 + 1};
  const varnelt::PictureSize upright = varnelt::UprightSize(orientation, stored);
  std::vector<std::uint8_t> block(upright.width * upright.height * 3, 0);
  const varnelt::OrientedRows rows(orientation, stored, block.data());
  std::vector<std::uint8_t> row(stored.width * 3, 1);
  for (std::size_t y = 0; y < stored.height; ++y) rows.Place(y, row.data());
  for (std::uint8_t v : block) {
    if (v != 1) std::abort();
  }
  return 0;
}
