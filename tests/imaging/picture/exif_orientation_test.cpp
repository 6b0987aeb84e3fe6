// Tests the EXIF orientation reader on hand-made blocks, and JPEGs with each of the eight
// orientations against ImageMagick's upright decode.
#include "imaging/picture/exif_orientation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/formats/jpeg_decoder.h"
#include "imaging/picture/oriented_rows.h"
#include "tests/imaging/picture_fixtures.h"

namespace varnelt {
namespace {

using Bytes = std::vector<std::uint8_t>;

// "Exif\0\0", a TIFF header in the given byte order and IFD0 with the given entries
// (tag, type, count, value in the entry's first bytes).
struct Entry {
  std::uint16_t tag, type;
  std::uint32_t count, value;
};
Bytes ExifBlock(bool big_endian, const std::vector<Entry>& entries, std::uint32_t ifd_offset = 8) {
  Bytes b = {'E', 'x', 'i', 'f', 0, 0};
  const auto u16 = [&](std::uint32_t v) {
    if (big_endian) b.insert(b.end(), {std::uint8_t(v >> 8), std::uint8_t(v)});
    else b.insert(b.end(), {std::uint8_t(v), std::uint8_t(v >> 8)});
  };
  const auto u32 = [&](std::uint32_t v) {
    if (big_endian) u16(v >> 16), u16(v & 0xFFFF);
    else u16(v & 0xFFFF), u16(v >> 16);
  };
  b.push_back(big_endian ? 'M' : 'I');
  b.push_back(big_endian ? 'M' : 'I');
  u16(42);
  u32(ifd_offset);
  u16(static_cast<std::uint32_t>(entries.size()));
  for (const Entry& e : entries) {
    u16(e.tag), u16(e.type), u32(e.count);
    if (e.type == 3) u16(e.value), u16(0);
    else u32(e.value);
  }
  u32(0);
  return b;
}

TEST(ExifOrientation, ReadsTheTagInEitherByteOrder) {
  struct Case {
    const char* what;
    Bytes block;
    ExifOrientation expected;
  };
  const Entry other{0x0128, 3, 1, 2};
  const std::vector<Case> cases = {
      {"little-endian 6", ExifBlock(false, {other, {0x0112, 3, 1, 6}}), 6},
      {"big-endian 8", ExifBlock(true, {{0x0112, 3, 1, 8}, other}), 8},
      {"long value", ExifBlock(false, {{0x0112, 4, 1, 3}}), 3},
      {"value 0", ExifBlock(false, {{0x0112, 3, 1, 0}}), kUpright},
      {"value 9", ExifBlock(true, {{0x0112, 3, 1, 9}}), kUpright},
      {"two values", ExifBlock(false, {{0x0112, 3, 2, 6}}), kUpright},
      {"text type", ExifBlock(false, {{0x0112, 2, 1, 6}}), kUpright},
      {"no tag", ExifBlock(false, {other}), kUpright},
      {"IFD past the end", ExifBlock(false, {{0x0112, 3, 1, 6}}, 0xFFFFFFF0u), kUpright},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadExifOrientation(c.block.data(), c.block.size()), c.expected) << c.what;
  }
}

TEST(ExifOrientation, DamagedBlocksAreUpright) {
  const Bytes good = ExifBlock(false, {{0x0112, 3, 1, 6}});
  ASSERT_EQ(ReadExifOrientation(good.data(), good.size()), 6);
  // Every cut before the value's last byte, and a wrong header or byte-order mark.
  for (std::size_t keep = 0; keep < good.size() - 6; ++keep) {
    const ExifOrientation got = ReadExifOrientation(good.data(), keep);
    EXPECT_TRUE(got == kUpright || keep >= good.size() - 8) << keep;
  }
  Bytes bad_header = good;
  bad_header[3] = 'F';
  EXPECT_EQ(ReadExifOrientation(bad_header.data(), bad_header.size()), kUpright);
  Bytes bad_order = good;
  bad_order[6] = 'X';
  EXPECT_EQ(ReadExifOrientation(bad_order.data(), bad_order.size()), kUpright);
  // An entry count far past the block's end reads no further than the block.
  Bytes many = good;
  many[14] = 0xFF, many[15] = 0xFF;
  EXPECT_EQ(ReadExifOrientation(many.data(), many.size()), 6);
  EXPECT_EQ(ReadExifOrientation(nullptr, 100), kUpright);
}

TEST(OrientedRows, EachOrientationPlacesAStoredPixelWhereTheViewerShowsIt) {
  // A 3 x 2 stored picture whose pixel (x, y) has blue x and green y; for each orientation
  // the upright top-left pixel comes from the stored pixel named here.
  struct Case {
    ExifOrientation orientation;
    std::size_t from_x, from_y;
  };
  for (const Case& c : {Case{1, 0, 0}, Case{2, 2, 0}, Case{3, 2, 1}, Case{4, 0, 1}, Case{5, 0, 0}, Case{6, 0, 1},
                        Case{7, 2, 1}, Case{8, 2, 0}}) {
    const PictureSize upright = UprightSize(c.orientation, {3, 2});
    std::vector<std::uint8_t> block(upright.width * upright.height * 3, 0xEE);
    const OrientedRows rows(c.orientation, {3, 2}, block.data());
    for (std::uint8_t y = 0; y < 2; ++y) {
      const std::uint8_t row[9] = {0, y, 1, 1, y, 1, 2, y, 1};
      rows.Place(y, row);
    }
    const std::uint8_t* top_left = block.data() + (upright.height - 1) * upright.width * 3;
    EXPECT_EQ(top_left[0], c.from_x) << c.orientation;
    EXPECT_EQ(top_left[1], c.from_y) << c.orientation;
    for (std::uint8_t v : block) ASSERT_NE(v, 0xEE) << "pixel left unset, orientation " << c.orientation;
  }
}

class OrientedJpeg : public ::testing::TestWithParam<std::string> {};

TEST_P(OrientedJpeg, ShowsUprightAsImageMagickDoes) {
  const auto decode = [](const testing::Bytes& file, std::string&) { return DecodeJpeg(file.data(), file.size()); };
  testing::ExpectDecodesAsReference(GetParam(), decode, PictureKind::kJpeg);
}

INSTANTIATE_TEST_SUITE_P(AllEight, OrientedJpeg,
                         ::testing::Values("jpeg_orientation1.jpg", "jpeg_orientation2.jpg", "jpeg_orientation3.jpg",
                                           "jpeg_orientation4.jpg", "jpeg_orientation5.jpg", "jpeg_orientation6.jpg",
                                           "jpeg_orientation7.jpg", "jpeg_orientation8.jpg"),
                         testing::FixtureTestName);

}  // namespace
}  // namespace varnelt
