#pragma once
// The Windows step of drawing a decoded picture: a device bitmap made from its pixel
// block.

#include <windows.h>

#include <optional>

#include "groundwork/win_handles.h"
#include "imaging/picture/decoded_picture.h"

namespace varnelt {

// A bitmap compatible with `dc` holding the picture's pixel block (at the picture's own
// size, or the block's when its decoder scaled it down); empty for icons and cursors
// (drawn from their icon handle) and when the system refuses.
UniqueBitmap CreatePictureBitmap(HDC dc, const DecodedPicture& picture);

// A picture of a kind without blue, green, red rows (icon, cursor, PCX, still GIF) as such
// rows at its own size, drawn as the panel draws it over `background` (icons through
// `icon`): a kBmp picture of the same size. Nothing when the system refuses or the block
// would be too large.
std::optional<DecodedPicture> PictureAsRows(HDC dc, const DecodedPicture& picture, HICON icon, COLORREF background);

}  // namespace varnelt
