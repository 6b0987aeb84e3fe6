#include "imaging/picture/area_average.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace varnelt {
namespace {

using Span = AreaAverager::Span;

// Along one axis, in units where a source cell is `cell` long and a target cell `length`
// long (the target cells together reach as far as the picture does): the source cells a
// target cell touches and their weights, which add up to `length`. Cells between the first
// and the last weigh `cell`.
std::vector<Span> Spans(std::int32_t targets, std::uint64_t cell, std::uint64_t length) {
  std::vector<Span> spans(static_cast<std::size_t>(targets));
  for (std::size_t j = 0; j < spans.size(); ++j) {
    const std::uint64_t begin = j * length, end = (j + 1) * length;
    Span& span = spans[j];
    span.first = static_cast<std::int32_t>(begin / cell);
    span.last = static_cast<std::int32_t>((end - 1) / cell);
    if (span.first == span.last) {
      span.first_weight = length;
    } else {
      span.first_weight = (static_cast<std::uint64_t>(span.first) + 1) * cell - begin;
      span.last_weight = end - static_cast<std::uint64_t>(span.last) * cell;
    }
  }
  return spans;
}

// One source row, averaged across: per target column and channel, the weighted sum of the
// source pixels it covers. `Sum` is 32 bits wide when every such sum fits (the averager's
// narrow case), 64 otherwise.
template <typename Sum>
void ShrinkRow(const std::uint8_t* row, const std::vector<Span>& spans, std::uint64_t inner_weight,
               std::uint64_t* sums) {
  const auto inner = static_cast<Sum>(inner_weight);
  for (const Span& span : spans) {
    const std::uint8_t* p = row + static_cast<std::size_t>(span.first) * 3;
    const auto first_weight = static_cast<Sum>(span.first_weight);
    Sum b = p[0] * first_weight, g = p[1] * first_weight, r = p[2] * first_weight;
    if (span.last != span.first) {
      // Whole cells in between: add them up, then weigh once.
      std::uint32_t ib = 0, ig = 0, ir = 0;
      for (std::int32_t i = span.first + 1; i < span.last; ++i) {
        p += 3;
        ib += p[0];
        ig += p[1];
        ir += p[2];
      }
      const std::uint8_t* last = row + static_cast<std::size_t>(span.last) * 3;
      const auto last_weight = static_cast<Sum>(span.last_weight);
      b += ib * inner + last[0] * last_weight;
      g += ig * inner + last[1] * last_weight;
      r += ir * inner + last[2] * last_weight;
    }
    sums[0] = b;
    sums[1] = g;
    sums[2] = r;
    sums += 3;
  }
}

}  // namespace

AreaAverager::AreaAverager(std::int32_t source_width, std::int32_t source_height, std::int32_t target_width,
                           std::int32_t target_height, const std::optional<SourceCover>& cover, RowOrder order)
    : source_width_(source_width),
      source_height_(source_height),
      target_height_(target_height),
      order_(order) {
  if (target_width < 1 || target_height < 1 || target_width > source_width || target_height > source_height) return;
  const auto sw = static_cast<std::uint64_t>(source_width), sh = static_cast<std::uint64_t>(source_height);
  const SourceCover c = cover ? *cover : SourceCover{sw, sh, 1};
  // The picture ends inside the last column and row, and no side is longer than 2^23
  // pixels (a run of whole cells then adds up within 32 bits, weighted sums within 64).
  if (c.unit == 0 || c.width_units > sw * c.unit || c.width_units <= (sw - 1) * c.unit ||
      c.height_units > sh * c.unit || c.height_units <= (sh - 1) * c.unit || sw > (1u << 23) || sh > (1u << 23)) {
    return;
  }
  const auto size = CheckedProduct({static_cast<std::size_t>(target_width), static_cast<std::size_t>(target_height), 3});
  if (!size) return;
  // A source cell is unit * targets long, a target cell as long as the picture's units:
  // the target cells then reach exactly as far as the picture.
  column_cell_ = std::uint64_t{c.unit} * static_cast<std::uint64_t>(target_width);
  row_cell_ = std::uint64_t{c.unit} * static_cast<std::uint64_t>(target_height);
  columns_ = Spans(target_width, column_cell_, c.width_units);
  rows_ = Spans(target_height, row_cell_, c.height_units);
  total_ = c.width_units * c.height_units;
  if (total_ >= (1u << 8) && total_ <= UINT32_MAX) {
    reciprocal_ = static_cast<std::uint32_t>((std::uint64_t{1} << 40) / total_);
  }
  narrow_ = 255 * c.width_units <= UINT32_MAX && row_cell_ <= UINT32_MAX;
  row_sums_.assign(static_cast<std::size_t>(target_width) * 3, 0);
  sums_.assign(row_sums_.size(), 0);
  target_ = AllocatePixelBlock(*size);
}

