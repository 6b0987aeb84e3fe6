#include "imaging/area_average.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace varnelt {
namespace {

// Along one axis, in units where a source cell is `cell` long and a target cell `span`
// long (the target cells together reach as far as the picture does): the source cells a
// target cell touches and their weights, which add up to `span`.
struct Span {
  std::int32_t first = 0;
  std::uint64_t first_weight = 0;
  std::int32_t last = 0;
  std::uint64_t last_weight = 0;  // cells between first and last weigh `cell`
};

std::vector<Span> Spans(std::int32_t targets, std::uint64_t cell, std::uint64_t span_length) {
  std::vector<Span> spans(static_cast<std::size_t>(targets));
  for (std::size_t j = 0; j < spans.size(); ++j) {
    const std::uint64_t begin = j * span_length, end = (j + 1) * span_length;
    Span& span = spans[j];
    span.first = static_cast<std::int32_t>(begin / cell);
    span.last = static_cast<std::int32_t>((end - 1) / cell);
    if (span.first == span.last) {
      span.first_weight = span_length;
    } else {
      span.first_weight = (static_cast<std::uint64_t>(span.first) + 1) * cell - begin;
      span.last_weight = end - static_cast<std::uint64_t>(span.last) * cell;
    }
  }
  return spans;
}

// One source row, averaged across: per target column and channel, the weighted sum of the
// source pixels it covers.
void ShrinkRow(const std::uint8_t* row, const std::vector<Span>& spans, std::uint64_t inner_weight,
               std::uint64_t* sums) {
  for (const Span& span : spans) {
    const std::uint8_t* p = row + static_cast<std::size_t>(span.first) * 3;
    std::uint64_t b = p[0] * span.first_weight, g = p[1] * span.first_weight, r = p[2] * span.first_weight;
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
      b += ib * inner_weight + last[0] * span.last_weight;
      g += ig * inner_weight + last[1] * span.last_weight;
      r += ir * inner_weight + last[2] * span.last_weight;
    }
    sums[0] = b;
    sums[1] = g;
    sums[2] = r;
    sums += 3;
  }
}

}  // namespace

PixelBlock AreaAverage3(const std::uint8_t* source, std::int32_t source_width, std::int32_t source_height,
                        std::int32_t target_width, std::int32_t target_height,
                        const std::optional<SourceCover>& cover) {
  if (source == nullptr || target_width < 1 || target_height < 1 || target_width > source_width ||
      target_height > source_height) {
    return {};
  }
  const auto sw = static_cast<std::uint64_t>(source_width), sh = static_cast<std::uint64_t>(source_height);
  const SourceCover c = cover ? *cover : SourceCover{sw, sh, 1};
  // The picture ends inside the last column and row, and no side is longer than 2^23
  // pixels (a run of whole cells then adds up within 32 bits, weighted sums within 64).
  if (c.unit == 0 || c.width_units > sw * c.unit || c.width_units <= (sw - 1) * c.unit ||
      c.height_units > sh * c.unit || c.height_units <= (sh - 1) * c.unit || sw > (1u << 23) || sh > (1u << 23)) {
    return {};
  }
  const auto size = CheckedProduct({static_cast<std::size_t>(target_width), static_cast<std::size_t>(target_height), 3});
  if (!size) return {};
  PixelBlock target = AllocatePixelBlock(*size);
  if (target.empty()) return {};

  // A source cell is unit * targets long, a target cell picture_units long: both axes'
  // target cells then reach exactly as far as the picture.
  const std::uint64_t column_cell = std::uint64_t{c.unit} * static_cast<std::uint64_t>(target_width);
  const std::uint64_t row_cell = std::uint64_t{c.unit} * static_cast<std::uint64_t>(target_height);
  const std::vector<Span> columns = Spans(target_width, column_cell, c.width_units);
  const std::vector<Span> rows = Spans(target_height, row_cell, c.height_units);
  const std::size_t row_values = static_cast<std::size_t>(target_width) * 3;
  const std::size_t source_stride = static_cast<std::size_t>(source_width) * 3;
  std::vector<std::uint64_t> row_sums(row_values);
  std::vector<std::uint64_t> sums(row_values);
  const std::uint64_t total = c.width_units * c.height_units;

  std::uint8_t* out = target.data();
  for (const Span& span : rows) {
    std::fill(sums.begin(), sums.end(), 0);
    for (std::int32_t y = span.first; y <= span.last; ++y) {
      const std::uint64_t weight = y == span.first ? span.first_weight : y == span.last ? span.last_weight : row_cell;
      ShrinkRow(source + static_cast<std::size_t>(y) * source_stride, columns, column_cell, row_sums.data());
      for (std::size_t i = 0; i < row_values; ++i) sums[i] += row_sums[i] * weight;
    }
    for (std::size_t i = 0; i < row_values; ++i) out[i] = static_cast<std::uint8_t>((sums[i] + total / 2) / total);
    out += row_values;
  }
  return target;
}

}  // namespace varnelt
