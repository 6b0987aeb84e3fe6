#pragma once
// The border styles a control's settings can ask for (0 to 5), and the window styles each
// adds: picture panels and labels share the table.
//
//   0 none               -
//   1 sunken edge        WS_EX_CLIENTEDGE
//   2 raised frame       WS_EX_DLGMODALFRAME
//   3 thin sunken edge   WS_EX_STATICEDGE
//   4 sunken and raised  WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME
//   5 single line        WS_BORDER

#include <cstdint>

namespace varnelt {

// Values above 5 count as 5, below 0 as 0.
std::int32_t ClampBorderStyle(std::int32_t value);

// The window styles a border style adds: extended styles and WS_BORDER.
struct BorderStyles {
  std::uint32_t ex_style = 0;
  std::uint32_t style = 0;
  bool operator==(const BorderStyles&) const = default;
};
BorderStyles BorderStylesFor(std::int32_t border_style);

}  // namespace varnelt