void AreaAverager::AddRow(const std::uint8_t* row) {
  if (!valid() || next_row_ >= source_height_) return;
  const std::int32_t y = next_row_++;
  if (narrow_) {
    ShrinkRow<std::uint32_t>(row, columns_, column_cell_, row_sums_.data());
  } else {
    ShrinkRow<std::uint64_t>(row, columns_, column_cell_, row_sums_.data());
  }
  // The row adds to the target row whose span it lies in, and, where a span ends inside
  // it, to the next one too.
  while (next_target_ < target_height_ && rows_[static_cast<std::size_t>(next_target_)].first <= y) {
    const Span& span = rows_[static_cast<std::size_t>(next_target_)];
    const std::uint64_t weight = y == span.first ? span.first_weight : y == span.last ? span.last_weight : row_cell_;
    if (narrow_) {
      const auto narrow_weight = static_cast<std::uint32_t>(weight);
      for (std::size_t i = 0; i < sums_.size(); ++i) {
        sums_[i] += std::uint64_t{static_cast<std::uint32_t>(row_sums_[i])} * narrow_weight;
      }
    } else {
      for (std::size_t i = 0; i < sums_.size(); ++i) sums_[i] += row_sums_[i] * weight;
    }
    if (y != span.last) break;
    EmitRow();
  }
}

void AreaAverager::EmitRow() {
  const std::size_t values = sums_.size();
  const auto index = static_cast<std::size_t>(order_ == RowOrder::kSame ? next_target_
                                                                        : target_height_ - 1 - next_target_);
  std::uint8_t* out = target_.data() + index * values;
  for (std::size_t i = 0; i < values; ++i) {
    // The rounded mean (at most 255). The estimate from the reciprocal is never above it and
    // at most three below (dividend < 256 * total_).
    const std::uint64_t dividend = sums_[i] + total_ / 2;
    std::uint64_t mean = 0;
    if (reciprocal_ != 0) {
      mean = (std::uint64_t{static_cast<std::uint32_t>(dividend >> 8)} * reciprocal_) >> 32;
      while ((mean + 1) * total_ <= dividend) ++mean;
    } else {
      mean = dividend / total_;
    }
    out[i] = static_cast<std::uint8_t>(mean);
    sums_[i] = 0;
  }
  ++next_target_;
}

PixelBlock AreaAverager::Finish(std::uint8_t missing) {
  if (!valid()) return {};
  if (next_row_ < source_height_) {
    const std::vector<std::uint8_t> filler(static_cast<std::size_t>(source_width_) * 3, missing);
    while (next_row_ < source_height_) AddRow(filler.data());
  }
  return std::move(target_);
}

PixelBlock AreaAverage3(const std::uint8_t* source, std::int32_t source_width, std::int32_t source_height,
                        std::int32_t target_width, std::int32_t target_height,
                        const std::optional<SourceCover>& cover) {
  if (source == nullptr) return {};
  AreaAverager averager(source_width, source_height, target_width, target_height, cover);
  if (!averager.valid()) return {};
  const std::size_t stride = static_cast<std::size_t>(source_width) * 3;
  for (std::int32_t y = 0; y < source_height; ++y) averager.AddRow(source + static_cast<std::size_t>(y) * stride);
  return averager.Finish();
}

}  // namespace varnelt

