#pragma once
// Files dropped on a window: the window takes part in OLE drag and drop (Explorer, file
// managers, and on Wine the desktop's own drops) and is told the first dropped file.

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

namespace varnelt {

// Called with the full path of the first of the dropped files.
using FileDropped = std::function<void(const std::wstring& file)>;

// The window's registration as a drop target, revoked when this is destroyed (before the
// window is). A drag offering files shows the copy cursor while the window is enabled,
// and none while a modal dialog has it disabled.
class FileDropRegistration {
 public:
  // Nothing when the window cannot be registered (OLE not started in this thread).
  static std::unique_ptr<FileDropRegistration> Register(HWND window, FileDropped on_drop);
  ~FileDropRegistration();
  FileDropRegistration(const FileDropRegistration&) = delete;
  FileDropRegistration& operator=(const FileDropRegistration&) = delete;

 private:
  explicit FileDropRegistration(HWND window) : window_(window) {}
  HWND window_;
};

}  // namespace varnelt
