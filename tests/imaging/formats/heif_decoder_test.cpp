// Tests the AVIF and HEIC decoder against heif-convert's decode laid over white, the
// container's rotation and mirroring included.
#include "imaging/formats/heif_decoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "imaging/decode/decode_picture.h"
#include "tests/imaging/picture_fixtures.h"

namespace varnelt {
namespace {

struct HeifCase {
  const char* name;
  PictureKind kind;
  std::int32_t width, height;
  int tolerance;  // another libheif version than the reference's rounds colour conversion,
                  // alpha blends and 10-bit samples the other way at times
  bool turned;    // irot or imir on a picture of odd size (see below)
};

// The share of pixels whose channels all lie within `tolerance` of the reference's.
double ShareWithin(const testing::RgbImage& expected, const testing::RgbImage& actual, int tolerance) {
  if (expected.width != actual.width || expected.height != actual.height || expected.pixels.empty()) return 0;
  std::size_t near = 0;
  for (std::size_t i = 0; i < expected.pixels.size(); i += 3) {
    bool all = true;
    for (std::size_t c = 0; c < 3; ++c) all = all && std::abs(int(expected.pixels[i + c]) - int(actual.pixels[i + c])) <= tolerance;
    near += all;
  }
  return double(near) / double(expected.pixels.size() / 3);
}

class HeifFixture : public ::testing::TestWithParam<HeifCase> {};

TEST_P(HeifFixture, MatchesHeifConvertOverWhite) {
  const HeifCase& c = GetParam();
  VARNELT_LOAD_FIXTURE(file, c.name);
  VARNELT_LOAD_FIXTURE(ref_file, std::string(c.name) + ".ref.ppm");
  const auto reference = testing::ParsePpm(ref_file);
  ASSERT_TRUE(reference);
  // Through the whole path: the brands name the kind.
  const auto picture = DecodePicture(file.data(), file.size());
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->kind, c.kind);
  EXPECT_EQ(picture->width, c.width);
  EXPECT_EQ(picture->height, c.height);
  const auto rgb = testing::PictureToRgb(*picture);
  ASSERT_TRUE(rgb);
  if (!c.turned) {
    EXPECT_TRUE(testing::NearRgb(*reference, *rgb, c.tolerance));
    return;
  }
  // libheif turns and mirrors a 4:2:0 picture of odd size in 4:4:4, after bilinear chroma
  // upsampling, where the reference's older libheif took the nearest chroma sample: the
  // colours differ a little throughout. A wrong turn leaves almost no pixel near (about 4 %
  // measured), the right one almost every pixel (97.5 %).
  EXPECT_GE(ShareWithin(*reference, *rgb, 32), 0.95);
}

INSTANTIATE_TEST_SUITE_P(
    Encoded, HeifFixture,
    ::testing::Values(HeifCase{"heic_photo.heic", PictureKind::kHeic, 61, 37, 1, false},
                      HeifCase{"heic_alpha.heic", PictureKind::kHeic, 61, 37, 1, false},
                      HeifCase{"heic_rotated.heic", PictureKind::kHeic, 37, 61, 0, true},
                      HeifCase{"avif_photo.avif", PictureKind::kAvif, 61, 37, 1, false},
                      HeifCase{"avif_alpha.avif", PictureKind::kAvif, 61, 37, 1, false},
                      HeifCase{"avif_10bit.avif", PictureKind::kAvif, 61, 37, 1, false},
                      HeifCase{"avif_mirrored.avif", PictureKind::kAvif, 61, 37, 0, true}),
    testing::CaseTestName());

TEST(HeifDecoder, RotationIsTheContainersNotTheStoredPicture) {
  VARNELT_LOAD_FIXTURE(plain, "heic_photo.heic");
  VARNELT_LOAD_FIXTURE(rotated, "heic_rotated.heic");
  const auto a = DecodeHeif(plain.data(), plain.size(), PictureKind::kHeic);
  const auto b = DecodeHeif(rotated.data(), rotated.size(), PictureKind::kHeic);
  ASSERT_TRUE(a && b);
  const auto ra = testing::PictureToRgb(*a), rb = testing::PictureToRgb(*b);
  ASSERT_TRUE(ra && rb);
  // A quarter turn anticlockwise: the stored top-right pixel is now the top-left one (the
  // turn's chroma upsampling differs from the plain decode's by a few levels).
  for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(rb->pixels[c], ra->pixels[(ra->width - 1) * 3 + c], 8) << c;
  // And the stored top-left pixel the bottom-left one.
  const std::size_t bottom_left = (rb->height - 1) * rb->width * 3;
  for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(rb->pixels[bottom_left + c], ra->pixels[c], 8) << c;
}

TEST(HeifDecoder, DamagedFilesGiveNothing) {
  VARNELT_LOAD_FIXTURE(file, "heic_photo.heic");
  NewerFormatError error = NewerFormatError::kNone;
  EXPECT_FALSE(DecodeHeif(file.data(), file.size() / 2, PictureKind::kHeic, &error));
  EXPECT_EQ(error, NewerFormatError::kLibrary);
  EXPECT_FALSE(DecodeHeif(file.data(), 40, PictureKind::kHeic, &error));
  EXPECT_FALSE(DecodeHeif(nullptr, 0, PictureKind::kAvif, &error));
}

}  // namespace
}  // namespace varnelt
