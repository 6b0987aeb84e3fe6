#pragma once
// The file list that Explorer hands over when files are dropped or copied (an HDROP).

#include <windows.h>

#include <shellapi.h>

#include <string>

namespace varnelt {

// The full path of the list's first file; empty when the list names none.
std::wstring FirstDroppedFile(HDROP files);

}  // namespace varnelt
