// Tests the JPEG decoder: encoder-made files against djpeg of the same library, scaled
// decoding of very large frames, CMYK conversion, and the error paths.
#include "imaging/formats/jpeg_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

#include "imaging/picture/area_average.h"
#include "tests/imaging/picture_fixtures.h"

namespace varnelt {
namespace {

using testing::Bytes;

class JpegFixture : public ::testing::TestWithParam<std::string> {};

TEST_P(JpegFixture, MatchesDjpegExactly) {
  const auto decode = [](const Bytes& file, std::string& why) {
    JpegFailure failure;
    auto picture = DecodeJpeg(file.data(), file.size(), &failure);
    why = "error " + std::to_string(static_cast<int>(failure.error)) + " message " +
          std::to_string(failure.library_message);
    return picture;
  };
  testing::ExpectDecodesAsReference(GetParam(), decode, PictureKind::kJpeg);
}

INSTANTIATE_TEST_SUITE_P(Encoded, JpegFixture,
                         ::testing::Values("jpeg_baseline.jpg", "jpeg_progressive.jpg", "jpeg_grey.jpg",
                                           "jpeg_444_restart.jpg", "jpeg_422_small.jpg", "jpeg_cmyk_adobe.jpg",
                                           "jpeg_cut.jpg", "jpeg_progressive_cut.jpg"),
                         testing::FixtureTestName);

TEST(JpegDecoder, GreyPicturesHaveEqualChannels) {
  VARNELT_LOAD_FIXTURE(file, "jpeg_grey.jpg");
  const auto picture = DecodeJpeg(file.data(), file.size());
  ASSERT_TRUE(picture);
  const std::uint8_t* p = picture->pixels.data();
  bool varied = false;
  for (std::size_t i = 0; i < picture->pixels.size(); i += 3) {
    ASSERT_TRUE(p[i] == p[i + 1] && p[i] == p[i + 2]) << "pixel " << i / 3;
    varied |= p[i] != p[0];
  }
  EXPECT_TRUE(varied);
}

TEST(JpegDecoder, CutOffFileKeepsItsFullSize) {
  VARNELT_LOAD_FIXTURE(full, "jpeg_baseline.jpg");
  for (std::size_t keep : {full.size() / 3, full.size() / 2, full.size() - 3}) {
    const auto picture = DecodeJpeg(full.data(), keep);
    ASSERT_TRUE(picture) << keep;
    EXPECT_EQ(picture->width, 227);
    EXPECT_EQ(picture->height, 149);
  }
}

// The frames' data end at once; the library's scaled decode of the same file is the
// reference (its top rows, where the data were).
TEST(JpegDecoder, FramesTooLargeForABlockAreDecodedAtTheLargestScaleThatFits) {
  struct Case {
    const char* name;
    std::int32_t size;  // full size 9500 -> 1/2; 20000 -> 1/2 would still be 300 MB -> 1/4
  };
  for (const Case& c : {Case{"jpeg_huge_half.jpg", 4750}, Case{"jpeg_huge_quarter.jpg", 5000}}) {
    VARNELT_LOAD_FIXTURE(file, c.name);
    VARNELT_LOAD_FIXTURE(ref_file, std::string(c.name) + ".ref.ppm");
    const auto reference = testing::ParsePpm(ref_file);
    ASSERT_TRUE(reference);
    const auto picture = DecodeJpeg(file.data(), file.size());
    ASSERT_TRUE(picture) << c.name;
    EXPECT_EQ(picture->width, c.size) << c.name;
    EXPECT_EQ(picture->height, c.size) << c.name;
    EXPECT_LE(picture->pixels.size(), kMaxPixelBlockBytes);
    const auto rgb = testing::PictureToRgb(*picture);
    ASSERT_TRUE(rgb);
    EXPECT_TRUE(testing::SameRgb(*reference, *rgb, reference->height)) << c.name;
  }
}

// A 16x16 JPEG of one CMYK colour, encoded by the library; `samples` are stored as given.
Bytes EncodeCmyk(const std::uint8_t samples[4], J_COLOR_SPACE stored_as, bool adobe_marker) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);
  jpeg_CreateCompress(&cinfo, JPEG_LIB_VERSION, sizeof cinfo);
  unsigned char* out = nullptr;
  unsigned long out_size = 0;
  jpeg_mem_dest(&cinfo, &out, &out_size);
  cinfo.image_width = 16;
  cinfo.image_height = 16;
  cinfo.input_components = 4;
  cinfo.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&cinfo);
  jpeg_set_colorspace(&cinfo, stored_as);
  cinfo.write_Adobe_marker = adobe_marker ? TRUE : FALSE;
  jpeg_set_quality(&cinfo, 100, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row(16 * 4);
  for (std::size_t x = 0; x < 16; ++x) std::copy(samples, samples + 4, row.begin() + static_cast<std::ptrdiff_t>(4 * x));
  JSAMPROW rows[1] = {row.data()};
  while (cinfo.next_scanline < cinfo.image_height) jpeg_write_scanlines(&cinfo, rows, 1);
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  Bytes result(out, out + out_size);
  std::free(out);
  return result;
}

