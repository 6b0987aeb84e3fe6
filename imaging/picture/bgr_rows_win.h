#pragma once
// The Windows step of a filled panel and of a GIF frame in one: pixels already brought to
// the size they are shown at go onto a device context as they are.

#include <windows.h>

#include "imaging/picture/pixel_block.h"
#include "imaging/picture/placement.h"

namespace varnelt {

// Draws `rows` (place.width x place.height pixels, bottom-up blue, green, red rows with no
// padding: the kJpeg layout) at `place` on `dc`, one pixel for one pixel. False when the
// block is too small for the place or the rows cannot be copied.
bool DrawBgrRows(HDC dc, const PlacedRect& place, const PixelBlock& rows);

}  // namespace varnelt
