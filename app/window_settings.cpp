/*
 * Turns the main window's settings into a versioned byte block, reads them back, and derives its
 * window style bits. Write always emits the current version with every field; Read walks the same
 * order, so the two must change together. Fields added in versions 2 to 6 are read only when the
 * block's version has them, so older blocks keep the defaults for those.
 */
#include "app/window_settings.h"

namespace varnelt {

Bytes WindowSettings::Write() const {
  SettingsWriter w;
  // The order here must match Read exactly, because the block carries no field names.
  w.U32(kVersion).I32(border_style).I32(background_picture_mode).U32(background_colour);
  w.Bool(maximize_button).Bool(minimize_button).Bool(control_box).I32(start_position).Bool(movable);
  w.I32(sound_play_mode).Bool(enter_moves_focus).Bool(esc_closes).Bool(f1_opens_help).I32(help_context);
  w.Bool(shown_in_taskbar).Bool(drag_by_any_point).I32(shape).Bool(always_on_top).Bool(keep_caption_active);
  w.Text(class_name);
  w.Data(background_picture).Data(icon).Data(background_sound).Text(title).Text(help_file);
  return w.Take();
}

std::optional<WindowSettings> WindowSettings::Read(const Bytes& block) {
  WindowSettings s;
  // An empty block means nothing was saved, so the defaults stand.
  if (block.empty()) return s;
  SettingsReader r(block);
  std::uint32_t version = 0;
  // A block from a newer version is refused rather than misread.
  if (!r.U32(version) || version > kVersion) return std::nullopt;
  bool ok = r.I32(s.border_style) && r.I32(s.background_picture_mode) && r.U32(s.background_colour) &&
            r.Bool(s.maximize_button) && r.Bool(s.minimize_button) && r.Bool(s.control_box) &&
            r.I32(s.start_position) && r.Bool(s.movable) && r.I32(s.sound_play_mode) &&
            r.Bool(s.enter_moves_focus) && r.Bool(s.esc_closes) && r.Bool(s.f1_opens_help) &&
            r.I32(s.help_context);
  // For a version-1 block this and the following gated reads are skipped, leaving defaults for
  // those fields.
  if (ok && version >= 2) ok = r.Bool(s.shown_in_taskbar);
  if (ok && version >= 3) ok = r.Bool(s.drag_by_any_point) && r.I32(s.shape);
  if (ok && version >= 4) ok = r.Bool(s.always_on_top);
  if (ok && version >= 5) ok = r.Bool(s.keep_caption_active);
  if (ok && version >= 6) ok = r.Text(s.class_name);
  // These trailing fields are present in every version, after any gated ones.
  ok = ok && r.Data(s.background_picture) && r.Data(s.icon) && r.Data(s.background_sound) && r.Text(s.title) &&
       r.Text(s.help_file);
  if (!ok) return std::nullopt;
  return s;
}

WindowStyles MainWindowStyles(const WindowSettings& window) {
  constexpr std::uint32_t kPopup = 0x80000000, kClipChildren = 0x02000000, kCaption = 0x00C00000,
                          kBorder = 0x00800000, kSysMenu = 0x00080000, kThickFrame = 0x00040000,
                          kMinimizeBox = 0x00020000, kMaximizeBox = 0x00010000, kTopmost = 0x00000008;
  WindowStyles styles;
  styles.style = kClipChildren;
  bool caption = true;
  switch (window.border_style) {
    // Without a caption, the system menu and the minimize and maximize boxes are not added.
    case 0: styles.style |= kPopup; caption = false; break;
    case 1: styles.style |= kPopup | kBorder; caption = false; break;
    case 3: styles.style |= kCaption | kThickFrame; break;
    // Example: border style 2 with only the control box gives 0x02000000 | 0x00C00000 | 0x00080000
    // = 0x02C80000.
    default: styles.style |= kCaption; break;
  }
  if (caption && window.control_box) styles.style |= kSysMenu;
  if (caption && window.minimize_button) styles.style |= kMinimizeBox;
  if (caption && window.maximize_button) styles.style |= kMaximizeBox;
  if (window.always_on_top) styles.ex_style |= kTopmost;
  return styles;
}

}  // namespace varnelt
