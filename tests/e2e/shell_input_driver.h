#pragma once
// What the end-to-end tests do as Explorer and the mouse would: drag files onto a window
// through OLE, right-click, and read a pop-up menu the program shows.

#include <windows.h>

#include <ole2.h>  // DROPEFFECT_*

#include <string>
#include <vector>

#include "tests/e2e/driver.h"

namespace driver {

// Drags the files from the driver and drops them at a screen point, as Explorer does
// (OLE drag and drop offering CF_HDROP, copy or move allowed). The effect the target
// chose; DROPEFFECT_NONE when it refused them or there was none.
DWORD DropFiles(POINT screen_point, const std::vector<std::wstring>& files);

// A right click at a screen point, through the system's input queue.
void RightClick(POINT screen_point);

// The program's pop-up menu once it shows; null after the time-out.
HWND WaitForPopupMenu(const Program& program, DWORD timeout_ms = 5000);

// A line of text a shown pop-up menu draws, read off the screen (another process's menu
// cannot be asked for its items): the shape of its ink, and how dark the ink is, which
// tells an enabled item (black text) from a greyed one.
struct ShownLine {
  int width = 0;
  int height = 0;
  std::vector<bool> ink;  // width x height, top row first: pixels that are not background
  int darkest = 255;      // the darkest channel value of the ink
  bool greyed() const { return darkest > 64; }
};
// The lines the menu shows, top to bottom.
std::vector<ShownLine> LinesOf(HWND popup_menu);
// Whether a line is `text` as the system draws it in the menu font.
bool ShowsText(const ShownLine& line, const std::wstring& text);

// A CF_HDROP block naming the files, as Explorer puts it on the clipboard or in a drag.
std::vector<std::uint8_t> FileListBlock(const std::vector<std::wstring>& files);

}  // namespace driver
