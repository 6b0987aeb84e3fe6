#include "imaging/picture/ycbcr_reduction.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace varnelt {

namespace {

constexpr std::int32_t kMaxTargetSide = 1 << 15;
constexpr std::int32_t kMaxPictureSide = 1 << 16;

// Where target pixel t of an axis takes its samples from. Along an axis of `luma` pixels
// shrunk to `target`, target pixel t covers luma [t * luma / target, (t+1) * luma / target);
// counted in units of 1 / target luma pixel that is [t * luma, (t+1) * luma), so every
// weight is a whole number and every target pixel weighs `luma` units in all. A plane
// sample covers (1 << shift) luma pixels, the last one what is left.
struct Span {
  std::int32_t first = 0;
  std::uint32_t first_weight = 0;
  std::int32_t last = 0;
  std::uint32_t last_weight = 0;
};

std::vector<Span> AxisSpans(std::int32_t luma, int shift, std::int32_t target) {
  std::vector<Span> spans(static_cast<std::size_t>(target));
  const auto l = static_cast<std::uint64_t>(luma), t_count = static_cast<std::uint64_t>(target);
  const std::uint64_t sample = t_count << shift;  // a whole sample, in units
  const std::uint64_t end = l * t_count;          // the picture's end, in units
  for (std::uint64_t t = 0; t < t_count; ++t) {
    const std::uint64_t from = t * l, to = from + l;
    const std::uint64_t first = from / sample, last = (to - 1) / sample;
    Span& span = spans[static_cast<std::size_t>(t)];
    span.first = static_cast<std::int32_t>(first);
    span.last = static_cast<std::int32_t>(last);
    const std::uint64_t first_end = std::min((first + 1) * sample, end);
    span.first_weight = static_cast<std::uint32_t>(std::min(first_end, to) - from);
    span.last_weight = static_cast<std::uint32_t>(to - std::max(last * sample, from));
  }
  return spans;
}

// One plane's weighted sums over target pixels, a target row at a time: the plane rows a
// target row covers are first summed down each plane column (whole rows by plain adds of
// bytes, which vectorise), then across each target column's samples.
class PlaneAverager {
 public:
  PlaneAverager(const std::uint8_t* top, std::ptrdiff_t stride, const YcbcrPlanes& planes, int shift_x, int shift_y,
                std::int32_t target_width, std::int32_t target_height)
      : top_(top),
        stride_(stride),
        full_x_(static_cast<std::uint32_t>(target_width) << shift_x),
        full_y_(static_cast<std::uint32_t>(target_height) << shift_y),
        columns_(AxisSpans(planes.width, shift_x, target_width)),
        rows_(AxisSpans(planes.height, shift_y, target_height)),
        plane_width_(static_cast<std::size_t>(columns_.back().last) + 1),
        inner_(plane_width_),
        down_(plane_width_),
        sums_(static_cast<std::size_t>(target_width)) {}

  // The weighted sums of target row t: each is its mean times luma width times luma height
  // (below 2^40: a plane column's weighted sum down a target row is below 255 * 2^16).
  const std::vector<std::uint64_t>& Row(std::int32_t t) {
    const Span& span = rows_[static_cast<std::size_t>(t)];
    const std::uint8_t* first = top_ + stride_ * span.first;
    const std::uint32_t first_weight = span.first_weight;
    std::uint32_t* down = down_.data();
    if (span.first == span.last) {
      for (std::size_t x = 0; x < plane_width_; ++x) down[x] = first_weight * first[x];
    } else {
      std::uint32_t* inner = inner_.data();
      std::fill(inner_.begin(), inner_.end(), 0);
      for (std::int32_t r = span.first + 1; r < span.last; ++r) {
        const std::uint8_t* row = top_ + stride_ * r;
        for (std::size_t x = 0; x < plane_width_; ++x) inner[x] += row[x];
      }
      const std::uint8_t* last = top_ + stride_ * span.last;
      const std::uint32_t last_weight = span.last_weight, full = full_y_;
      for (std::size_t x = 0; x < plane_width_; ++x) {
        down[x] = first_weight * first[x] + full * inner[x] + last_weight * last[x];
      }
    }
    for (std::size_t x = 0; x < sums_.size(); ++x) {
      const Span& c = columns_[x];
      std::uint64_t sum = std::uint64_t{c.first_weight} * down[c.first];
      if (c.last != c.first) {
        std::uint64_t inner = 0;
        for (std::int32_t i = c.first + 1; i < c.last; ++i) inner += down[i];
        sum += inner * full_x_ + std::uint64_t{c.last_weight} * down[c.last];
      }
      sums_[x] = sum;
    }
    return sums_;
  }

