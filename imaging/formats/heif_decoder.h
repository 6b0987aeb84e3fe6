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
//
// Given where it is shown (ShowTarget), a picture drawn there smaller than it is comes back
// averaged down to the drawn size (DecodedPicture::scaled). One coded as most are, 8-bit
// Y, Cb and Cr with no alpha, is then averaged as it is coded and only the averages are
// turned into colour (picture/ycbcr_reduction.h): the whole picture is never made in colour.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "imaging/picture/decoded_picture.h"

namespace varnelt {

// `kind` is the one the file's brands named (kAvif or kHeic); the result carries it.
std::optional<DecodedPicture> DecodeHeif(const std::uint8_t* data, std::size_t size, PictureKind kind,
                                         NewerFormatError* error = nullptr,
                                         const std::optional<ShowTarget>& target = std::nullopt);

}  // namespace varnelt
