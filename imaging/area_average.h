#pragma once
// Shrinking a picture of 3-byte pixels to a smaller size by area averaging: each target
// pixel is the mean of the source area it covers, source pixels cut by its edges counted
// by the part that lies inside. This is what the eye sees of a large photo in a small
// panel, and it costs one pass over the source.

#include <cstdint>
#include <optional>

#include "imaging/pixel_block.h"

namespace varnelt {

// How far the picture reaches into a source whose last column and row hold only part of a
// pixel's worth: a JPEG decoded at M/8 of W x H has ceil(W*M/8) columns, of which W*M/8
// hold picture. In source pixels: width_units / unit by height_units / unit.
struct SourceCover {
  std::uint64_t width_units = 0;
  std::uint64_t height_units = 0;
  std::uint32_t unit = 1;
};

// `source` holds `source_height` rows of `source_width` 3-byte pixels, no padding; the
// result holds `target_height` rows of `target_width` pixels in the same row order and
// channel order. Without `cover` the picture fills the source exactly. Each target side
// must be 1 .. its source side, each source side at most 2^23, and the cover at most the
// source and more than its side less one pixel. An empty block when the sizes are out of
// range or the memory cannot be had.
PixelBlock AreaAverage3(const std::uint8_t* source, std::int32_t source_width, std::int32_t source_height,
                        std::int32_t target_width, std::int32_t target_height,
                        const std::optional<SourceCover>& cover = std::nullopt);

}  // namespace varnelt
