// Fuzz target: decodes the input as any picture file and checks that a picture's pixel
// block has exactly its kind's layout size, reading every byte of it so that a short or
// uninitialised block shows up under the sanitizers. Then decodes it again as the photo
// slot shows it (a display mode and client size taken from the input's length), and
// averages a block scaled for that down to the drawn size, as the panel does.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "imaging/decode/decode_picture.h"
#include "imaging/picture/area_average.h"

namespace {

using varnelt::DecodedPicture;
using varnelt::PictureKind;

std::uint32_t Le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The block size each kind's layout gives for the picture's own header and size.
std::size_t ExpectedBlockSize(const DecodedPicture& p) {
  const auto w = static_cast<std::size_t>(p.block_size().width), h = static_cast<std::size_t>(p.block_size().height);
  if (varnelt::HasBgrRows(p.kind)) return w * h * 3;
  switch (p.kind) {
    case PictureKind::kPcxMono: return ((w + 7) / 8 + 1) / 2 * 2 * h;
    case PictureKind::kGif:
    case PictureKind::kPcx256: {
      if (p.pixels.size() < 40 || Le32(p.pixels.data()) != 40) std::abort();
      const std::size_t dib_w = Le32(p.pixels.data() + 4);
      const std::size_t dib_h = static_cast<std::size_t>(-static_cast<std::int64_t>(static_cast<std::int32_t>(Le32(p.pixels.data() + 8))));
      const unsigned bits = p.pixels.data()[14];
      if (bits == 8) return 1064 + (dib_w + 3) / 4 * 4 * dib_h;
      if (bits == 24 && p.kind == PictureKind::kPcx256) return 40 + (dib_w * 3 + 3) / 4 * 4 * dib_h;
      std::abort();
    }
    default: std::abort();
  }
}

void Check(const std::optional<DecodedPicture>& picture, std::size_t size) {
  if (!picture) return;
  if (picture->kind == PictureKind::kIcon || picture->kind == PictureKind::kCursor) {
    // The size comes from the image's own header, as Windows is to take it.
    if (picture->icon.offset > size || picture->icon.size > size - picture->icon.offset) std::abort();
    if (!picture->pixels.empty()) std::abort();
    return;
  }
  if (picture->width <= 0 || picture->height <= 0) std::abort();
  if (picture->pixels.size() != ExpectedBlockSize(*picture)) std::abort();
  volatile std::uint8_t sum = 0;
  for (std::size_t i = 0; i < picture->pixels.size(); ++i) sum = static_cast<std::uint8_t>(sum + picture->pixels.data()[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Check(varnelt::DecodePicture(data, size), size);

  const varnelt::ShowTarget target{static_cast<std::int32_t>(size % 3), size % 2 == 0 ? 141 : 7,
                                   size % 2 == 0 ? 226 : 5};
  const auto shown = varnelt::DecodePicture(data, size, target);
  Check(shown, size);
  if (!shown || !shown->scaled) return 0;
  const auto drawn = varnelt::ShrunkDrawSize(target, shown->width, shown->height);
  const varnelt::PixelSize block = shown->block_size();
  if (!drawn || block.width < drawn->width || block.height < drawn->height) std::abort();
  if (block.width > shown->width || block.height > shown->height) std::abort();
  const varnelt::PixelBlock averaged = varnelt::AreaAverage3(shown->pixels.data(), block.width, block.height,
                                                             drawn->width, drawn->height, shown->scaled->cover);
  if (averaged.empty()) std::abort();
  return 0;
}
