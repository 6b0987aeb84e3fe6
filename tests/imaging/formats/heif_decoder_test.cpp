// Tests the AVIF and HEIC decoder against heif-convert's decode laid over white, the
// container's rotation and mirroring included.
#include "imaging/formats/heif_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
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

class HeifFixture : public ::testing::TestWithParam<HeifCase> {};

// Through the whole path: the brands name the kind. libheif turns and mirrors a 4:2:0
// picture of odd size in 4:4:4, after bilinear chroma upsampling, where the reference's
// older libheif took the nearest chroma sample: the colours differ a little throughout. A
// wrong turn leaves almost no pixel within 32 levels (about 4 % measured), the right one
// almost every pixel (97.5 %).
TEST_P(HeifFixture, MatchesHeifConvertOverWhite) {
  const HeifCase& c = GetParam();
  const testing::FixtureDecode whole_path = [](const testing::Bytes& file, std::string& why) {
    why = "no picture";
    return DecodePicture(file.data(), file.size());
  };
  if (c.turned) {
    testing::ExpectDecodesAsReference(c.name, whole_path, c.kind, 32, PixelSize{c.width, c.height}, 0.95);
  } else {
    testing::ExpectDecodesAsReference(c.name, whole_path, c.kind, c.tolerance, PixelSize{c.width, c.height});
  }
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

// Shown smaller than it is, a picture comes back averaged down to the drawn size: one coded
// in Y, Cb, Cr is averaged as coded and converted after (within 6 levels of the whole
// decode averaged down, the conversions' chroma upsampling and rounding being another
// library's), one with alpha is the whole decode averaged down, exactly.
// Drawn at its own size or larger, it decodes whole.
TEST(HeifDecoder, ShownSmallerItIsAveragedDown) {
  struct Case {
    const char* name;
    PictureKind kind;
    ShowTarget target;
    bool averaged;
    int tolerance;
  };
  const ShowTarget slot{1, 20, 11}, fitted{2, 30, 30}, large{1, 80, 11};
  for (const Case& c : {Case{"heic_photo.heic", PictureKind::kHeic, slot, true, 6},
                        Case{"heic_photo.heic", PictureKind::kHeic, fitted, true, 6},
                        Case{"heic_rotated.heic", PictureKind::kHeic, slot, true, 6},
                        Case{"avif_photo.avif", PictureKind::kAvif, slot, true, 6},
                        Case{"avif_mirrored.avif", PictureKind::kAvif, fitted, true, 6},
                        Case{"heic_alpha.heic", PictureKind::kHeic, slot, true, 0},
                        Case{"avif_10bit.avif", PictureKind::kAvif, slot, true, 6},
                        Case{"avif_alpha.avif", PictureKind::kAvif, fitted, true, 0},
                        Case{"avif_photo.avif", PictureKind::kAvif, large, false, 0}}) {
    SCOPED_TRACE(::testing::Message() << c.name << " mode " << c.target.display_mode << " in "
                                      << c.target.client_width << "x" << c.target.client_height);
    VARNELT_LOAD_FIXTURE(file, c.name);
    const auto whole = DecodeHeif(file.data(), file.size(), c.kind);
    const auto shown = DecodeHeif(file.data(), file.size(), c.kind, nullptr, c.target);
    ASSERT_TRUE(whole && shown);
    EXPECT_EQ(shown->width, whole->width);
    EXPECT_EQ(shown->height, whole->height);
    ASSERT_EQ(shown->scaled.has_value(), c.averaged);
    if (!c.averaged) {
      ASSERT_EQ(shown->pixels.size(), whole->pixels.size());
      EXPECT_TRUE(std::equal(whole->pixels.data(), whole->pixels.data() + whole->pixels.size(), shown->pixels.data()));
      continue;
    }
    EXPECT_LE(testing::CompareWithAveragedWhole(*whole, *shown, c.target).worst, c.tolerance);
  }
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
