// Tests the BMP file layout of the window snapshot: header bytes, row stride and padding.
#include <gtest/gtest.h>

#include "imaging/snapshot/bmp_file.h"

namespace varnelt {
namespace {

TEST(BmpFile, HeadersOfTheFrameSnapshot) {
  const std::vector<std::uint8_t> info = BmpInfoHeader(159, 246, 24);
  std::vector<std::uint8_t> block = info;
  // The pixel block after the 40-byte info header: 159 pixels of 3 bytes is 477 bytes, padded to
  // 480, and 480 × 246 rows gives 118080 bytes.
  block.resize(40 + 118080);
  std::vector<std::uint8_t> file = BmpFileHeader(block.data(), block.size());
  file.insert(file.end(), info.begin(), info.end());
  const std::vector<std::uint8_t> expected = {
      0x42, 0x4D, 0x76, 0xCD, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x36, 0x00, 0x00, 0x00, 0x28, 0x00, 0x00, 0x00,
      0x9F, 0x00, 0x00, 0x00, 0xF6, 0x00, 0x00, 0x00, 0x01, 0x00, 0x18, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0xCD,
      0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(file, expected);
}

TEST(BmpFile, RowStridePadsToFourBytes) {
  struct Case {
    std::int32_t width;
    std::uint16_t bits;
    std::size_t stride;
  };
  // The stride is width times bits, rounded up to whole bytes and then to a multiple of four. For
  // example, 33 one-bit pixels need 5 bytes, padded to 8, while 7 pixels at 32 bits are already 28
  // bytes.
  const Case cases[] = {{1, 24, 4}, {4, 24, 12}, {159, 24, 480}, {2, 24, 8}, {3, 24, 12},
                        {1, 1, 4},  {33, 1, 8},  {5, 8, 8},      {7, 32, 28}, {0, 24, 0}};
  for (const Case& c : cases) EXPECT_EQ(BmpRowStride(c.width, c.bits), c.stride) << c.width << "@" << c.bits;
  // A negative width gives a result that tests false.
  EXPECT_FALSE(BmpRowStride(-1, 24));
}

TEST(BmpFile, PixelOffsetCountsTheColourTable) {
  for (std::uint16_t bits : {std::uint16_t{1}, std::uint16_t{4}, std::uint16_t{8}}) {
    const auto info = BmpInfoHeader(8, 8, bits);
    const auto header = BmpFileHeader(info.data(), info.size());
    const std::uint32_t offset = static_cast<std::uint32_t>(header[10]) | static_cast<std::uint32_t>(header[11]) << 8;
    // 54 is the 14-byte file header plus the 40-byte info header. Each paletted bit depth adds
    // four bytes per colour, so 8 bits gives 54 + 1024.
    EXPECT_EQ(offset, 54u + 4u * (1u << bits)) << bits;
  }
  const auto info = BmpInfoHeader(8, 8, 32);
  // At 32 bits there is no colour table, so the pixels start right after the two headers.
  EXPECT_EQ(BmpFileHeader(info.data(), info.size())[10], 54);
}

// A clipboard DIB becomes a BMP file whose pixel offset is past masks and colour entries.
TEST(BmpFile, FileFromAClipboardDib) {
  struct Case {
    const char* what;
    std::uint32_t info_size, bits, compression, colours_used;
    std::uint32_t offset;  // 0: no file
  };
  // After a 40-byte header, masks add 12 or 16 bytes, but inside the 124-byte header they add
  // none. The colour table counts the colours used, or all 2^bits entries when that field is 0, so
  // 1 bit gives 54 + 8.
  const Case cases[] = {
      {"24 bits", 40, 24, 0, 0, 54},
      {"32 bits, three masks", 40, 32, 3, 0, 66},
      {"32 bits, four masks", 40, 32, 6, 0, 70},
      {"V5 header, masks inside", 124, 32, 3, 0, 138},
      {"8 bits, full table", 40, 8, 0, 0, 54 + 1024},
      {"8 bits, 16 colours used", 40, 8, 0, 16, 54 + 64},
      {"1 bit", 40, 1, 0, 0, 62},
      {"header larger than the block", 200, 24, 0, 0, 0},
      {"header too small", 12, 24, 0, 0, 0},
      {"table past the block", 40, 8, 0, 100000, 0},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> dib(160, 0);
    // Writes a 32-bit value little-endian; the info header's size, bit count, compression and
    // colours-used fields are set this way, and the rest of the 160-byte block stays zero.
    const auto put = [&dib](std::size_t at, std::uint32_t v) {
      for (int i = 0; i < 4; ++i) dib[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    put(0, c.info_size);
    dib[14] = static_cast<std::uint8_t>(c.bits);
    put(16, c.compression);
    put(32, c.colours_used);
    // A full 256-entry table needs 40 + 1024 bytes, more than the 160-byte block holds. Only this
    // case is grown to fit it, unlike the "table past the block" case.
    if (c.bits == 8 && c.colours_used == 0) dib.resize(40 + 1024 + 16);
    const std::vector<std::uint8_t> file = BmpFileFromDib(dib);
    if (c.offset == 0) {
      EXPECT_TRUE(file.empty()) << c.what;
      continue;
    }
    // The file is the 14-byte header followed by the DIB, unchanged.
    ASSERT_EQ(file.size(), dib.size() + 14) << c.what;
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    const std::uint32_t offset = std::uint32_t{file[10]} | std::uint32_t{file[11]} << 8 | std::uint32_t{file[12]} << 16 |
                                 std::uint32_t{file[13]} << 24;
    EXPECT_EQ(offset, c.offset) << c.what;
    EXPECT_TRUE(std::equal(dib.begin(), dib.end(), file.begin() + 14)) << c.what;
  }
}

}  // namespace
}  // namespace varnelt
