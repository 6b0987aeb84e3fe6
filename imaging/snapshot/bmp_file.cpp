/*
 * Writes the little-endian headers of BMP files: the padded row stride, a 40-byte info header for
 * an uncompressed picture, and the 14-byte file header put before a block that already begins with
 * an info header. The file header's pixel offset is worked out from that header's size and bit
 * depth and, for a clipboard DIB, also from its masks and biClrUsed.
 */
#include "imaging/snapshot/bmp_file.h"

#include "imaging/picture/pixel_block.h"

namespace varnelt {
namespace {

// Little-endian, low byte first; at and at + 1 must lie inside out.
void Put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  out[at] = static_cast<std::uint8_t>(v);
  out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  Put16(out, at, v & 0xFFFF);
  Put16(out, at + 2, v >> 16);
}

std::uint32_t Get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

// Worked in size_t with checked steps: width 3 at 24 bits gives 72 + 31 = 103, / 32 = 3 words, so
// 12 bytes.
std::optional<std::size_t> BmpRowStride(std::int32_t width, std::uint16_t bits_per_pixel) {
  if (width < 0) return std::nullopt;
  const auto bits = CheckedProduct({static_cast<std::size_t>(width), bits_per_pixel});
  if (!bits) return std::nullopt;
  const auto padded = CheckedSum(*bits, 31);
  if (!padded) return std::nullopt;
  return *padded / 32 * 4;
}

// A negative width makes the stride 0 and a negative height makes the row count 0, so the image
// size is 0, though both sides are still written as given. The compression field stays 0, BI_RGB.
std::vector<std::uint8_t> BmpInfoHeader(std::int32_t width, std::int32_t height, std::uint16_t bits_per_pixel) {
  std::vector<std::uint8_t> header(kBmpInfoHeaderBytes, 0);
  const std::size_t stride = BmpRowStride(width, bits_per_pixel).value_or(0);
  const std::size_t rows = height < 0 ? 0 : static_cast<std::size_t>(height);
  Put32(header, 0, kBmpInfoHeaderBytes);
  Put32(header, 4, static_cast<std::uint32_t>(width));
  Put32(header, 8, static_cast<std::uint32_t>(height));
  Put16(header, 12, 1);
  Put16(header, 14, bits_per_pixel);
  Put32(header, 20, static_cast<std::uint32_t>(CheckedProduct({stride, rows}).value_or(0)));
  return header;
}

std::vector<std::uint8_t> BmpFileHeader(const std::uint8_t* block, std::size_t block_size) {
  std::vector<std::uint8_t> header(kBmpFileHeaderBytes, 0);
  header[0] = 'B';
  header[1] = 'M';
  Put32(header, 2, static_cast<std::uint32_t>(block_size + kBmpFileHeaderBytes));
  std::uint32_t info_size = kBmpInfoHeaderBytes;
  std::uint32_t bits = 24;
  // A block too short for an info header is taken as a 40-byte header at 24 bits, which gives
  // offset 54.
  if (block_size >= kBmpInfoHeaderBytes) {
    info_size = Get32(block);
    bits = static_cast<std::uint32_t>(block[14]) | static_cast<std::uint32_t>(block[15]) << 8;
  }
  const std::uint32_t entries = bits <= 8 ? (1u << bits) : 0;
  Put32(header, 10, static_cast<std::uint32_t>(kBmpFileHeaderBytes) + info_size + 4 * entries);
  return header;
}

std::vector<std::uint8_t> BmpFileFromDib(const std::vector<std::uint8_t>& dib) {
  if (dib.size() < kBmpInfoHeaderBytes) return {};
  const std::uint32_t info_size = Get32(dib.data());
  if (info_size < kBmpInfoHeaderBytes || info_size > dib.size()) return {};
  const std::uint32_t bits = static_cast<std::uint32_t>(dib[14]) | static_cast<std::uint32_t>(dib[15]) << 8;
  const std::uint32_t compression = Get32(dib.data() + 16);
  const std::uint32_t colours_used = Get32(dib.data() + 32);
  // BI_BITFIELDS (3) has three masks after a 40-byte header, BI_ALPHABITFIELDS (6) four;
  // larger headers hold them inside.
  std::uint32_t masks = 0;
  if (info_size == kBmpInfoHeaderBytes && compression == 3) masks = 12;
  if (info_size == kBmpInfoHeaderBytes && compression == 6) masks = 16;
  // A 40-byte header at 8 bits with biClrUsed 0 gives 256 entries and offset 14 + 40 + 1024 =
  // 1078. The 64-bit sums keep a large biClrUsed from wrapping.
  const std::uint64_t entries = colours_used != 0 ? colours_used : (bits <= 8 ? (1u << bits) : 0);
  const std::uint64_t offset = kBmpFileHeaderBytes + std::uint64_t{info_size} + masks + 4 * entries;
  const std::uint64_t file_size = kBmpFileHeaderBytes + std::uint64_t{dib.size()};
  // An offset past the data, or a file too large for its 32-bit size field, gives an empty result.
  if (offset > file_size || file_size > 0xFFFFFFFFu) return {};
  std::vector<std::uint8_t> file(kBmpFileHeaderBytes, 0);
  file[0] = 'B';
  file[1] = 'M';
  Put32(file, 2, static_cast<std::uint32_t>(file_size));
  Put32(file, 10, static_cast<std::uint32_t>(offset));
  file.insert(file.end(), dib.begin(), dib.end());
  return file;
}

}  // namespace varnelt
