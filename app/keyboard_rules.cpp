/*
 * Maps a key and its modifiers to a window action, and builds and walks the tab order. TabStops
 * produces the ordered index list that NextTabStop then steps through.
 */
#include "app/keyboard_rules.h"

#include <algorithm>

namespace varnelt {

KeyAction KeyActionFor(std::uint32_t virtual_key, Modifiers m, bool esc_closes) {
  // Ctrl alone selects the four letter shortcuts; any other key with Ctrl alone is kNone.
  if (m.ctrl && !m.shift && !m.alt) {
    switch (virtual_key) {
      case 'O': return KeyAction::kOpen;
      case 'S': return KeyAction::kSave;
      case 'C': return KeyAction::kCopy;
      case 'V': return KeyAction::kPaste;
      default: return KeyAction::kNone;
    }
  }
  // Every other Ctrl or Alt combination, such as Ctrl+Shift+S or Alt+Tab, acts on nothing.
  if (m.ctrl || m.alt) return KeyAction::kNone;
  switch (virtual_key) {
    case kVkTab:
      return m.shift ? KeyAction::kPreviousTabStop : KeyAction::kNextTabStop;
    case kVkEscape:
      return (!m.shift && esc_closes) ? KeyAction::kClose : KeyAction::kNone;
    default:
      return KeyAction::kNone;
  }
}

std::vector<std::size_t> TabStops(const std::vector<TabCandidate>& controls) {
  std::vector<std::size_t> stops;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const TabCandidate& c = controls[i];
    if (c.takes_part && c.visible && c.enabled && c.tab_stop) stops.push_back(i);
  }
  // stable_sort keeps creation order among equal tab_order values: orders 2, 1, 2 at indexes 0, 1,
  // 2 give stops 1, 0, 2.
  std::stable_sort(stops.begin(), stops.end(),
                   [&](std::size_t a, std::size_t b) { return controls[a].tab_order < controls[b].tab_order; });
  return stops;
}

std::optional<std::size_t> NextTabStop(const std::vector<std::size_t>& stops, std::optional<std::size_t> current,
                                       bool forward) {
  if (stops.empty()) return std::nullopt;
  const auto at = current ? std::find(stops.begin(), stops.end(), *current) : stops.end();
  // A current control that is no stop, or no current control at all, counts as standing before the
  // first stop or after the last.
  if (at == stops.end()) return forward ? stops.front() : stops.back();
  const auto index = static_cast<std::size_t>(at - stops.begin());
  if (forward) return stops[(index + 1) % stops.size()];
  // Adding size before subtracting keeps the unsigned index from wrapping: index 0 of 3 stops
  // gives (0 + 3 - 1) % 3 = 2, the last stop.
  return stops[(index + stops.size() - 1) % stops.size()];
}

}  // namespace varnelt
