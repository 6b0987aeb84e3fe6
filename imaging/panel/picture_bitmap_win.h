#pragma once
// The Windows step of drawing a decoded picture: a device bitmap made from its pixel
// block.

#include <windows.h>

#include "groundwork/win_handles.h"
#include "imaging/picture/decoded_picture.h"

namespace varnelt {

// A bitmap compatible with `dc` holding the picture's pixel block (at the picture's own
// size, or the block's when its decoder scaled it down); empty for icons and cursors
// (drawn from their icon handle) and when the system refuses.
UniqueBitmap CreatePictureBitmap(HDC dc, const DecodedPicture& picture);

}  // namespace varnelt
