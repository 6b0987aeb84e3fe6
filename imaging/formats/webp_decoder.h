#pragma once
// WebP files through libwebp: lossy, lossless, with alpha, and animated ones, of which the
// first frame shows. The result is a kWebp picture in the kJpeg layout: blue, green, red,
// bottom row first. Transparent parts are laid over white. Colour profiles are ignored.
//
// A picture whose block would pass kMaxPixelBlockBytes is decoded scaled down by the
// smallest power of two that fits (libwebp's own scaler). A lossless picture needs four
// bytes a pixel inside libwebp at full size, so one past kMaxPixelBlockBytes that way is
// refused. A file that ends early shows the rows decoded so far over white.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "imaging/picture/decoded_picture.h"

namespace varnelt {

// Given where the picture will be shown, a picture that fills its canvas and is drawn there
// smaller than it is decodes at the drawn size through libwebp's scaler (`scaled` says so;
// the picture keeps its own size).
std::optional<DecodedPicture> DecodeWebp(const std::uint8_t* data, std::size_t size,
                                        NewerFormatError* error = nullptr,
                                        const std::optional<ShowTarget>& target = std::nullopt);

}  // namespace varnelt
