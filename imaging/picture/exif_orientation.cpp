/*
 * Reads the orientation from an EXIF APP1 payload: it checks the six-byte header, takes the TIFF
 * byte order from "II" or "MM", then walks the 12-byte entries of IFD0 through TiffReader. Every
 * TiffReader read is checked against the TIFF part, so a short payload or an offset past its end
 * gives kUpright.
 */
#include "imaging/picture/exif_orientation.h"

#include <cstring>

namespace varnelt {

namespace {

constexpr std::uint8_t kExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kTypeShort = 3;
constexpr std::uint16_t kTypeLong = 4;

// The TIFF structure that follows the EXIF header, in its own byte order.
class TiffReader {
 public:
  TiffReader(const std::uint8_t* data, std::size_t size, bool big_endian)
      : data_(data), size_(size), big_endian_(big_endian) {}

  bool U16(std::size_t at, std::uint16_t& out) const {
    // Testing `at > size_` first keeps `size_ - at` from wrapping round.
    if (at > size_ || size_ - at < 2) return false;
    const std::uint8_t* p = data_ + at;
    out = static_cast<std::uint16_t>(big_endian_ ? p[0] << 8 | p[1] : p[1] << 8 | p[0]);
    return true;
  }
  bool U32(std::size_t at, std::uint32_t& out) const {
    std::uint16_t a = 0, b = 0;
    if (!U16(at, a) || !U16(at + 2, b)) return false;
    out = big_endian_ ? std::uint32_t{a} << 16 | b : std::uint32_t{b} << 16 | a;
    return true;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  bool big_endian_;
};

}  // namespace

ExifOrientation ReadExifOrientation(const std::uint8_t* payload, std::size_t size) {
  // Besides the header, the TIFF part needs 8 bytes: the byte-order mark, the magic 42 and the
  // IFD0 offset.
  if (payload == nullptr || size < sizeof kExifHeader + 8) return kUpright;
  if (std::memcmp(payload, kExifHeader, sizeof kExifHeader) != 0) return kUpright;
  const std::uint8_t* tiff = payload + sizeof kExifHeader;
  const std::size_t tiff_size = size - sizeof kExifHeader;
  bool big_endian = false;
  if (tiff[0] == 'M' && tiff[1] == 'M') {
    big_endian = true;
  } else if (tiff[0] != 'I' || tiff[1] != 'I') {
    return kUpright;
  }
  const TiffReader reader(tiff, tiff_size, big_endian);
  std::uint16_t magic = 0;
  std::uint32_t ifd = 0;
  std::uint16_t entries = 0;
  // The IFD offset, like every offset here, counts from the TIFF start, not from the payload.
  if (!reader.U16(2, magic) || magic != 42 || !reader.U32(4, ifd) || !reader.U16(ifd, entries)) return kUpright;
  for (std::size_t i = 0; i < entries; ++i) {
    // Entries follow a 2-byte count, 12 bytes each: with IFD0 at 8, entry 1 starts at 8 + 2 + 12 =
    // 22.
    const std::size_t entry = std::size_t{ifd} + 2 + i * 12;
    std::uint16_t tag = 0, type = 0;
    std::uint32_t count = 0;
    // An entry running past the end stops the walk, which then gives kUpright.
    if (!reader.U16(entry, tag) || !reader.U16(entry + 2, type) || !reader.U32(entry + 4, count)) break;
    if (tag != kOrientationTag) continue;
    // The value sits in the entry itself; some writers store it as a long.
    std::uint32_t value = 0;
    if (count != 1) return kUpright;
    if (type == kTypeShort) {
      std::uint16_t v = 0;
      // The value field starts 8 bytes into the entry; a short takes its first two bytes in the
      // file's byte order.
      if (!reader.U16(entry + 8, v)) return kUpright;
      value = v;
    } else if (type != kTypeLong || !reader.U32(entry + 8, value)) {
      return kUpright;
    }
    return value >= 1 && value <= 8 ? static_cast<ExifOrientation>(value) : kUpright;
  }
  return kUpright;
}

}  // namespace varnelt
