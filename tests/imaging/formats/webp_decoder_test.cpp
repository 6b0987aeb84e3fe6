// Tests the WebP decoder against dwebp's decode laid over white: lossy, lossless, both
// with alpha, an animation's first frame, a cut-off file and oversized headers.
#include "imaging/formats/webp_decoder.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <cstdio>

#include <algorithm>

#include <string>

#include "imaging/picture/area_average.h"
#include "tests/imaging/picture_fixtures.h"

namespace varnelt {
namespace {

struct WebpCase {
  const char* name;
  int tolerance;  // premultiplied blends round differently from dwebp's straight alpha
};

class WebpFixture : public ::testing::TestWithParam<WebpCase> {};

TEST_P(WebpFixture, MatchesDwebpOverWhite) {
  testing::ExpectDecodesAsReference(GetParam().name, testing::ReportingError(&DecodeWebp), PictureKind::kWebp,
                                    GetParam().tolerance);
}

INSTANTIATE_TEST_SUITE_P(Encoded, WebpFixture,
                         ::testing::Values(WebpCase{"webp_lossy.webp", 0}, WebpCase{"webp_lossless.webp", 0},
                                           WebpCase{"webp_lossy_alpha.webp", 1},
                                           WebpCase{"webp_lossless_alpha.webp", 1},
                                           WebpCase{"webp_animated.webp", 0}),
                         testing::CaseTestName());

TEST(WebpDecoder, CutOffFileShowsItsFirstRows) {
  VARNELT_LOAD_FIXTURE(file, "webp_tall_cut.webp");
  VARNELT_LOAD_FIXTURE(ref_file, "webp_tall.webp.ref.ppm");
  const auto reference = testing::ParsePpm(ref_file);
  ASSERT_TRUE(reference);
  const auto picture = DecodeWebp(file.data(), file.size());
  ASSERT_TRUE(picture);
  const auto rgb = testing::PictureToRgb(*picture);
  ASSERT_TRUE(rgb);
  ASSERT_EQ(rgb->height, reference->height);
  EXPECT_TRUE(testing::SameRgb(*reference, *rgb, 32));
  const std::size_t last = (rgb->height - 1) * rgb->width * 3;
  EXPECT_EQ(rgb->pixels[last], 255);
  EXPECT_EQ(rgb->pixels[last + 2], 255);
}

TEST(WebpDecoder, OversizedHeadersAreReducedOrRefused) {
  VARNELT_LOAD_FIXTURE(lossy, "webp_lossy_huge_header.webp");
  NewerFormatError error = NewerFormatError::kNone;
  const auto picture = DecodeWebp(lossy.data(), lossy.size(), &error);
  // 16000 x 16000 at three bytes a pixel passes the block cap; half of it fits. The data
  // end at once, so little of it is a picture, but nothing is allocated at full size.
  if (picture) {
    EXPECT_EQ(picture->width, 8000);
    EXPECT_EQ(picture->height, 8000);
  } else {
    EXPECT_EQ(error, NewerFormatError::kLibrary);
  }
  VARNELT_LOAD_FIXTURE(lossless, "webp_lossless_huge_header.webp");
  EXPECT_FALSE(DecodeWebp(lossless.data(), lossless.size(), &error));
  EXPECT_EQ(error, NewerFormatError::kTooLarge);
}

// Huffman codes whose tables overflowed the lossless decoder's buffer before libwebp's 2023
// fix (under the sanitizers, any write past it would stop this test).
TEST(WebpDecoder, HuffmanTableOverflowIsRefused) {
  VARNELT_LOAD_FIXTURE(file, "webp_huffman_overflow.webp");
  NewerFormatError error = NewerFormatError::kNone;
  EXPECT_FALSE(DecodeWebp(file.data(), file.size(), &error));
  EXPECT_EQ(error, NewerFormatError::kLibrary);
}

TEST(WebpDecoder, ContainerWithoutAFrameGivesNothing) {
  static const std::uint8_t kEmpty[12] = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'E', 'B', 'P'};
  NewerFormatError error = NewerFormatError::kNone;
  EXPECT_FALSE(DecodeWebp(kEmpty, sizeof kEmpty, &error));
  EXPECT_EQ(error, NewerFormatError::kLibrary);
}

// Shown smaller than it is, a WebP decodes at the drawn size through libwebp's scaler,
// which averages the area each pixel covers: on a picture as smooth at the pixel level as a
// camera's photo, within 6 levels of the whole picture averaged down on 99.5 % of the
// pixels. Drawn at its own size or larger, it decodes whole.
TEST(WebpDecoder, ShownSmallerItDecodesAtTheDrawnSize) {
  struct Case {
    const char* name;
    ShowTarget target;
    bool scaled;
  };
  for (const Case& c : {Case{"webp_smooth_1600x1200.webp", {1, 141, 226}, true},
                        Case{"webp_smooth_1600x1200.webp", {2, 141, 226}, true},
                        Case{"webp_lossless.webp", {1, 30, 20}, true}, Case{"webp_lossy_alpha.webp", {1, 30, 20}, true},
                        Case{"webp_lossy.webp", {0, 20, 11}, false}, Case{"webp_lossy.webp", {1, 500, 11}, false}}) {
    SCOPED_TRACE(::testing::Message() << c.name << " mode " << c.target.display_mode << " in "
                                      << c.target.client_width << "x" << c.target.client_height);
    VARNELT_LOAD_FIXTURE(file, c.name);
    const auto whole = DecodeWebp(file.data(), file.size());
    const auto shown = DecodeWebp(file.data(), file.size(), nullptr, c.target);
    ASSERT_TRUE(whole && shown);
    EXPECT_EQ(shown->width, whole->width);
    EXPECT_EQ(shown->height, whole->height);
    ASSERT_EQ(shown->scaled.has_value(), c.scaled);
    if (!c.scaled) continue;
    const testing::AveragedDifference difference = testing::CompareWithAveragedWhole(*whole, *shown, c.target);
    // Tiny noisy fixtures are far from a photo: there the scaler, which averages the
    // luma and chroma planes, may differ more; only the photo-like one is held to the rule.
    if (std::string(c.name).find("smooth") != std::string::npos) {
      EXPECT_LE(difference.over_6 * 1000, difference.pixels * 5) << difference.over_6 << " pixels off by more than 6";
    }
  }
}

}  // namespace
}  // namespace varnelt
