// Tests the slot view: the three fills, and moving and zooming a covering picture.
#include "imaging/picture/slot_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "imaging/picture/area_average.h"

namespace varnelt {
namespace {

constexpr int kW = 141, kH = 226;

SlotView Covering(int pw, int ph) {
  SlotView view;
  view.Reset(SlotFill::kCover, kW, kH, pw, ph);
  return view;
}

// The centred cover crop, worked out from the side that binds.
TEST(SlotView, CoverStartsAsTheCentredCropThatJustCovers) {
  struct Case {
    int pw, ph;
    double x, y, width, height;
  };
  const double landscape_w = 141.0 * 3024 / 226;  // height binds: 1886.65...
  const double portrait_w = 141.0 * 4032 / 226;   // 2515.5...
  for (const Case& c : {Case{4032, 3024, (4032 - landscape_w) / 2, 0, landscape_w, 3024},
                        Case{3024, 4032, (3024 - portrait_w) / 2, 0, portrait_w, 4032},
                        Case{1000, 100, (1000 - 141.0 * 100 / 226) / 2, 0, 141.0 * 100 / 226, 100},
                        Case{141, 2000, 0, (2000 - 226.0 * 141 / 141) / 2, 141, 226},  // width binds
                        Case{141, 226, 0, 0, 141, 226},
                        Case{1, 1, (1 - 141.0 / 226) / 2, 0, 141.0 / 226, 1}}) {
    SCOPED_TRACE(::testing::Message() << c.pw << "x" << c.ph);
    const SlotView view = Covering(c.pw, c.ph);
    EXPECT_TRUE(view.movable());
    const SlotDraw draw = view.Draw();
    EXPECT_NEAR(draw.source.x, c.x, 1e-9);
    EXPECT_NEAR(draw.source.y, c.y, 1e-9);
    EXPECT_NEAR(draw.source.width, c.width, 1e-9);
    EXPECT_NEAR(draw.source.height, c.height, 1e-9);
    EXPECT_EQ(draw.dest, (PlacedRect{0, 0, kW, kH}));
  }
}

// The picture follows the pointer: a drag of d panel pixels moves the crop by d / scale
// picture pixels the other way, as far as the edges allow.
TEST(SlotView, DragMovesTheCropByThePanelPixelsInPicturePixels) {
  const double per_pixel = 3024.0 / 226;  // picture pixels per panel pixel at 1x
  struct Case {
    int dx, dy;
    double moved_x, moved_y;
    bool changed;
  };
  for (const Case& c : {Case{10, 0, -10 * per_pixel, 0, true}, Case{-25, 0, 25 * per_pixel, 0, true},
                        Case{0, 7, 0, 0, false},  // the whole height shows at 1x
                        Case{3, -4, -3 * per_pixel, 0, true}}) {
    SCOPED_TRACE(::testing::Message() << c.dx << "," << c.dy);
    SlotView view = Covering(4032, 3024);
    const SourceRect before = view.Draw().source;
    EXPECT_EQ(view.Drag(c.dx, c.dy), c.changed);
    const SourceRect after = view.Draw().source;
    EXPECT_NEAR(after.x - before.x, c.moved_x, 1e-9);
    EXPECT_NEAR(after.y - before.y, c.moved_y, 1e-9);
    EXPECT_NEAR(after.width, before.width, 1e-9);
  }
  // Zoomed in 1.25x, the same drag moves the crop 1.25 times less.
  SlotView zoomed = Covering(4032, 3024);
  ASSERT_TRUE(zoomed.Wheel(1, 70.5, 113));
  const SourceRect before = zoomed.Draw().source;
  ASSERT_TRUE(zoomed.Drag(10, 10));
  EXPECT_NEAR(zoomed.Draw().source.x - before.x, -10 * per_pixel / 1.25, 1e-9);
  EXPECT_NEAR(zoomed.Draw().source.y - before.y, -10 * per_pixel / 1.25, 1e-9);
}

TEST(SlotView, DraggingFarPastAnEdgeStopsWhereTheEdgesMeet) {
  SlotView view = Covering(4032, 3024);
  view.Wheel(3, 70, 113);
  ASSERT_TRUE(view.Drag(100000, 100000));
  SlotDraw draw = view.Draw();
  EXPECT_EQ(draw.source.x, 0);
  EXPECT_EQ(draw.source.y, 0);
  EXPECT_FALSE(view.Drag(5, 5));  // already at the corner
  ASSERT_TRUE(view.Drag(-100000, -100000));
  draw = view.Draw();
  EXPECT_NEAR(draw.source.x + draw.source.width, 4032, 1e-9);
  EXPECT_NEAR(draw.source.y + draw.source.height, 3024, 1e-9);
}

// The picture point under the pointer stays there, unless the edge stop moves it.
TEST(SlotView, WheelZoomsAboutThePointUnderThePointer) {
  struct Case {
    double px, py;
  };
  for (const Case& c : {Case{70.5, 113.5}, Case{20.5, 30.5}, Case{130.5, 200.5}}) {
    SCOPED_TRACE(::testing::Message() << c.px << "," << c.py);
    SlotView view = Covering(4032, 3024);
    view.Wheel(2, 70.5, 113);  // zoomed in first, so that there is room on every side
    const SourceRect before = view.Draw().source;
    const double held_x = before.x + c.px * before.width / kW, held_y = before.y + c.py * before.height / kH;
    ASSERT_TRUE(view.Wheel(1, c.px, c.py));
    const SourceRect after = view.Draw().source;
    EXPECT_NEAR(after.width, before.width / 1.25, 1e-9);
    EXPECT_NEAR(after.x + c.px * after.width / kW, held_x, 1e-9);
    EXPECT_NEAR(after.y + c.py * after.height / kH, held_y, 1e-9);
  }
  // At 1x the top edge binds: zooming out about the top-left corner from 1.25x would put
  // the picture's top below the panel's, so the edge stop moves it.
  SlotView view = Covering(4032, 3024);
  view.Wheel(1, 0.5, 0.5);
  ASSERT_TRUE(view.Wheel(-1, 140.5, 225.5));
  EXPECT_EQ(view.Draw().source.y, 0);
  EXPECT_NEAR(view.Draw().source.height, 3024, 1e-9);
}

TEST(SlotView, ZoomRunsFromOneToEightInStepsOfAQuarter) {
  SlotView view = Covering(4032, 3024);
  const double width_at_1x = view.Draw().source.width;
  for (int step = 1; step < kMaxZoomSteps; ++step) {
    ASSERT_TRUE(view.Wheel(1, 70.5, 113));
    EXPECT_NEAR(view.zoom(), std::pow(1.25, step), 1e-12) << step;
  }
  ASSERT_TRUE(view.Wheel(1, 70.5, 113));
  EXPECT_EQ(view.zoom(), 8.0);  // the last step stops at 8
  EXPECT_FALSE(view.Wheel(5, 70.5, 113));
  EXPECT_NEAR(view.Draw().source.width, width_at_1x / 8, 1e-9);
  EXPECT_TRUE(view.Wheel(-100, 70.5, 113));
  EXPECT_EQ(view.zoom(), 1.0);
  EXPECT_FALSE(view.Wheel(-1, 70.5, 113));
  EXPECT_NEAR(view.Draw().source.width, width_at_1x, 1e-9);
}

TEST(SlotView, RecentreGoesBackToOneTimesCentred) {
  SlotView view = Covering(4032, 3024);
  const SourceRect centred = view.Draw().source;
  EXPECT_FALSE(view.Recentre());
  view.Wheel(4, 10.5, 10.5);
  view.Drag(-30, 12);
  ASSERT_TRUE(view.Recentre());
  const SourceRect again = view.Draw().source;
  EXPECT_EQ(view.zoom(), 1.0);
  EXPECT_NEAR(again.x, centred.x, 1e-9);
  EXPECT_NEAR(again.y, centred.y, 1e-9);
  EXPECT_NEAR(again.width, centred.width, 1e-9);
}

// Fit: the whole picture, aspect kept, centred; bands of background on the other axis.
TEST(SlotView, FitCentresTheWholePictureBetweenBands) {
  struct Case {
    int pw, ph;
    PlacedRect dest;
  };
  for (const Case& c : {Case{4032, 3024, {0, 60, 141, 106}}, Case{3024, 4032, {0, 19, 141, 188}},
                        Case{10, 10, {0, 42, 141, 141}}, Case{141, 226, {0, 0, 141, 226}},
                        Case{100, 2000, {65, 0, 11, 226}}, Case{100000, 1, {0, 112, 141, 1}}}) {
    SCOPED_TRACE(::testing::Message() << c.pw << "x" << c.ph);
    SlotView view;
    view.Reset(SlotFill::kFit, kW, kH, c.pw, c.ph);
    EXPECT_FALSE(view.movable());
    EXPECT_FALSE(view.Drag(10, 10));
    EXPECT_FALSE(view.Wheel(1, 70.5, 113));
    const SlotDraw draw = view.Draw();
    EXPECT_EQ(draw.dest, c.dest);
    EXPECT_EQ(draw.source.width, c.pw);
    EXPECT_EQ(draw.source.height, c.ph);
  }
}

TEST(SlotView, StretchAndEmptySizesDoNotMove) {
  SlotView stretch;
  stretch.Reset(SlotFill::kStretch, kW, kH, 4032, 3024);
  EXPECT_FALSE(stretch.movable());
  EXPECT_FALSE(stretch.Drag(10, 0));
  EXPECT_EQ(stretch.Draw().dest, (PlacedRect{0, 0, kW, kH}));
  for (const auto& [w, h, pw, ph] : {std::tuple{kW, kH, 0, 0}, std::tuple{kW, kH, 100, 0}, std::tuple{0, 0, 100, 100},
                                     std::tuple{0, kH, 100, 100}}) {
    SlotView view;
    view.Reset(SlotFill::kCover, w, h, pw, ph);
    EXPECT_FALSE(view.movable());
    EXPECT_FALSE(view.Wheel(1, 1, 1));
    EXPECT_FALSE(view.Drag(1, 1));
    const SlotDraw draw = view.Draw();
    EXPECT_TRUE(std::isfinite(draw.source.x) && std::isfinite(draw.source.width));
  }
}

// ShownRows reads a block its decoder made smaller as the whole picture.
TEST(SlotView, ShownRowsReadAScaledBlockInPicturePixels) {
  // A 4x2 block standing for an 8x4 picture: left half dark, right half light.
  std::vector<std::uint8_t> rows;
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) rows.insert(rows.end(), 3, static_cast<std::uint8_t>(x < 2 ? 20 : 220));
  }
  PixelBlock block = AllocatePixelBlock(rows.size());
  std::copy(rows.begin(), rows.end(), block.data());
  const DecodedPicture picture = FinishedPicture(PictureKind::kPng, 8, 4, std::move(block), ScaledBlock::AveragedTo({4, 2}));
  struct Case {
    SourceRect source;
    int want_left, want_right;
  };
  for (const Case& c : {Case{{0, 0, 8, 4}, 20, 220}, Case{{2, 0, 4, 4}, 20, 220}, Case{{3, 1, 2, 2}, 20, 220},
                        Case{{4, 0, 4, 4}, 220, 220}, Case{{3, 0, 2, 4}, 20, 220}}) {
    const PixelBlock shown = ShownRows(picture, SlotDraw{c.source, {0, 0, 2, 1}});
    ASSERT_EQ(shown.size(), 6u);
    EXPECT_EQ(shown.data()[0], c.want_left) << c.source.x;
    EXPECT_EQ(shown.data()[3], c.want_right) << c.source.x;
  }
  // Kinds without rows give nothing.
  EXPECT_TRUE(ShownRows(FinishedPicture(PictureKind::kIcon, 8, 4, {}), SlotDraw{{0, 0, 8, 4}, {0, 0, 2, 1}}).empty());
}

}  // namespace
}  // namespace varnelt
