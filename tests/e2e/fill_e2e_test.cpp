// End-to-end tests of the photo slot's three fills, chosen on the frame's right-click menu,
// and of moving and zooming the picture in "裁剪填满" with the mouse (SendInput): what
// Save writes is compared with where the picture must lie.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "imaging/snapshot/png_file.h"
#include "tests/e2e/driver.h"
#include "tests/e2e/load_save_fixture.h"
#include "tests/e2e/saved_frame.h"
#include "tests/e2e/shell_input_driver.h"
#include "tests/win/win_test_support.h"

namespace {

using namespace load_save;
using namespace saved_frame;

const std::wstring kStretch = L"\u62C9\u4F38\u586B\u6EE1";  // 拉伸填满
const std::wstring kCover = L"\u88C1\u526A\u586B\u6EE1";    // 裁剪填满
const std::wstring kFit = L"\u5B8C\u6574\u663E\u793A";      // 完整显示

// A 4032x3024 landscape photo of four coloured parts, split at x = 2520 (off the middle,
// so that a stretch and a cover crop put the split at different places) and y = 1512.
constexpr int kPw = 4032, kPh = 3024;
constexpr double kSplitX = 2520, kSplitY = 1512;
constexpr std::uint32_t kTopLeft = 0xC82828, kTopRight = 0x28C828, kBottomLeft = 0x2828C8, kBottomRight = 0xDCC828;
// The slot's pixels per picture pixel at 1x: the height binds.
constexpr double kCoverScale = 226.0 / kPh;

std::uint32_t Parts(int x, int y) {
  return y < kSplitY ? (x < kSplitX ? kTopLeft : kTopRight) : (x < kSplitX ? kBottomLeft : kBottomRight);
}

int Channel(std::uint32_t c, int shift) { return static_cast<int>(c >> shift & 0xFF); }

// The slot (141x226, 0x00RRGGBB, top row first) of the four parts with the splits at slot
// x = split_x and y = split_y, from `top` to `top + height` (white above and below): each
// pixel the four colours by the share of its area they cover.
std::vector<std::uint32_t> PartsSlot(double split_x, double split_y, int top = 0, int height = 226) {
  std::vector<std::uint32_t> slot(141 * 226, 0xFFFFFF);
  for (int y = top; y < top + height; ++y) {
    const double up = std::clamp(split_y - y, 0.0, 1.0);
    for (int x = 0; x < 141; ++x) {
      const double left = std::clamp(split_x - x, 0.0, 1.0);
      std::uint32_t mixed = 0;
      for (int shift : {0, 8, 16}) {
        const double v = up * left * Channel(kTopLeft, shift) + up * (1 - left) * Channel(kTopRight, shift) +
                         (1 - up) * left * Channel(kBottomLeft, shift) +
                         (1 - up) * (1 - left) * Channel(kBottomRight, shift);
        mixed |= static_cast<std::uint32_t>(std::lround(v)) << shift;
      }
      slot[static_cast<std::size_t>(y * 141 + x)] = mixed;
    }
  }
  return slot;
}

std::uint32_t Slot(const Bytes& file, int x, int y) { return FramePixel(file, 9 + x, 10 + y); }

// Where the split lies along a slot row in the top part (top-left red 200 against top-right
// 40) or down a slot column in the left part (top-left 200 against bottom-left 40): the
// sum of each pixel's share of the top-left colour.
double SplitXAlongRow(const Bytes& file, int row) {
  double sum = 0;
  for (int x = 0; x < 141; ++x) sum += std::clamp((Channel(Slot(file, x, row), 16) - 40) / 160.0, 0.0, 1.0);
  return sum;
}
double SplitYDownColumn(const Bytes& file, int column) {
  double sum = 0;
  for (int y = 0; y < 226; ++y) sum += std::clamp((Channel(Slot(file, column, y), 16) - 40) / 160.0, 0.0, 1.0);
  return sum;
}

int WhitePixels(const Bytes& file) {
  int white = 0;
  for (int y = 0; y < 226; ++y) {
    for (int x = 0; x < 141; ++x) {
      const std::uint32_t c = Slot(file, x, y);
      white += !UnderBadge(x, y) && Channel(c, 0) > 230 && Channel(c, 8) > 230 && Channel(c, 16) > 230;
    }
  }
  return white;
}

class FillTest : public ClipboardDropTest {
 protected:
  // The parts photo as a PNG in the work folder, made once per run.
  std::wstring PartsPhoto() {
    const std::wstring path = Path(L"parts-4032x3024.png");
    if (driver::ReadFileBytes(path).size() < 100) {
      EXPECT_TRUE(driver::WriteFileBytes(path, varnelt::PngFromBmp24(varnelt::test::MakeBmp24(kPw, kPh, Parts))));
    }
    return path;
  }

