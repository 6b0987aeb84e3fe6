#pragma once
// PNG files through libpng. The result is a kPng picture in the kJpeg layout: blue, green,
// red, bottom row first. Every colour type and bit depth is taken, interlaced or not;
// palette and tRNS transparency included. Transparent parts are laid over white; 16-bit
// samples are rounded to 8 bits; gamma and colour profiles are ignored. An animated PNG
// shows its default image (the first frame, for every encoder that writes one).
//
// A picture whose block would pass kMaxPixelBlockBytes is decoded reduced by the smallest
// power of two that fits (every f-th pixel of every f-th row); one above kMaxSourcePixels,
// or wider or taller than a million pixels, is refused. A file whose image data end early
// shows the rows decoded so far over white, when there is at least one.
// Given where the picture will be shown, a picture drawn there smaller than it is whose rows
// come in order (not interlaced, not reduced) is averaged down to the drawn size as its
// rows are decoded (`scaled` says so; the picture keeps its own size).

#include <cstddef>
#include <cstdint>
#include <optional>

#include "imaging/picture/decoded_picture.h"

namespace varnelt {

std::optional<DecodedPicture> DecodePng(const std::uint8_t* data, std::size_t size,
                                       NewerFormatError* error = nullptr,
                                       const std::optional<ShowTarget>& target = std::nullopt);

}  // namespace varnelt
