// Tests decode picture: dispatch by the sniffed kind, no picture for unknown or empty
// bytes, pictures brought down to what the cover and fit fills draw, and the replay of
// every input that once crashed or hung a decoder.
#include "imaging/decode/decode_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "imaging/picture/area_average.h"
#include "tests/imaging/picture_fixtures.h"

namespace varnelt {
namespace {

using testing::Bytes;

TEST(DecodePicture, EachFixtureComesOutAsItsKind) {
  struct Case {
    const char* name;
    PictureKind kind;
  };
  for (const Case& c : {Case{"jpeg_baseline.jpg", PictureKind::kJpeg}, Case{"bmp8_w3.bmp", PictureKind::kBmp},
                        Case{"icon_three.ico", PictureKind::kIcon}, Case{"cursor_three.cur", PictureKind::kCursor},
                        Case{"pcx8_netpbm.pcx", PictureKind::kPcx256}, Case{"pcx1_w3.pcx", PictureKind::kPcxMono}}) {
    VARNELT_LOAD_FIXTURE(file, c.name);
    const auto picture = DecodePicture(file.data(), file.size());
    ASSERT_TRUE(picture) << c.name;
    EXPECT_EQ(picture->kind, c.kind) << c.name;
  }
}

TEST(DecodePicture, GifGoesToTheGifEngine) {
  // A 1x1 GIF89a: two global colours, a graphic control extension, one image, trailer.
  const Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF,
                     0x21, 0xF9, 4, 1, 0, 0, 0, 0, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, 0x3B};
  const auto picture = DecodePicture(gif.data(), gif.size());
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->kind, PictureKind::kGif);
  EXPECT_EQ(picture->width, 1);
  EXPECT_EQ(picture->height, 1);
}

TEST(DecodePicture, NothingForEmptyShortOrUnknownBytes) {
  const Bytes gif_prefix = {'G', 'I', 'F', '8', '9'};
  const Bytes text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'};
  const Bytes bmp_prefix = {'B', 'M', 0, 0, 0, 0, 0, 0};
  EXPECT_FALSE(DecodePicture(nullptr, 0));
  EXPECT_FALSE(DecodePicture(text.data(), 0));
  EXPECT_FALSE(DecodePicture(gif_prefix.data(), gif_prefix.size()));
  EXPECT_FALSE(DecodePicture(text.data(), text.size()));
  EXPECT_FALSE(DecodePicture(bmp_prefix.data(), bmp_prefix.size()));
}

// A 24-bit BMP file of width x height pseudo-random pixels (rows padded to four bytes).
Bytes NoiseBmp(int width, int height) {
  const int stride = (width * 3 + 3) & ~3;
  Bytes file(54 + static_cast<std::size_t>(stride * height), 0);
  const auto put = [&](std::size_t at, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) file[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put(2, static_cast<std::uint32_t>(file.size()), 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, static_cast<std::uint32_t>(width), 4);
  put(22, static_cast<std::uint32_t>(height), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  std::uint32_t state = 99;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width * 3; ++x) {
      state = state * 1103515245u + 12345u;
      file[54 + static_cast<std::size_t>(y * stride + x)] = static_cast<std::uint8_t>(state >> 23);
    }
  }
  return file;
}

// A BMP, which its decoder never shrinks, is averaged down after decoding to what the cover
// fill draws at 8x and the fit fill at all; stretch keeps it whole as before.
TEST(DecodePicture, CoverAndFitKeepNoMoreThanTheyDraw) {
  const Bytes bmp = NoiseBmp(600, 400);
  const auto whole = DecodePicture(bmp.data(), bmp.size());
  ASSERT_TRUE(whole);
  struct Case {
    SlotFill fill;
    std::optional<PixelSize> kept;  // nothing: whole
  };
  // In a 14x22 panel the cover scale is 22/400; at 8x that is 264x176.
  for (const Case& c : {Case{SlotFill::kStretch, std::nullopt}, Case{SlotFill::kCover, PixelSize{264, 176}},
                        Case{SlotFill::kFit, PixelSize{14, 10}}}) {
    SCOPED_TRACE(static_cast<int>(c.fill));
    const auto picture = DecodePicture(bmp.data(), bmp.size(), ShowTarget{1, 14, 22, c.fill});
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 600);
    EXPECT_EQ(picture->height, 400);
    EXPECT_EQ(ScalesToTarget(PictureKind::kBmp, ShowTarget{1, 14, 22, c.fill}), c.kept.has_value());
    if (!c.kept) {
      EXPECT_FALSE(picture->scaled);
      EXPECT_TRUE(std::equal(whole->pixels.data(), whole->pixels.data() + whole->pixels.size(), picture->pixels.data()));
      continue;
    }
    ASSERT_TRUE(picture->scaled);
    EXPECT_EQ(picture->scaled->size, *c.kept);
    const PixelBlock want = AreaAverage3(whole->pixels.data(), 600, 400, c.kept->width, c.kept->height);
    ASSERT_EQ(picture->pixels.size(), want.size());
    EXPECT_TRUE(std::equal(want.data(), want.data() + want.size(), picture->pixels.data()));
  }
}

// Every file under regressions/ once crashed, hung or overran a decoder. Each must now
// decode to what expected.txt says, and any picture must have its kind's layout.
TEST(DecodePicture, ReplaysRegressionInputs) {
  const auto inputs = testing::RegressionInputs(VARNELT_SOURCE_DIR);
  ASSERT_FALSE(inputs.empty()) << "no regression inputs under tests/imaging/regressions";
  const std::string root = std::string(VARNELT_SOURCE_DIR) + "/tests/imaging/regressions/";
  for (const auto& input : inputs) {
    SCOPED_TRACE(input.path);
    ASSERT_NE(input.expected, "missing") << "add its expected outcome to regressions/expected.txt";
    const auto bytes = testing::ReadFileBytes(root + input.path);
    ASSERT_TRUE(bytes);
    const auto picture = DecodePicture(bytes->data(), bytes->size());
    EXPECT_EQ(testing::Outcome(picture.has_value(), picture ? picture->width : 0, picture ? picture->height : 0),
              input.expected);
    if (!picture || picture->kind == PictureKind::kIcon || picture->kind == PictureKind::kCursor) continue;
    EXPECT_TRUE(testing::PictureToRgb(*picture)) << "block does not fit its kind's layout";
  }
}

}  // namespace
}  // namespace varnelt
