#pragma once
// A picture held as Y, Cb and Cr planes (what HEVC and AV1 decoders give), shrunk straight
// to blue, green, red pixels: each plane is area-averaged onto the target (each target pixel
// the mean of the picture area it covers, samples cut by its edges counted by the part
// inside), and only the averages are turned into colour. The conversion is linear, so this
// is the whole picture converted and then averaged, save where a pixel's colour lay outside
// what 8 bits hold; it costs a pass over the planes' bytes and a conversion per target
// pixel, and the picture is never held in colour at full size.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "imaging/picture/pixel_block.h"

namespace varnelt {

// 8-bit planes. The chroma planes hold one sample per (1 << chroma_shift_x) by
// (1 << chroma_shift_y) luma pixels (4:2:0 is 1 and 1, 4:2:2 is 1 and 0, 4:4:4 is 0 and 0),
// their last column and row covering what is left of the picture.
struct YcbcrPlanes {
  const std::uint8_t* y = nullptr;
  std::ptrdiff_t y_stride = 0;
  const std::uint8_t* cb = nullptr;
  std::ptrdiff_t cb_stride = 0;
  const std::uint8_t* cr = nullptr;
  std::ptrdiff_t cr_stride = 0;
  std::int32_t width = 0;  // luma pixels
  std::int32_t height = 0;
  int chroma_shift_x = 1;
  int chroma_shift_y = 1;
};

// How Y, Cb and Cr make colour: the luma weights of red and blue (Kr, Kb) and whether the
// samples use the full 0..255 range or the limited 16..235 (luma) and 16..240 (chroma).
struct YcbcrMatrix {
  double kr = 0.299;
  double kb = 0.114;
  bool full_range = true;
};

// The matrix of an H.273 matrix_coefficients code that weighs red and blue (1 BT.709,
// 4 FCC, 5 and 6 BT.601, 7 SMPTE 240M, 9 and 10 BT.2020); codes that leave them unspecified
// (2, 3 and reserved ones) take BT.601, as decoders do. Nothing for the codes that are no
// such weighing (0 identity, 8 YCgCo, 11 and 14 and above, and 12 and 13, which derive it
// from the colour primaries): those pictures are converted by their library.
std::optional<YcbcrMatrix> MatrixOfCode(int matrix_coefficients, bool full_range);

// The planes averaged onto target_width x target_height pixels and converted: bottom-up
// blue, green, red rows (the kJpeg layout). Each target side must be 1 .. the picture's
// side (at most 2^15 pixels each way); empty otherwise, for missing planes, or without the
// memory. A picture of a megapixel or more is reduced in two halves side by side where
// there is a second processor.
PixelBlock ReduceYcbcrToBgr(const YcbcrPlanes& planes, const YcbcrMatrix& matrix, std::int32_t target_width,
                            std::int32_t target_height);

}  // namespace varnelt