TEST(JpegDecoder, CmykAndYcckBecomeRgbWhetherInvertedOrNot) {
  struct Ink {
    std::uint8_t cmyk[4];  // ink amounts, 255 = full
    std::uint8_t rgb[3];
  };
  const Ink inks[] = {
      {{0, 255, 255, 0}, {255, 0, 0}},
      {{255, 0, 0, 0}, {0, 255, 255}},
      {{0, 0, 0, 128}, {127, 127, 127}},
      {{0, 0, 0, 0}, {255, 255, 255}},
      {{0, 128, 255, 64}, {191, 95, 0}},
  };
  struct Flavour {
    const char* what;
    J_COLOR_SPACE space;
    bool adobe;  // Adobe's files store 255 - ink
  };
  for (const Flavour& f : {Flavour{"Adobe CMYK", JCS_CMYK, true}, Flavour{"YCCK", JCS_YCCK, true},
                           Flavour{"plain CMYK", JCS_CMYK, false}}) {
    for (const Ink& ink : inks) {
      std::uint8_t stored[4];
      for (int i = 0; i < 4; ++i) stored[i] = f.adobe ? static_cast<std::uint8_t>(255 - ink.cmyk[i]) : ink.cmyk[i];
      const Bytes file = EncodeCmyk(stored, f.space, f.adobe);
      const auto picture = DecodeJpeg(file.data(), file.size());
      ASSERT_TRUE(picture) << f.what;
      const std::uint8_t* bgr = picture->pixels.data() + 3 * (8 * 16 + 8);
      for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(bgr[2 - c], ink.rgb[c], 3) << f.what << " ink " << int{ink.cmyk[0]} << "," << int{ink.cmyk[1]}
                                               << "," << int{ink.cmyk[2]} << "," << int{ink.cmyk[3]} << " channel " << c;
      }
    }
  }
}

TEST(JpegDecoder, LibraryErrorsGiveNoPicture) {
  struct Case {
    const char* what;
    Bytes file;
    int message;
  };
  for (const Case& c : {Case{"no bytes", {}, JERR_INPUT_EMPTY},
                        Case{"tables only", {0xFF, 0xD8, 0xFF, 0xD9}, JERR_NO_IMAGE},
                        Case{"start of image only", {0xFF, 0xD8}, JERR_NO_IMAGE},
                        Case{"not JPEG after the start", {0xFF, 0xD8, 'h', 'e', 'l', 'l', 'o', 0, 0, 0}, -1}}) {
    JpegFailure failure;
    EXPECT_FALSE(DecodeJpeg(c.file.data(), c.file.size(), &failure)) << c.what;
    EXPECT_EQ(failure.error, JpegError::kLibrary) << c.what;
    if (c.message >= 0) {
      EXPECT_EQ(failure.library_message, c.message) << c.what;
    }
  }
}

TEST(JpegDecoder, FilesWithTooManyScansAreRefused) {
  // The progressive file's last scan repeated until there are far more scans than allowed.
  VARNELT_LOAD_FIXTURE(file, "jpeg_progressive.jpg");
  const Bytes sos = {0xFF, 0xDA};
  const auto last_scan = std::find_end(file.begin(), file.end(), sos.begin(), sos.end());
  ASSERT_NE(last_scan, file.end());
  const Bytes scan(last_scan, file.end() - 2);
  Bytes many(file.begin(), last_scan);
  for (int i = 0; i < kJpegMaxScans + 10; ++i) many.insert(many.end(), scan.begin(), scan.end());
  many.push_back(0xFF);
  many.push_back(0xD9);
  JpegFailure failure;
  EXPECT_FALSE(DecodeJpeg(many.data(), many.size(), &failure));
  EXPECT_EQ(failure.error, JpegError::kScanLimit);
  // The original decodes.
  EXPECT_TRUE(DecodeJpeg(file.data(), file.size()));
}

