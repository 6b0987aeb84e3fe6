#pragma once
// The program's own behaviour: the handlers that the layout binds to the main window's
// created event and to the two buttons' clicks, and those of the window's own input: Ctrl+C
// and Ctrl+V, a dropped file, and the frame's right-click menu.

#include <windows.h>

#include <optional>
#include <string>

#include "groundwork/layout_record.h"

namespace varnelt {

class MainWindow;
struct EventDetail;

class EventHandlers {
 public:
  void Dispatch(HandlerRef handler, MainWindow& window, const EventDetail& detail);

  HWND frame_panel() const { return frame_panel_; }

 private:
  void OnWindowCreated(MainWindow& window);
  void OnLoad(MainWindow& window);
  void OnSave(MainWindow& window);
  void OnCopy(MainWindow& window);
  void OnPaste(MainWindow& window);
  void OnFileDropped(MainWindow& window, const std::wstring& file);
  void OnContextMenu(MainWindow& window, const std::optional<POINT>& screen_point);

  HWND frame_panel_ = nullptr;  // recorded once at creation; the Save action copies it
};

}  // namespace varnelt
