// Tests area averaging against a direct computation of each target pixel's covered area.
#include "imaging/picture/area_average.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace varnelt {
namespace {

// Pixel (x, y) of a pseudo-random 3-byte picture.
std::vector<std::uint8_t> Noise(int width, int height) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height * 3));
  std::uint32_t state = 12345;
  for (std::uint8_t& v : pixels) {
    state = state * 1103515245u + 12345u;
    v = static_cast<std::uint8_t>(state >> 23);
  }
  return pixels;
}

// The mean of the source over target pixel (tx, ty)'s rectangle, in doubles: each source
// pixel weighs the area of its overlap with that rectangle.
double CoveredMean(const std::vector<std::uint8_t>& source, int sw, int sh, int tw, int th, int tx, int ty, int c) {
  const double x0 = static_cast<double>(tx) * sw / tw, x1 = static_cast<double>(tx + 1) * sw / tw;
  const double y0 = static_cast<double>(ty) * sh / th, y1 = static_cast<double>(ty + 1) * sh / th;
  double sum = 0, area = 0;
  for (int y = static_cast<int>(std::floor(y0)); y < std::min(sh, static_cast<int>(std::ceil(y1))); ++y) {
    const double h = std::min<double>(y + 1, y1) - std::max<double>(y, y0);
    for (int x = static_cast<int>(std::floor(x0)); x < std::min(sw, static_cast<int>(std::ceil(x1))); ++x) {
      const double w = std::min<double>(x + 1, x1) - std::max<double>(x, x0);
      sum += w * h * source[static_cast<std::size_t>((y * sw + x) * 3 + c)];
      area += w * h;
    }
  }
  return sum / area;
}

TEST(AreaAverage, EachPixelIsTheMeanOfTheAreaItCovers) {
  struct Case {
    int sw, sh, tw, th;
  };
  for (const Case& c : {Case{5, 3, 2, 2}, Case{7, 7, 3, 1}, Case{10, 4, 10, 4}, Case{9, 1, 4, 1}, Case{300, 200, 141, 113},
                        Case{1000, 37, 141, 36}, Case{6, 6, 1, 1}}) {
    SCOPED_TRACE(::testing::Message() << c.sw << "x" << c.sh << " -> " << c.tw << "x" << c.th);
    const std::vector<std::uint8_t> source = Noise(c.sw, c.sh);
    const PixelBlock target = AreaAverage3(source.data(), c.sw, c.sh, c.tw, c.th);
    ASSERT_EQ(target.size(), static_cast<std::size_t>(c.tw * c.th * 3));
    int off = 0;
    for (int y = 0; y < c.th; ++y) {
      for (int x = 0; x < c.tw; ++x) {
        for (int ch = 0; ch < 3; ++ch) {
          const double want = CoveredMean(source, c.sw, c.sh, c.tw, c.th, x, y, ch);
          const int got = target.data()[(y * c.tw + x) * 3 + ch];
          // Rounded to the nearest level; a mean at a half may round either way in doubles.
          off += std::abs(got - want) > 0.5 + 1e-6;
        }
      }
    }
    EXPECT_EQ(off, 0);
  }
}

// A source whose last column and row hold only part of a pixel's worth (5.5 by 3.25
// pixels of picture in 6 x 4): the target cells reach as far as the picture, no further.
TEST(AreaAverage, APartlyFilledLastColumnAndRowCountOnlyTheirPart) {
  const std::vector<std::uint8_t> source = Noise(6, 4);
  const PixelBlock target = AreaAverage3(source.data(), 6, 4, 2, 2, SourceCover{22, 13, 4});
  ASSERT_EQ(target.size(), 12u);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) {
      for (int c = 0; c < 3; ++c) {
        // Target (x, y) covers [2.75x, 2.75(x+1)) by [1.625y, 1.625(y+1)) source pixels.
        double sum = 0, area = 0;
        for (int sy = 0; sy < 4; ++sy) {
          const double h = std::max(0.0, std::min(sy + 1.0, 1.625 * (y + 1)) - std::max<double>(sy, 1.625 * y));
          for (int sx = 0; sx < 6; ++sx) {
            const double w = std::max(0.0, std::min(sx + 1.0, 2.75 * (x + 1)) - std::max<double>(sx, 2.75 * x));
            sum += w * h * source[static_cast<std::size_t>((sy * 6 + sx) * 3 + c)];
            area += w * h;
          }
        }
        EXPECT_LE(std::abs(target.data()[(y * 2 + x) * 3 + c] - sum / area), 0.5 + 1e-6) << x << "," << y << "," << c;
      }
    }
  }
  // A cover past the source, or one that leaves its last column empty, is refused.
  EXPECT_TRUE(AreaAverage3(source.data(), 6, 4, 2, 2, SourceCover{25, 13, 4}).empty());
  EXPECT_TRUE(AreaAverage3(source.data(), 6, 4, 2, 2, SourceCover{20, 13, 4}).empty());
}

TEST(AreaAverage, SameSizeIsACopyAndLargerOrEmptyTargetsAreRefused) {
  const std::vector<std::uint8_t> source = Noise(13, 7);
  const PixelBlock same = AreaAverage3(source.data(), 13, 7, 13, 7);
  ASSERT_EQ(same.size(), source.size());
  EXPECT_TRUE(std::equal(source.begin(), source.end(), same.data()));
  EXPECT_TRUE(AreaAverage3(source.data(), 13, 7, 14, 7).empty());
  EXPECT_TRUE(AreaAverage3(source.data(), 13, 7, 13, 8).empty());
  EXPECT_TRUE(AreaAverage3(source.data(), 13, 7, 0, 7).empty());
  EXPECT_TRUE(AreaAverage3(nullptr, 13, 7, 3, 3).empty());
}

}  // namespace
}  // namespace varnelt
