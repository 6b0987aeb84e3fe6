/*
 * Drives the program from outside as a user and Explorer would, and reads back what it shows.
 * FileListBlock builds a CF_HDROP block; DropFiles hands it to OLE's DoDragDrop through
 * FileListData, with ReleasingSource letting the button go after a few rounds. Mouse moves,
 * clicks, drags and wheel turns go through SendInput, and MovePointer corrects its absolute units
 * until the pointer sits on the asked pixel. Pop-up menus are read off the screen: InkLines splits
 * a capture into lines of ink, and ShowsText and ShowsMarkedText compare a line with the same text
 * drawn locally in the menu font and split the same way.
 */
#include "tests/e2e/shell_input_driver.h"

#include <ole2.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

#include "groundwork/com_object_win.h"

namespace driver {

// The block is a DROPFILES header, then each name as wide characters with its own terminating
// null, then one more null; pFiles is the header's size because the names start right after it.
// For {L"a", L"bc"} the names part is a\0bc\0\0, six wchar_t or 12 bytes.
std::vector<std::uint8_t> FileListBlock(const std::vector<std::wstring>& files) {
  DROPFILES header{};
  header.pFiles = sizeof header;
  header.fWide = TRUE;
  std::vector<std::uint8_t> block(reinterpret_cast<const std::uint8_t*>(&header),
                                  reinterpret_cast<const std::uint8_t*>(&header) + sizeof header);
  std::wstring names;
  for (const std::wstring& file : files) names += file + L'\0';
  names += L'\0';
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(names.data());
  block.insert(block.end(), bytes, bytes + names.size() * sizeof(wchar_t));
  return block;
}

namespace {

// The dragged data: the file list, as CF_HDROP in global memory.
class FileListData final : public varnelt::ComObject<IDataObject> {
 public:
  explicit FileListData(std::vector<std::uint8_t> block) : block_(std::move(block)) {}
  // Each call hands out a new global copy of the block; with no pUnkForRelease the receiver frees
  // it.
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, block_.size());
    if (copy == nullptr) return E_OUTOFMEMORY;
    std::memcpy(GlobalLock(copy), block_.data(), block_.size());
    GlobalUnlock(copy);
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = copy;
    medium->pUnkForRelease = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
    // tymed is a bit mask, so a request that allows HGLOBAL among other media is accepted.
    if (format == nullptr || format->cfFormat != CF_HDROP || (format->tymed & TYMED_HGLOBAL) == 0) {
      return DV_E_FORMATETC;
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    if (out != nullptr) out->ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  // Only the get direction is enumerated, with the one format QueryGetData accepts.
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) override {
    if (direction != DATADIR_GET) return E_NOTIMPL;
    FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    return SHCreateStdEnumFmtEtc(1, &format, formats);
  }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

 private:
  std::vector<std::uint8_t> block_;
};

// The drag's source: the button is "released" after a few rounds over the target, so that
// the target has seen the drag enter and move first.
class ReleasingSource final : public varnelt::ComObject<IDropSource> {
 public:
  // DoDragDrop polls this in its loop: S_OK on the first three calls keeps the drag going over the
  // target, and the fourth call drops; Escape cancels at any point.
  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD) override {
    if (escape) return DRAGDROP_S_CANCEL;
    return ++rounds_ < 4 ? S_OK : DRAGDROP_S_DROP;
  }
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }

 private:
  int rounds_ = 0;
};

void SendMouse(DWORD flags) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  SendInput(1, &input, sizeof input);
}

}  // namespace

// The cursor is placed first because DoDragDrop starts from the pointer's current place. OLE is
// uninitialised only when this call's initialisation succeeded, which includes the
// already-initialised result. The effect is reported only when the drag ended in a drop.
DWORD DropFiles(POINT screen_point, const std::vector<std::wstring>& files) {
  const HRESULT ole = OleInitialize(nullptr);
  SetCursorPos(screen_point.x, screen_point.y);
  Sleep(100);
  auto* data = new FileListData(FileListBlock(files));
  auto* source = new ReleasingSource();
  DWORD effect = DROPEFFECT_NONE;
  const HRESULT result = DoDragDrop(data, source, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
  data->Release();
  source->Release();
  if (SUCCEEDED(ole)) OleUninitialize();
  return result == DRAGDROP_S_DROP ? effect : DROPEFFECT_NONE;
}

// The pointer is set directly; only the button events go through the input queue.
void RightClick(POINT screen_point) {
  SetCursorPos(screen_point.x, screen_point.y);
  Sleep(50);
  SendMouse(MOUSEEVENTF_RIGHTDOWN);
  Sleep(30);
  SendMouse(MOUSEEVENTF_RIGHTUP);
}

namespace {

// An absolute move in the input queue's units (0..65535 across the primary screen).
void SendMoveTo(LONG x, LONG y) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = x;
  input.mi.dy = y;
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &input, sizeof input);
}

