#pragma once
// How GDI resizes a picture it draws: the stretch mode the panel, the GIF player and the
// window snapshot all use.

#include <windows.h>

namespace varnelt {

// HALFTONE when the display has more than 16 bits per pixel, COLORONCOLOR otherwise or when
// the display cannot be asked. Asked anew at each call.
int ChooseStretchMode();

}  // namespace varnelt
