/*
 * Start-up arithmetic that needs no window: a module path cut to its folder, the client area a
 * layout's outer size leaves, and a centred window origin.
 */
#include "app/startup_rules.h"


namespace varnelt {

std::string ExecutableFolder(const std::string& module_path) {
  const std::size_t cut = module_path.rfind('\\');
  if (cut == std::string::npos) return {};
  return module_path.substr(0, cut);
}

Size LayoutClientSize(std::int32_t outer_width, std::int32_t outer_height) {
  // Example: an outer size of 396 by 271 leaves 390 by 246.
  return {outer_width - 2 * kLayoutFrameSize, outer_height - kLayoutCaptionHeight - 2 * kLayoutFrameSize};
}

Point CentredOrigin(std::int32_t screen_width, std::int32_t screen_height, std::int32_t width, std::int32_t height) {
  return {(screen_width - width) / 2, (screen_height - height) / 2};
}

}  // namespace varnelt
