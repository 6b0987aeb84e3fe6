// Tests the BMP decoder: encoder-made files against reference decodes, and the header and
// row rules on small hand-made files.
#include "imaging/formats/bmp_decoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "tests/imaging/picture_fixtures.h"

namespace varnelt {
namespace {

using testing::Bytes;

// One instance per name from BmpFixtureNames, each comparing the decode of that encoder-made file
// with its reference.
class BmpFixture : public ::testing::TestWithParam<std::string> {};

TEST_P(BmpFixture, MatchesReferenceDecode) {
  testing::ExpectDecodesAsReference(GetParam(), testing::ReportingError(&DecodeBmp), PictureKind::kBmp);
}

// 5 bit depths times 3 widths times 2 row orders gives 30 names, plus three single files; at 24
// bits widths 1, 3 and 159 need 1, 3 and 3 pad bytes per row (3 to 4, 9 to 12, 477 to 480).
std::vector<std::string> BmpFixtureNames() {
  std::vector<std::string> names;
  for (const char* bits : {"1", "4", "8", "24", "32"}) {
    for (const char* width : {"1", "3", "159"}) {
      names.push_back(std::string("bmp") + bits + "_w" + width + ".bmp");
      names.push_back(std::string("bmp") + bits + "_w" + width + "_topdown.bmp");
    }
  }
  names.push_back("bmp1_im.bmp");
  names.push_back("bmp8_fewcolours.bmp");
  names.push_back("bmp8_v5header.bmp");
  return names;
}

INSTANTIATE_TEST_SUITE_P(Encoded, BmpFixture, ::testing::ValuesIn(BmpFixtureNames()),
                         testing::FixtureTestName);

// Each call overwrites the error out-parameter, so the second check sees only the 16-bit file's
// error.
TEST(BmpDecoder, RunLengthAndSixteenBitFilesGiveNoPicture) {
  VARNELT_LOAD_FIXTURE(rle, "bmp8_rle.bmp");
  VARNELT_LOAD_FIXTURE(sixteen, "bmp16.bmp");
  BmpError error = BmpError::kNone;
  EXPECT_FALSE(DecodeBmp(rle.data(), rle.size(), &error));
  EXPECT_EQ(error, BmpError::kCompressed);
  EXPECT_FALSE(DecodeBmp(sixteen.data(), sixteen.size(), &error));
  EXPECT_EQ(error, BmpError::kBitCount);
}

// A BMP with a 40-byte info header; `table` colour entries follow it, then the rows.
struct BmpBuilder {
  // The defaults describe a 2x2 24-bit picture with no colour table.
  std::int32_t width = 2;
  std::int32_t height = 2;
  std::uint16_t bits = 24;
  std::uint32_t colours_used = 0;
  std::vector<std::uint32_t> table;  // 0x00RRGGBB
  // When unset, the pixel offset is 54 plus 4 bytes per table entry, so the rows follow the table
  // directly.
  std::optional<std::uint32_t> off_bits;
  Bytes rows;

