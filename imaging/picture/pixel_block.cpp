/*
 * Size arithmetic that reports overflow instead of wrapping, and the allocator that gives an empty
 * block rather than throwing.
 */
#include "imaging/picture/pixel_block.h"

#include <cstring>
#include <limits>
#include <new>

namespace varnelt {

std::optional<std::size_t> CheckedProduct(std::initializer_list<std::size_t> factors) {
  std::size_t product = 1;
  for (std::size_t f : factors) {
    // A zero factor skips the check and makes the product 0.
    if (f != 0 && product > std::numeric_limits<std::size_t>::max() / f) return std::nullopt;
    product *= f;
  }
  return product;
}

std::optional<std::size_t> CheckedSum(std::size_t a, std::size_t b) {
  if (a > std::numeric_limits<std::size_t>::max() - b) return std::nullopt;
  return a + b;
}

PixelBlock AllocatePixelBlock(std::size_t size, bool zeroed) {
  PixelBlock block;
  if (size == 0 || size > kMaxPixelBlockBytes) return block;
  // With nothrow new, a failed allocation leaves the block empty with size 0.
  block.bytes_.reset(new (std::nothrow) std::uint8_t[size]);
  if (!block.bytes_) return block;
  if (zeroed) std::memset(block.bytes_.get(), 0, size);
  block.size_ = size;
  return block;
}

std::uint32_t ReductionToFit(std::uint64_t width, std::uint64_t height, std::uint32_t bytes_per_pixel) {
  std::uint32_t f = 1;
  while (f < (1u << 31)) {
    // Each side is divided by f, rounded up. Example: 40000 x 30000 at 3 bytes needs f = 4, since
    // 20000 x 15000 is above 89478485 pixels and 10000 x 7500 is not.
    const std::uint64_t w = width / f + (width % f != 0), h = height / f + (height % f != 0);
    // Both sides below 2^32, so the product cannot overflow.
    if (w <= 0xFFFFFFFFu && h <= 0xFFFFFFFFu && w * h <= kMaxPixelBlockBytes / bytes_per_pixel) break;
    f *= 2;
  }
  return f;
}

}  // namespace varnelt
