/*
 * Turns a 24-bit bottom-up BMP file into PNG bytes through libpng. ReadBmp24 checks the headers
 * and finds the rows. libpng is then given a write callback that appends to a vector and an error
 * callback that jumps back to the setjmp in PngFromBmp24, which frees libpng's structures and
 * returns empty.
 */
#include "imaging/snapshot/png_file.h"

#include <csetjmp>
#include <cstring>
#include <new>

#include <png.h>

#include "imaging/picture/byte_cursor.h"
#include "imaging/snapshot/bmp_file.h"

namespace varnelt {

namespace {

struct Writer {
  std::vector<std::uint8_t>* out;
};

// An exception must not cross libpng's C frames: a failed allocation becomes a libpng
// error, raised once the exception is handled.
void WriteData(png_structp png, png_bytep data, png_size_t count) {
  auto* w = static_cast<Writer*>(png_get_io_ptr(png));
  bool stored = true;
  try {
    w->out->insert(w->out->end(), data, data + count);
  } catch (const std::bad_alloc&) {
    stored = false;
  }
  if (!stored) png_error(png, "out of memory");
}
void Flush(png_structp) {}
// libpng needs its error function not to return, so the jump lands at the setjmp in PngFromBmp24.
// Warnings are ignored.
[[noreturn]] void ErrorExit(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void Warning(png_structp, png_const_charp) {}

struct Bmp24 {
  std::int32_t width = 0, height = 0;
  std::size_t stride = 0;
  const std::uint8_t* rows = nullptr;  // bottom row first
};

// The magic is "BM" read little-endian, and the skipped 8 bytes are the file size and reserved
// fields. Only BI_RGB at 24 bits with positive sides passes, so the rows are bottom-up.
bool ReadBmp24(const std::vector<std::uint8_t>& bmp, Bmp24& out) {
  ByteCursor c(bmp.data(), bmp.size());
  std::uint16_t magic = 0, planes = 0, bits = 0;
  std::uint32_t offset = 0, header = 0, compression = 0;
  std::int32_t width = 0, height = 0;
  if (!c.ReadU16(magic) || magic != 0x4D42 || !c.Skip(8) || !c.ReadU32(offset) || !c.ReadU32(header) ||
      header < kBmpInfoHeaderBytes || !c.ReadI32(width) || !c.ReadI32(height) || !c.ReadU16(planes) ||
      !c.ReadU16(bits) || !c.ReadU32(compression)) {
    return false;
  }
  if (bits != 24 || compression != 0 || width <= 0 || height <= 0) return false;
  const auto stride = BmpRowStride(width, 24);
  // Dividing the bytes after the offset by the stride checks that height rows fit without
  // multiplying stride by height. The stride is never 0, since the width is positive.
  if (!stride || offset > bmp.size() || (bmp.size() - offset) / *stride < static_cast<std::size_t>(height)) return false;
  out = {width, height, *stride, bmp.data() + offset};
  return true;
}

}  // namespace

std::vector<std::uint8_t> PngFromBmp24(const std::vector<std::uint8_t>& bmp) {
  Bmp24 picture;
  if (!ReadBmp24(bmp, picture)) return {};
  std::vector<std::uint8_t> out;
  try {
    // Half the BMP's size is only a first capacity; the vector still grows as libpng writes.
    out.reserve(bmp.size() / 2);
  } catch (const std::bad_alloc&) {
    return {};
  }
  Writer writer{&out};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, ErrorExit, Warning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    return {};
  }
  // libpng's errors (out of memory, in libpng or in WriteData) come back here; the output
  // vector lives outside this frame's jump.
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &writer, WriteData, Flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_set_bgr(png);  // the BMP's rows are blue, green, red
  // PNG rows run top-down, so the BMP's last stored row goes first.
  for (std::int32_t y = picture.height - 1; y >= 0; --y) {
    png_write_row(png, picture.rows + static_cast<std::size_t>(y) * picture.stride);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace varnelt
