#pragma once
// Recognises a picture file by its content, never by its name.

#include <cstddef>
#include <cstdint>

#include "imaging/picture/decoded_picture.h"

namespace varnelt {

// The kind the first bytes announce. First the older kinds, by the first six bytes, in this
// order: BMP "BM", JPEG FF D8, icon (words 0, 1, count > 0), cursor (words 0, 2,
// count > 0), "GIF87a"/"GIF89a", 256-colour PCX (0A, version <= 5, encoding 1, 8 bits),
// black-and-white PCX (0A, version 3, encoding 1, 1 bit); any buffer shorter than six bytes
// is kNone. Then the newer ones, which may look further: PNG (its eight-byte signature),
// WebP ("RIFF", four bytes, "WEBP"), and AVIF and HEIC (an ISO-BMFF "ftyp" box first whose
// major or compatible brands name them; AVIF where both are named). Anything else is kNone.
PictureKind SniffPictureKind(const std::uint8_t* data, std::size_t size);

}  // namespace varnelt