  // A point of the photo slot on the screen.
  POINT SlotPoint(int x, int y) const { return FramePoint(9 + x, 10 + y); }

  // Right-clicks the frame and reads the menu's lines; the menu stays open.
  std::vector<driver::ShownLine> OpenMenu(RECT* menu_rect) {
    SetForegroundWindow(window_);
    driver::Settle(200);
    driver::RightClick(FramePoint(5, 120));
    HWND menu = driver::WaitForPopupMenu(*program_);
    EXPECT_NE(menu, nullptr) << "no menu on a right click on the frame";
    if (menu == nullptr) return {};
    driver::Settle(300);
    GetWindowRect(menu, menu_rect);
    return driver::LinesOf(menu);
  }

  // Chooses a fill on the menu with the mouse.
  void ChooseFill(const std::wstring& text) {
    RECT menu{};
    const std::vector<driver::ShownLine> lines = OpenMenu(&menu);
    for (const driver::ShownLine& line : lines) {
      if (driver::ShowsText(line, text) || driver::ShowsMarkedText(line, text)) {
        driver::LeftClick({menu.left + line.left + line.width - 4, menu.top + line.top + line.height / 2});
        driver::Settle(400);
        return;
      }
    }
    ADD_FAILURE() << "the menu shows no such fill";
    driver::PressKey(VK_ESCAPE);
  }

  void LoadPartsIn(const std::wstring& fill) {
    const std::wstring photo = PartsPhoto();
    ChooseFill(fill);
    Load(photo);
    SetForegroundWindow(window_);
    driver::Settle(300);
  }

  // How many pixels of the slot on the screen differ from the saved slot.
  int ScreenDiffersFromSaved(const Bytes& file) const {
    const POINT corner = SlotPoint(0, 0);
    const driver::Pixels shown = driver::CaptureScreen({corner.x, corner.y, corner.x + 141, corner.y + 226});
    int differing = 0;
    for (int y = 0; y < 226; ++y) {
      for (int x = 0; x < 141; ++x) differing += shown.at(x, y) != Slot(file, x, y);
    }
    return differing;
  }

