// Tests the picture panel's fills under Wine: the fill property, the cover crop drawn pixel
// for pixel, dragging it with the mouse's messages, the pointer shown over it, a child
// panel letting the mouse through, and fit's bands.
#include <gtest/gtest.h>

#include "groundwork/layout_record.h"
#include "imaging/panel/pic_box_win.h"
#include "imaging/panel/picbox_settings.h"
#include "tests/win/win_test_support.h"

namespace varnelt {
namespace {

using test::HostWindow;
using test::MakeBmp24;
using test::Pump;

constexpr std::uint32_t kGreen = 0x0000FF00;  // the panels' background; no test picture has it

// A colour for every pixel: its position, readable back.
std::uint32_t Pattern(int x, int y) {
  return static_cast<std::uint32_t>((x * 4) % 256) << 16 | static_cast<std::uint32_t>((y * 9) % 200) << 8 | 0x80;
}

std::vector<std::uint32_t> Shown(Control& panel, int* width) {
  InvalidateRect(panel.hwnd(), nullptr, FALSE);
  UpdateWindow(panel.hwnd());
  Pump();
  int height = 0;
  return test::ReadClient(panel.hwnd(), width, &height);
}

std::int32_t FillOf(const Control& panel) {
  return std::get<std::int32_t>(*panel.ReadSetting(picbox_setting::kFill));
}

class PicBoxFillTest : public ::testing::Test {
 protected:
  // A 30x20 panel in display mode 1 showing a 60x20 picture: in cover, one picture pixel
  // per panel pixel, the middle 30 columns.
  void SetUp() override {
    panel_ = CreatePicBox(test::PanelRecord(0, 0, 30, 20, 1, MakeBmp24(60, 20, Pattern), kGreen), host_.get(), 100);
    ASSERT_TRUE(panel_);
    ShowWindow(panel_->hwnd(), SW_SHOWNA);
  }
  // Columns shown from picture column `first` on, pixel for pixel.
  int WrongFrom(int first) {
    int width = 0;
    const auto pixels = Shown(*panel_, &width);
    int wrong = 0;
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 30; ++x) wrong += pixels[static_cast<std::size_t>(y * width + x)] != Pattern(first + x, y);
    }
    return wrong;
  }
  HostWindow host_{200, 200};
  std::unique_ptr<Control> panel_;
};

TEST_F(PicBoxFillTest, StretchByDefaultValuesClamped) {
  EXPECT_EQ(FillOf(*panel_), 0);
  panel_->WriteSetting(picbox_setting::kFill, std::int32_t{9});
  EXPECT_EQ(FillOf(*panel_), 2);
  panel_->WriteSetting(picbox_setting::kFill, std::int32_t{-4});
  EXPECT_EQ(FillOf(*panel_), 0);
}

TEST_F(PicBoxFillTest, CoverShowsTheCentredCropAndADragMovesItPixelForPixel) {
  panel_->WriteSetting(picbox_setting::kFill, std::int32_t{1});
  EXPECT_EQ(WrongFrom(15), 0);
  // The picture follows the pointer: 6 pixels right shows from column 9.
  SendMessageW(panel_->hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  SendMessageW(panel_->hwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(13, 10));
  SendMessageW(panel_->hwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(16, 12));
  EXPECT_EQ(WrongFrom(9), 0);
  // Far to the left: it stops with its right edge at the panel's.
  SendMessageW(panel_->hwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(-200, 12));
  SendMessageW(panel_->hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(-200, 12));
  EXPECT_EQ(WrongFrom(30), 0);
  // Moving without the button does nothing; a double-click centres it again.
  SendMessageW(panel_->hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(25, 12));
  EXPECT_EQ(WrongFrom(30), 0);
  SendMessageW(panel_->hwnd(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(25, 12));
  EXPECT_EQ(WrongFrom(15), 0);
}

TEST_F(PicBoxFillTest, ANewPictureStartsCentredInTheSameFill) {
  panel_->WriteSetting(picbox_setting::kFill, std::int32_t{1});
  SendMessageW(panel_->hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  SendMessageW(panel_->hwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(4, 10));
  SendMessageW(panel_->hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(4, 10));
  ASSERT_EQ(WrongFrom(21), 0);
  panel_->WriteSetting(picbox_setting::kPicture, MakeBmp24(60, 20, Pattern));
  EXPECT_EQ(FillOf(*panel_), 1);
  EXPECT_EQ(WrongFrom(15), 0);
}

TEST_F(PicBoxFillTest, FitCentresTheWholePictureOnTheBackground) {
  panel_->WriteSetting(picbox_setting::kFill, std::int32_t{2});
  int width = 0;
  const auto pixels = Shown(*panel_, &width);
  // 60x20 in 30x20: 30x10, rows 5 to 14, each pixel the mean of a 2x2 block.
  for (int y = 0; y < 20; ++y) {
    const bool band = y < 5 || y >= 15;
    for (int x = 0; x < 30; ++x) {
      const std::uint32_t got = pixels[static_cast<std::size_t>(y * width + x)];
      if (band) {
        EXPECT_EQ(got, kGreen) << x << "," << y;
      } else {
        EXPECT_EQ(got >> 16, (Pattern(2 * x, 0) >> 16) + 2) << x << "," << y;  // red of columns 2x, 2x+1
      }
    }
  }
}

TEST_F(PicBoxFillTest, PointerAndChildPanelFollowWhetherThePictureMoves) {
  auto child = CreatePicBox(test::PanelRecord(5, 5, 8, 8, 0, {}, 0x000000FF), panel_->hwnd(), 110);
  ASSERT_TRUE(child);
  ShowWindow(child->hwnd(), SW_SHOWNA);
  POINT inside{8, 8};
  ClientToScreen(panel_->hwnd(), &inside);
  const LPARAM at = MAKELPARAM(inside.x, inside.y);
  const HCURSOR size_all = LoadCursorW(nullptr, IDC_SIZEALL);
  // Stretch: nothing moves; the child takes the mouse as any window.
  EXPECT_EQ(SendMessageW(child->hwnd(), WM_NCHITTEST, 0, at), HTCLIENT);
  SendMessageW(panel_->hwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(panel_->hwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_NE(GetCursor(), size_all);
  // Cover: the panel shows the moving pointer, the child lets the mouse through to it.
  panel_->WriteSetting(picbox_setting::kFill, std::int32_t{1});
  EXPECT_EQ(SendMessageW(child->hwnd(), WM_NCHITTEST, 0, at), HTTRANSPARENT);
  EXPECT_EQ(SendMessageW(panel_->hwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(panel_->hwnd()),
                         MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
            TRUE);
  EXPECT_EQ(GetCursor(), size_all);
  // Without a picture there is nothing to move.
  panel_->WriteSetting(picbox_setting::kPicture, Bytes{});
  EXPECT_EQ(SendMessageW(child->hwnd(), WM_NCHITTEST, 0, at), HTCLIENT);
}

}  // namespace
}  // namespace varnelt
