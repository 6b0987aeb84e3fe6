/*
 * Writes the panel's settings in the order of the block layout and reads them back, accepting any
 * version up to kVersion; a block that ends too soon gives nothing.
 */
#include "imaging/panel/picbox_settings.h"

#include <algorithm>

#include "groundwork/settings_block.h"

namespace varnelt {

std::vector<std::uint8_t> PicBoxSettings::Write() const {
  SettingsWriter w;
  w.U32(kVersion).I32(border_style).U32(background_colour).I32(display_mode).Bool(animate);
  w.Data(picture).Text(data_source).Text(data_column);
  return w.Take();
}

std::optional<PicBoxSettings> PicBoxSettings::Read(const std::vector<std::uint8_t>& block) {
  PicBoxSettings s;
  if (block.empty()) return s;
  SettingsReader r(block);
  std::uint32_t version = 0;
  if (!r.U32(version) || version > kVersion) return std::nullopt;
  bool ok = r.I32(s.border_style) && r.U32(s.background_colour) && r.I32(s.display_mode) && r.Bool(s.animate) &&
            r.Data(s.picture);
  // A version 0 or 1 block ends after the picture bytes, so its data source and data column stay
  // empty.
  if (ok && version >= 2) ok = r.Text(s.data_source) && r.Text(s.data_column);
  if (!ok) return std::nullopt;
  return s;
}

std::int32_t ClampDisplayMode(std::int32_t value) { return std::clamp(value, 0, 2); }

}  // namespace varnelt
