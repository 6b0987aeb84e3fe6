/*
 * Picks the save format from the file name's ending, falling back to the file type chosen in the
 * dialog.
 */
#include "files/save_format.h"

namespace varnelt {

namespace {

// Only A to Z in the name are lowered, so the ending passed must be lowercase; "SHOT.PNG" matches
// ".png".
bool EndsWithNoCase(std::wstring_view name, std::wstring_view ending) {
  if (name.size() < ending.size()) return false;
  const std::wstring_view tail = name.substr(name.size() - ending.size());
  for (std::size_t i = 0; i < ending.size(); ++i) {
    wchar_t c = tail[i];
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    if (c != ending[i]) return false;
  }
  return true;
}

}  // namespace

SaveFormat SaveFormatFor(std::wstring_view file_name, std::uint32_t chosen_filter_index) {
  if (EndsWithNoCase(file_name, L".png")) return SaveFormat::kPng;
  if (EndsWithNoCase(file_name, L".bmp")) return SaveFormat::kBmp;
  // Example: "shot" with index 2 is PNG; with 0 or 1 it is BMP.
  return chosen_filter_index == 2 ? SaveFormat::kPng : SaveFormat::kBmp;
}

}  // namespace varnelt
