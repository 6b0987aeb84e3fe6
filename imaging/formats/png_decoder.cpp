#include "imaging/formats/png_decoder.h"

#include <csetjmp>
#include <cstring>
#include <memory>
#include <utility>

#include <png.h>

#include "imaging/picture/area_average.h"
#include "imaging/picture/averaging_worker.h"
#include "imaging/picture/pixel_rows.h"

namespace varnelt {

namespace {

// The widest and tallest picture taken (libpng's own default limits).
constexpr png_uint_32 kMaxSide = 1000000;
// Ancillary chunks (text, profiles) are not used; they may not take more than this.
constexpr png_alloc_size_t kMaxChunkBytes = 8u << 20;
constexpr png_uint_32 kMaxCachedChunks = 1000;

// How rows come out of libpng after the transformations set up below.
enum class RowFormat {
  kBgr8,    // opaque: blue, green, red
  kRgba8,   // with transparency: red, green, blue, alpha
  kRgba16,  // 16 bits with transparency: red, green, blue, alpha, big-endian samples
};

// The passes of Adam7 interlacing: where each starts and how far apart its pixels are. A
// picture that is not interlaced has one pass of every pixel.
struct Pass {
  std::size_t row0, col0, row_step, col_step;
};
constexpr Pass kAdam7[7] = {{0, 0, 8, 8}, {0, 4, 8, 8}, {4, 0, 8, 4}, {0, 2, 4, 4},
                            {2, 0, 4, 2}, {0, 1, 2, 2}, {1, 0, 2, 1}};
constexpr Pass kWhole = {0, 0, 1, 1};

// libpng errors leave through longjmp back into DecodePng. Everything that lives across
// that jump is in the session, created before setjmp; the callbacks the jump passes over
// hold only trivially destructible locals.
struct Session {
  png_structp png = nullptr;
  png_infop info = nullptr;
  NewerFormatError error = NewerFormatError::kNone;
  RowFormat format = RowFormat::kBgr8;
  bool interlaced = false;
  std::uint32_t f = 1;              // every f-th pixel of every f-th row is kept
  std::size_t source_width = 0;
  PixelBlock block;
  PixelBlock bgr_row;  // a converted row before it is placed
  std::size_t width = 0;   // of the block
  std::size_t height = 0;
  bool plain = false;         // rows go whole, in order, to the block
  std::size_t rows_done = 0;  // rows of a plain decode
  bool placed = false;        // whether any row reached the block
  // Shown smaller than it is: rows of a plain decode go into the averager instead.
  std::optional<ShowTarget> target;
  std::optional<PixelSize> drawn;
  std::optional<AveragingWorker> averager;