// The unit of an absolute move that lands on `pixel` of a screen side of `length` pixels,
// by the usual rounding; MovePointer checks where it landed.
LONG AbsoluteUnit(LONG pixel, int length) { return static_cast<LONG>((pixel * 65536LL + length / 2) / length); }

}  // namespace

// Each attempt sends the move, reads back where the pointer landed, and shifts the units by the
// pixel error scaled to 65536 across the screen. On a 1024-pixel-wide screen, pixel 100 gives unit
// 6400, and landing at 99 adds 64. After six attempts the last place is returned even if it
// missed.
POINT MovePointer(POINT screen_point) {
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  LONG ux = AbsoluteUnit(screen_point.x, width), uy = AbsoluteUnit(screen_point.y, height);
  POINT at{};
  // The system's rounding may differ by a unit step; nudge until the pointer is there.
  for (int attempt = 0; attempt < 6; ++attempt) {
    SendMoveTo(ux, uy);
    Sleep(20);
    GetCursorPos(&at);
    if (at.x == screen_point.x && at.y == screen_point.y) break;
    ux += (screen_point.x - at.x) * 65536 / width;
    uy += (screen_point.y - at.y) * 65536 / height;
  }
  return at;
}

// Intermediate points use integer steps, and the last one is exactly `to`: from (0,0) to (10,0) in
// 3 steps gives x = 3, 6, 10. With steps of 0 or less there are no moves and `from` is returned.
POINT LeftDrag(POINT from, POINT to, int steps) {
  MovePointer(from);
  Sleep(50);
  SendMouse(MOUSEEVENTF_LEFTDOWN);
  Sleep(50);
  POINT at = from;
  for (int i = 1; i <= steps; ++i) {
    at = MovePointer({from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
    Sleep(30);
  }
  SendMouse(MOUSEEVENTF_LEFTUP);
  Sleep(50);
  return at;
}

void TurnWheel(POINT screen_point, int notches) {
  MovePointer(screen_point);
  Sleep(50);
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = MOUSEEVENTF_WHEEL;
  // A negative count wraps in the DWORD and is read back as signed, so -1 sends -WHEEL_DELTA.
  input.mi.mouseData = static_cast<DWORD>(notches * WHEEL_DELTA);
  SendInput(1, &input, sizeof input);
  Sleep(50);
}

void LeftClick(POINT screen_point) {
  MovePointer(screen_point);
  Sleep(50);
  SendMouse(MOUSEEVENTF_LEFTDOWN);
  Sleep(30);
  SendMouse(MOUSEEVENTF_LEFTUP);
  Sleep(50);
}

void DoubleClick(POINT screen_point) {
  MovePointer(screen_point);
  Sleep(50);
  for (int click = 0; click < 2; ++click) {
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    Sleep(20);
    SendMouse(MOUSEEVENTF_LEFTUP);
    Sleep(40);
  }
}

// #32768 is the system's pop-up menu window class.
HWND WaitForPopupMenu(const Program& program, DWORD timeout_ms) { return program.WaitForWindow(L"#32768", timeout_ms); }

namespace {

// The lines of ink on a background (the picture's most common colour), inside a margin
// that leaves out a menu's frame.
std::vector<ShownLine> InkLines(const Pixels& pixels, int margin) {
  // The background is the most frequent colour; on a tie the map's ascending order and the strict
  // comparison keep the smaller colour value.
  std::map<std::uint32_t, int> counts;
  for (const std::uint32_t c : pixels.rgb) ++counts[c];
  std::uint32_t background = 0;
  int most = 0;
  for (const auto& [colour, count] : counts) {
    if (count > most) background = colour, most = count;
  }
  const auto channel = [](std::uint32_t c, int shift) { return static_cast<int>(c >> shift & 0xFF); };
  // A pixel is ink when any one channel differs from the background by more than 48.
  const auto is_ink = [&](int x, int y) {
    const std::uint32_t c = pixels.at(x, y);
    for (int shift : {0, 8, 16}) {
      if (std::abs(channel(c, shift) - channel(background, shift)) > 48) return true;
    }
    return false;
  };
  const int right = pixels.width - margin, bottom = pixels.height - margin;
  std::vector<ShownLine> lines;
  // A run of consecutive rows with ink is one line, and a row without ink ends it, so a glyph with
  // a blank row inside it would split into two lines.
  for (int y = margin; y < bottom;) {
    const auto row_has_ink = [&](int row) {
      for (int x = margin; x < right; ++x) {
        if (is_ink(x, row)) return true;
      }
      return false;
    };
    if (!row_has_ink(y)) {
      ++y;
      continue;
    }
    const int top = y;
    while (y < bottom && row_has_ink(y)) ++y;
    // The horizontal extent is the union over every row of the run.
    int left = right, last = margin;
    for (int row = top; row < y; ++row) {
      for (int x = margin; x < right; ++x) {
        if (is_ink(x, row)) left = std::min(left, x), last = std::max(last, x);
      }
    }
    ShownLine line;
    line.left = left;
    line.top = top;
    line.width = last - left + 1;
    line.height = y - top;
    // The ink bitmap is row-major over the extent; darkest is the lowest channel value among ink
    // pixels only.
    for (int row = top; row < y; ++row) {
      for (int x = left; x <= last; ++x) {
        const bool ink = is_ink(x, row);
        line.ink.push_back(ink);
        if (ink) {
          for (int shift : {0, 8, 16}) line.darkest = std::min(line.darkest, channel(pixels.at(x, row), shift));
        }
      }
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace

// left and top are relative to the menu's window rectangle, and the margin of 4 leaves out its
// frame.
std::vector<ShownLine> LinesOf(HWND popup_menu) {
  RECT r{};
  GetWindowRect(popup_menu, &r);
  return InkLines(CaptureScreen(r), 4);
}

namespace {

// `text` as the system draws it in the menu font, black on white, as lines of ink.
std::vector<ShownLine> TextAsDrawn(const std::wstring& text) {
  // An empty result comes back when the metrics cannot be read; if the font or bitmap cannot be
  // made, the pixels stay empty and InkLines finds no lines.
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return {};
  HFONT font = CreateFontIndirectW(&metrics.lfMenuFont);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  // The negative height makes the 400x80 section top-down, so rows match the capture's top-first
  // order; text running past the canvas is clipped.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 400, -80, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  Pixels drawn;
  if (bitmap != nullptr && font != nullptr) {
    HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
    HGDIOBJ old_font = SelectObject(dc, font);
    RECT all{0, 0, 400, 80};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    TextOutW(dc, 20, 20, text.c_str(), static_cast<int>(text.size()));
    // GDI drawing is flushed before the bits are read directly.
    GdiFlush();
    drawn.width = 400;
    drawn.height = 80;
    const auto* p = static_cast<const std::uint32_t*>(bits);
    drawn.rgb.assign(p, p + 400 * 80);
    // The byte above the colour in a 32-bit pixel is not colour and is cleared before comparing.
    for (std::uint32_t& c : drawn.rgb) c &= 0xFFFFFF;
    SelectObject(dc, old_font);
    SelectObject(dc, old_bitmap);
  }
  if (bitmap != nullptr) DeleteObject(bitmap);
  if (font != nullptr) DeleteObject(font);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return InkLines(drawn, 0);
}

}  // namespace

// Only shape counts: the ink bitmap and its size must match exactly, while position and darkness
// are ignored. The text must draw as a single line.
bool ShowsText(const ShownLine& line, const std::wstring& text) {
  const std::vector<ShownLine> expected = TextAsDrawn(text);
  return expected.size() == 1 && expected[0].width == line.width && expected[0].height == line.height &&
         expected[0].ink == line.ink;
}

bool ShowsMarkedText(const ShownLine& line, const std::wstring& text) {
  const std::vector<ShownLine> drawn = TextAsDrawn(text);
  if (drawn.size() != 1) return false;
  const ShownLine& t = drawn[0];
  // There must be room for the text, a gap column and at least one column of mark.
  if (line.width <= t.width + 2 || line.height < t.height) return false;
  const auto ink = [&](int x, int y) {
    return line.ink[static_cast<std::size_t>(y) * static_cast<std::size_t>(line.width) + static_cast<std::size_t>(x)];
  };
  const int left = line.width - t.width;
  // The text's rows may sit anywhere in the line's height (the mark may be taller).
  for (int top = 0; top + t.height <= line.height; ++top) {
    bool same = true;
    for (int y = 0; y < line.height && same; ++y) {
      for (int x = 0; x < t.width && same; ++x) {
        // Over the text's columns, rows above and below the tried offset must carry no ink.
        const bool want = y >= top && y < top + t.height &&
                          t.ink[static_cast<std::size_t>((y - top) * t.width + x)];
        same = ink(left + x, y) == want;
      }
    }
    if (!same) continue;
    // Something else, the mark, left of a gap.
    bool mark = false, gap = true;
    for (int y = 0; y < line.height; ++y) {
      for (int x = 0; x < left - 1; ++x) mark = mark || ink(x, y);
      gap = gap && !ink(left - 1, y);
    }
    return mark && gap;
  }
  return false;
}

}  // namespace driver
