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

// The mean of a source of `bpp`-byte top-down pixels over the rectangle [x0, x1) x [y0, y1),
// in doubles: the slow way, pixel by pixel and by overlap area.
double RectMean(const std::vector<std::uint8_t>& source, int sw, int bpp, double x0, double y0, double x1, double y1,
                int c) {
  double sum = 0, area = 0;
  for (int y = static_cast<int>(std::floor(y0)); y < static_cast<int>(std::ceil(y1)); ++y) {
    const double h = std::min<double>(y + 1, y1) - std::max<double>(y, y0);
    for (int x = static_cast<int>(std::floor(x0)); x < static_cast<int>(std::ceil(x1)); ++x) {
      const double w = std::min<double>(x + 1, x1) - std::max<double>(x, x0);
      sum += w * h * source[static_cast<std::size_t>((y * sw + x) * bpp + c)];
      area += w * h;
    }
  }
  return sum / area;
}

// Each target pixel of a part with fractional edges is the mean of the source area it
// covers, whether the part is brought down, up (a tiny picture enlarged) or both; for
// 3- and 4-byte pixels, and for a bottom-up block read through a negative stride.
TEST(AverageSourceRect, EachPixelIsTheMeanOfThePartItCovers) {
  struct Case {
    int sw, sh, bpp;
    SourceRect rect;
    int tw, th;
  };
  for (const Case& c : {Case{40, 30, 3, {0, 0, 40, 30}, 7, 5}, Case{40, 30, 3, {3.25, 1.5, 20.3, 17.7}, 6, 9},
                        Case{200, 150, 4, {10.1, 20.9, 113.7, 100.05}, 141, 113},  // up in x, down in y
                        Case{4, 3, 3, {0.5, 0.25, 3, 2.5}, 141, 226},              // a tiny picture enlarged
                        Case{9, 9, 4, {2, 2, 5, 5}, 5, 5},                         // one for one
                        Case{1000, 7, 3, {0.01, 0, 999.98, 7}, 141, 2}, Case{1, 1, 3, {0, 0, 1, 1}, 3, 2}}) {
    SCOPED_TRACE(::testing::Message() << c.sw << "x" << c.sh << " [" << c.rect.x << "," << c.rect.y << " "
                                      << c.rect.width << "x" << c.rect.height << "] -> " << c.tw << "x" << c.th);
    const std::vector<std::uint8_t> source = Noise(c.sw * c.bpp, c.sh);  // more than enough bytes
    const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(c.sw) * c.bpp;
    const PixelBlock target = AverageSourceRect(PixelSource{source.data(), stride, c.sw, c.sh, c.bpp}, c.rect, c.tw, c.th);
    ASSERT_EQ(target.size(), static_cast<std::size_t>(c.tw * c.th * 3));
    // The same source kept bottom-up and read through a negative stride.
    std::vector<std::uint8_t> flipped(static_cast<std::size_t>(stride * c.sh));
    for (int y = 0; y < c.sh; ++y) {
      std::copy_n(source.begin() + y * stride, stride, flipped.begin() + (c.sh - 1 - y) * stride);
    }
    const PixelBlock from_bottom_up = AverageSourceRect(
        PixelSource{flipped.data() + (c.sh - 1) * stride, -stride, c.sw, c.sh, c.bpp}, c.rect, c.tw, c.th);
    ASSERT_EQ(from_bottom_up.size(), target.size());
    EXPECT_TRUE(std::equal(target.data(), target.data() + target.size(), from_bottom_up.data()));
    int off = 0;
    double worst = 0;
    for (int y = 0; y < c.th; ++y) {
      for (int x = 0; x < c.tw; ++x) {
        const double x0 = c.rect.x + c.rect.width * x / c.tw, x1 = c.rect.x + c.rect.width * (x + 1) / c.tw;
        const double y0 = c.rect.y + c.rect.height * y / c.th, y1 = c.rect.y + c.rect.height * (y + 1) / c.th;
        for (int ch = 0; ch < 3; ++ch) {
          const double want = RectMean(source, c.sw, c.bpp, x0, y0, x1, y1, ch);
          // Bottom-up result: target row y is block row th-1-y.
          const int got = target.data()[((c.th - 1 - y) * c.tw + x) * 3 + ch];
          worst = std::max(worst, std::abs(got - want));
          off += std::abs(got - want) > 1.0;
        }
      }
    }
    // Integer weights of 1/2048 and 1/4096 keep every pixel within a level of the mean.
    EXPECT_EQ(off, 0) << "worst " << worst;
  }
}

TEST(AverageSourceRect, AFlatPictureStaysFlatAndAnEdgeLandsWhereItShould) {
  // Left 30 columns black, the rest white; the part from x = 10.5, 40 wide, on 8 pixels:
  // each covers 5 source columns, so the edge at 30 falls 3.9 pixels in.
  std::vector<std::uint8_t> source(60 * 4 * 3);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 60; ++x) std::fill_n(source.begin() + (y * 60 + x) * 3, 3, x < 30 ? 0 : 255);
  }
  const PixelBlock row = AverageSourceRect(PixelSource{source.data(), 180, 60, 4, 3}, {10.5, 0, 40, 4}, 8, 1);
  ASSERT_EQ(row.size(), 24u);
  const int want[8] = {0, 0, 0, 255 / 10, 255, 255, 255, 255};  // pixel 3 covers [25.5, 30.5): 0.5 of 5 white
  for (int x = 0; x < 8; ++x) EXPECT_NEAR(row.data()[x * 3], want[x], 1) << x;
}

TEST(AverageSourceRect, EmptyOrOutOfRangeGivesNothing) {
  const std::vector<std::uint8_t> source = Noise(10, 10);
  const PixelSource ok{source.data(), 30, 10, 10, 3};
  EXPECT_TRUE(AverageSourceRect(ok, {0, 0, 0, 10}, 5, 5).empty());
  EXPECT_TRUE(AverageSourceRect(ok, {10, 0, 5, 10}, 5, 5).empty());  // wholly right of the picture
  EXPECT_TRUE(AverageSourceRect(ok, {0, 0, 10, 10}, 0, 5).empty());
  EXPECT_TRUE(AverageSourceRect(ok, {0, 0, 10, 10}, 5, 1 << 16).empty());
  EXPECT_TRUE(AverageSourceRect(PixelSource{nullptr, 30, 10, 10, 3}, {0, 0, 10, 10}, 5, 5).empty());
  EXPECT_TRUE(AverageSourceRect(PixelSource{source.data(), 30, 10, 10, 2}, {0, 0, 10, 10}, 5, 5).empty());
  // A part reaching past the picture is cut to it.
  const PixelBlock cut = AverageSourceRect(ok, {-5, -5, 20, 20}, 1, 1);
  const PixelBlock whole = AverageSourceRect(ok, {0, 0, 10, 10}, 1, 1);
  ASSERT_EQ(cut.size(), 3u);
  EXPECT_TRUE(std::equal(cut.data(), cut.data() + 3, whole.data()));
}

}  // namespace
}  // namespace varnelt
