#pragma once
// AVIF and HEIC files through libheif (AV1 through dav1d, HEVC through libde265). The
// primary image is decoded with the rotation, mirroring and cropping its container asks
// for, so a phone photo stands upright. The result is a kAvif or kHeic picture in the kJpeg
// layout: blue, green, red, bottom row first. Transparent parts are laid over white; more
// than 8 bits a sample are rounded to 8; colour profiles are ignored.
//
// libheif decodes a whole picture at once and needs about four bytes a pixel for it beside
// the planes of the codec, so a picture past kMaxPixelBlockBytes / 4 pixels is refused
// rather than decoded.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "imaging/picture/decoded_picture.h"

namespace varnelt {

// `kind` is the one the file's brands named (kAvif or kHeic); the result carries it.
std::optional<DecodedPicture> DecodeHeif(const std::uint8_t* data, std::size_t size, PictureKind kind,
                                         NewerFormatError* error = nullptr);

}  // namespace varnelt