  Bytes SaveSlot(const wchar_t* name) {
    Bytes file = Save(name);
    EXPECT_EQ(file.size(), 118134u);
    SetForegroundWindow(window_);
    driver::Settle(200);
    return file;
  }
};

// The menu: copy, paste, a separator, then the three fills, stretch checked at start; the
// checked one follows the choice.
TEST_F(FillTest, MenuOffersTheThreeFillsAfterASeparatorStretchChecked) {
  RECT menu{};
  std::vector<driver::ShownLine> lines = OpenMenu(&menu);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_TRUE(driver::ShowsText(lines[0], L"\u590D\u5236\u56FE\u7247"));
  EXPECT_TRUE(driver::ShowsText(lines[1], L"\u7C98\u8D34\u56FE\u7247"));
  EXPECT_LE(lines[2].height, 2) << "no separator";
  EXPECT_GT(lines[2].width, lines[0].width);
  EXPECT_TRUE(driver::ShowsMarkedText(lines[3], kStretch));
  EXPECT_TRUE(driver::ShowsText(lines[4], kCover));
  EXPECT_TRUE(driver::ShowsText(lines[5], kFit));
  driver::PressKey(VK_ESCAPE);
  driver::Settle(300);

  ChooseFill(kCover);
  lines = OpenMenu(&menu);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_TRUE(driver::ShowsText(lines[3], kStretch));
  EXPECT_TRUE(driver::ShowsMarkedText(lines[4], kCover));
  EXPECT_TRUE(driver::ShowsText(lines[5], kFit));
  driver::PressKey(VK_ESCAPE);
}

// Cover: the centred crop that just covers the slot, the photo's own proportions kept.
TEST_F(FillTest, CoverSavesTheCentredCrop) {
  LoadPartsIn(kCover);
  const Bytes saved = SaveSlot(L"fill-cover.bmp");
  ASSERT_EQ(saved.size(), 118134u);
  const double crop_x = (kPw - 141 / kCoverScale) / 2;  // the picture x at the slot's left edge
  const double split_x = (kSplitX - crop_x) * kCoverScale;  // 108.2; stretched it would be 88.1
  EXPECT_NEAR(SplitXAlongRow(saved, 40), split_x, 0.15);
  EXPECT_NEAR(SplitYDownColumn(saved, 10), 113.0, 0.15);
  EXPECT_EQ(SlotPixelsDiffering(saved, PartsSlot(split_x, 113.0), 2), 0);
  EXPECT_EQ(WhitePixels(saved), 0);
}

// A drag of (dx, dy) screen pixels, starting on the badge, moves the crop by (dx, dy)
// divided by the scale the slot shows the photo at, the other way.
TEST_F(FillTest, DragMovesTheCropByThePointersPixelsInPhotoPixels) {
  LoadPartsIn(kCover);
  driver::TurnWheel(SlotPoint(70, 113), 2);  // room to move up and down too
  driver::Settle(300);
  const double scale = kCoverScale * 1.25 * 1.25;
  const Bytes before = SaveSlot(L"fill-before-drag.bmp");
  ASSERT_EQ(before.size(), 118134u);
  const POINT from = SlotPoint(48, 12);  // on the badge
  const POINT to = driver::LeftDrag(from, {from.x - 17, from.y - 12});
  driver::Settle(300);
  const Bytes after = SaveSlot(L"fill-after-drag.bmp");
  ASSERT_EQ(after.size(), 118134u);
  const int dx = to.x - from.x, dy = to.y - from.y;
  ASSERT_NE(dx, 0);
  ASSERT_NE(dy, 0);
  // The photo point at the slot's corner, before and after.
  const double x_before = kSplitX - SplitXAlongRow(before, 40) / scale;
  const double x_after = kSplitX - SplitXAlongRow(after, 40) / scale;
  const double y_before = kSplitY - SplitYDownColumn(before, 10) / scale;
  const double y_after = kSplitY - SplitYDownColumn(after, 10) / scale;
  EXPECT_NEAR(x_after - x_before, -dx / scale, 0.15 / scale);
  EXPECT_NEAR(y_after - y_before, -dy / scale, 0.15 / scale);
  EXPECT_EQ(WhitePixels(after), 0);
  // What is saved is what the screen shows.
  EXPECT_EQ(ScreenDiffersFromSaved(after), 0);
}

// One wheel step zooms by 1.25 about the point under the pointer, which stays there.
TEST_F(FillTest, WheelStepKeepsThePointUnderThePointer) {
  LoadPartsIn(kCover);
  const Bytes before = SaveSlot(L"fill-before-wheel.bmp");
  driver::TurnWheel(SlotPoint(60, 40), 1);
  driver::Settle(300);
  const Bytes after = SaveSlot(L"fill-after-wheel.bmp");
  ASSERT_EQ(before.size(), 118134u);
  ASSERT_EQ(after.size(), 118134u);
  // The photo point under the pointer's pixel, from where the splits lie in the slot.
  const double px = 60.5, py = 40.5;
  const auto under = [&](const Bytes& file, double scale) {
    return std::pair{kSplitX + (px - SplitXAlongRow(file, 30)) / scale,
                     kSplitY + (py - SplitYDownColumn(file, 10)) / scale};
  };
  const auto [x0, y0] = under(before, kCoverScale);
  const auto [x1, y1] = under(after, kCoverScale * 1.25);
  EXPECT_NEAR(x1, x0, 0.15 / kCoverScale);
  EXPECT_NEAR(y1, y0, 0.15 / kCoverScale);
  // It did zoom: the split below the pointer moved away from it.
  EXPECT_NEAR(SplitYDownColumn(after, 10), py + (113.0 - py) * 1.25, 0.2);
}

// Dragged far past a corner, the photo stops with its corner at the slot's: no white.
TEST_F(FillTest, DraggingFarPastAnEdgeLeavesNoWhite) {
  LoadPartsIn(kCover);
  driver::TurnWheel(SlotPoint(70, 113), 3);
  driver::Settle(300);
  const double scale = kCoverScale * std::pow(1.25, 3);
  const int screen_w = GetSystemMetrics(SM_CXSCREEN), screen_h = GetSystemMetrics(SM_CYSCREEN);
  const POINT middle = SlotPoint(70, 113);
  driver::LeftDrag(middle, {std::min<LONG>(middle.x + 300, screen_w - 1), std::min<LONG>(middle.y + 250, screen_h - 1)},
                   8);
  driver::Settle(300);
  const Bytes top_left = SaveSlot(L"fill-far-top-left.bmp");
  ASSERT_EQ(top_left.size(), 118134u);
  EXPECT_EQ(WhitePixels(top_left), 0);
  EXPECT_EQ(Slot(top_left, 0, 0), kTopLeft);
  // The photo's corner at the slot's: its split 2520 lies past the slot's right edge, its
  // split 1512 at 1512 * scale.
  EXPECT_EQ(SplitXAlongRow(top_left, 40), 141);
  EXPECT_NEAR(SplitYDownColumn(top_left, 10), kSplitY * scale, 0.15);

  // Twice, each time from the middle: the photo is 588 by 441 slot pixels now.
  for (int drag = 0; drag < 2; ++drag) {
    driver::LeftDrag(middle, {std::max<LONG>(middle.x - 300, 0), std::max<LONG>(middle.y - 250, 0)}, 8);
  }
  driver::Settle(300);
  const Bytes bottom_right = SaveSlot(L"fill-far-bottom-right.bmp");
  ASSERT_EQ(bottom_right.size(), 118134u);
  EXPECT_EQ(WhitePixels(bottom_right), 0);
  EXPECT_EQ(Slot(bottom_right, 140, 225), kBottomRight);
  // The photo's far corner at the slot's: the split 2520 lies left of the slot, the split
  // 1512 at (1512 - (3024 - 226 / scale)) * scale from the top.
  EXPECT_EQ(Slot(bottom_right, 0, 0), kTopRight);
  const double split_y = (kSplitY - (kPh - 226 / scale)) * scale;
  EXPECT_EQ(Slot(bottom_right, 70, static_cast<int>(split_y) - 1), kTopRight);
  EXPECT_EQ(Slot(bottom_right, 70, static_cast<int>(split_y) + 1), kBottomRight);
}

// A double-click goes back to 1x, centred; so does a newly loaded picture, in the same fill.
TEST_F(FillTest, DoubleClickAndANewPictureStartAfreshInTheSameFill) {
  LoadPartsIn(kCover);
  const Bytes centred = SaveSlot(L"fill-centred.bmp");
  ASSERT_EQ(centred.size(), 118134u);
  std::vector<std::uint32_t> centred_slot(141 * 226);
  for (int y = 0; y < 226; ++y) {
    for (int x = 0; x < 141; ++x) centred_slot[static_cast<std::size_t>(y * 141 + x)] = Slot(centred, x, y);
  }
  driver::TurnWheel(SlotPoint(20, 30), 2);
  driver::LeftDrag(SlotPoint(70, 100), SlotPoint(85, 110));
  driver::Settle(300);
  const Bytes moved = SaveSlot(L"fill-moved.bmp");
  EXPECT_GT(SlotPixelsDiffering(moved, centred_slot, 2), 1000);

  driver::DoubleClick(SlotPoint(100, 150));
  driver::Settle(300);
  EXPECT_EQ(SlotPixelsDiffering(SaveSlot(L"fill-double-clicked.bmp"), centred_slot, 0), 0);

  driver::TurnWheel(SlotPoint(120, 200), 4);
  driver::Settle(300);
  Load(PartsPhoto());
  EXPECT_EQ(SlotPixelsDiffering(SaveSlot(L"fill-loaded-again.bmp"), centred_slot, 0), 0);
}

// Fit: the whole photo, 141x106, centred between white bands of 60 and 60 rows.
TEST_F(FillTest, FitSavesTheWholePhotoBetweenWhiteBands) {
  LoadPartsIn(kFit);
  const Bytes saved = SaveSlot(L"fill-fit.bmp");
  ASSERT_EQ(saved.size(), 118134u);
  // The photo's 4032 columns on the slot's 141, its 3024 rows on the 106 whole rows it
  // rounds to.
  EXPECT_EQ(SlotPixelsDiffering(saved, PartsSlot(kSplitX * 141 / kPw, 60 + kSplitY * 106 / kPh, 60, 106), 2), 0);
  for (int x = 0; x < 141; ++x) {
    EXPECT_EQ(Slot(saved, x, 59), 0xFFFFFFu) << x;
    EXPECT_EQ(Slot(saved, x, 166), 0xFFFFFFu) << x;
    EXPECT_NE(Slot(saved, x, 60), 0xFFFFFFu) << x;
    EXPECT_NE(Slot(saved, x, 165), 0xFFFFFFu) << x;
  }
}

// Stretch is the default, and chosen again after another fill it gives the same bytes.
TEST_F(FillTest, StretchGivesTheSamePixelsAsAtStart) {
  const std::wstring photo = PartsPhoto();
  Load(photo);
  const Bytes at_start = SaveSlot(L"fill-stretch-start.bmp");
  ASSERT_EQ(at_start.size(), 118134u);
  // Stretched, the split lies at 2520 * 141 / 4032 = 88.1.
  EXPECT_NEAR(SplitXAlongRow(at_start, 40), kSplitX * 141 / kPw, 1.0);
  ChooseFill(kCover);
  const Bytes covered = SaveSlot(L"fill-stretch-covered.bmp");
  EXPECT_TRUE(covered != at_start);
  ChooseFill(kStretch);
  EXPECT_TRUE(SaveSlot(L"fill-stretch-again.bmp") == at_start);
}

// An animated GIF in cover: every frame saved during play is cropped as the still is, its
// split (x = 200 of 320) at slot x 127, where a stretch would put it at 88.
TEST_F(FillTest, AnimatedGifPlaysCropped) {
  const std::wstring folder = driver::ProgramPath(L"VARNELT_E2E_FIXTURES");
  ASSERT_FALSE(folder.empty()) << "VARNELT_E2E_FIXTURES is not set: run tests/e2e/make_e2e_fixtures.sh DIR";
  ChooseFill(kCover);
  Load(folder + L"\\anim-landscape.gif");
  driver::Settle(300);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    const Bytes saved = SaveSlot(L"fill-gif.bmp");
    ASSERT_EQ(saved.size(), 118134u);
    const std::uint32_t left = Slot(saved, 0, 100), right = Slot(saved, 140, 100);
    const bool first = left == 0xFF0000 && right == 0x0000FF, second = left == 0x00FF00 && right == 0xFFFF00;
    ASSERT_TRUE(first || second) << std::hex << left << " " << right;
    int wrong = 0;
    for (int y = 0; y < 226; ++y) {
      for (int x = 0; x < 141; ++x) {
        if (UnderBadge(x, y) || x == 126 || x == 127) continue;
        wrong += Slot(saved, x, y) != (x < 127 ? left : right);
      }
    }
    EXPECT_EQ(wrong, 0);
    driver::Settle(150);
  }
}

}  // namespace
