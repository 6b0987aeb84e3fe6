#include "tests/win/win_test_support.h"

#include "imaging/panel/pic_box_win.h"

#include "groundwork/win_handles.h"
#include "imaging/panel/picbox_settings.h"

namespace varnelt::test {
namespace {

LRESULT CALLBACK HostProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_ERASEBKGND) {
    RECT r{};
    GetClientRect(hwnd, &r);
    // Painting the client area white and returning 1 marks the background as erased.
    FillRect(reinterpret_cast<HDC>(wparam), &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    return 1;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace

HostWindow::HostWindow(int width, int height) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = &HostProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"VarneltTestHost";
  // Every HostWindow registers the class again; later registrations fail and are ignored, and the
  // class from the first one keeps working.
  RegisterClassW(&wc);
  hwnd_ = CreateWindowExW(0, L"VarneltTestHost", L"host", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr,
                          nullptr, GetModuleHandleW(nullptr), nullptr);
  // Handles the messages from creating and showing the host before a test draws on it.
  Pump();
}

HostWindow::~HostWindow() {
  if (hwnd_ != nullptr) DestroyWindow(hwnd_);
  Pump(10);
}

UnitRecord PanelRecord(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height, int mode,
                       Bytes picture, std::uint32_t background) {
  UnitRecord unit;
  unit.kind = KindCode::kPicBox;
  unit.left = left;
  unit.top = top;
  unit.width = width;
  unit.height = height;
  unit.state = state_bits::kVisible;
  PicBoxSettings s;
  s.background_colour = background;
  s.display_mode = mode;
  s.picture = std::move(picture);
  unit.settings = s.Write();
  return unit;
}

std::unique_ptr<Control> ShownPhotoSlot(HWND host, int mode) {
  auto panel = CreatePicBox(PanelRecord(0, 0, 141, 226, mode, {}, 0x00FFFFFF), host, 100);
  if (panel) ShowWindow(panel->hwnd(), SW_SHOWNA);
  return panel;
}

void Pump(DWORD ms) {
  // The loop body always runs once, even for zero ms: it dispatches every queued message, then
  // sleeps 5 ms before checking the time again.
  const DWORD until = GetTickCount() + ms;
  do {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(5);
  } while (GetTickCount() < until);
}

std::vector<std::uint32_t> ReadClient(HWND window, int* width, int* height) {
  RECT r{};
  GetClientRect(window, &r);
  *width = r.right;
  *height = r.bottom;
  WindowDc dc(window);
  MemoryDc memory(dc.get());
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = r.right;
  // A negative height makes the section top-down, so row 0 of the result is the window's top row.
  info.bmiHeader.biHeight = -r.bottom;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  UniqueBitmap section(CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  std::vector<std::uint32_t> pixels;
  // On failure the vector is empty, though width and height have already been set.
  if (!section) return pixels;
  {
    SelectScope select(memory.get(), section.get());
    BitBlt(memory.get(), 0, 0, r.right, r.bottom, dc.get(), 0, 0, SRCCOPY);
    GdiFlush();
  }
  const auto* p = static_cast<const std::uint32_t*>(bits);
  pixels.assign(p, p + static_cast<std::size_t>(r.right) * static_cast<std::size_t>(r.bottom));
  // The top byte is cleared so values compare as 0x00RRGGBB whatever GDI leaves there.
  for (auto& c : pixels) c &= 0x00FFFFFF;
  return pixels;
}

}  // namespace varnelt::test
