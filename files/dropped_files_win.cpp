/*
 * Gets the first path of a dropped or copied file list, sizing the buffer by a first length query.
 */
#include "files/dropped_files_win.h"

namespace varnelt {

std::wstring FirstDroppedFile(HDROP files) {
  const UINT length = DragQueryFileW(files, 0, nullptr, 0);
  if (length == 0) return {};
  std::wstring name(length + 1, L'\0');
  if (DragQueryFileW(files, 0, name.data(), length + 1) != length) return {};
  name.resize(length);
  return name;
}

}  // namespace varnelt
