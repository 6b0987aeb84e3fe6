// Tests the window snapshot under Wine: the BMP file of a window with known content, the
// size rules and the failure results.
#include <gtest/gtest.h>

#include "imaging/snapshot/window_snapshot_win.h"
#include "tests/win/win_test_support.h"

namespace varnelt {
namespace {

using test::Pump;

// Row y of the test window has the colour RowColour(y) (0x00BBGGRR).
COLORREF RowColour(int y) { return RGB(y, 255 - y, (y * 7) & 0xFF); }

void PaintRows(HWND hwnd, HDC dc) {
  RECT r{};
  GetClientRect(hwnd, &r);
  for (int y = 0; y < r.bottom; ++y) {
    HBRUSH brush = CreateSolidBrush(RowColour(y));
    RECT row{0, y, r.right, y + 1};
    FillRect(dc, &row, brush);
    DeleteObject(brush);
  }
}

// Paints the rows for WM_PAINT and, into the caller's context, for WM_PRINTCLIENT.
LRESULT CALLBACK RowsProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    PaintRows(hwnd, dc);
    EndPaint(hwnd, &ps);
    return 0;
  }
  if (message == WM_PRINTCLIENT) {
    PaintRows(hwnd, reinterpret_cast<HDC>(wparam));
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

// The colour of pixel (x, y), from the top, of a BMP file of the given width.
COLORREF FilePixel(const std::vector<std::uint8_t>& file, int width, int height, int x, int y) {
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  const std::size_t at = 54 + static_cast<std::size_t>(height - 1 - y) * stride + static_cast<std::size_t>(x) * 3;
  return RGB(file[at + 2], file[at + 1], file[at]);
}

class SnapshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &RowsProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VarneltRows";
    RegisterClassW(&wc);
    window_ = CreateWindowExW(0, L"VarneltRows", L"", WS_POPUP | WS_VISIBLE, 20, 20, 159, 246, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window_, nullptr);
    UpdateWindow(window_);
    Pump(200);
  }
  void TearDown() override {
    if (IsWindow(window_)) DestroyWindow(window_);
  }
  HWND window_ = nullptr;
};

std::uint32_t Get32(const std::vector<std::uint8_t>& f, std::size_t at) {
  return static_cast<std::uint32_t>(f[at]) | static_cast<std::uint32_t>(f[at + 1]) << 8 |
         static_cast<std::uint32_t>(f[at + 2]) << 16 | static_cast<std::uint32_t>(f[at + 3]) << 24;
}

