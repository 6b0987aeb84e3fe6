#pragma once
// Where a picture of pw x ph lands in a panel's W x H client area, by display mode:
//   0  top-left at its natural size (cut off at the right and bottom);
//   1  stretched to the whole client area, each axis on its own;
//   2  centred at its natural size when it fits, else shrunk with its aspect ratio kept
//      until it fits, then centred; never enlarged.
// Every halving truncates toward zero, as integer division does.

#include <cstdint>
#include <optional>

namespace varnelt {

struct PlacedRect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool operator==(const PlacedRect&) const = default;
};

// Display modes outside 0..2 are clamped to that range.
PlacedRect PlacePicture(std::int32_t display_mode, std::int32_t client_width, std::int32_t client_height,
                        std::int32_t picture_width, std::int32_t picture_height);

// How a picture fills a panel that shows it stretched (display mode 1):
//   stretch  each axis scaled on its own to the whole panel (the display mode's own way);
//   cover    scaled with the aspect ratio kept until it covers the panel, centred, the
//            overflow cut off; the user may move it and zoom it from 1x (just covering) to
//            kMaxZoom (slot_view.h);
//   fit      scaled with the aspect ratio kept until the whole picture fits, centred on the
//            panel's background.
enum class SlotFill : std::int32_t { kStretch = 0, kCover = 1, kFit = 2 };

// Values outside 0..2 become the nearest fill.
SlotFill ClampSlotFill(std::int32_t value);

inline constexpr double kMaxZoom = 8.0;

// The factor that makes a pw x ph picture just cover a W x H panel (the larger of the two
// axis ratios); 0 for an empty size.
double CoverScale(std::int32_t panel_width, std::int32_t panel_height, std::int32_t picture_width,
                  std::int32_t picture_height);

// Where a picture is about to be shown: a panel's display mode, client size and fill.
struct ShowTarget {
  ShowTarget() = default;
  ShowTarget(std::int32_t mode, std::int32_t width, std::int32_t height, SlotFill how = SlotFill::kStretch)
      : display_mode(mode), client_width(width), client_height(height), fill(how) {}

  std::int32_t display_mode = 0;
  std::int32_t client_width = 0;
  std::int32_t client_height = 0;
  SlotFill fill = SlotFill::kStretch;  // only display mode 1 fills
};

struct PixelSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool operator==(const PixelSize&) const = default;
};

// How far a picture reaches into a block of pixels made from it: width_units / unit by
// height_units / unit pixels, the block's last column and row holding only that part of a
// pixel's worth (a JPEG decoded at M/8 of W x H has ceil(W*M/8) columns, W*M/8 of them
// picture).
struct SourceCover {
  std::uint64_t width_units = 0;
  std::uint64_t height_units = 0;
  std::uint32_t unit = 1;
  bool operator==(const SourceCover&) const = default;
};

// The size a picture of pw x ph is drawn at there when that is smaller than the picture in
// both directions: fewer pixels than the picture's own then show all there is to see.
// In the cover fill that is the whole picture's size at kMaxZoom, which every position and
// zoom draws from. Nothing when it is drawn at its own size, enlarged in some direction, or
// not at all.
std::optional<PixelSize> ShrunkDrawSize(const ShowTarget& target, std::int32_t picture_width,
                                        std::int32_t picture_height);

}  // namespace varnelt
