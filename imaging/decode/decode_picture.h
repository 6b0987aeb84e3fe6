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
// JPEG, PNG, WebP, AVIF or HEIC that is drawn there smaller than it is may come back with
// fewer pixels (DecodedPicture::scaled; ScalesToTarget says which kinds). In the cover and fit fills
// (ShowTarget::fill) any picture of blue, green, red rows does, the size being the one the
// fill draws the whole picture at, at the largest zoom in cover.
std::optional<DecodedPicture> DecodePicture(const std::uint8_t* data, std::size_t size,
                                            const std::optional<ShowTarget>& target = std::nullopt);

// Whether a kind's decoder makes fewer pixels for a picture shown smaller than it is.
bool ScalesToTarget(PictureKind kind);
// The same for a target: in the cover and fit fills every picture of blue, green, red
// rows comes back with no more pixels than that fill draws it at.
bool ScalesToTarget(PictureKind kind, const ShowTarget& target);

}  // namespace varnelt
