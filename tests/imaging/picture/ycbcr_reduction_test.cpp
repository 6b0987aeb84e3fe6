// Tests the reduction of Y, Cb, Cr planes to blue, green, red pixels against the long way:
// every pixel converted in doubles (textbook equations, chroma from the sample covering it)
// and then averaged over each target pixel's area.
#include "imaging/picture/ycbcr_reduction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace varnelt {
namespace {

// view holds raw pointers into the three vectors of the same Planes, so it reads those vectors'
// current buffers.
struct Planes {
  std::vector<std::uint8_t> y, cb, cr;
  int chroma_width = 0, chroma_height = 0;
  YcbcrPlanes view;
};

// Pseudo-random planes whose every pixel converts to colour inside 0..255 (so that the
// conversion commutes with averaging exactly).
Planes MakePlanes(int width, int height, int shift_x, int shift_y, std::uint32_t seed) {
  Planes p;
  // Chroma sides round up, so a trailing luma column still has its own sample: width 37 with shift
  // 1 gives (37 + 1) >> 1 = 19 chroma columns.
  p.chroma_width = (width + (1 << shift_x) - 1) >> shift_x;
  p.chroma_height = (height + (1 << shift_y) - 1) >> shift_y;
  std::uint32_t state = seed;
  const auto next = [&state](int from, int to) {
    state = state * 1103515245u + 12345u;
    // Uses the upper bits of the linear congruential state, reduced modulo the span, to give a
    // value in from..to inclusive. For example, next(110, 146) takes (state >> 16) % 37 and adds
    // 110.
    return static_cast<std::uint8_t>(from + static_cast<int>((state >> 16) % static_cast<std::uint32_t>(to - from + 1)));
  };
  p.y.resize(static_cast<std::size_t>(width * height));
  for (auto& v : p.y) v = next(70, 180);
  p.cb.resize(static_cast<std::size_t>(p.chroma_width * p.chroma_height));
  p.cr.resize(p.cb.size());
  for (auto& v : p.cb) v = next(110, 146);
  for (auto& v : p.cr) v = next(110, 146);
  // Strides wider than the rows, as decoders leave them.
  std::vector<std::uint8_t> y(static_cast<std::size_t>((width + 5) * height));
  // Each luma row lands at r * (width + 5), so the reduction has to step by y_stride rather than
  // width. The five bytes after each row stay zero.
  for (int r = 0; r < height; ++r) std::copy_n(&p.y[static_cast<std::size_t>(r * width)], width, &y[static_cast<std::size_t>(r * (width + 5))]);
  // view.y is set only after this move, so it points at the padded buffer.
  p.y = std::move(y);
  p.view.y = p.y.data();
  p.view.y_stride = width + 5;
  p.view.cb = p.cb.data();
  // The chroma planes are packed, so their stride equals chroma_width.
  p.view.cb_stride = p.chroma_width;
  p.view.cr = p.cr.data();
  p.view.cr_stride = p.chroma_width;
  p.view.width = width;
  p.view.height = height;
  p.view.chroma_shift_x = shift_x;
  p.view.chroma_shift_y = shift_y;
  return p;
}

// Pixel (x, y) in colour: R, G, B in doubles.
void PixelColour(const Planes& p, const YcbcrMatrix& m, int x, int y, double rgb[3]) {
  // Shifting both coordinates finds the chroma sample that covers the pixel: in 4:2:0, pixel (5,
  // 3) reads sample (2, 1).
  const std::size_t c = static_cast<std::size_t>((y >> p.view.chroma_shift_y) * p.chroma_width + (x >> p.view.chroma_shift_x));
  double luma = p.y[static_cast<std::size_t>(y * p.view.y_stride + x)];
  double u = p.cb[c] - 128.0, v = p.cr[c] - 128.0;
  // Limited range is stretched to full scale. Flat luma 235 gives (235 - 16) * 1.1689 = 255.99,
  // and 16 gives 0, which are the ends checked in FullAndLimitedRangeEnds.
  if (!m.full_range) {
    luma = (luma - 16) * 1.1689;
    u *= 1.1429;
    v *= 1.1429;
  }
  // Red and blue follow directly from v and u. Green solves luma = kr*R + kg*G + kb*B with kg = 1
  // - kr - kb, using the unclipped red and blue.
  const double r = luma + 2 * (1 - m.kr) * v, b = luma + 2 * (1 - m.kb) * u;
  rgb[0] = r;
  rgb[1] = (luma - m.kr * r - m.kb * b) / (1 - m.kr - m.kb);
  rgb[2] = b;
}

// The largest difference between the reduction and the long way, over all pixels and channels.
int WorstDifference(const Planes& p, const YcbcrMatrix& m, int tw, int th, const PixelBlock& block) {
  const int sw = p.view.width, sh = p.view.height;
  int worst = 0;
  for (int ty = 0; ty < th; ++ty) {
    // Target row ty spans source rows ty*sh/th to (ty+1)*sh/th. With sh 23 and th 4, row 0 spans
    // 0..5.75, so source row 5 counts with weight 0.75.
    const double y0 = static_cast<double>(ty) * sh / th, y1 = static_cast<double>(ty + 1) * sh / th;
    for (int tx = 0; tx < tw; ++tx) {
      const double x0 = static_cast<double>(tx) * sw / tw, x1 = static_cast<double>(tx + 1) * sw / tw;
      double sum[3] = {0, 0, 0}, area = 0;
      for (int y = static_cast<int>(y0); y < std::min(sh, static_cast<int>(std::ceil(y1))); ++y) {
        // h is the part of source row y that lies inside the span, and w below is the same for
        // columns. Their product weights the pixel in the area average.
        const double h = std::min<double>(y + 1, y1) - std::max<double>(y, y0);
        for (int x = static_cast<int>(x0); x < std::min(sw, static_cast<int>(std::ceil(x1))); ++x) {
          const double w = std::min<double>(x + 1, x1) - std::max<double>(x, x0);
          double rgb[3];
          PixelColour(p, m, x, y, rgb);
          for (int c = 0; c < 3; ++c) sum[c] += w * h * rgb[c];
          area += w * h;
        }
      }
      // Bottom-up rows of blue, green, red.
      const std::uint8_t* got = block.data() + (static_cast<std::size_t>(th - 1 - ty) * static_cast<std::size_t>(tw) + static_cast<std::size_t>(tx)) * 3;
      for (int c = 0; c < 3; ++c) {
        const double want = std::clamp(sum[c] / area, 0.0, 255.0);
        // ceil(|diff| - 0.5) scores any difference up to 0.5 as 0. A difference of 0.7 scores 1
        // and 1.6 scores 2, so the limit of 1 allows one step beyond correct rounding.
        worst = std::max(worst, static_cast<int>(std::ceil(std::abs(got[2 - c] - want) - 0.5)));
      }
    }
  }
  return worst;
}

struct Case {
  const char* name;
  int width, height, shift_x, shift_y, target_width, target_height;
  YcbcrMatrix matrix;
};

TEST(YcbcrReduction, EqualsEveryPixelConvertedThenAveraged) {
  const YcbcrMatrix bt601{0.299, 0.114, true}, bt709{0.2126, 0.0722, true}, bt709_limited{0.2126, 0.0722, false};
  const Case cases[] = {
      {"4:2:0 shrunk by uneven factors", 37, 23, 1, 1, 5, 4, bt601},
      {"4:2:0 at its own size: the chroma repeated", 20, 14, 1, 1, 20, 14, bt601},
      {"4:2:0 finer than its chroma, odd sides", 101, 75, 1, 1, 60, 70, bt709},
      {"4:2:2", 33, 17, 1, 0, 20, 17, bt709},
      {"4:4:4 to one pixel", 16, 16, 0, 0, 1, 1, bt601},
      {"4:4:4 to a column", 31, 40, 0, 0, 1, 13, bt709},
      {"limited range", 45, 29, 1, 1, 14, 9, bt709_limited},
      {"slot-sized from a wide picture", 403, 302, 1, 1, 141, 226, bt601},
      {"a megapixel: two halves side by side", 1280, 820, 1, 1, 141, 227, bt709},
  };
  // The seed is incremented for each case, so no two cases share the same planes.
  std::uint32_t seed = 7;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Planes planes = MakePlanes(c.width, c.height, c.shift_x, c.shift_y, seed++);
    const PixelBlock block = ReduceYcbcrToBgr(planes.view, c.matrix, c.target_width, c.target_height);
    ASSERT_EQ(block.size(), static_cast<std::size_t>(c.target_width * c.target_height * 3));
    EXPECT_LE(WorstDifference(planes, c.matrix, c.target_width, c.target_height, block), 1);
  }
}

