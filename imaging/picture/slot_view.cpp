#include "imaging/picture/slot_view.h"

#include <algorithm>
#include <cmath>

#include "imaging/picture/area_average.h"

namespace varnelt {

void SlotView::Reset(SlotFill fill, std::int32_t panel_width, std::int32_t panel_height, std::int32_t picture_width,
                     std::int32_t picture_height) {
  fill_ = fill;
  panel_width_ = panel_width;
  panel_height_ = panel_height;
  picture_width_ = picture_width;
  picture_height_ = picture_height;
  Recentre();
}

bool SlotView::Recentre() {
  const double old_x = x_, old_y = y_;
  const int old_steps = steps_;
  steps_ = 0;
  x_ = y_ = 0;
  if (movable()) {
    const double scale = Scale();
    x_ = (picture_width_ - panel_width_ / scale) / 2;
    y_ = (picture_height_ - panel_height_ / scale) / 2;
    Clamp();
  }
  return x_ != old_x || y_ != old_y || steps_ != old_steps;
}

bool SlotView::movable() const {
  return fill_ == SlotFill::kCover && panel_width_ > 0 && panel_height_ > 0 && picture_width_ > 0 &&
         picture_height_ > 0;
}

double SlotView::zoom() const { return std::min(std::pow(kZoomStep, steps_), kMaxZoom); }

double SlotView::Scale() const {
  return CoverScale(panel_width_, panel_height_, picture_width_, picture_height_) * zoom();
}

// The panel's corner stays where the picture covers the whole panel: the part shown is at
// most the picture's own size at 1x (cover), smaller when zoomed in.
void SlotView::Clamp() {
  const double scale = Scale();
  const double shown_w = panel_width_ / scale, shown_h = panel_height_ / scale;
  // Room on the side that just covers comes out a hair above nothing in some floating-point
  // units (the 32-bit product's x87): that is no room to move in.
  const auto room = [](double length) { return length > 1e-6 ? length : 0.0; };
  x_ = std::clamp(x_, 0.0, room(picture_width_ - shown_w));
  y_ = std::clamp(y_, 0.0, room(picture_height_ - shown_h));
}

bool SlotView::Drag(std::int32_t dx, std::int32_t dy) {
  if (!movable() || (dx == 0 && dy == 0)) return false;
  const double old_x = x_, old_y = y_;
  const double scale = Scale();
  // The picture follows the pointer: its corner point moves the other way.
  x_ -= dx / scale;
  y_ -= dy / scale;
  Clamp();
  return x_ != old_x || y_ != old_y;
}

bool SlotView::Wheel(std::int32_t steps, double px, double py) {
  if (!movable() || steps == 0) return false;
  const int new_steps = std::clamp(steps_ + steps, 0, kMaxZoomSteps);
  if (new_steps == steps_) return false;
  const double before = Scale();
  const double held_x = x_ + px / before, held_y = y_ + py / before;  // the picture point under the pointer
  steps_ = new_steps;
  const double after = Scale();
  x_ = held_x - px / after;
  y_ = held_y - py / after;
  Clamp();
  return true;
}

SlotDraw SlotView::Draw() const {
  SlotDraw draw;
  const double pw = picture_width_, ph = picture_height_;
  draw.source = {0, 0, pw, ph};
  draw.dest = {0, 0, panel_width_, panel_height_};
  if (panel_width_ <= 0 || panel_height_ <= 0 || picture_width_ <= 0 || picture_height_ <= 0) return draw;
  if (fill_ == SlotFill::kCover) {
    const double scale = Scale();
    draw.source = {x_, y_, std::min(pw, panel_width_ / scale), std::min(ph, panel_height_ / scale)};
  } else if (fill_ == SlotFill::kFit) {
    const double scale = std::min(static_cast<double>(panel_width_) / pw, static_cast<double>(panel_height_) / ph);
    const auto w = std::clamp(static_cast<std::int32_t>(std::lround(pw * scale)), 1, panel_width_);
    const auto h = std::clamp(static_cast<std::int32_t>(std::lround(ph * scale)), 1, panel_height_);
    draw.dest = {(panel_width_ - w) / 2, (panel_height_ - h) / 2, w, h};
  }
  return draw;
}

PixelBlock ShownRows(const DecodedPicture& picture, const SlotDraw& draw) {
  if (!HasBgrRows(picture.kind) || picture.width <= 0 || picture.height <= 0) return {};
  const PixelSize block = picture.block_size();
  if (block.width <= 0 || block.height <= 0 ||
      picture.pixels.size() < static_cast<std::size_t>(block.width) * static_cast<std::size_t>(block.height) * 3) {
    return {};
  }
  // Block pixels per picture pixel: a scaled block holds the picture up to part of its
  // last column and row.
  double per_x = 1, per_y = 1;
  if (picture.scaled) {
    const SourceCover& c = picture.scaled->cover;
    per_x = static_cast<double>(c.width_units) / c.unit / picture.width;
    per_y = static_cast<double>(c.height_units) / c.unit / picture.height;
  }
  const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(block.width) * 3;
  const PixelSource source{picture.pixels.data() + (block.height - 1) * stride, -stride, block.width, block.height, 3};
  const SourceRect rect{draw.source.x * per_x, draw.source.y * per_y, draw.source.width * per_x,
                        draw.source.height * per_y};
  return AverageSourceRect(source, rect, draw.dest.width, draw.dest.height);
}

}  // namespace varnelt
