// Tests the PNG decoder: every colour type and bit depth, interlaced and not, against
// ImageMagick's decode laid over white; the reduced decode of a 100-megapixel panorama;
// files cut off; hostile headers and streams.
#include "imaging/formats/png_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "imaging/decode/decode_picture.h"
#include "imaging/picture/area_average.h"
#include "tests/imaging/picture_fixtures.h"

namespace varnelt {
namespace {

struct PngCase {
  const char* name;
  int tolerance;  // blends of transparent pixels may round the other way
};

class PngFixture : public ::testing::TestWithParam<PngCase> {};

TEST_P(PngFixture, MatchesImageMagickOverWhite) {
  testing::ExpectDecodesAsReference(GetParam().name, testing::ReportingError(&DecodePng), PictureKind::kPng,
                                    GetParam().tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    ColourTypes, PngFixture,
    ::testing::Values(PngCase{"png_grey1.png", 0}, PngCase{"png_grey2.png", 0}, PngCase{"png_grey4.png", 0},
                      PngCase{"png_grey8.png", 0}, PngCase{"png_grey16.png", 0}, PngCase{"png_rgb8.png", 0},
                      PngCase{"png_rgb16.png", 0}, PngCase{"png_palette1.png", 0}, PngCase{"png_palette2.png", 0},
                      PngCase{"png_palette4.png", 0}, PngCase{"png_palette8.png", 0},
                      PngCase{"png_greyalpha8.png", 1}, PngCase{"png_greyalpha16.png", 1},
                      PngCase{"png_rgba8.png", 1}, PngCase{"png_rgba16.png", 1},
                      PngCase{"png_rgb8_interlaced.png", 0}, PngCase{"png_grey1_interlaced.png", 0},
                      PngCase{"png_palette2_interlaced.png", 0}, PngCase{"png_rgba16_interlaced.png", 1},
                      PngCase{"png_tiny_interlaced.png", 0}, PngCase{"png_trns_grey.png", 0},
                      PngCase{"png_trns_rgb.png", 0}, PngCase{"png_trns_palette.png", 1}),
    testing::CaseTestName());

TEST(PngDecoder, TransparentPixelsShowTheWhiteBehind) {
  // Every third pixel of the grey picture has the tRNS value; half of the palette's first
  // entry is fully transparent (alpha 0).
  VARNELT_LOAD_FIXTURE(file, "png_trns_grey.png");
  const auto picture = DecodePng(file.data(), file.size());
  ASSERT_TRUE(picture);
  const auto rgb = testing::PictureToRgb(*picture);
  ASSERT_TRUE(rgb);
  for (std::size_t x = 0; x < 16; x += 3) {
    EXPECT_EQ(rgb->pixels[x * 3], 255) << x;
    EXPECT_EQ(rgb->pixels[x * 3 + 2], 255) << x;
  }
}

TEST(PngDecoder, AnimatedPngShowsItsFirstFrame) {
  // Two frames: the default image, red, then a blue one in fdAT chunks.
  VARNELT_LOAD_FIXTURE(file, "png_animated.png");
  const auto picture = DecodePng(file.data(), file.size());
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->width, 8);
  ASSERT_EQ(picture->height, 4);
  for (std::size_t i = 0; i < picture->pixels.size(); i += 3) {
    ASSERT_EQ(picture->pixels.data()[i], 0) << i / 3;       // blue
    ASSERT_EQ(picture->pixels.data()[i + 2], 255) << i / 3;  // red
  }
}

// 20000 x 5000 pixels would take 300 MB at full size: the picture comes halved, every
// other pixel of every other row, and each colour band is where it belongs.
TEST(PngDecoder, PanoramaPastTheBlockCapIsDecodedHalved) {
  VARNELT_LOAD_FIXTURE(file, "png_panorama_100mp.png");
  const auto picture = DecodePng(file.data(), file.size());
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 10000);
  EXPECT_EQ(picture->height, 2500);
  ASSERT_EQ(picture->pixels.size(), std::size_t{10000} * 2500 * 3);
  for (std::size_t y = 0; y < 2500; y += 199) {
    for (std::size_t x = 0; x < 10000; x += 373) {
      const std::uint8_t* p = picture->pixels.data() + ((2499 - y) * 10000 + x) * 3;
      ASSERT_EQ(p[2], 10 * (x * 2 / 1000)) << x << "," << y;
      ASSERT_EQ(p[1], 20 * (y * 2 / 500)) << x << "," << y;
      ASSERT_EQ(p[0], 77) << x << "," << y;
    }
  }
}

TEST(PngDecoder, CutOffFileShowsItsFirstRowsOverWhite) {
  VARNELT_LOAD_FIXTURE(file, "png_rgb8_cut.png");
  VARNELT_LOAD_FIXTURE(ref_file, "png_rgb8.png.ref.ppm");
  const auto reference = testing::ParsePpm(ref_file);
  ASSERT_TRUE(reference);
  const auto picture = DecodePng(file.data(), file.size());
  ASSERT_TRUE(picture);
  const auto rgb = testing::PictureToRgb(*picture);
  ASSERT_TRUE(rgb);
  ASSERT_EQ(rgb->width, reference->width);
  ASSERT_EQ(rgb->height, reference->height);
  EXPECT_TRUE(testing::SameRgb(*reference, *rgb, 8));
  const std::size_t last = (rgb->height - 1) * rgb->width * 3;
  EXPECT_EQ(rgb->pixels[last], 255);
  EXPECT_EQ(rgb->pixels[last + 1], 255);
  EXPECT_EQ(rgb->pixels[last + 2], 255);
}

TEST(PngDecoder, HostileFilesAreRefusedQuietly) {
  struct Case {
    const char* name;
    NewerFormatError error;
  };
  for (const Case& c : {Case{"png_chunk_past_end.png", NewerFormatError::kLibrary},
                        Case{"png_huge_header.png", NewerFormatError::kTooLarge}}) {
    VARNELT_LOAD_FIXTURE(file, c.name);
    NewerFormatError error = NewerFormatError::kNone;
    EXPECT_FALSE(DecodePng(file.data(), file.size(), &error)) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
    EXPECT_FALSE(DecodePicture(file.data(), file.size())) << c.name;
  }
}

// The image data inflate to 200 MB where the picture needs 1 MB: decoding stops at the
// last row.
TEST(PngDecoder, ImageDataPastThePictureAreNotInflated) {
  VARNELT_LOAD_FIXTURE(file, "png_endless_zlib.png");
  const auto picture = DecodePng(file.data(), file.size());
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 1000);
  EXPECT_EQ(picture->height, 1000);
}

