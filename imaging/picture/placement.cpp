#include "imaging/picture/placement.h"

#include <algorithm>
#include <cmath>

namespace varnelt {

PlacedRect PlacePicture(std::int32_t display_mode, std::int32_t W, std::int32_t H, std::int32_t pw, std::int32_t ph) {
  switch (std::clamp(display_mode, 0, 2)) {
    case 0:
      return {0, 0, pw, ph};
    case 1:
      return {0, 0, W, H};
    default:
      break;
  }
  // Centred and shrunk to fit.
  std::int32_t fit_w = W, x = 0;
  if (pw <= W) {
    fit_w = pw;
    x = (W - pw) / 2;
  }
  std::int32_t fit_h = H, y = 0;
  if (ph <= H) {
    fit_h = ph;
    y = (H - ph) / 2;
  }
  if (pw <= W && ph <= H) return {x, y, pw, ph};
  const double scale = std::min(static_cast<double>(fit_w) / pw, static_cast<double>(fit_h) / ph);
  const auto w = static_cast<std::int32_t>(pw * scale);
  const auto h = static_cast<std::int32_t>(ph * scale);
  return {x + (fit_w - w) / 2, y + (fit_h - h) / 2, w, h};
}

SlotFill ClampSlotFill(std::int32_t value) { return static_cast<SlotFill>(std::clamp(value, 0, 2)); }

double CoverScale(std::int32_t W, std::int32_t H, std::int32_t pw, std::int32_t ph) {
  if (W <= 0 || H <= 0 || pw <= 0 || ph <= 0) return 0;
  return std::max(static_cast<double>(W) / pw, static_cast<double>(H) / ph);
}

namespace {

// The size the whole picture is drawn at in a fill other than stretch: at kMaxZoom in
// cover, fitted in fit; rounded up, so that it never has fewer pixels than are shown.
PlacedRect FilledPlace(const ShowTarget& target, std::int32_t pw, std::int32_t ph) {
  const double W = target.client_width, H = target.client_height;
  const double scale = target.fill == SlotFill::kCover ? CoverScale(target.client_width, target.client_height, pw, ph) * kMaxZoom
                                                       : std::min(W / pw, H / ph);
  const auto side = [&](std::int32_t length) {
    // The side that binds comes out a hair above the panel's in doubles; that is no pixel.
    return static_cast<std::int32_t>(std::min(std::ceil(length * scale - 1e-6), static_cast<double>(INT32_MAX)));
  };
  return {0, 0, side(pw), side(ph)};
}

}  // namespace

std::optional<PixelSize> ShrunkDrawSize(const ShowTarget& target, std::int32_t pw, std::int32_t ph) {
  if (pw <= 0 || ph <= 0) return std::nullopt;
  const bool filled = std::clamp(target.display_mode, 0, 2) == 1 && target.fill != SlotFill::kStretch &&
                      target.client_width > 0 && target.client_height > 0;
  const PlacedRect place = filled ? FilledPlace(target, pw, ph)
                                  : PlacePicture(target.display_mode, target.client_width, target.client_height, pw, ph);
  if (place.width <= 0 || place.height <= 0 || place.width >= pw || place.height >= ph) return std::nullopt;
  return PixelSize{place.width, place.height};
}

}  // namespace varnelt