TEST(YcbcrReduction, FullAndLimitedRangeEnds) {
  // Flat planes: black and white at each range's ends, and a colour clipped at 255.
  struct Flat {
    std::uint8_t y, cb, cr;
    bool full;
    std::uint8_t blue, green, red;
  };
  // In the last flat, full-range red is 128 + 1.402 * 127 ≈ 306, clipped to 255. Green is (128 -
  // 0.299 * 306 - 0.114 * 128) / 0.587 ≈ 37, worked from the unclipped red.
  const Flat flats[] = {
      {0, 128, 128, true, 0, 0, 0},     {255, 128, 128, true, 255, 255, 255},
      {16, 128, 128, false, 0, 0, 0},   {235, 128, 128, false, 255, 255, 255},
      {128, 128, 255, true, 128, 37, 255},
  };
  for (const Flat& f : flats) {
    std::vector<std::uint8_t> y(8 * 6, f.y), cb(4 * 3, f.cb), cr(4 * 3, f.cr);
    // Luma is 8 x 6 at stride 8 and both chroma planes are 4 x 3 at stride 4, with both shifts 1.
    // Every flat is reduced to 3 x 2.
    YcbcrPlanes planes{y.data(), 8, cb.data(), 4, cr.data(), 4, 8, 6, 1, 1};
    const PixelBlock block = ReduceYcbcrToBgr(planes, YcbcrMatrix{0.299, 0.114, f.full}, 3, 2);
    ASSERT_EQ(block.size(), 18u);
    for (std::size_t i = 0; i < 18; i += 3) {
      EXPECT_EQ(block.data()[i], f.blue);
      // Blue and red must match exactly, while green may be off by one.
      EXPECT_NEAR(block.data()[i + 1], f.green, 1);
      EXPECT_EQ(block.data()[i + 2], f.red);
    }
  }
}

