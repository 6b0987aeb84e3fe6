/*
 * Puts a block of tight bottom-up BGR rows onto a device context one pixel for one pixel. Rows are
 * repadded to four bytes when needed and described to SetDIBitsToDevice by a 24-bit bottom-up
 * header.
 */
#include "imaging/picture/bgr_rows_win.h"

#include <cstring>
#include <vector>

namespace varnelt {

bool DrawBgrRows(HDC dc, const PlacedRect& place, const PixelBlock& rows) {
  if (place.width <= 0 || place.height <= 0) return false;
  const std::size_t tight = static_cast<std::size_t>(place.width) * 3;
  const auto height = static_cast<std::size_t>(place.height);
  if (rows.data() == nullptr || rows.size() < tight * height) return false;
  // A DIB's rows are padded to four bytes.
  const std::size_t stride = (tight + 3) & ~std::size_t{3};
  const std::uint8_t* bits = rows.data();
  std::vector<std::uint8_t> padded;
  // Example: width 5 gives tight 15 and stride 16, so the rows are copied; width 4 gives 12 for
  // both and the block is used as it is.
  if (stride != tight) {
    padded.assign(stride * height, 0);
    for (std::size_t y = 0; y < height; ++y) std::memcpy(padded.data() + y * stride, rows.data() + y * tight, tight);
    bits = padded.data();
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = place.width;
  info.bmiHeader.biHeight = place.height;  // bottom-up
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  // All place.height scan lines starting at 0 are drawn; the call returns the number of lines set,
  // so 0 means failure.
  return SetDIBitsToDevice(dc, place.x, place.y, static_cast<DWORD>(place.width), static_cast<DWORD>(place.height), 0,
                           0, 0, static_cast<UINT>(place.height), bits, &info, DIB_RGB_COLORS) != 0;
}

}  // namespace varnelt
