/*
 * Picks the GDI stretch mode by asking the display for its current colour depth.
 */
#include "imaging/picture/stretch_mode_win.h"

namespace varnelt {

int ChooseStretchMode() {
  DEVMODEA mode{};
  mode.dmSize = sizeof mode;
  if (EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode) && mode.dmBitsPerPel > 16) return HALFTONE;
  return COLORONCOLOR;
}

}  // namespace varnelt
