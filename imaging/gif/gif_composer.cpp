/*
 * Keeps a 32-bit canvas and lays GIF frames on it one after another. Step and Compose each run
 * Dispose first, which undoes the previous frame using the disposal method and area that Place
 * stored. Place then clips the new frame, saves what lies under it for method 3, and writes its
 * colours. Reset must come first: without a canvas, nothing is placed.
 */
#include "imaging/gif/gif_composer.h"

#include <algorithm>
#include <cstring>

namespace varnelt {

GifRect UniteRects(const GifRect& a, const GifRect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  const std::uint32_t x = std::min(a.x, b.x);
  const std::uint32_t y = std::min(a.y, b.y);
  // For example, a={2,3,4,5} and b={5,1,2,2} give x=2, y=1, right=max(6,7)=7 and
  // bottom=max(8,3)=8, so the result is {2,1,5,7}.
  const std::uint32_t right = std::max(a.x + a.width, b.x + b.width);
  const std::uint32_t bottom = std::max(a.y + a.height, b.y + b.height);
  return GifRect{x, y, right - x, bottom - y};
}

bool GifComposer::Reset(std::uint32_t width, std::uint32_t height) {
  // All state is cleared before the size checks, so a failed Reset leaves no canvas and no pending
  // disposal.
  canvas_ = PixelBlock();
  pixels_ = nullptr;
  width_ = height_ = 0;
  previous_disposal_ = 1;
  previous_area_ = GifRect{};
  saved_valid_ = false;
  if (width == 0 || height == 0) return false;
  const auto bytes = CheckedProduct({width, height, sizeof(std::uint32_t)});
  if (!bytes) return false;
  canvas_ = AllocatePixelBlock(*bytes);
  if (canvas_.empty()) return false;
  // A block of unsigned char provides storage for the pixels (and new[] aligns it for them).
  pixels_ = reinterpret_cast<std::uint32_t*>(canvas_.data());
  width_ = width;
  height_ = height;
  std::fill(pixels_, pixels_ + std::size_t{width} * height, kBackground);
  return true;
}

GifStep GifComposer::Step(GifEngine& engine) {
  GifStep step;
  // Dispose runs even if no frame follows, so `changed` still covers an area it cleared or
  // restored.
  step.changed = Dispose();
  GifFrame frame;
  if (pixels_ == nullptr || engine.NextFrame(&frame) != GifError::kOk) {
    step.frame_ms = GifFrameTimeMs(engine.controls().delay);
    return step;
  }
  step.changed = UniteRects(step.changed, Place(frame));
  step.composed = true;
  step.frame_ms = GifFrameTimeMs(frame.controls.delay);
  return step;
}

GifStep GifComposer::Compose(const GifFrame& frame) {
  GifStep step;
  step.changed = Dispose();
  if (pixels_ == nullptr) return step;
  step.changed = UniteRects(step.changed, Place(frame));
  step.composed = true;
  step.frame_ms = GifFrameTimeMs(frame.controls.delay);
  return step;
}

GifRect GifComposer::Dispose() {
  const GifRect area = previous_area_;
  const std::uint8_t method = previous_disposal_;
  // Resetting these means a second Dispose does nothing until Place records another frame.
  previous_disposal_ = 1;
  previous_area_ = GifRect{};
  if (area.empty() || pixels_ == nullptr) return GifRect{};
  if (method == 2) {
    for (std::uint32_t y = area.y; y < area.y + area.height; ++y) {
      std::uint32_t* out = mutable_row(y) + area.x;
      std::fill(out, out + area.width, kBackground);
    }
    return area;
  }
  // If the save in Place could not get memory, saved_valid_ is false and the frame stays on the
  // canvas.
  if (method == 3 && saved_valid_) {
    saved_valid_ = false;
    const auto* saved = reinterpret_cast<const std::uint32_t*>(saved_.data());
    for (std::uint32_t y = 0; y < area.height; ++y) {
      std::memcpy(mutable_row(area.y + y) + area.x, saved + std::size_t{y} * area.width,
                  std::size_t{area.width} * sizeof(std::uint32_t));
    }
    return area;
  }
  return GifRect{};
}

GifRect GifComposer::Place(const GifFrame& frame) {
  // The frame's area on the canvas; what lies beyond the logical screen is cut off.
  GifRect area;
  // A frame starting off the canvas gets an empty area. For example, with width_=100, left=90 and
  // width 30, the area is 10 wide.
  if (frame.left < width_ && frame.top < height_) {
    area.x = frame.left;
    area.y = frame.top;
    area.width = std::min<std::uint32_t>(frame.width, width_ - frame.left);
    area.height = std::min<std::uint32_t>(frame.height, height_ - frame.top);
  }
  const std::size_t dib_rows_bytes = std::size_t{frame.height} * frame.stride();
  // The check uses the frame's full declared height, not the clipped one. A DIB too short for
  // those rows places nothing.
  if (frame.dib.size() < kGifDibPixelOffset + dib_rows_bytes) area = GifRect{};
  if (area.empty()) return GifRect{};

  // The disposal is recorded only for a frame actually placed, so a frame that is skipped leaves
  // the next Dispose with nothing to undo.
  previous_disposal_ = frame.controls.disposal;
  previous_area_ = area;
  if (previous_disposal_ == 3) {
    // What lies under the frame, to put back when it is disposed of. Without the memory
    // for it the frame is left in place.
    const std::size_t count = std::size_t{area.width} * area.height;
    // The saved block is reused whenever it is already large enough, and reallocated only to grow.
    if (saved_.size() < count * sizeof(std::uint32_t)) saved_ = AllocatePixelBlock(count * sizeof(std::uint32_t));
    saved_valid_ = saved_.size() >= count * sizeof(std::uint32_t);
    if (saved_valid_) {
      auto* saved = reinterpret_cast<std::uint32_t*>(saved_.data());
      for (std::uint32_t y = 0; y < area.height; ++y) {
        std::memcpy(saved + std::size_t{y} * area.width, row(area.y + y) + area.x,
                    std::size_t{area.width} * sizeof(std::uint32_t));
      }
    }
  }

  // The image's colour entries (blue, green, red, 0) as canvas pixels.
  std::uint32_t colours[256];
  // All 256 entries are read, which matches the 256 colour entries that ReadImage always writes.
  const std::uint8_t* entry = frame.dib.data() + kGifDibHeaderBytes;
  for (std::uint32_t& c : colours) {
    // Entries are stored blue, green, red, so this builds 0x00RRGGBB.
    c = (std::uint32_t{entry[2]} << 16) | (std::uint32_t{entry[1]} << 8) | entry[0];
    entry += 4;
  }

  const bool transparent = frame.controls.transparent;
  const std::uint8_t key = frame.controls.transparent_index;
  for (std::uint32_t y = 0; y < area.height; ++y) {
    const std::uint8_t* in = frame.row(y);
    std::uint32_t* out = mutable_row(area.y + y) + area.x;
    if (transparent) {
      for (std::uint32_t x = 0; x < area.width; ++x) {
        // Pixels with the key index leave the canvas pixel as it was.
        if (in[x] != key) out[x] = colours[in[x]];
      }
    } else {
      for (std::uint32_t x = 0; x < area.width; ++x) out[x] = colours[in[x]];
    }
  }
  return area;
}

}  // namespace varnelt