TEST_F(SnapshotTest, FrameSizedFileIsByteExact) {
  const std::vector<std::uint8_t> file = WindowSnapshot(window_, 159, 246);
  ASSERT_EQ(file.size(), 118134u);
  const std::vector<std::uint8_t> header = {
      0x42, 0x4D, 0x76, 0xCD, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x36, 0x00, 0x00, 0x00, 0x28, 0x00, 0x00, 0x00,
      0x9F, 0x00, 0x00, 0x00, 0xF6, 0x00, 0x00, 0x00, 0x01, 0x00, 0x18, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0xCD,
      0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  EXPECT_TRUE(std::equal(header.begin(), header.end(), file.begin()));
  // Rows bottom-up, blue green red, 3 pad bytes after 477 pixel bytes.
  for (int file_row = 0; file_row < 246; ++file_row) {
    const int y = 245 - file_row;
    const COLORREF c = RowColour(y);
    for (int x : {0, 80, 158}) {
      const std::size_t at = 54 + static_cast<std::size_t>(file_row) * 480 + static_cast<std::size_t>(x) * 3;
      ASSERT_EQ(file[at], GetBValue(c)) << "row " << y << " x " << x;
      ASSERT_EQ(file[at + 1], GetGValue(c)) << "row " << y << " x " << x;
      ASSERT_EQ(file[at + 2], GetRValue(c)) << "row " << y << " x " << x;
    }
  }
}

// The copy is of the whole window: its border too, not only its client area.
TEST_F(SnapshotTest, WholeWindowIsCopiedWithItsBorder) {
  HWND bordered = CreateWindowExW(0, L"VarneltRows", L"", WS_POPUP | WS_BORDER | WS_VISIBLE, 200, 20, 161, 248,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(bordered, nullptr);
  UpdateWindow(bordered);
  Pump(200);
  RECT client{};
  GetClientRect(bordered, &client);
  ASSERT_EQ(client.right, 159);  // a one-pixel border all round
  const std::vector<std::uint8_t> file = WindowSnapshot(bordered, 0, 0);
  DestroyWindow(bordered);
  ASSERT_EQ(file.size(), 54u + 484u * 248u);
  EXPECT_EQ(Get32(file, 18), 161u);
  EXPECT_EQ(Get32(file, 22), 248u);
  // The border's corner is not the client area's first row, which starts one pixel in.
  EXPECT_NE(FilePixel(file, 161, 248, 0, 0), RowColour(0));
  EXPECT_EQ(FilePixel(file, 161, 248, 1, 1), RowColour(0));
  EXPECT_EQ(FilePixel(file, 161, 248, 80, 100), RowColour(99));
}

// The rendered snapshot is what the window draws, whatever covers it on the screen. (On
// Windows the screen copy holds what covers it; Wine copies each window's own surface.)
TEST_F(SnapshotTest, RenderedSnapshotIsTheWindowsOwnDrawing) {
  HWND cover = test::ShowMagentaCover(RECT{40, 60, 100, 140});
  ASSERT_NE(cover, nullptr);
  Pump(200);
  const std::vector<std::uint8_t> rendered = RenderedWindowSnapshot(window_, 159, 246);
  DestroyWindow(cover);
  ASSERT_EQ(rendered.size(), 118134u);
  // (30, 50) of the window, at (20, 20) on the screen, lies under the cover.
  EXPECT_EQ(FilePixel(rendered, 159, 246, 30, 50), RowColour(50));
  int wrong = 0;
  for (int y = 0; y < 246; ++y)
    for (int x = 0; x < 159; x += 7) wrong += FilePixel(rendered, 159, 246, x, y) != RowColour(y);
  EXPECT_EQ(wrong, 0);
  EXPECT_TRUE(RenderedWindowSnapshot(nullptr, 159, 246).empty());
}

TEST_F(SnapshotTest, SizeRules) {
  struct Case {
    std::int32_t w, h, expect_w, expect_h;
  };
  for (const Case& c : {Case{0, 0, 159, 246}, Case{-50, -50, 80, 123}, Case{-5, -5, 16, 25}, Case{-1, -100, 16, 246},
                        Case{4, 3, 4, 3}, Case{1, 1, 1, 1}}) {
    const auto file = WindowSnapshot(window_, c.w, c.h);
    ASSERT_GE(file.size(), 54u) << c.w << "x" << c.h;
    EXPECT_EQ(static_cast<std::int32_t>(Get32(file, 18)), c.expect_w) << c.w;
    EXPECT_EQ(static_cast<std::int32_t>(Get32(file, 22)), c.expect_h) << c.h;
    const std::size_t stride = (static_cast<std::size_t>(c.expect_w) * 3 + 3) & ~std::size_t{3};
    EXPECT_EQ(file.size(), 54 + stride * static_cast<std::size_t>(c.expect_h));
    EXPECT_EQ(Get32(file, 2), file.size());
  }
}

TEST_F(SnapshotTest, TargetSizeRounding) {
  EXPECT_EQ(SnapshotTargetSize(-50, 159), 80);
  EXPECT_EQ(SnapshotTargetSize(-5, 246), 25);
  EXPECT_EQ(SnapshotTargetSize(-10, 4), 0);  // a window narrower than 5 pixels at 10 percent
  EXPECT_EQ(SnapshotTargetSize(0, 10), 10);
  EXPECT_EQ(SnapshotTargetSize(7, 10), 7);
}

TEST_F(SnapshotTest, NoPictureResults) {
  EXPECT_TRUE(WindowSnapshot(window_, -10, 0).size() > 0);
  HWND tiny = CreateWindowExW(0, L"VarneltRows", L"", WS_POPUP | WS_VISIBLE, 0, 0, 4, 4, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  EXPECT_TRUE(WindowSnapshot(tiny, -10, -10).empty());
  DestroyWindow(tiny);
  DestroyWindow(window_);
  EXPECT_TRUE(WindowSnapshot(window_, 159, 246).empty());
}

TEST_F(SnapshotTest, NoWindowCopiesTheScreen) {
  const auto file = WindowSnapshot(nullptr, 0, 0);
  ASSERT_GE(file.size(), 54u);
  EXPECT_EQ(static_cast<std::int32_t>(Get32(file, 18)), GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(static_cast<std::int32_t>(Get32(file, 22)), GetSystemMetrics(SM_CYSCREEN));
}

}  // namespace
}  // namespace varnelt