TEST(YcbcrReduction, RefusesWhatItCannotDo) {
  std::vector<std::uint8_t> y(16, 100), c(4, 128);
  // The cb and cr pointers share one 2 x 2 chroma buffer under 4 x 4 luma. The empty braces pass a
  // value-initialised matrix.
  const YcbcrPlanes good{y.data(), 4, c.data(), 2, c.data(), 2, 4, 4, 1, 1};
  EXPECT_FALSE(ReduceYcbcrToBgr(good, {}, 2, 2).empty());
  YcbcrPlanes no_chroma = good;
  no_chroma.cr = nullptr;
  YcbcrPlanes odd_sampling = good;
  // A horizontal shift of 2 is refused, as are a missing chroma plane, a target wider than the
  // picture and a zero target height. Each of these gives an empty block.
  odd_sampling.chroma_shift_x = 2;
  EXPECT_TRUE(ReduceYcbcrToBgr(no_chroma, {}, 2, 2).empty());
  EXPECT_TRUE(ReduceYcbcrToBgr(odd_sampling, {}, 2, 2).empty());
  EXPECT_TRUE(ReduceYcbcrToBgr(good, {}, 5, 2).empty());  // larger than the picture
  EXPECT_TRUE(ReduceYcbcrToBgr(good, {}, 2, 0).empty());
}

TEST(YcbcrReduction, MatrixOfEachCode) {
  struct Code {
    int code;
    bool known;
    double kr, kb;
  };
  const Code codes[] = {
      {1, true, 0.2126, 0.0722}, {2, true, 0.299, 0.114},  {4, true, 0.30, 0.11},     {5, true, 0.299, 0.114},
      {6, true, 0.299, 0.114},   {7, true, 0.212, 0.087},  {9, true, 0.2627, 0.0593}, {10, true, 0.2627, 0.0593},
      {0, false, 0, 0},          {8, false, 0, 0},         {11, false, 0, 0},         {12, false, 0, 0},
      {13, false, 0, 0},         {14, false, 0, 0},
  };
  for (const Code& c : codes) {
    SCOPED_TRACE(c.code);
    // The false argument shows up as full_range false in every known code. Codes 0, 8 and 11 to 14
    // yield no matrix at all.
    const std::optional<YcbcrMatrix> m = MatrixOfCode(c.code, false);
    ASSERT_EQ(m.has_value(), c.known);
    if (!m) continue;
    EXPECT_DOUBLE_EQ(m->kr, c.kr);
    EXPECT_DOUBLE_EQ(m->kb, c.kb);
    EXPECT_FALSE(m->full_range);
  }
}

}  // namespace
}  // namespace varnelt
