#pragma once
// Shrinking a picture of 3-byte pixels to a smaller size by area averaging: each target
// pixel is the mean of the source area it covers, source pixels cut by its edges counted
// by the part that lies inside. This is what the eye sees of a large photo in a small
// panel, and it costs one pass over the source, which may come a row at a time from a
// decoder, so that the whole picture never needs to be held.

#include <cstdint>
#include <optional>
#include <vector>

#include "imaging/picture/pixel_block.h"
#include "imaging/picture/placement.h"
#include "imaging/picture/slot_view.h"

namespace varnelt {

// Source rows of `source_width` 3-byte pixels go in one after another; target rows of
// `target_width` pixels come out in the same channel order, in the order their source rows
// came (or the reverse, to turn top-down rows into a bottom-up block). Without `cover` the
// picture fills the source exactly (placement.h).
class AreaAverager {
 public:
  enum class RowOrder { kSame, kReversed };

  // Each target side must be 1 .. its source side, each source side at most 2^23, and the
  // cover at most the source and more than its side less one pixel; otherwise, or without
  // the memory, the averager is not valid and takes nothing.
  AreaAverager(std::int32_t source_width, std::int32_t source_height, std::int32_t target_width,
               std::int32_t target_height, const std::optional<SourceCover>& cover = std::nullopt,
               RowOrder order = RowOrder::kSame);
  bool valid() const { return !target_.empty(); }

  // The next source row; rows past the last are ignored.
  void AddRow(const std::uint8_t* row);
  std::int32_t rows_added() const { return next_row_; }
  // The target block, rows that never came standing as pixels of value `missing` (white
  // for a file that ended early). Empty when not valid; the averager is spent.
  PixelBlock Finish(std::uint8_t missing = 0xFF);

  struct Span {
    std::int32_t first = 0;
    std::uint64_t first_weight = 0;
    std::int32_t last = 0;
    std::uint64_t last_weight = 0;
  };

 private:
  void EmitRow();

  std::int32_t source_width_ = 0, source_height_ = 0, target_height_ = 0;
  RowOrder order_ = RowOrder::kSame;
  std::uint64_t column_cell_ = 0, row_cell_ = 0, total_ = 0;
  // 2^40 / total_, rounded down, when total_ lies in [2^8, 2^32): the rounded mean is then
  // found by one 32x32 multiplication and a step or two up, exactly, instead of by a 64-bit
  // division (a slow library call in 32-bit code). 0: divide.
  std::uint32_t reciprocal_ = 0;
  // Whether a row's weighted sums and the row weights fit in 32 bits, so that the sums take
  // one 32x32 multiplication each (what matters in the 32-bit product).
  bool narrow_ = false;
  std::vector<Span> columns_, rows_;
  std::vector<std::uint64_t> row_sums_, sums_;
  std::int32_t next_row_ = 0;     // source
  std::int32_t next_target_ = 0;  // target rows finished
  PixelBlock target_;
};

// The same for a whole block: `source` holds `source_height` rows, the result
// `target_height` rows in the same order. An empty block when the sizes are out of range
// or the memory cannot be had.
PixelBlock AreaAverage3(const std::uint8_t* source, std::int32_t source_width, std::int32_t source_height,
                        std::int32_t target_width, std::int32_t target_height,
                        const std::optional<SourceCover>& cover = std::nullopt);

// Pixels to read a part of: rows of 3- or 4-byte pixels, blue, green, red first; row y
// (from the top) starts at top + y * stride, so a bottom-up block has a negative stride.
struct PixelSource {
  const std::uint8_t* top = nullptr;
  std::ptrdiff_t stride = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t bytes_per_pixel = 3;
};

// The part `rect` of the source (in source pixels, fractional edges) scaled onto
// target_width x target_height pixels, each the mean of the source area it covers, source
// pixels cut by its edges counted by the part inside; smaller or larger alike. The result
// is bottom-up blue, green, red rows (the kJpeg layout). `rect` is cut to the source.
// Empty for an empty source, rect or target, a target side above 2^15, or no memory.
PixelBlock AverageSourceRect(const PixelSource& source, const SourceRect& rect, std::int32_t target_width,
                             std::int32_t target_height);

}  // namespace varnelt
