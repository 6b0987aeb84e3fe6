#pragma once
// Turns a picture file's bytes into a decoded picture: the kind is recognised from its
// first bytes (SniffPictureKind) and the bytes go to that kind's decoder. The caller
// keeps the bytes; nothing is kept between calls.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "imaging/picture/decoded_picture.h"

namespace varnelt {

// Nothing for an empty or unrecognised buffer and for bytes that fail to decode. Icons and
// cursors come back without pixels: the Windows layer makes their icon handle from the
// image that `icon` names (formats/icon_win.h). Given where the picture will be shown, a
// JPEG, PNG or WebP that is drawn there smaller than it is may come back with fewer pixels
// (DecodedPicture::scaled; ScalesToTarget says which kinds).
std::optional<DecodedPicture> DecodePicture(const std::uint8_t* data, std::size_t size,
                                            const std::optional<ShowTarget>& target = std::nullopt);

// Whether a kind's decoder makes fewer pixels for a picture shown smaller than it is.
bool ScalesToTarget(PictureKind kind);

}  // namespace varnelt
