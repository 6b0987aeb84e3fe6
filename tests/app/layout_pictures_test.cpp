// Tests the frame and badge pictures the layout carries: how they are encoded and what
// they show once decoded.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "imaging/decode/decode_picture.h"
#include "resources/layout_pictures.h"

namespace varnelt {
namespace {

struct Rgb {
  int r, g, b;
};

// Pixel (x, y) counted from the top of a decoded JPEG (bottom-up BGR rows).
Rgb At(const DecodedPicture& p, int x, int y) {
  // Decoded rows are stored bottom-up, so y counted from the top becomes row height-1-y. Each
  // pixel is three bytes in B, G, R order, hence the reversed return.
  const std::size_t row = static_cast<std::size_t>(p.height - 1 - y);
  const std::uint8_t* px = p.pixels.data() + (row * static_cast<std::size_t>(p.width) + static_cast<std::size_t>(x)) * 3;
  return {px[2], px[1], px[0]};
}

// Every channel must lie within `levels` of the reference, leaving room for JPEG's lossy colours.
bool Near(Rgb a, Rgb b, int levels) {
  return std::abs(a.r - b.r) <= levels && std::abs(a.g - b.g) <= levels && std::abs(a.b - b.b) <= levels;
}

constexpr Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255}, kRed{255, 0, 0};

// The marker segments before the scan: (marker, payload).
std::vector<std::pair<int, std::vector<std::uint8_t>>> Segments(const std::uint8_t* data, std::size_t size) {
  std::vector<std::pair<int, std::vector<std::uint8_t>>> segments;
  // Starts just after the two-byte start-of-image marker. Each segment is 0xFF, a marker byte,
  // then a big-endian length that counts its own two bytes, so the payload runs from at+4 to
  // at+2+length.
  std::size_t at = 2;
  // Stops at the first byte that is not 0xFF, or when fewer than four bytes remain.
  while (at + 4 <= size && data[at] == 0xFF) {
    const int marker = data[at + 1];
    const std::size_t length = static_cast<std::size_t>(data[at + 2] << 8 | data[at + 3]);
    segments.push_back({marker, std::vector<std::uint8_t>(data + at + 4, data + at + 2 + length)});
    // Start of scan ends the list, since entropy-coded data follows and has no segment length.
    if (marker == 0xDA) break;
    at += 2 + length;
  }
  return segments;
}

TEST(LayoutPictures, FrameIsABaselineJpegWithRestartsAndFullChroma) {
  ASSERT_GT(kFramePicture_size, 4u);
  EXPECT_EQ(kFramePicture[0], 0xFF);
  EXPECT_EQ(kFramePicture[1], 0xD8);
  bool jfif = false, restart7 = false, baseline = false;
  for (const auto& [marker, payload] : Segments(kFramePicture, kFramePicture_size)) {
    // A JFIF APP0 payload begins with its identifier, checked here by its first and fourth
    // letters.
    if (marker == 0xE0) jfif = payload.size() >= 5 && payload[0] == 'J' && payload[3] == 'F';
    // The restart-interval segment holds a two-byte count, here 7 MCUs between restart markers.
    if (marker == 0xDD) restart7 = payload.size() == 2 && payload[0] == 0 && payload[1] == 7;
    EXPECT_NE(marker, 0xC2) << "progressive";
    // The baseline frame header holds precision, height, width and component count in 6 bytes,
    // then 3 bytes per component. Byte 7+3c is a component's sampling factors, and 0x11 on all
    // three means no chroma subsampling.
    if (marker == 0xC0) {
      baseline = true;
      ASSERT_EQ(payload.size(), 6u + 3 * 3);
      EXPECT_EQ(payload[0], 8);                                  // 8-bit samples
      EXPECT_EQ(payload[1] << 8 | payload[2], 246);              // height
      EXPECT_EQ(payload[3] << 8 | payload[4], 159);              // width
      EXPECT_EQ(payload[5], 3);                                  // components
      for (std::size_t c = 0; c < 3; ++c) EXPECT_EQ(payload[7 + 3 * c], 0x11) << "component " << c;
    }
  }
  EXPECT_TRUE(jfif);
  EXPECT_TRUE(restart7);
  EXPECT_TRUE(baseline);
}

TEST(LayoutPictures, FrameShowsABlackBorderAroundAWhiteSlotWithTheWatermarkInside) {
  const auto frame = DecodePicture(kFramePicture, kFramePicture_size);
  ASSERT_TRUE(frame);
  ASSERT_EQ(frame->kind, PictureKind::kJpeg);
  ASSERT_EQ(frame->width, 159);
  ASSERT_EQ(frame->height, 246);
  // Dark pixels (red below 128) inside the box x 22 to 136, y 81 to 164 count toward the
  // watermark, and more than 200 must be found.
  int watermark = 0;
  for (int y = 0; y < 246; ++y) {
    for (int x = 0; x < 159; ++x) {
      // The border is 9 pixels at the sides (x below 9 or from 150 of 159) and 10 at top and
      // bottom (y below 10 or from 236 of 246).
      const bool border = x < 9 || x >= 150 || y < 10 || y >= 236;
      const Rgb p = At(*frame, x, y);
      if (border) {
        ASSERT_TRUE(Near(p, kBlack, 12)) << x << "," << y;
      } else if (x < 22 || x > 136 || y < 81 || y > 164) {
        // Away from the watermark, and one pixel in from the border for the JPEG's ringing.
        if (x > 9 && x < 149 && y > 10 && y < 235) {
          ASSERT_TRUE(Near(p, kWhite, 12)) << x << "," << y;
        }
      } else if (p.r < 128) {
        ++watermark;
      }
    }
  }
  EXPECT_GT(watermark, 200);
}

TEST(LayoutPictures, BadgeIsARedFrameAroundAWhiteSquareWithARedGlyph) {
  const auto badge = DecodePicture(kBadgePicture, kBadgePicture_size);
  ASSERT_TRUE(badge);
  ASSERT_EQ(badge->width, 12);
  ASSERT_EQ(badge->height, 12);
  // All four one-pixel edges of the 12x12 badge must be red.
  for (int i = 0; i < 12; ++i) {
    EXPECT_TRUE(Near(At(*badge, i, 0), kRed, 12)) << i;
    EXPECT_TRUE(Near(At(*badge, i, 11), kRed, 12)) << i;
    EXPECT_TRUE(Near(At(*badge, 0, i), kRed, 12)) << i;
    EXPECT_TRUE(Near(At(*badge, 11, i), kRed, 12)) << i;
  }
  // With a wider tolerance of 24, the 10x10 inside must hold more than 50 white and more than 12
  // red pixels. A pixel may count toward neither.
  int white = 0, red = 0;
  for (int y = 1; y < 11; ++y)
    for (int x = 1; x < 11; ++x) {
      white += Near(At(*badge, x, y), kWhite, 24);
      red += Near(At(*badge, x, y), kRed, 24);
    }
  EXPECT_GT(white, 50);
  EXPECT_GT(red, 12);
}

}  // namespace
}  // namespace varnelt
