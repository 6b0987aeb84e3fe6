// Tests the PNG file made from a 24-bit BMP file: decoded again it gives the same pixels,
// whatever the row padding; anything but such a BMP file gives nothing.
#include "imaging/snapshot/png_file.h"

#include <gtest/gtest.h>

#include <vector>

#include "imaging/formats/png_decoder.h"
#include "imaging/snapshot/bmp_file.h"

namespace varnelt {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A bottom-up 24-bit BMP file whose pixel (x, y from the top) is blue x, green y, red x+y.
Bytes Bmp24(std::int32_t width, std::int32_t height) {
  Bytes block = BmpInfoHeader(width, height, 24);
  const std::size_t stride = *BmpRowStride(width, 24);
  for (std::int32_t row = 0; row < height; ++row) {
    const std::int32_t y = height - 1 - row;
    Bytes line(stride, 0xEE);  // padding bytes that must not show
    for (std::int32_t x = 0; x < width; ++x) {
      line[static_cast<std::size_t>(x) * 3] = static_cast<std::uint8_t>(x);
      line[static_cast<std::size_t>(x) * 3 + 1] = static_cast<std::uint8_t>(y);
      line[static_cast<std::size_t>(x) * 3 + 2] = static_cast<std::uint8_t>(x + y);
    }
    block.insert(block.end(), line.begin(), line.end());
  }
  Bytes file = BmpFileHeader(block.data(), block.size());
  file.insert(file.end(), block.begin(), block.end());
  return file;
}

TEST(PngFromBmp24, DecodesToTheSamePixels) {
  for (const auto& [w, h] : {std::pair{159, 246}, std::pair{1, 1}, std::pair{4, 3}, std::pair{5, 2}}) {
    const Bytes bmp = Bmp24(w, h);
    const Bytes png = PngFromBmp24(bmp);
    ASSERT_FALSE(png.empty()) << w << "x" << h;
    const auto picture = DecodePng(png.data(), png.size());
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width, w);
    ASSERT_EQ(picture->height, h);
    // Both are bottom-up blue, green, red: row by row the same bytes, without padding.
    const std::size_t stride = *BmpRowStride(w, 24);
    for (std::int32_t row = 0; row < h; ++row) {
      const std::uint8_t* want = bmp.data() + 54 + static_cast<std::size_t>(row) * stride;
      const std::uint8_t* got = picture->pixels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(w) * 3;
      ASSERT_TRUE(std::equal(got, got + w * 3, want)) << w << "x" << h << " row " << row;
    }
  }
}

TEST(PngFromBmp24, OtherFilesGiveNothing) {
  Bytes bmp = Bmp24(4, 3);
  EXPECT_TRUE(PngFromBmp24({}).empty());
  EXPECT_TRUE(PngFromBmp24(Bytes(bmp.begin(), bmp.begin() + 60)).empty());  // rows cut off
  Bytes eight_bits = bmp;
  eight_bits[28] = 8;
  EXPECT_TRUE(PngFromBmp24(eight_bits).empty());
  Bytes top_down = bmp;
  top_down[22] = 0xFD, top_down[23] = 0xFF, top_down[24] = 0xFF, top_down[25] = 0xFF;  // height -3
  EXPECT_TRUE(PngFromBmp24(top_down).empty());
  Bytes not_bmp = bmp;
  not_bmp[0] = 'X';
  EXPECT_TRUE(PngFromBmp24(not_bmp).empty());
}

}  // namespace
}  // namespace varnelt