TEST(PngDecoder, EmptyAndSignatureOnlyGiveNothing) {
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  EXPECT_FALSE(DecodePng(nullptr, 0));
  EXPECT_FALSE(DecodePng(kSignature, sizeof kSignature));
}

// Shown smaller than it is, a PNG whose rows come in order is averaged down to the drawn
// size as it decodes: exactly what averaging the whole decoded picture gives, rows that
// never came white. Interlaced rows come out of order: those pictures decode whole.
TEST(PngDecoder, ShownSmallerItIsAveragedDownAsItDecodes) {
  struct Case {
    const char* name;
    ShowTarget target;
    bool averaged;
  };
  for (const Case& c : {Case{"png_rgb8.png", {1, 20, 11}, true}, Case{"png_rgba16.png", {2, 30, 30}, true},
                        Case{"png_palette8.png", {1, 60, 36}, true}, Case{"png_rgb8_cut.png", {1, 20, 11}, true},
                        Case{"png_rgb8_interlaced.png", {1, 20, 11}, false}, Case{"png_rgb8.png", {0, 20, 11}, false},
                        Case{"png_rgb8.png", {1, 80, 11}, false}}) {
    SCOPED_TRACE(::testing::Message() << c.name << " mode " << c.target.display_mode << " in "
                                      << c.target.client_width << "x" << c.target.client_height);
    VARNELT_LOAD_FIXTURE(file, c.name);
    const auto whole = DecodePng(file.data(), file.size());
    const auto shown = DecodePng(file.data(), file.size(), nullptr, c.target);
    ASSERT_TRUE(whole && shown);
    EXPECT_EQ(shown->width, 61);
    EXPECT_EQ(shown->height, 37);
    ASSERT_EQ(shown->scaled.has_value(), c.averaged);
    if (!c.averaged) {
      EXPECT_TRUE(std::equal(whole->pixels.data(), whole->pixels.data() + whole->pixels.size(), shown->pixels.data()));
      continue;
    }
    const PixelSize drawn = shown->scaled->size;
    const PlacedRect place = PlacePicture(c.target.display_mode, c.target.client_width, c.target.client_height, 61, 37);
    EXPECT_EQ(drawn, (PixelSize{place.width, place.height}));
    const PixelBlock reference = AreaAverage3(whole->pixels.data(), 61, 37, drawn.width, drawn.height);
    ASSERT_EQ(shown->pixels.size(), reference.size());
    EXPECT_TRUE(std::equal(reference.data(), reference.data() + reference.size(), shown->pixels.data()));
  }
}

}  // namespace
}  // namespace varnelt