// Shown smaller than it is, a JPEG decodes at the smallest M/8 scale that covers the drawn
// size; it keeps reporting its own size. Drawn at its own size or larger, it decodes whole.
TEST(JpegDecoder, DecodesAtTheSmallestScaleThatCoversTheDrawnSize) {
  struct Case {
    const char* what;
    const char* file;
    ShowTarget target;
    std::int32_t own_width, own_height;
    std::optional<ScaledBlock> scaled;
  };
  const Case cases[] = {
      // 227x149 stretched to 56x37: 2/8 gives 57x38, 1/8 only 29x19.
      {"stretched", "jpeg_baseline.jpg", {1, 56, 37}, 227, 149, ScaledBlock{{57, 38}, {227 * 2, 149 * 2, 8}}},
      {"stretched, progressive", "jpeg_progressive.jpg", {1, 28, 18}, 227, 149, ScaledBlock{{29, 19}, {227, 149, 8}}},
      // Mode 2 shrinks to 100x65 with the aspect kept: 4/8 gives 114x75, 3/8 only 86x56.
      {"shrunk to fit", "jpeg_baseline.jpg", {2, 100, 100}, 227, 149, ScaledBlock{{114, 75}, {227 * 4, 149 * 4, 8}}},
      {"natural size", "jpeg_baseline.jpg", {0, 56, 37}, 227, 149, std::nullopt},
      {"enlarged in one direction", "jpeg_baseline.jpg", {1, 300, 100}, 227, 149, std::nullopt},
      {"enlarged", "jpeg_baseline.jpg", {1, 300, 300}, 227, 149, std::nullopt},
      // Stored 61x37 and turned upright to 37x61: the scale is chosen for the upright size.
      {"turned upright", "jpeg_orientation6.jpg", {1, 9, 15}, 37, 61, ScaledBlock{{10, 16}, {37 * 2, 61 * 2, 8}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VARNELT_LOAD_FIXTURE(file, c.file);
    const auto picture = DecodeJpeg(file.data(), file.size(), nullptr, c.target);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, c.own_width);
    EXPECT_EQ(picture->height, c.own_height);
    EXPECT_EQ(picture->scaled, c.scaled);
    const PixelSize block = picture->block_size();
    EXPECT_EQ(picture->pixels.size(), static_cast<std::size_t>(block.width * block.height * 3));
  }
}

// What the panel shows of a scaled decode, averaged down to the drawn size, is what the
// whole picture averaged down shows: within 6 levels on 99.5 % of the pixels, for a
// picture as smooth at the pixel level as a camera's photo.
TEST(JpegDecoder, ScaledDecodeAveragedDownLooksLikeTheWholePictureAveragedDown) {
  for (const char* name : {"jpeg_smooth_1600x1200.jpg", "jpeg_smooth_progressive.jpg"}) {
    for (const PixelSize drawn : {PixelSize{141, 226}, PixelSize{141, 100}, PixelSize{37, 29}, PixelSize{500, 400}}) {
      SCOPED_TRACE(::testing::Message() << name << " at " << drawn.width << "x" << drawn.height);
      VARNELT_LOAD_FIXTURE(file, name);
      const auto whole = DecodeJpeg(file.data(), file.size());
      const auto scaled = DecodeJpeg(file.data(), file.size(), nullptr, ShowTarget{1, drawn.width, drawn.height});
      ASSERT_TRUE(whole && scaled);
      ASSERT_TRUE(scaled->scaled);
      const SourceCover cover = scaled->scaled->cover;
      const PixelBlock reference = AreaAverage3(whole->pixels.data(), 1600, 1200, drawn.width, drawn.height);
      const PixelBlock shown = AreaAverage3(scaled->pixels.data(), scaled->scaled->size.width,
                                            scaled->scaled->size.height, drawn.width, drawn.height, cover);
      ASSERT_FALSE(reference.empty() || shown.empty());
      int off = 0, worst = 0;
      for (std::size_t i = 0; i < reference.size(); i += 3) {
        int pixel_worst = 0;
        for (std::size_t c = 0; c < 3; ++c) {
          pixel_worst = std::max(pixel_worst, std::abs(reference.data()[i + c] - shown.data()[i + c]));
        }
        off += pixel_worst > 6;
        worst = std::max(worst, pixel_worst);
      }
      const auto pixels = static_cast<int>(reference.size() / 3);
      EXPECT_LE(off * 1000, pixels * 5) << off << " of " << pixels << " pixels off by more than 6";
      std::printf("%s at %dx%d from %dx%d: worst %d levels\n", name, drawn.width, drawn.height,
                  scaled->scaled->size.width, scaled->scaled->size.height, worst);
    }
  }
}

}  // namespace
}  // namespace varnelt