  // Fields go little-endian at their offsets: 10 pixel offset, 14 info header size, 18 width, 22
  // height, 26 planes, 28 bit count, 46 colours used; compression at 30 and the file size at 2
  // stay zero.
  Bytes Build() const {
    Bytes b(54, 0);
    auto put32 = [&b](std::size_t at, std::uint32_t v) {
      for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(10, off_bits.value_or(static_cast<std::uint32_t>(54 + 4 * table.size())));
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    put32(22, static_cast<std::uint32_t>(height));
    b[26] = 1;
    b[28] = static_cast<std::uint8_t>(bits);
    put32(46, colours_used);
    // Writing the low byte first turns 0x00RRGGBB into the file's blue, green, red, reserved
    // order.
    for (std::uint32_t c : table) {
      b.push_back(static_cast<std::uint8_t>(c));
      b.push_back(static_cast<std::uint8_t>(c >> 8));
      b.push_back(static_cast<std::uint8_t>(c >> 16));
      b.push_back(0);
    }
    // An offset past the table pads with zeros up to it; a smaller one (0 or 1077 below) still
    // puts the rows right after the table, so the stated and real offsets differ.
    if (off_bits && *off_bits > b.size()) b.resize(*off_bits, 0);
    b.insert(b.end(), rows.begin(), rows.end());
    return b;
  }
};

// The expected block is the file rows with the 2 pad bytes of each 8-byte stride removed, in the
// file's bottom-up order and byte order.
TEST(BmpDecoder, TwoByTwoTrueColourRowsComeInFileOrderWithoutPadding) {
  BmpBuilder bmp;
  // File rows of 6 pixel bytes and 2 pad bytes; the first is the picture's bottom row.
  bmp.rows = {1, 2, 3, 4, 5, 6, 0xEE, 0xEE, 7, 8, 9, 10, 11, 12, 0xEE, 0xEE};
  const Bytes file = bmp.Build();
  const auto picture = DecodeBmp(file.data(), file.size());
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 2);
  EXPECT_EQ(picture->height, 2);
  ASSERT_EQ(picture->pixels.size(), 12u);
  const Bytes expected = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  EXPECT_EQ(Bytes(picture->pixels.data(), picture->pixels.data() + 12), expected);
}

// A negative height marks top-down rows; the decoder still stores the bottom row first, so the
// second file row comes out first.
TEST(BmpDecoder, TopDownRowsAreStoredBottomRowFirst) {
  BmpBuilder bmp;
  bmp.height = -2;
  bmp.rows = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
  const Bytes file = bmp.Build();
  const auto picture = DecodeBmp(file.data(), file.size());
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->height, 2);
  const Bytes expected = {7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6};
  EXPECT_EQ(Bytes(picture->pixels.data(), picture->pixels.data() + 12), expected);
}

// Only two entries are announced: 0 and 1 map to them, stored as 33 22 11 and 66 55 44, while 2
// and 255 lie past biClrUsed and give 0 0 0.
TEST(BmpDecoder, PixelValuesBeyondTheColourTableShowBlack) {
  BmpBuilder bmp;
  bmp.width = 4;
  bmp.height = 1;
  bmp.bits = 8;
  bmp.colours_used = 2;
  bmp.table = {0x112233, 0x445566};
  bmp.rows = {0, 1, 2, 255};
  const Bytes file = bmp.Build();
  const auto picture = DecodeBmp(file.data(), file.size());
  ASSERT_TRUE(picture);
  const Bytes expected = {0x33, 0x22, 0x11, 0x66, 0x55, 0x44, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(Bytes(picture->pixels.data(), picture->pixels.data() + 12), expected);
}

// 0xA0 is 1010 0000 in binary, so the top three bits give pixels 1, 0, 1; at 4 bits 0x10 holds
// pixels 1 and 0, and the next 0x10 gives pixel 1 from its high nibble.
TEST(BmpDecoder, PackedPixelsStartAtTheMostSignificantBits) {
  struct Case {
    std::uint16_t bits;
    Bytes row;
  };
  // Pixels 1, 0, 1 (1 bit) and 1, 0, 1 (4 bits), each row padded to 4 bytes.
  for (const Case& c : {Case{1, {0xA0, 0, 0, 0}}, Case{4, {0x10, 0x10, 0, 0}}}) {
    BmpBuilder bmp;
    bmp.width = 3;
    bmp.height = 1;
    bmp.bits = c.bits;
    bmp.colours_used = 2;
    bmp.table = {0x000000, 0xFFFFFF};
    bmp.rows = c.row;
    const Bytes file = bmp.Build();
    const auto picture = DecodeBmp(file.data(), file.size());
    ASSERT_TRUE(picture) << c.bits;
    const Bytes expected = {255, 255, 255, 0, 0, 0, 255, 255, 255};
    EXPECT_EQ(Bytes(picture->pixels.data(), picture->pixels.data() + 9), expected) << c.bits;
  }
}

// 54 header bytes plus 256 entries of 4 bytes is 1078.
TEST(BmpDecoder, ColourTableMustEndAtOrBeforeThePixelOffset) {
  // 8 bits with biClrUsed 0: a 1024-byte table, so the rows cannot start before 1078.
  BmpBuilder bmp;
  bmp.width = 1;
  bmp.height = 1;
  bmp.bits = 8;
  bmp.table.assign(256, 0x808080);
  bmp.rows = {0, 0, 0, 0};
  BmpError error = BmpError::kNone;
  bmp.off_bits = 1078;
  Bytes file = bmp.Build();
  EXPECT_TRUE(DecodeBmp(file.data(), file.size(), &error));
  bmp.off_bits = 1077;
  file = bmp.Build();
  EXPECT_FALSE(DecodeBmp(file.data(), file.size(), &error));
  EXPECT_EQ(error, BmpError::kTableOverlapsRows);
}

// Every case starts from the good 2x2 file and breaks one thing.
TEST(BmpDecoder, RejectsBrokenHeadersAndShortData) {
  BmpBuilder good;
  good.rows = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
  struct Case {
    const char* what;
    Bytes file;
    BmpError error;
  };
  std::vector<Case> cases;
  Bytes file = good.Build();
  // One byte short of the 14-byte file header plus 40-byte info header.
  cases.push_back({"53 bytes", Bytes(file.begin(), file.begin() + 53), BmpError::kShortHeader});
  Bytes compressed = file;
  // Offset 30 is the compression field; 1 there means BI_RLE8.
  compressed[30] = 1;
  cases.push_back({"BI_RLE8", compressed, BmpError::kCompressed});
  for (int bits : {0, 2, 16, 48}) {
    Bytes b = file;
    b[28] = static_cast<std::uint8_t>(bits);
    cases.push_back({"odd bit count", b, BmpError::kBitCount});
  }
  BmpBuilder short_table;
  short_table.bits = 8;
  short_table.colours_used = 3;
  short_table.table = {1, 2};
  // Offset 0 keeps Build from padding; cutting to 54 + 8 leaves two of the three announced
  // entries, 8 of the 12 bytes needed.
  short_table.off_bits = 0;
  Bytes st = short_table.Build();
  st.resize(54 + 8);
  cases.push_back({"short table", st, BmpError::kShortColourTable});
  BmpBuilder far_offset = good;
  far_offset.off_bits = 5000;
  Bytes fo = far_offset.Build();
  fo.resize(200);
  cases.push_back({"offset past the end", fo, BmpError::kBadOffset});
  // The good file is 54 + 16 = 70 bytes; cutting 3 leaves the last row starting at 62 with 5 of
  // its 6 pixel bytes.
  cases.push_back({"short last row", Bytes(file.begin(), file.end() - 3), BmpError::kShortRows});
  BmpBuilder empty = good;
  empty.width = 0;
  cases.push_back({"zero width", empty.Build(), BmpError::kEmpty});
  BmpBuilder huge = good;
  // 100000 by 100000 at 3 bytes is 3 * 10^10 bytes; the negative height makes it top-down as well.
  huge.width = 100000;
  huge.height = -100000;
  cases.push_back({"30 GB of pixels", huge.Build(), BmpError::kTooLarge});
  BmpBuilder most_negative = good;
  // The magnitude 2^31 has no int32 value, so the width cannot simply be negated.
  most_negative.width = std::numeric_limits<std::int32_t>::min();
  cases.push_back({"width -2^31", most_negative.Build(), BmpError::kTooLarge});
  BmpBuilder tall = good;
  tall.width = 1;
  // 50,000,000 rows of 4 bytes (3 pixel bytes plus 1 pad) is 200 MB that the file does not hold,
  // reported as short rows.
  tall.height = 50000000;
  cases.push_back({"rows not in the file", tall.Build(), BmpError::kShortRows});

  for (const Case& c : cases) {
    BmpError error = BmpError::kNone;
    EXPECT_FALSE(DecodeBmp(c.file.data(), c.file.size(), &error)) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
  }
}

// The file ends right after the last row's 6 pixel bytes, without its 2 pad bytes; pixels[11] is
// that row's final byte.
TEST(BmpDecoder, PaddingAfterTheLastRowMayBeMissing) {
  BmpBuilder bmp;
  bmp.rows = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12};
  const Bytes file = bmp.Build();
  const auto picture = DecodeBmp(file.data(), file.size());
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->pixels.data()[11], 12);
}

}  // namespace
}  // namespace varnelt
