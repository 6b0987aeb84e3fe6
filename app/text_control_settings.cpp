/*
 * Turns the label, group box and button settings into versioned blocks and back, and derives their
 * DrawText flags and window styles from those settings. Each Write puts kVersion first and then
 * the fields in a fixed order, and the matching Read must take them in that same order. An empty
 * block reads as the defaults. A newer version, or any field that cannot be read, gives nothing.
 */
#include "app/text_control_settings.h"

namespace varnelt {
namespace {

constexpr std::uint32_t kDtCenter = 0x1, kDtRight = 0x2, kDtVCenter = 0x4, kDtBottom = 0x8;
constexpr std::uint32_t kDtWordBreak = 0x10, kDtSingleLine = 0x20, kDtNoClip = 0x100;

constexpr std::uint32_t kBsDefPushButton = 0x1, kBsGroupBox = 0x7, kBsBitmap = 0x80;
constexpr std::uint32_t kBsLeft = 0x100, kBsRight = 0x200, kBsCenter = 0x300;
constexpr std::uint32_t kBsTop = 0x400, kBsBottom = 0x800, kBsVCenter = 0xC00;
constexpr std::uint32_t kBsMultiline = 0x2000, kWsTabStop = 0x10000;

// Alignment 1 picks centre and 2 picks right. Zero and any other value fall back to left, or to
// top in Vertical.
std::uint32_t Horizontal(std::int32_t alignment) {
  return alignment == 1 ? kBsCenter : alignment == 2 ? kBsRight : kBsLeft;
}
std::uint32_t Vertical(std::int32_t alignment) {
  return alignment == 1 ? kBsVCenter : alignment == 2 ? kBsBottom : kBsTop;
}

}  // namespace

Bytes LabelSettings::Write() const {
  SettingsWriter w;
  // The version leads so that Read can refuse a block from a newer writer. The order below is the
  // block's format.
  w.U32(kVersion).I32(text_effect).I32(edge_width).I32(border_style);
  for (std::uint32_t c : edge_colours) w.U32(c);
  w.U32(text_colour).U32(background_colour).I32(picture_mode).I32(gradient_mode);
  for (std::uint32_t c : gradient_colours) w.U32(c);
  w.I32(horizontal_alignment).I32(vertical_alignment).Bool(word_wrap);
  w.Data(font).Data(background_picture).Text(text).Text(data_source).Text(data_column);
  return w.Take();
}

std::optional<LabelSettings> LabelSettings::Read(const Bytes& block) {
  LabelSettings s;
  // An empty block means no stored settings, so the member defaults stand.
  if (block.empty()) return s;
  SettingsReader r(block);
  std::uint32_t version = 0;
  // A version above kVersion is refused because its field order may differ. Older versions are
  // read with the fields they carry.
  if (!r.U32(version) || version > kVersion) return std::nullopt;
  bool ok = r.I32(s.text_effect) && r.I32(s.edge_width) && r.I32(s.border_style);
  for (std::uint32_t& c : s.edge_colours) ok = ok && r.U32(c);
  ok = ok && r.U32(s.text_colour) && r.U32(s.background_colour) && r.I32(s.picture_mode) && r.I32(s.gradient_mode);
  for (std::uint32_t& c : s.gradient_colours) ok = ok && r.U32(c);
  ok = ok && r.I32(s.horizontal_alignment) && r.I32(s.vertical_alignment) && r.Bool(s.word_wrap) &&
       r.Data(s.font) && r.Data(s.background_picture) && r.Text(s.text);
  // Only blocks of version 2 or later carry the data source and column. A version 1 block stops
  // after the text and leaves both empty.
  if (ok && version >= 2) ok = r.Text(s.data_source) && r.Text(s.data_column);
  // One failed field read discards the whole result rather than returning partly filled settings.
  if (!ok) return std::nullopt;
  return s;
}

Bytes GroupBoxSettings::Write() const {
  SettingsWriter w;
  w.U32(kVersion).I32(caption_alignment).U32(text_colour).U32(background_colour).Data(font).Text(caption);
  return w.Take();
}

std::optional<GroupBoxSettings> GroupBoxSettings::Read(const Bytes& block) {
  GroupBoxSettings s;
  if (block.empty()) return s;
  SettingsReader r(block);
  std::uint32_t version = 0;
  if (!r.U32(version) || version > kVersion) return std::nullopt;
  if (!(r.I32(s.caption_alignment) && r.U32(s.text_colour) && r.U32(s.background_colour) && r.Data(s.font) &&
        r.Text(s.caption)))
    return std::nullopt;
  return s;
}

Bytes ButtonSettings::Write() const {
  SettingsWriter w;
  w.U32(kVersion).I32(button_type).I32(horizontal_alignment).I32(vertical_alignment);
  w.Data(picture).Data(font).Text(caption);
  return w.Take();
}

std::optional<ButtonSettings> ButtonSettings::Read(const Bytes& block) {
  ButtonSettings s;
  if (block.empty()) return s;
  SettingsReader r(block);
  std::uint32_t version = 0;
  if (!r.U32(version) || version > kVersion) return std::nullopt;
  if (!(r.I32(s.button_type) && r.I32(s.horizontal_alignment) && r.I32(s.vertical_alignment) && r.Data(s.picture) &&
        r.Data(s.font) && r.Text(s.caption)))
    return std::nullopt;
  return s;
}

std::uint32_t LabelDrawTextFlags(const LabelSettings& label) {
  // DT_NOCLIP is always set. Example: centred with word wrap gives 0x100 | 0x1 | 0x10 | 0x4 =
  // 0x115.
  std::uint32_t flags = kDtNoClip;
  if (label.horizontal_alignment == 1) flags |= kDtCenter;
  if (label.horizontal_alignment == 2) flags |= kDtRight;
  // Wrapped text returns here, so vertical_alignment is ignored and DT_VCENTER is always added.
  if (label.word_wrap) return flags | kDtWordBreak | kDtVCenter;
  flags |= kDtSingleLine;
  if (label.vertical_alignment == 1) flags |= kDtVCenter;
  if (label.vertical_alignment == 2) flags |= kDtBottom;
  return flags;
}

BorderStyles LabelBorderStyles(const LabelSettings& label) {
  // Only border styles 1 to 5 index the table. Zero, 6 and any other value give empty styles, so
  // the label has no edge.
  if (label.border_style < 1 || label.border_style > 5) return {};
  return BorderStylesFor(label.border_style);
}

std::uint32_t GroupBoxStyle(const GroupBoxSettings& group) {
  // Example: caption alignment 1 gives 0x7 | 0x300 = 0x307.
  return kBsGroupBox | Horizontal(group.caption_alignment);
}

std::uint32_t ButtonStyle(const ButtonSettings& button) {
  // With the default alignments 1 and 1, this is 0x10000 | 0x2000 | 0x300 | 0xC00 = 0x12F00.
  std::uint32_t style = kWsTabStop | kBsMultiline | Horizontal(button.horizontal_alignment) |
                        Vertical(button.vertical_alignment);
  if (button.button_type == 1) style |= kBsDefPushButton;
  // Any non-empty picture bytes set BS_BITMAP, whether or not they decode later.
  if (!button.picture.empty()) style |= kBsBitmap;
  return style;
}

}  // namespace varnelt
