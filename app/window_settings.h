#pragma once
// The main window's own settings and their settings block (version 6; 0 to 6 are read).

#include <cstdint>
#include <optional>
#include <string>

#include "groundwork/settings_block.h"

namespace varnelt {

struct WindowSettings {
  static constexpr std::uint32_t kVersion = 6;

  std::string title;
  std::int32_t border_style = 2;  // fixed frame
  std::uint32_t background_colour = kDefaultColour;
  Bytes background_picture;
  std::int32_t background_picture_mode = 1;
  Bytes background_sound;
  std::int32_t sound_play_mode = 0;
  bool control_box = true;
  bool maximize_button = false;
  bool minimize_button = false;
  std::int32_t start_position = 1;  // centred on the screen
  bool movable = true;
  Bytes icon;
  bool enter_moves_focus = false;
  bool esc_closes = true;
  bool f1_opens_help = false;
  std::string help_file;
  std::int32_t help_context = 0;
  bool shown_in_taskbar = true;
  bool drag_by_any_point = false;
  std::int32_t shape = 0;
  bool always_on_top = false;
  bool keep_caption_active = false;
  std::string class_name;  // empty: the program's own class

  Bytes Write() const;
  // Nothing for a version above 6 or a block that ends before a field it must hold; an
  // empty block gives the defaults.
  static std::optional<WindowSettings> Read(const Bytes& block);
};

// The main window's styles from its settings. WS_CLIPCHILDREN always; by border style
// 0 no frame (WS_POPUP), 1 a single line (WS_POPUP | WS_BORDER), 2 a caption with the fixed
// dialog frame (WS_CAPTION), 3 a caption with a sizing frame (WS_CAPTION | WS_THICKFRAME),
// any other value as 2; WS_SYSMENU for the control box and the minimize and maximize boxes
// where asked for (they need the caption); WS_EX_TOPMOST when always on top. Movable
// leaves the system menu's Move item; the window takes it out otherwise. This layout's
// window: 0x02C80000, extended 0.
struct WindowStyles {
  std::uint32_t style = 0;
  std::uint32_t ex_style = 0;
  bool operator==(const WindowStyles&) const = default;
};
WindowStyles MainWindowStyles(const WindowSettings& window);

}  // namespace varnelt
