/*
 * Clamps a border style setting to 0 to 5 and maps it to extended and plain window style bits.
 */
#include "groundwork/border_styles.h"

#include <algorithm>

namespace varnelt {

std::int32_t ClampBorderStyle(std::int32_t value) { return std::clamp(value, 0, 5); }

BorderStyles BorderStylesFor(std::int32_t border_style) {
  constexpr std::uint32_t kClientEdge = 0x200, kDlgModalFrame = 0x1, kStaticEdge = 0x20000, kBorder = 0x800000;
  switch (ClampBorderStyle(border_style)) {
    case 1: return {kClientEdge, 0};
    case 2: return {kDlgModalFrame, 0};
    case 3: return {kStaticEdge, 0};
    case 4: return {kClientEdge | kDlgModalFrame, 0};
    // Only style 5 fills the plain style field; out of range, 9 clamps to 5 and -3 to 0, no
    // border.
    case 5: return {0, kBorder};
    default: return {0, 0};
  }
}

}  // namespace varnelt
