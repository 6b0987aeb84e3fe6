#pragma once
// What decoding makes of a picture file's bytes: its kind, size and pixels, in the pixel
// layout of its kind (below), and how every decoder ends. Portable: the Windows layer turns
// it into what GDI draws.

#include <cstddef>
#include <cstdint>

#include <optional>
#include <utility>

#include "imaging/picture/pixel_block.h"
#include "imaging/picture/placement.h"

namespace varnelt {

// Picture kinds, recognised by the first bytes of a file (SniffPictureKind).
enum class PictureKind : std::int32_t {
  kNone = 0,
  kJpeg = 1,
  kBmp = 2,
  kIcon = 3,
  kCursor = 4,
  kGif = 5,
  kPcx256 = 6,
  kPcxMono = 7,
  // Newer formats, recognised after the kinds above.
  kPng = 8,
  kWebp = 9,
  kAvif = 10,
  kHeic = 11,
};

// For icons and cursors: the directory entry chosen and where its image lies in the file.
// The Windows layer makes the icon handle from those bytes.
struct IconImage {
  std::size_t entry = 0;   // index of the chosen directory entry, from 0
  std::size_t offset = 0;  // image bytes within the file
  std::size_t size = 0;
  std::uint16_t bit_count = 0;  // the bitmap header's bit count (image byte 14)
};

// Pixel block by kind:
// - kJpeg, kBmp, kPng, kWebp, kAvif, kHeic: width*height*3 bytes, rows of width*3 bytes
//   with no padding, BOTTOM row first, each pixel blue, green, red.
// - kIcon, kCursor: no block; `icon` says which image to make the icon from.
// - kGif (still): a packed DIB of the first image: 40-byte BITMAPINFOHEADER (image width,
//   negated image height, 8 bpp, 256 colours), 256 entries of blue, green, red, 0, then
//   top-down rows of one index per pixel, each padded to a multiple of 4. width/height are
//   the logical screen's; the image sits at its top-left corner.
// - kPcx256: a packed DIB: 40-byte header (width, negated height, planes 1, 8 bpp),
//   256 palette entries, then top-down rows of one index per pixel, width rounded up to
//   a multiple of 4. A true-colour PCX (8 bits in 3 or 4 planes) is a 24-bit packed DIB
//   instead: 40-byte header (width, negated height, planes 1, 24 bpp, no colour table),
//   then top-down rows of blue, green, red, width*3 rounded up to a multiple of 4. The
//   header's bit count tells the two apart; either way the block is what CreateDIBitmap
//   takes, the bits starting right after the colour table the header announces.
// - kPcxMono: top-down rows of ceil(width/8) bytes rounded up to even, 1 bit per pixel,
//   leftmost pixel in the most significant bit (the layout CreateBitmap takes).
//
// width and height are the picture's own size, which placement uses. A decoder asked for
// the size a panel shows (ShowTarget) may give a kJpeg block of fewer pixels that still
// cover the drawn size, and a kPng or kWebp block averaged down to it: `scaled` then says
// the block's size and how much of it holds picture.
struct ScaledBlock {
  PixelSize size;
  // How much of the block holds picture: JPEG's M/8 scales round the last column and row
  // up from a part; a block averaged down to the drawn size is picture throughout.
  SourceCover cover;
  bool operator==(const ScaledBlock&) const = default;

  // A block averaged down to `size`: picture throughout.
  static ScaledBlock AveragedTo(PixelSize size) {
    return {size, SourceCover{static_cast<std::uint64_t>(size.width), static_cast<std::uint64_t>(size.height), 1}};
  }
};

struct DecodedPicture {
  PictureKind kind = PictureKind::kNone;
  std::int32_t width = 0;
  std::int32_t height = 0;
  PixelBlock pixels;
  IconImage icon;
  std::optional<ScaledBlock> scaled;

  // The size of the picture the block holds.
  PixelSize block_size() const { return scaled ? scaled->size : PixelSize{width, height}; }
};

// How a decoder ends: the picture of `kind` at its own size, `width` x `height`, holding the
// finished block; `scaled` when the block was made smaller for where the picture is shown.
inline DecodedPicture FinishedPicture(PictureKind kind, std::int32_t width, std::int32_t height, PixelBlock pixels,
                                      const std::optional<ScaledBlock>& scaled = std::nullopt) {
  DecodedPicture picture;
  picture.kind = kind;
  picture.width = width;
  picture.height = height;
  picture.pixels = std::move(pixels);
  picture.scaled = scaled;
  return picture;
}

// Why a PNG, WebP, AVIF or HEIC decode gave no picture. Each of those decoders hands the
// file to its format's library and fails in the same three ways.
enum class NewerFormatError {
  kNone,
  kLibrary,   // the library refused the file before any row: its container or data are not
              // valid, or (HEIF) its codec is not built in
  kTooLarge,  // past the size limits
  kNoMemory,
};

// Kinds whose block is rows of blue, green, red pixels (the kJpeg layout).
constexpr bool HasBgrRows(PictureKind kind) {
  return kind == PictureKind::kJpeg || kind == PictureKind::kBmp || kind == PictureKind::kPng ||
         kind == PictureKind::kWebp || kind == PictureKind::kAvif || kind == PictureKind::kHeic;
}

}  // namespace varnelt
