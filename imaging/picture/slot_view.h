#pragma once
// Where the user has moved and zoomed a picture in a panel that fills itself with it
// (placement.h, SlotFill); what the panel then shows of the picture, and where.
// Positions are in the picture's own pixels, fractional; the panel's pixels are whole.

#include <cstdint>

#include "imaging/picture/decoded_picture.h"
#include "imaging/picture/pixel_block.h"
#include "imaging/picture/placement.h"

namespace varnelt {

// Zoom in cover: 1.25 per wheel step, from 1 to 8 (the last step stops at 8).
inline constexpr double kZoomStep = 1.25;
inline constexpr int kMaxZoomSteps = 10;  // 1.25^10 > 8

// A part of a picture, in its own pixels.
struct SourceRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

// What a panel shows of a picture: the part `source` of it, scaled onto `dest` of the panel.
struct SlotDraw {
  SourceRect source;
  PlacedRect dest;
};

// The view of one picture in one panel, for the cover fill movable and zoomable. Drag and
// wheel return whether what is shown changed.
class SlotView {
 public:
  // A new picture or fill: 1x, centred.
  void Reset(SlotFill fill, std::int32_t panel_width, std::int32_t panel_height, std::int32_t picture_width,
             std::int32_t picture_height);
  // Back to 1x, centred, for the same picture.
  bool Recentre();

  // Whether the user can move and zoom the picture: the cover fill with a picture.
  bool movable() const;

  // The pointer moved by (dx, dy) panel pixels while dragging: the picture moves with it,
  // as far as the picture's edges stay outside the panel.
  bool Drag(std::int32_t dx, std::int32_t dy);
  // `steps` wheel steps (positive zooms in) about panel point (px, py): the picture point
  // there stays there, unless the edges would come inside the panel.
  bool Wheel(std::int32_t steps, double px, double py);

  SlotFill fill() const { return fill_; }
  double zoom() const;
  int zoom_steps() const { return steps_; }
  SlotDraw Draw() const;

 private:
  double Scale() const;  // panel pixels per picture pixel now
  void Clamp();

  SlotFill fill_ = SlotFill::kStretch;
  std::int32_t panel_width_ = 0, panel_height_ = 0, picture_width_ = 0, picture_height_ = 0;
  int steps_ = 0;
  double x_ = 0, y_ = 0;  // the picture point at the panel's top-left corner (cover)
};

// What `draw` shows of a picture of blue, green, red rows (HasBgrRows), brought to the
// size of its destination, each pixel the mean of the picture area it covers: bottom-up
// rows in the kJpeg layout. A block the decoder made smaller stands for the whole picture.
// Empty for other kinds, an empty draw, or no memory.
PixelBlock ShownRows(const DecodedPicture& picture, const SlotDraw& draw);

}  // namespace varnelt
