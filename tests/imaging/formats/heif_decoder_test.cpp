// Tests the AVIF and HEIC decoder against heif-convert's decode laid over white, the
// container's rotation and mirroring included.
#include "imaging/formats/heif_decoder.h"

#include <gtest/gtest.h>

#include <string>

#include "imaging/decode/decode_picture.h"
#include "tests/imaging/picture_fixtures.h"

namespace varnelt {
namespace {

struct HeifCase {
  const char* name;
  PictureKind kind;
  std::int32_t width, height;
  int tolerance;  // alpha blends and 10-bit samples may round the other way
};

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
  EXPECT_TRUE(testing::NearRgb(*reference, *rgb, c.tolerance));
}

INSTANTIATE_TEST_SUITE_P(
    Encoded, HeifFixture,
    ::testing::Values(HeifCase{"heic_photo.heic", PictureKind::kHeic, 61, 37, 0},
                      HeifCase{"heic_alpha.heic", PictureKind::kHeic, 61, 37, 1},
                      HeifCase{"heic_rotated.heic", PictureKind::kHeic, 37, 61, 0},
                      HeifCase{"avif_photo.avif", PictureKind::kAvif, 61, 37, 0},
                      HeifCase{"avif_alpha.avif", PictureKind::kAvif, 61, 37, 1},
                      HeifCase{"avif_10bit.avif", PictureKind::kAvif, 61, 37, 1},
                      HeifCase{"avif_mirrored.avif", PictureKind::kAvif, 61, 37, 0}),
    testing::CaseTestName());

TEST(HeifDecoder, RotationIsTheContainersNotTheStoredPicture) {
  VARNELT_LOAD_FIXTURE(plain, "heic_photo.heic");
  VARNELT_LOAD_FIXTURE(rotated, "heic_rotated.heic");
  const auto a = DecodeHeif(plain.data(), plain.size(), PictureKind::kHeic);
  const auto b = DecodeHeif(rotated.data(), rotated.size(), PictureKind::kHeic);
  ASSERT_TRUE(a && b);
  const auto ra = testing::PictureToRgb(*a), rb = testing::PictureToRgb(*b);
  ASSERT_TRUE(ra && rb);
  // A quarter turn anticlockwise: the stored top-right pixel is now the top-left one.
  for (std::size_t c = 0; c < 3; ++c) EXPECT_EQ(rb->pixels[c], ra->pixels[(ra->width - 1) * 3 + c]) << c;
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