namespace varnelt {
namespace {

// Along one axis, for each target cell: the source pixels it covers and their integer
// weights, which add up to exactly `total` per cell, so a flat picture stays flat.
struct AxisWeights {
  std::vector<std::int32_t> first;     // per target cell: its first source pixel
  std::vector<std::int32_t> count;     // how many
  std::vector<std::size_t> at;         // where its weights start in `weights`
  std::vector<std::uint32_t> weights;  // per covered pixel
};

AxisWeights Weigh(double begin, double length, std::int32_t targets, std::int32_t sources, std::uint32_t total) {
  AxisWeights axis;
  axis.first.resize(static_cast<std::size_t>(targets));
  axis.count.resize(axis.first.size());
  axis.at.resize(axis.first.size());
  const double cell = length / targets;
  for (std::int32_t i = 0; i < targets; ++i) {
    const double a = begin + cell * i;
    const double b = i + 1 == targets ? begin + length : begin + cell * (i + 1);
    auto first = std::clamp(static_cast<std::int32_t>(std::floor(a)), 0, sources - 1);
    auto last = std::clamp(static_cast<std::int32_t>(std::ceil(b)) - 1, first, sources - 1);
    const auto index = static_cast<std::size_t>(i);
    axis.at[index] = axis.weights.size();
    // Rounded running sums of the overlaps, so that the weights add up to `total` exactly.
    const double span = b - a;
    double covered = 0;
    std::uint32_t given = 0;
    std::int32_t kept_first = -1, kept_last = first;
    for (std::int32_t k = first; k <= last; ++k) {
      covered += std::max(0.0, std::min<double>(k + 1, b) - std::max<double>(k, a));
      const auto upto =
          k == last ? total : std::min(total, static_cast<std::uint32_t>(std::lround(covered / span * total)));
      const std::uint32_t weight = upto - given;
      given = upto;
      if (weight == 0 && kept_first < 0) continue;  // a sliver that rounds to nothing
      if (kept_first < 0) kept_first = k;
      kept_last = k;
      axis.weights.push_back(weight);
    }
    axis.first[index] = kept_first;
    axis.count[index] = kept_last - kept_first + 1;
  }
  return axis;
}

// One source row, across: per target column the weighted sums of the pixels it covers,
// added to `sums` weighted by the row's own weight `down`.
template <std::size_t kBytesPerPixel>
void AddRowAcross(const std::uint8_t* row, const AxisWeights& columns, std::uint32_t down, std::uint32_t* sum) {
  for (std::size_t i = 0; i < columns.first.size(); ++i, sum += 3) {
    const std::uint8_t* p = row + static_cast<std::size_t>(columns.first[i]) * kBytesPerPixel;
    const std::uint32_t* w = columns.weights.data() + columns.at[i];
    std::uint32_t b = 0, g = 0, r = 0;
    for (std::int32_t n = columns.count[i]; n > 0; --n, p += kBytesPerPixel, ++w) {
      b += p[0] * *w;
      g += p[1] * *w;
      r += p[2] * *w;
    }
    sum[0] += b * down;
    sum[1] += g * down;
    sum[2] += r * down;
  }
}

}  // namespace

PixelBlock AverageSourceRect(const PixelSource& source, const SourceRect& rect, std::int32_t target_width,
                             std::int32_t target_height) {
  constexpr std::int32_t kMaxTargetSide = 1 << 15;
  if (source.top == nullptr || source.width <= 0 || source.height <= 0 ||
      (source.bytes_per_pixel != 3 && source.bytes_per_pixel != 4) || target_width <= 0 || target_height <= 0 ||
      target_width > kMaxTargetSide || target_height > kMaxTargetSide) {
    return {};
  }
  const double x0 = std::clamp(rect.x, 0.0, static_cast<double>(source.width));
  const double y0 = std::clamp(rect.y, 0.0, static_cast<double>(source.height));
  const double x1 = std::clamp(rect.x + rect.width, x0, static_cast<double>(source.width));
  const double y1 = std::clamp(rect.y + rect.height, y0, static_cast<double>(source.height));
  if (!(x1 > x0) || !(y1 > y0)) return {};
  const auto size =
      CheckedProduct({static_cast<std::size_t>(target_width), static_cast<std::size_t>(target_height), 3});
  if (!size) return {};
  PixelBlock target = AllocatePixelBlock(*size);
  if (target.empty()) return target;

  // Horizontal weights add up to 2^11 and vertical ones to 2^12: a weighted sum of 8-bit
  // values then stays below 2^31 in 32 bits.
  constexpr std::uint32_t kAcross = 1u << 11, kDown = 1u << 12;
  constexpr int kShift = 23;
  const AxisWeights columns = Weigh(x0, x1 - x0, target_width, source.width, kAcross);
  const AxisWeights rows = Weigh(y0, y1 - y0, target_height, source.height, kDown);
  const auto values = static_cast<std::size_t>(target_width) * 3;
  std::vector<std::uint32_t> sums(values);
  for (std::int32_t j = 0; j < target_height; ++j) {
    std::fill(sums.begin(), sums.end(), 0u);
    const auto jr = static_cast<std::size_t>(j);
    for (std::int32_t k = 0; k < rows.count[jr]; ++k) {
      const std::uint32_t down = rows.weights[rows.at[jr] + static_cast<std::size_t>(k)];
      if (down == 0) continue;
      const std::uint8_t* row = source.top + static_cast<std::ptrdiff_t>(rows.first[jr] + k) * source.stride;
      if (source.bytes_per_pixel == 4) {
        AddRowAcross<4>(row, columns, down, sums.data());
      } else {
        AddRowAcross<3>(row, columns, down, sums.data());
      }
    }
    std::uint8_t* out = target.data() + static_cast<std::size_t>(target_height - 1 - j) * values;
    for (std::size_t i = 0; i < values; ++i) {
      out[i] = static_cast<std::uint8_t>((sums[i] + (1u << (kShift - 1))) >> kShift);
    }
  }
  return target;
}

}  // namespace varnelt