  ~Session() {
    if (png != nullptr) png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
  }
};

Session& SessionOf(png_structp png) { return *static_cast<Session*>(png_get_progressive_ptr(png)); }

[[noreturn]] void ErrorExit(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void Warning(png_structp, png_const_charp) {}  // the program stays quiet

void ConvertRow(RowFormat format, const std::uint8_t* in, std::uint8_t* out, std::size_t width) {
  switch (format) {
    case RowFormat::kBgr8: std::memcpy(out, in, width * 3); break;
    case RowFormat::kRgba8: RgbaOverWhiteToBgr(in, out, width); break;
    case RowFormat::kRgba16: Rgba16OverWhiteToBgr(in, out, width); break;
  }
}

// The header has been read: choose the transformations and the block.
void OnHeader(png_structp png, png_infop info) {
  Session& s = SessionOf(png);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (std::uint64_t{width} * height > kMaxSourcePixels) {
    s.error = NewerFormatError::kTooLarge;
    png_longjmp(png, 1);
  }
  const int color_type = png_get_color_type(png, info);
  const int bit_depth = png_get_bit_depth(png, info);
  s.interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  const bool transparent = (color_type & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;

  // Everything becomes 8 or 16 bits of red, green, blue (and alpha where there is any).
  png_set_expand(png);  // palette to colours, grey below 8 bits to 8, tRNS to alpha
  png_set_gray_to_rgb(png);
  if (!transparent) {
    png_set_scale_16(png);  // rounds 16-bit samples to 8 bits
    png_set_bgr(png);
    s.format = RowFormat::kBgr8;
  } else {
    s.format = bit_depth == 16 ? RowFormat::kRgba16 : RowFormat::kRgba8;
  }
  // Without libpng's interlace handling, an interlaced picture's rows come pass by pass,
  // each pass as its own reduced picture; OnRow places them.
  png_read_update_info(png, info);

  s.f = ReductionToFit(width, height, 3);
  s.source_width = width;
  s.width = (width + s.f - 1) / s.f;
  s.height = (height + s.f - 1) / s.f;
  s.plain = !s.interlaced && s.f == 1;
  // A picture drawn smaller than it is, whose rows come in order, is averaged down to the
  // drawn size as its rows arrive, beside the decoding: the whole picture is never held.
  if (s.plain && s.target) s.drawn = ShrunkDrawSize(*s.target, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
  if (s.drawn) {
    AreaAverager averager(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), s.drawn->width,
                          s.drawn->height, std::nullopt, AreaAverager::RowOrder::kReversed);
    if (averager.valid()) {
      s.averager.emplace(std::move(averager), std::size_t{width} * 3);
    } else {
      s.drawn.reset();
    }
  }
  if (!s.averager) s.block = AllocatePixelBlock(s.width * s.height * 3);
  if (!s.plain || s.format != RowFormat::kBgr8) s.bgr_row = AllocatePixelBlock(s.source_width * 3);
  if ((s.block.empty() && !s.averager) || (s.bgr_row.empty() && (!s.plain || s.format != RowFormat::kBgr8))) {
    s.error = NewerFormatError::kNoMemory;
    png_longjmp(png, 1);
  }
  // Pixels placed one by one may leave gaps until the last pass: white stands there.
  if (!s.plain) std::memset(s.block.data(), 0xFF, s.block.size());
}

void OnRow(png_structp png, png_bytep row, png_uint_32 row_in_pass, int pass_number) {
  Session& s = SessionOf(png);
  if (row == nullptr) return;
  if (s.averager) {
    if (s.format == RowFormat::kBgr8) {
      s.averager->AddRow(row);
    } else {
      ConvertRow(s.format, row, s.bgr_row.data(), s.width);
      s.averager->AddRow(s.bgr_row.data());
    }
    s.rows_done = std::size_t{row_in_pass} + 1;
    return;
  }
  if (s.plain) {
    std::uint8_t* target = s.block.data() + (s.height - 1 - row_in_pass) * s.width * 3;
    ConvertRow(s.format, row, target, s.width);
    s.rows_done = std::size_t{row_in_pass} + 1;
    return;
  }
  const Pass& pass = s.interlaced ? kAdam7[pass_number] : kWhole;
  const std::size_t y = pass.row0 + row_in_pass * pass.row_step;
  if (y % s.f != 0 || y / s.f >= s.height) return;
  const std::size_t count = (s.source_width - pass.col0 + pass.col_step - 1) / pass.col_step;
  ConvertRow(s.format, row, s.bgr_row.data(), count);
  std::uint8_t* target = s.block.data() + (s.height - 1 - y / s.f) * s.width * 3;
  const std::uint8_t* bgr = s.bgr_row.data();
  for (std::size_t i = 0, x = pass.col0; i < count; ++i, x += pass.col_step, bgr += 3) {
    if (x % s.f != 0) continue;
    std::uint8_t* p = target + x / s.f * 3;
    p[0] = bgr[0], p[1] = bgr[1], p[2] = bgr[2];
  }
  s.placed = true;
}

// Hands libpng the whole file at once through its progressive reader, which delivers the
// rows as they are decoded and simply returns when the data end early.
bool Decode(Session& s, const std::uint8_t* data, std::size_t size) {
  png_set_user_limits(s.png, kMaxSide, kMaxSide);
  png_set_chunk_malloc_max(s.png, kMaxChunkBytes);
  png_set_chunk_cache_max(s.png, kMaxCachedChunks);
  png_set_progressive_read_fn(s.png, &s, OnHeader, OnRow, nullptr);
  png_process_data(s.png, s.info, const_cast<png_bytep>(data), size);
  return (!s.block.empty() || s.averager) && (s.rows_done > 0 || s.placed);
}

}  // namespace

std::optional<DecodedPicture> DecodePng(const std::uint8_t* data, std::size_t size, NewerFormatError* error,
                                       const std::optional<ShowTarget>& target) {
  if (error != nullptr) *error = NewerFormatError::kNone;
  auto session = std::make_unique<Session>();
  Session& s = *session;
  s.target = target;
  s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, ErrorExit, Warning);
  if (s.png != nullptr) s.info = png_create_info_struct(s.png);
  if (s.png == nullptr || s.info == nullptr) {
    if (error != nullptr) *error = NewerFormatError::kNoMemory;
    return std::nullopt;
  }
  if (data == nullptr || size == 0) {
    if (error != nullptr) *error = NewerFormatError::kLibrary;
    return std::nullopt;
  }

  bool decoded = false;
  if (setjmp(png_jmpbuf(s.png)) == 0) {
    decoded = Decode(s, data, size);
  } else {
    // Data that go bad part-way: the rows that arrived stand, as below.
    decoded = (!s.block.empty() || s.averager) && (s.rows_done > 0 || s.placed);
  }
  if (!decoded) {
    if (error != nullptr) *error = s.error == NewerFormatError::kNone ? NewerFormatError::kLibrary : s.error;
    return std::nullopt;
  }
  // Rows that never arrived (a file cut off, or damaged part-way) stay white, as a browser
  // shows such a file on a white page.
  const auto width = static_cast<std::int32_t>(s.width), height = static_cast<std::int32_t>(s.height);
  if (s.averager) {
    PixelBlock averaged = s.averager->Finish(0xFF);
    if (averaged.empty()) {
      if (error != nullptr) *error = NewerFormatError::kNoMemory;
      return std::nullopt;
    }
    return FinishedPicture(PictureKind::kPng, width, height, std::move(averaged), ScaledBlock::AveragedTo(*s.drawn));
  }
  if (s.plain) std::memset(s.block.data(), 0xFF, (s.height - s.rows_done) * s.width * 3);
  return FinishedPicture(PictureKind::kPng, width, height, std::move(s.block));
}

}  // namespace varnelt