 private:
  const std::uint8_t* top_;
  std::ptrdiff_t stride_;
  std::uint32_t full_x_, full_y_;
  std::vector<Span> columns_, rows_;
  std::size_t plane_width_;
  std::vector<std::uint32_t> inner_, down_;
  std::vector<std::uint64_t> sums_;
};

// The conversion in 12-bit fixed point, from means in 1/256 levels.
struct FixedMatrix {
  std::int32_t y, r_cr, g_cb, g_cr, b_cb;
  std::int32_t y_offset;  // 16 levels for limited range, in 1/256 levels
};

FixedMatrix Fixed(const YcbcrMatrix& m) {
  // The limited range's stretch to full, as the HEIF library makes it.
  const double ky = m.full_range ? 1.0 : 1.1689, kc = m.full_range ? 1.0 : 1.1429;
  const double r_cr = 2 * (1 - m.kr), b_cb = 2 * (1 - m.kb);
  const double g_cb = 2 * m.kb * (1 - m.kb) / (m.kb + m.kr - 1), g_cr = 2 * m.kr * (1 - m.kr) / (m.kb + m.kr - 1);
  const auto q = [](double v) { return static_cast<std::int32_t>(std::lround(v * 4096)); };
  return {q(ky), q(r_cr * kc), q(g_cb * kc), q(g_cr * kc), q(b_cb * kc), m.full_range ? 0 : 16 * 256};
}

std::uint8_t Level(std::int32_t value_4096ths_of_256ths) {
  // 12 fraction bits of a value in 1/256 levels: 20 bits to the level, rounded.
  const std::int32_t level = (value_4096ths_of_256ths + (1 << 19)) >> 20;
  return static_cast<std::uint8_t>(std::clamp(level, 0, 255));
}

// Target rows [from, to) of the reduction, written into the bottom-up block of
// target_width x target_height pixels.
void ReduceRows(const YcbcrPlanes& planes, const YcbcrMatrix& matrix, std::int32_t target_width,
                std::int32_t target_height, std::int32_t from, std::int32_t to, std::uint8_t* block) {
  const auto tw = static_cast<std::size_t>(target_width), th = static_cast<std::size_t>(target_height);
  PlaneAverager y(planes.y, planes.y_stride, planes, 0, 0, target_width, target_height);
  PlaneAverager cb(planes.cb, planes.cb_stride, planes, planes.chroma_shift_x, planes.chroma_shift_y, target_width,
                   target_height);
  PlaneAverager cr(planes.cr, planes.cr_stride, planes, planes.chroma_shift_x, planes.chroma_shift_y, target_width,
                   target_height);
  // A sum over a target pixel weighs width x height units; times 2^40 / that and taken
  // down 32 bits it is the mean in 1/256 levels (the product stays below 2^48).
  const std::uint64_t total = static_cast<std::uint64_t>(planes.width) * static_cast<std::uint64_t>(planes.height);
  const std::uint64_t reciprocal = (std::uint64_t{1} << 40) / total;
  const auto mean = [reciprocal](std::uint64_t sum) { return static_cast<std::int32_t>((sum * reciprocal) >> 32); };
  const FixedMatrix m = Fixed(matrix);
  for (std::int32_t t = from; t < to; ++t) {
    const std::vector<std::uint64_t>& ys = y.Row(t);
    const std::vector<std::uint64_t>& cbs = cb.Row(t);
    const std::vector<std::uint64_t>& crs = cr.Row(t);
    std::uint8_t* out = block + (th - 1 - static_cast<std::size_t>(t)) * tw * 3;
    for (std::size_t x = 0; x < tw; ++x, out += 3) {
      const std::int32_t luma = m.y * (mean(ys[x]) - m.y_offset);
      const std::int32_t u = mean(cbs[x]) - 128 * 256, v = mean(crs[x]) - 128 * 256;
      out[0] = Level(luma + m.b_cb * u);
      out[1] = Level(luma + m.g_cb * u + m.g_cr * v);
      out[2] = Level(luma + m.r_cr * v);
    }
  }
}

}  // namespace

std::optional<YcbcrMatrix> MatrixOfCode(int code, bool full_range) {
  switch (code) {
    case 1: return YcbcrMatrix{0.2126, 0.0722, full_range};
    case 4: return YcbcrMatrix{0.30, 0.11, full_range};
    case 7: return YcbcrMatrix{0.212, 0.087, full_range};
    case 9:
    case 10: return YcbcrMatrix{0.2627, 0.0593, full_range};
    case 0:
    case 8:
    case 11:
    case 12:
    case 13: return std::nullopt;
    default: return code >= 14 ? std::nullopt : std::optional(YcbcrMatrix{0.299, 0.114, full_range});
  }
}

PixelBlock ReduceYcbcrToBgr(const YcbcrPlanes& planes, const YcbcrMatrix& matrix, std::int32_t target_width,
                            std::int32_t target_height) {
  if (planes.y == nullptr || planes.cb == nullptr || planes.cr == nullptr || planes.width <= 0 ||
      planes.height <= 0 || planes.width > kMaxPictureSide || planes.height > kMaxPictureSide ||
      target_width <= 0 || target_height <= 0 || target_width > planes.width ||
      target_height > planes.height || target_width > kMaxTargetSide || target_height > kMaxTargetSide ||
      planes.chroma_shift_x < 0 || planes.chroma_shift_x > 1 || planes.chroma_shift_y < 0 ||
      planes.chroma_shift_y > 1) {
    return {};
  }
  const auto tw = static_cast<std::size_t>(target_width), th = static_cast<std::size_t>(target_height);
  PixelBlock block = AllocatePixelBlock(tw * th * 3);
  if (block.empty()) return block;
  // Target rows [from, to) into the block; false without the memory.
  const auto reduce = [&planes, &matrix, target_width, target_height, &block](std::int32_t from, std::int32_t to) {
    try {
      ReduceRows(planes, matrix, target_width, target_height, from, to, block.data());
      return true;
    } catch (const std::bad_alloc&) {
      return false;
    }
  };
  // A large picture in two halves of the target's rows, the lower one on a thread of its
  // own, where there is a second processor.
  const std::int32_t half = target_height / 2;
  const bool large = std::uint64_t(planes.width) * std::uint64_t(planes.height) >= (std::uint64_t{1} << 20);
  std::thread lower;
  bool lower_done = false;
  if (large && half > 0 && std::thread::hardware_concurrency() > 1) {
    try {
      lower = std::thread([&reduce, &lower_done, half, target_height] { lower_done = reduce(half, target_height); });
    } catch (const std::system_error&) {
    }
  }
  const bool upper_done = reduce(0, lower.joinable() ? half : target_height);
  if (lower.joinable()) {
    lower.join();
  } else {
    lower_done = true;
  }
  if (!upper_done || !lower_done) return {};
  return block;
}

}  // namespace varnelt
