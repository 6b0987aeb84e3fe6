// Tests where a picture lands in a panel for each display mode, and the size a decoder
// is asked for in each fill.
#include <gtest/gtest.h>

#include "imaging/picture/placement.h"

namespace varnelt {
namespace {

TEST(PlacePicture, CentredAndShrunkInThePhotoSlot) {
  struct Case {
    std::int32_t pw, ph;
    PlacedRect expected;
  };
  const Case cases[] = {
      {100, 50, {20, 88, 100, 50}},      // fits: centred at its own size
      {300, 100, {0, 89, 141, 47}},      // too wide: shrunk to the width
      {1000, 1000, {0, 42, 141, 141}},   // too large both ways
      {160, 120, {0, 60, 141, 105}},
      {141, 226, {0, 0, 141, 226}},      // exactly the slot
      {100, 500, {47, 0, 45, 226}},      // too tall: shrunk to the height, centred
      {1, 1, {70, 112, 1, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlacePicture(2, 141, 226, c.pw, c.ph), c.expected) << c.pw << "x" << c.ph;
  }
}

TEST(PlacePicture, NaturalSizeAndStretched) {
  EXPECT_EQ(PlacePicture(0, 141, 226, 282, 452), (PlacedRect{0, 0, 282, 452}));
  EXPECT_EQ(PlacePicture(0, 141, 226, 10, 20), (PlacedRect{0, 0, 10, 20}));
  EXPECT_EQ(PlacePicture(1, 141, 226, 282, 452), (PlacedRect{0, 0, 141, 226}));
  EXPECT_EQ(PlacePicture(1, 141, 226, 100, 100), (PlacedRect{0, 0, 141, 226}));
}

TEST(PlacePicture, ModesOutsideTheRangeAreClamped) {
  EXPECT_EQ(PlacePicture(-3, 141, 226, 10, 20), PlacePicture(0, 141, 226, 10, 20));
  EXPECT_EQ(PlacePicture(9, 141, 226, 300, 100), PlacePicture(2, 141, 226, 300, 100));
}

// What a decoder needs to make: in stretch the drawn size as before; in cover the whole
// picture at 8x the covering scale (every position and zoom draws from it), so 8x the
// slot on the side that binds; in fit the fitted size. Nothing where that is no smaller.
TEST(ShrunkDrawSize, EachFillAsksForWhatItDrawsAtMost) {
  struct Case {
    std::int32_t mode;
    SlotFill fill;
    std::int32_t pw, ph;
    std::optional<PixelSize> expected;
  };
  const Case cases[] = {
      {1, SlotFill::kStretch, 4032, 3024, PixelSize{141, 226}},
      {1, SlotFill::kCover, 4032, 3024, PixelSize{2411, 1808}},  // ceil(4032 * 8 * 226 / 3024)
      {1, SlotFill::kCover, 3024, 4032, PixelSize{1356, 1808}},
      {1, SlotFill::kCover, 6000, 4000, PixelSize{2712, 1808}},
      {1, SlotFill::kCover, 1000, 8000, std::nullopt},  // width binds: 1128 x 9024 at 8x, more than there is
      {1, SlotFill::kCover, 800, 600, std::nullopt},             // 8x is larger than the picture
      {1, SlotFill::kFit, 4032, 3024, PixelSize{141, 106}},
      {1, SlotFill::kFit, 100, 100, std::nullopt},  // enlarged
      {2, SlotFill::kCover, 4032, 3024, PixelSize{141, 105}},  // only display mode 1 fills: mode 2 truncates
      {0, SlotFill::kCover, 4032, 3024, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.mode << "/" << static_cast<int>(c.fill) << " " << c.pw << "x" << c.ph);
    EXPECT_EQ(ShrunkDrawSize(ShowTarget{c.mode, 141, 226, c.fill}, c.pw, c.ph), c.expected);
  }
  EXPECT_EQ(ClampSlotFill(-1), SlotFill::kStretch);
  EXPECT_EQ(ClampSlotFill(7), SlotFill::kFit);
}

}  // namespace
}  // namespace varnelt
