// Checks that this build's programs can draw where they run: a window is filled with one
// colour and read back from the screen. Exits 0 when the colour is there; otherwise prints
// what was read and exits 1. Run before the Windows tests so that a Wine that shows
// nothing fails with one clear message instead of many pixel mismatches.
#include <windows.h>

#include <cstdio>

namespace {

constexpr COLORREF kColour = RGB(12, 200, 56);

LRESULT CALLBACK ProbeProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    HBRUSH brush = CreateSolidBrush(kColour);
    FillRect(dc, &paint.rcPaint, brush);
    DeleteObject(brush);
    EndPaint(hwnd, &paint);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

void Pump(DWORD ms) {
  const ULONGLONG until = GetTickCount64() + ms;
  MSG msg;
  while (GetTickCount64() < until) {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    Sleep(10);
  }
}

}  // namespace

int main() {
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = ProbeProc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"VarneltDrawProbe";
  if (RegisterClassW(&window_class) == 0) {
    std::printf("draw probe: RegisterClass failed (%lu)\n", GetLastError());
    return 1;
  }
  HWND hwnd = CreateWindowExW(WS_EX_TOPMOST, L"VarneltDrawProbe", L"probe", WS_POPUP | WS_VISIBLE, 20, 20, 64, 64,
                              nullptr, nullptr, window_class.hInstance, nullptr);
  if (hwnd == nullptr) {
    std::printf("draw probe: CreateWindow failed (%lu)\n", GetLastError());
    return 1;
  }
  UpdateWindow(hwnd);
  COLORREF seen = CLR_INVALID;
  for (int attempt = 0; attempt < 20 && seen != kColour; ++attempt) {
    Pump(100);
    HDC screen = GetDC(nullptr);
    seen = GetPixel(screen, 52, 52);
    ReleaseDC(nullptr, screen);
  }
  DestroyWindow(hwnd);
  std::printf("draw probe: %zu-bit program, screen pixel 0x%08lx, expected 0x%08lx\n", sizeof(void*) * 8,
              static_cast<unsigned long>(seen), static_cast<unsigned long>(kColour));
  return seen == kColour ? 0 : 1;
}
