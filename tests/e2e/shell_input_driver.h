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

// The pointer moved to a screen point through the input queue (an absolute move); where it
// landed, which the tests take as the point the program saw.
POINT MovePointer(POINT screen_point);
// A drag with the left button from one screen point to another, in `steps` moves, through
// the input queue; the pointer's place at the end.
POINT LeftDrag(POINT from, POINT to, int steps = 5);
// `notches` turns of the wheel (positive away from the user) at a screen point.
void TurnWheel(POINT screen_point, int notches);
// A left click at a screen point.
void LeftClick(POINT screen_point);
// Two left clicks at a screen point, quick enough for a double-click.
void DoubleClick(POINT screen_point);

// The program's pop-up menu once it shows; null after the time-out.
HWND WaitForPopupMenu(const Program& program, DWORD timeout_ms = 5000);

// A line of text a shown pop-up menu draws, read off the screen (another process's menu
// cannot be asked for its items): the shape of its ink, and how dark the ink is, which
// tells an enabled item (black text) from a greyed one.
struct ShownLine {
  int left = 0;  // where the ink starts in what was read (for LinesOf: the menu's window)
  int top = 0;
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
// Whether a line is a mark (a menu's check or radio bullet) followed by `text`: the text's
// ink at the line's right end, with more ink to its left.
bool ShowsMarkedText(const ShownLine& line, const std::wstring& text);

// A CF_HDROP block naming the files, as Explorer puts it on the clipboard or in a drag.
std::vector<std::uint8_t> FileListBlock(const std::vector<std::wstring>& files);

}  // namespace driver
