/*
 * Guesses a picture's kind from its leading bytes. SniffPictureKind needs at least six bytes and
 * tries checks in a fixed order: the older kinds' fixed-offset patterns, then the PNG and WebP
 * signatures, then the brands of a leading ISO-BMFF "ftyp" box. The first match wins, so a buffer
 * that fits an older pattern never reaches the newer checks.
 */
#include "imaging/decode/picture_kind.h"

#include <cstring>

namespace varnelt {

namespace {

std::uint16_t Word(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t BigEndian32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}
bool Is(const std::uint8_t* p, const char (&text)[5]) { return std::memcmp(p, text, 4) == 0; }

// Reads at most the first six bytes, for the GIF signature, which the caller's size check
// guarantees.
PictureKind SniffOlderKind(const std::uint8_t* data) {
  if (data[0] == 0x42 && data[1] == 0x4D) return PictureKind::kBmp;
  if (data[0] == 0xFF && data[1] == 0xD8) return PictureKind::kJpeg;
  // Icon and cursor headers: a zero reserved word, a type word of 1 or 2 and a non-zero image
  // count, all little-endian.
  if (Word(data) == 0 && Word(data + 4) > 0) {
    if (Word(data + 2) == 1) return PictureKind::kIcon;
    if (Word(data + 2) == 2) return PictureKind::kCursor;
  }
  if (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0) return PictureKind::kGif;
  if (data[0] == 0x0A && data[2] == 1) {
    if (data[1] <= 5 && data[3] == 8) return PictureKind::kPcx256;
    if (data[1] == 3 && data[3] == 1) return PictureKind::kPcxMono;
  }
  return PictureKind::kNone;
}

// The brands of a leading "ftyp" box: the major brand at 8, the compatible ones from 16 to
// the box's end.
PictureKind SniffIsoBrands(const std::uint8_t* data, std::size_t size) {
  if (size < 16 || !Is(data + 4, "ftyp")) return PictureKind::kNone;
  const std::size_t box = BigEndian32(data);
  // The declared box must lie inside the buffer, so every brand read below stays within it.
  if (box < 16 || box > size || box % 4 != 0) return PictureKind::kNone;
  bool avif = false, heic = false;
  // For a 24-byte box, brands are read at 8 (the major brand), then 16 and 20; at 24, 24 + 4 > 24
  // ends the loop.
  for (std::size_t at = 8; at + 4 <= box; at += at == 8 ? 8 : 4) {  // skips the minor version
    const std::uint8_t* brand = data + at;
    avif |= Is(brand, "avif") || Is(brand, "avis");
    heic |= Is(brand, "heic") || Is(brand, "heix") || Is(brand, "heim") || Is(brand, "heis") ||
            Is(brand, "hevc") || Is(brand, "hevx");
  }
  if (avif) return PictureKind::kAvif;
  if (heic) return PictureKind::kHeic;
  return PictureKind::kNone;
}

}  // namespace

PictureKind SniffPictureKind(const std::uint8_t* data, std::size_t size) {
  if (data == nullptr || size < 6) return PictureKind::kNone;
  const PictureKind older = SniffOlderKind(data);
  if (older != PictureKind::kNone) return older;
  static constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (size >= 8 && std::memcmp(data, kPngSignature, 8) == 0) return PictureKind::kPng;
  if (size >= 12 && Is(data, "RIFF") && Is(data + 8, "WEBP")) return PictureKind::kWebp;
  return SniffIsoBrands(data, size);
}

}  // namespace varnelt
