// Tests the picture panel under Wine: what each display mode draws, pictures replaced by
// non-pictures, child panels kept visible, the picture property and the border styles.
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

// Pattern always puts 0x80 in the low byte and kGreen has zero there, so a pixel equal to kGreen
// can only be background.
constexpr std::uint32_t kGreen = 0x0000FF00;  // the panels' background; no test picture has it

// A colour for every pixel of a small picture: its position, readable back.
std::uint32_t Pattern(int x, int y) {
  // Red is x*9 mod 256, green y*5 mod 200 and blue always 0x80; for example (3, 4) gives
  // 0x001B1480, since 27 is 0x1B and 20 is 0x14.
  return static_cast<std::uint32_t>((x * 9) % 256) << 16 | static_cast<std::uint32_t>((y * 5) % 200) << 8 | 0x80;
}

// Every panel in this file gets kGreen as its background; the tests use mode 0 for natural size, 1
// for stretched and 2 for centred and shrunk.
UnitRecord PanelRecord(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height, int mode,
                       Bytes picture = {}) {
  return test::PanelRecord(left, top, width, height, mode, std::move(picture), kGreen);
}

// Pixels are 0x00RRGGBB, top row first, so at(x, y) reads index y*width+x with no bounds check.
struct Shown {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// Shows without activating, invalidates without erasing, lets UpdateWindow send the paint at once
// and Pump drain what follows, and only then reads the client area.
Shown Show(Control& panel) {
  ShowWindow(panel.hwnd(), SW_SHOWNA);
  InvalidateRect(panel.hwnd(), nullptr, FALSE);
  UpdateWindow(panel.hwnd());
  Pump();
  Shown s;
  s.pixels = test::ReadClient(panel.hwnd(), &s.width, &s.height);
  return s;
}

// Each test gets its own 400x300 host, and the panels it creates are the host's children.
class PicBoxTest : public ::testing::Test {
 protected:
  HostWindow host_{400, 300};
};

// A 20x10 picture in a 141x226 panel: columns from 20 and rows from 10 on must stay background,
// checked at both ends of the right strip and the bottom strip.
TEST_F(PicBoxTest, NaturalSizeLeavesBackgroundRightAndBelow) {
  auto panel = CreatePicBox(PanelRecord(0, 0, 141, 226, 0, MakeBmp24(20, 10, Pattern)), host_.get(), 100);
  ASSERT_TRUE(panel);
  const Shown s = Show(*panel);
  ASSERT_EQ(s.width, 141);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(s.at(x, y), Pattern(x, y)) << x << "," << y;
  EXPECT_EQ(s.at(20, 0), kGreen);
  EXPECT_EQ(s.at(140, 9), kGreen);
  EXPECT_EQ(s.at(0, 10), kGreen);
  EXPECT_EQ(s.at(140, 225), kGreen);
}

// A stretch may blend neighbouring pixels, but every Pattern pixel has blue 0x80, so the corners'
// blue byte is exact whatever the sampling.
TEST_F(PicBoxTest, StretchedFillsThePanelExactly) {
  auto panel = CreatePicBox(PanelRecord(0, 0, 141, 226, 1, MakeBmp24(20, 10, Pattern)), host_.get(), 100);
  ASSERT_TRUE(panel);
  const Shown s = Show(*panel);
  int background = 0;
  for (std::uint32_t p : s.pixels) background += p == kGreen;
  EXPECT_EQ(background, 0);
  // The corners show the picture's corners.
  EXPECT_EQ(s.at(0, 0) & 0xFF, 0x80u);
  EXPECT_EQ(s.at(140, 225) & 0xFF, 0x80u);
}

TEST_F(PicBoxTest, HalvesA282x452PictureInThePhotoSlot) {
  // Each 2x2 block of the source has one colour, so the halved picture is exact in
  // whatever way the stretch samples it.
  auto block = [](int x, int y) { return Pattern(x / 2, y / 2); };
  // 282x452 is exactly twice 141x226 in each direction.
  auto panel = CreatePicBox(PanelRecord(0, 0, 141, 226, 1, MakeBmp24(282, 452, block)), host_.get(), 100);
  ASSERT_TRUE(panel);
  const Shown s = Show(*panel);
  int wrong = 0;
  for (int y = 0; y < 226; ++y)
    for (int x = 0; x < 141; ++x) wrong += s.at(x, y) != Pattern(x, y);
  EXPECT_EQ(wrong, 0);
}

TEST_F(PicBoxTest, CentredAndShrunk) {
  struct Case {
    int pw, ph, x, y, w, h;
  };
  // 100x50 fits, so it is centred unscaled at ((141-100)/2, (226-50)/2) = (20, 88); 300x100
  // shrinks to 141 wide and 141*100/300 = 47 high, at y = (226-47)/2 = 89.
  for (const Case& c : {Case{100, 50, 20, 88, 100, 50}, Case{300, 100, 0, 89, 141, 47}}) {
    SCOPED_TRACE(testing::Message() << c.pw << "x" << c.ph);
    auto panel = CreatePicBox(PanelRecord(0, 0, 141, 226, 2, MakeBmp24(c.pw, c.ph, Pattern)), host_.get(), 100);
    ASSERT_TRUE(panel);
    const Shown s = Show(*panel);
    for (int y = 0; y < 226; ++y) {
      for (int x = 0; x < 141; ++x) {
        const bool inside = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
        ASSERT_EQ(s.at(x, y) == kGreen, !inside) << x << "," << y;
      }
    }
    // Only the unscaled case can be checked pixel for pixel against Pattern.
    if (c.w == c.pw) {
      EXPECT_EQ(s.at(c.x + 3, c.y + 4), Pattern(3, 4));
    }
  }
}

// Text is no picture: the panel shows only background, yet the property reads back the very bytes
// written; an empty byte block clears the picture too.
TEST_F(PicBoxTest, NonPictureAfterPictureLeavesTheBackgroundAndKeepsTheBytes) {
  auto panel = CreatePicBox(PanelRecord(0, 0, 141, 226, 1, MakeBmp24(20, 10, Pattern)), host_.get(), 100);
  ASSERT_TRUE(panel);
  ASSERT_NE(Show(*panel).at(70, 100), kGreen);
  const Bytes text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'};
  panel->WriteSetting(picbox_setting::kPicture, text);
  const Shown s = Show(*panel);
  for (std::uint32_t p : s.pixels) ASSERT_EQ(p, kGreen);
  EXPECT_EQ(std::get<Bytes>(*panel->ReadSetting(picbox_setting::kPicture)), text);
  // A picture again after the non-picture shows normally.
  panel->WriteSetting(picbox_setting::kPicture, MakeBmp24(20, 10, Pattern));
  EXPECT_NE(Show(*panel).at(70, 100), kGreen);
  panel->WriteSetting(picbox_setting::kPicture, Bytes{});
  EXPECT_EQ(Show(*panel).at(70, 100), kGreen);
}

TEST_F(PicBoxTest, ChildPanelStaysVisibleOverNewBytes) {
  auto parent = CreatePicBox(PanelRecord(0, 0, 141, 226, 1), host_.get(), 100);
  ASSERT_TRUE(parent);
  UnitRecord child_unit = PanelRecord(43, 6, 12, 12, 0);
  PicBoxSettings red;
  red.background_colour = 0x000000FF;
  child_unit.settings = red.Write();
  auto child = CreatePicBox(child_unit, host_.get(), 110);
  ASSERT_TRUE(child);
  SetParent(child->hwnd(), parent->hwnd());
  SetWindowPos(child->hwnd(), nullptr, 43, 6, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(child->hwnd(), SW_SHOWNA);
  Show(*parent);
  parent->WriteSetting(picbox_setting::kPicture, MakeBmp24(20, 10, Pattern));
  UpdateWindow(parent->hwnd());
  Pump();
  int w = 0, h = 0;
  const auto pixels = test::ReadClient(parent->hwnd(), &w, &h);
  // (48, 10) lies inside the child, which covers 43..54 by 6..17, so red here means the child was
  // not painted over by the parent's new picture.
  EXPECT_EQ(pixels[static_cast<std::size_t>(10 * w + 48)], 0x00FF0000u);  // red, as 0x00RRGGBB
  // (70, 100) is outside the child, so the parent's picture must show there.
  EXPECT_NE(pixels[static_cast<std::size_t>(100 * w + 70)], kGreen);
}

TEST_F(PicBoxTest, SettingsBlockAndPropertyClamps) {
  UnitRecord bad = PanelRecord(0, 0, 10, 10, 0);
  // Version 3 in the first settings byte makes creation fail.
  bad.settings[0] = 3;  // version
  EXPECT_FALSE(CreatePicBox(bad, host_.get(), 100));
  // A three-byte settings block starting with 2 is rejected as well.
  bad.settings = {2, 0, 0};
  EXPECT_FALSE(CreatePicBox(bad, host_.get(), 100));

  auto panel = CreatePicBox(PanelRecord(0, 0, 50, 50, 0), host_.get(), 100);
  ASSERT_TRUE(panel);
  panel->WriteSetting(picbox_setting::kDisplayMode, std::int32_t{7});
  // Out-of-range values are clamped rather than refused: display mode 7 reads back as 2, border
  // style 9 as 5.
  EXPECT_EQ(std::get<std::int32_t>(*panel->ReadSetting(picbox_setting::kDisplayMode)), 2);
  panel->WriteSetting(picbox_setting::kBorderStyle, std::int32_t{9});
  EXPECT_EQ(std::get<std::int32_t>(*panel->ReadSetting(picbox_setting::kBorderStyle)), 5);
  EXPECT_NE(GetWindowLongW(panel->hwnd(), GWL_STYLE) & WS_BORDER, 0);
  RECT client{};
  GetClientRect(panel->hwnd(), &client);
  // A 50-wide panel with WS_BORDER has a 48-wide client area, one pixel of border on each side.
  EXPECT_EQ(client.right, 48);  // the border lies inside the outer size
  panel->WriteSetting(picbox_setting::kBorderStyle, std::int32_t{1});
  EXPECT_EQ(GetWindowLongW(panel->hwnd(), GWL_STYLE) & WS_BORDER, 0);
  // Style 1 draws no plain border but a sunken client edge instead.
  EXPECT_NE(GetWindowLongW(panel->hwnd(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
}

}  // namespace
}  // namespace varnelt
