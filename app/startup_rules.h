#pragma once
// Start-up rules that need no window: the executable's folder and where the main window
// is placed.

#include <cstdint>
#include <string>

namespace varnelt {

// The path up to, not including, its last backslash; empty when it has none.
std::string ExecutableFolder(const std::string& module_path);

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const Point&) const = default;
};

inline constexpr std::int32_t kMainWindowWidth = 396;
inline constexpr std::int32_t kMainWindowHeight = 271;

struct Size {
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool operator==(const Size&) const = default;
};

// The layout's outer size was drawn for a 19-pixel caption and 3-pixel fixed frames, and the
// client area that leaves is the one its controls fill (the frame panel its whole height).
// The window is sized for that client area under the system's own caption and frames, which
// are taller on every current Windows.
inline constexpr std::int32_t kLayoutCaptionHeight = 19;
inline constexpr std::int32_t kLayoutFrameSize = 3;
Size LayoutClientSize(std::int32_t outer_width, std::int32_t outer_height);

// Top-left corner of a window of the given outer size centred on a screen; each division
// truncates toward zero, as C++ integer division does.
Point CentredOrigin(std::int32_t screen_width, std::int32_t screen_height,
                    std::int32_t width = kMainWindowWidth, std::int32_t height = kMainWindowHeight);

}  // namespace varnelt
