// Tests the format sniff: which kind the first six bytes announce, in the table's order,
// and after those the newer formats, which look further.
#include "imaging/decode/picture_kind.h"

#include <gtest/gtest.h>

#include <vector>

namespace varnelt {
namespace {

// The icon and cursor cases show the third byte choosing icon (1) or cursor (2), with the image
// count read little-endian from bytes five and six; a count of zero, any other type or a nonzero
// first byte gives no kind.
TEST(SniffPictureKind, RecognisesEachSignatureFromSixBytes) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    PictureKind kind;
  };
  const Case cases[] = {
      {{'B', 'M', 0, 0, 0, 0}, PictureKind::kBmp},
      {{0xFF, 0xD8, 0xFF, 0xE0, 0, 0}, PictureKind::kJpeg},
      {{0, 0, 1, 0, 1, 0}, PictureKind::kIcon},
      {{0, 0, 1, 0, 0, 1}, PictureKind::kIcon},  // 256 images
      {{0, 0, 2, 0, 3, 0}, PictureKind::kCursor},
      {{0, 0, 1, 0, 0, 0}, PictureKind::kNone},  // no images
      {{0, 0, 3, 0, 1, 0}, PictureKind::kNone},
      {{1, 0, 1, 0, 1, 0}, PictureKind::kNone},
      {{'G', 'I', 'F', '8', '7', 'a'}, PictureKind::kGif},
      {{'G', 'I', 'F', '8', '9', 'a'}, PictureKind::kGif},
      {{'G', 'I', 'F', '8', '8', 'a'}, PictureKind::kNone},
      {{0x0A, 5, 1, 8, 0, 0}, PictureKind::kPcx256},
      {{0x0A, 0, 1, 8, 0, 0}, PictureKind::kPcx256},
      {{0x0A, 3, 1, 8, 0, 0}, PictureKind::kPcx256},
      {{0x0A, 6, 1, 8, 0, 0}, PictureKind::kNone},
      {{0x0A, 5, 0, 8, 0, 0}, PictureKind::kNone},
      {{0x0A, 3, 1, 1, 0, 0}, PictureKind::kPcxMono},
      {{0x0A, 5, 1, 1, 0, 0}, PictureKind::kNone},  // black and white is version 3 only
      {{0x0A, 3, 1, 4, 0, 0}, PictureKind::kNone},
      // Longer buffers: only the first six bytes count.
      {{'B', 'M', 'x', 'x', 'x', 'x', 'G', 'I', 'F'}, PictureKind::kBmp},
      {{'x', 'B', 'M', 0, 0, 0, 0}, PictureKind::kNone},
  };
  // PrintToString prints every byte of the case's vector, so a failure names its input.
  for (const Case& c : cases) {
    EXPECT_EQ(SniffPictureKind(c.bytes.data(), c.bytes.size()), c.kind)
        << ::testing::PrintToString(c.bytes);
  }
}

// Every prefix of a valid signature, from none of it to five bytes, must give no kind; the null
// pointer with size zero checks that nothing is read when size is zero.
TEST(SniffPictureKind, FewerThanSixBytesAreNeverAPicture) {
  const std::uint8_t gif[] = {'G', 'I', 'F', '8', '9', 'a'};
  const std::uint8_t bmp[] = {'B', 'M', 0, 0, 0, 0};
  for (std::size_t size = 0; size < 6; ++size) {
    EXPECT_EQ(SniffPictureKind(gif, size), PictureKind::kNone) << size;
    EXPECT_EQ(SniffPictureKind(bmp, size), PictureKind::kNone) << size;
  }
  EXPECT_EQ(SniffPictureKind(nullptr, 0), PictureKind::kNone);
}

// An ISO-BMFF file's start: a "ftyp" box of `size` bytes with these brands (major brand,
// minor version 0, compatible brands), padded to `size`.
std::vector<std::uint8_t> Ftyp(std::uint32_t size, const std::vector<const char*>& brands) {
  // The box size goes big-endian into the first four bytes, followed by the four-character type
  // "ftyp".
  std::vector<std::uint8_t> b = {std::uint8_t(size >> 24), std::uint8_t(size >> 16), std::uint8_t(size >> 8),
                                 std::uint8_t(size), 'f', 't', 'y', 'p'};
  for (std::size_t i = 0; i < brands.size(); ++i) {
    b.insert(b.end(), brands[i], brands[i] + 4);
    // The four-byte minor version sits only after the first (major) brand, so any later brands are
    // compatible brands starting at offset 16.
    if (i == 0) b.insert(b.end(), {0, 0, 0, 0});
  }
  // Pads with zeros up to the stated size: Ftyp(24, {"heic", "mif1"}) has 8 + 4 + 4 + 4 = 20
  // bytes, padded to 24; a size below the bytes written would cut them off.
  b.resize(size, 0);
  return b;
}

// The cases show AVIF chosen when both brands are named, and mif1 or miaf alone or an MP4 brand
// giving no kind.
TEST(SniffPictureKind, RecognisesTheNewerFormatsAfterTheOlderOnes) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    PictureKind kind;
  };
  const Case cases[] = {
      {"PNG", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13}, PictureKind::kPng},
      {"PNG, signature cut", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A}, PictureKind::kNone},
      {"PNG, damaged signature", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x0A, 0x0A}, PictureKind::kNone},
      {"WebP", {'R', 'I', 'F', 'F', 0x24, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', ' '}, PictureKind::kWebp},
      {"RIFF of another kind", {'R', 'I', 'F', 'F', 0x24, 0, 0, 0, 'W', 'A', 'V', 'E'}, PictureKind::kNone},
      {"AVIF major brand", Ftyp(32, {"avif", "mif1", "miaf"}), PictureKind::kAvif},
      {"AVIF sequence", Ftyp(24, {"avis", "msf1"}), PictureKind::kAvif},
      {"HEIC major brand", Ftyp(24, {"heic", "mif1"}), PictureKind::kHeic},
      {"HEIC compatible brand", Ftyp(28, {"mif1", "miaf", "heic"}), PictureKind::kHeic},
      {"both named: AVIF", Ftyp(28, {"mif1", "heic", "avif"}), PictureKind::kAvif},
      {"generic HEIF only", Ftyp(24, {"mif1", "miaf"}), PictureKind::kNone},
      {"MP4 video", Ftyp(24, {"isom", "mp41"}), PictureKind::kNone},
      {"brand past the box", [] {
         auto b = Ftyp(24, {"mif1", "miaf"});
         const char* heic = "heic";
         // The extra brand lands at offset 24, outside the 24 bytes the box declares, so it must
         // not count.
         b.insert(b.end(), heic, heic + 4);  // after the box's 24 bytes
         return b;
       }(), PictureKind::kNone},
      {"box longer than the data", [] {
         auto b = Ftyp(24, {"heic", "mif1"});
         // Declares a 200-byte box while only 24 bytes exist; the sniff must not read brands past
         // the data.
         b[3] = 200;
         return b;
       }(), PictureKind::kNone},
      // The older kinds come first: a box of 256 bytes starts 00 00 01 00, an icon's start.
      {"ftyp box of 256 bytes", Ftyp(256, {"avif"}), PictureKind::kIcon},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SniffPictureKind(c.bytes.data(), c.bytes.size()), c.kind) << c.what;
  }
}

}  // namespace
}  // namespace varnelt
