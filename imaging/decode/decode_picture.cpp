#include "imaging/decode/decode_picture.h"

#include <new>

#include "imaging/decode/picture_kind.h"
#include "imaging/formats/bmp_decoder.h"
#include "imaging/formats/heif_decoder.h"
#include "imaging/formats/icon_directory.h"
#include "imaging/formats/jpeg_decoder.h"
#include "imaging/formats/pcx_decoder.h"
#include "imaging/formats/png_decoder.h"
#include "imaging/formats/webp_decoder.h"
#include "imaging/gif/gif_engine.h"
#include "imaging/picture/area_average.h"

namespace varnelt {

namespace {

std::optional<DecodedPicture> DecodeKind(const std::uint8_t* data, std::size_t size,
                                        const std::optional<ShowTarget>& target) {
  const PictureKind kind = SniffPictureKind(data, size);
  switch (kind) {
    case PictureKind::kJpeg: return DecodeJpeg(data, size, nullptr, target);
    case PictureKind::kBmp: return DecodeBmp(data, size);
    case PictureKind::kIcon:
    case PictureKind::kCursor: return DecodeIconDirectory(data, size);
    case PictureKind::kGif: return DecodeStaticGif(data, size);
    // The PCX decoder tells its two kinds apart from the header by itself.
    case PictureKind::kPcx256:
    case PictureKind::kPcxMono: return DecodePcx(data, size);
    case PictureKind::kPng: return DecodePng(data, size, nullptr, target);
    case PictureKind::kWebp: return DecodeWebp(data, size, nullptr, target);
    case PictureKind::kAvif:
    case PictureKind::kHeic: return DecodeHeif(data, size, kind, nullptr, target);
    case PictureKind::kNone: break;
  }
  return std::nullopt;
}

// In the cover and fit fills, a picture of blue, green, red rows that its decoder did not
// bring down to the size it is drawn at (BMP) is averaged down to that size now: what the panel keeps for moving and zooming is then bounded by
// what the largest zoom shows, not by the photo. Stretch keeps the whole picture, as the
// panel has always drawn it.
std::optional<DecodedPicture> ReducedForFill(std::optional<DecodedPicture> picture,
                                             const std::optional<ShowTarget>& target) {
  if (!picture || !target || target->fill == SlotFill::kStretch || !HasBgrRows(picture->kind) || picture->scaled) {
    return picture;
  }
  const auto drawn = ShrunkDrawSize(*target, picture->width, picture->height);
  if (!drawn) return picture;
  PixelBlock reduced = AreaAverage3(picture->pixels.data(), picture->width, picture->height, drawn->width, drawn->height);
  if (reduced.empty()) return picture;
  picture->pixels = std::move(reduced);
  picture->scaled = ScaledBlock::AveragedTo(*drawn);
  return picture;
}

}  // namespace

std::optional<DecodedPicture> DecodePicture(const std::uint8_t* data, std::size_t size,
                                            const std::optional<ShowTarget>& target) {
  if (data == nullptr || size == 0) return std::nullopt;
  // A decode that cannot get the memory it needs gives no picture.
  try {
    return ReducedForFill(DecodeKind(data, size, target), target);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

bool ScalesToTarget(PictureKind kind) {
  return kind == PictureKind::kJpeg || kind == PictureKind::kPng || kind == PictureKind::kWebp ||
         kind == PictureKind::kAvif || kind == PictureKind::kHeic;
}

bool ScalesToTarget(PictureKind kind, const ShowTarget& target) {
  return ScalesToTarget(kind) || (target.fill != SlotFill::kStretch && HasBgrRows(kind));
}

}  // namespace varnelt
