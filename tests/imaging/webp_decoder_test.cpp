// Tests the WebP decoder against dwebp's decode laid over white: lossy, lossless, both
// with alpha, an animation's first frame, a cut-off file and oversized headers.
#include "imaging/webp_decoder.h"

#include <gtest/gtest.h>

#include <string>

#include "picture_fixtures.h"

namespace varnelt {
namespace {

struct WebpCase {
  const char* name;
  int tolerance;  // premultiplied blends round differently from dwebp's straight alpha
};

class WebpFixture : public ::testing::TestWithParam<WebpCase> {};

TEST_P(WebpFixture, MatchesDwebpOverWhite) {
  const std::string name = GetParam().name;
  VARNELT_LOAD_FIXTURE(file, name);
  VARNELT_LOAD_FIXTURE(ref_file, name + ".ref.ppm");
  const auto reference = testing::ParsePpm(ref_file);
  ASSERT_TRUE(reference);
  WebpError error = WebpError::kNone;
  const auto picture = DecodeWebp(file.data(), file.size(), &error);
  ASSERT_TRUE(picture) << "error " << static_cast<int>(error);
  EXPECT_EQ(picture->kind, PictureKind::kWebp);
  const auto rgb = testing::PictureToRgb(*picture);
  ASSERT_TRUE(rgb);
  EXPECT_TRUE(testing::NearRgb(*reference, *rgb, GetParam().tolerance));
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
  WebpError error = WebpError::kNone;
  const auto picture = DecodeWebp(lossy.data(), lossy.size(), &error);
  // 16000 x 16000 at three bytes a pixel passes the block cap; half of it fits. The data
  // end at once, so little of it is a picture, but nothing is allocated at full size.
  if (picture) {
    EXPECT_EQ(picture->width, 8000);
    EXPECT_EQ(picture->height, 8000);
  } else {
    EXPECT_EQ(error, WebpError::kLibrary);
  }
  VARNELT_LOAD_FIXTURE(lossless, "webp_lossless_huge_header.webp");
  EXPECT_FALSE(DecodeWebp(lossless.data(), lossless.size(), &error));
  EXPECT_EQ(error, WebpError::kTooLarge);
}

// Huffman codes whose tables overflowed the lossless decoder's buffer before libwebp's 2023
// fix (under the sanitizers, any write past it would stop this test).
TEST(WebpDecoder, HuffmanTableOverflowIsRefused) {
  VARNELT_LOAD_FIXTURE(file, "webp_huffman_overflow.webp");
  WebpError error = WebpError::kNone;
  EXPECT_FALSE(DecodeWebp(file.data(), file.size(), &error));
  EXPECT_EQ(error, WebpError::kLibrary);
}

TEST(WebpDecoder, ContainerWithoutAFrameGivesNothing) {
  static const std::uint8_t kEmpty[12] = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'E', 'B', 'P'};
  WebpError error = WebpError::kNone;
  EXPECT_FALSE(DecodeWebp(kEmpty, sizeof kEmpty, &error));
  EXPECT_EQ(error, WebpError::kLibrary);
}

}  // namespace
}  // namespace varnelt
