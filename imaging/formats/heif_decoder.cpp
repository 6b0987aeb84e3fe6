/*
 * Decodes the primary image of an AVIF or HEIC file through libheif into a bottom-row-first blue,
 * green, red block. DecodeHeif starts the library, reads the file in place and checks the declared
 * size against kMaxPixels. When a drawn size is smaller and there is no alpha, DecodeReduced
 * averages the coded planes. If that path is not taken or gives nothing, DecodeWhole converts the
 * whole picture, which may then be area-averaged. Each libheif object is held by a unique_ptr with
 * a matching deleter, so every return path releases it.
 */
#include "imaging/formats/heif_decoder.h"

#include <memory>
#include <utility>

#include <libheif/heif.h>

#include "imaging/picture/area_average.h"
#include "imaging/picture/pixel_rows.h"
#include "imaging/picture/ycbcr_reduction.h"

namespace varnelt {

namespace {

// The widest or tallest picture libheif may accept, and the most pixels taken here.
constexpr int kMaxSide = 1 << 15;
// With four bytes a pixel, a picture at this limit needs at most kMaxPixelBlockBytes. Its
// three-byte output, at three quarters of that, also fits.
constexpr std::uint64_t kMaxPixels = kMaxPixelBlockBytes / 4;

// Each deleter hands one libheif object to its matching free or release call.
struct ContextDeleter {
  void operator()(heif_context* c) const { heif_context_free(c); }
};
struct HandleDeleter {
  void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct ImageDeleter {
  void operator()(heif_image* i) const { heif_image_release(i); }
};
struct OptionsDeleter {
  void operator()(heif_decoding_options* o) const { heif_decoding_options_free(o); }
};
struct NclxDeleter {
  void operator()(heif_color_profile_nclx* n) const { heif_nclx_color_profile_free(n); }
};
using HeifImage = std::unique_ptr<heif_image, ImageDeleter>;

// libheif's registry of built-in codecs, held for one decode.
class HeifLibrary {
 public:
  // heif_deinit runs only when heif_init succeeded, which keeps the two calls paired.
  HeifLibrary() : ok_(heif_init(nullptr).code == heif_error_Ok) {}
  ~HeifLibrary() {
    if (ok_) heif_deinit();
  }
  // A copy would call heif_deinit a second time.
  HeifLibrary(const HeifLibrary&) = delete;
  HeifLibrary& operator=(const HeifLibrary&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_;
};

// Premultiplied colour over white is the colour plus (255 − alpha), clamped. For example, 200 with
// alpha 100 gives 200 + 155 = 355, stored as 255. For c = 0 it reads rgba[2], so the output starts
// with blue.
void PremultipliedRgbaOverWhiteToBgr(const std::uint8_t* rgba, std::uint8_t* bgr, std::size_t width) {
  for (std::size_t x = 0; x < width; ++x, rgba += 4, bgr += 3) {
    const unsigned white = 255u - rgba[3];
    for (int c = 0; c < 3; ++c) {
      const unsigned v = rgba[2 - c] + white;
      bgr[c] = static_cast<std::uint8_t>(v > 255 ? 255 : v);
    }
  }
}

bool Failed(const heif_error& e) { return e.code != heif_error_Ok; }

// The decoded image's colour matrix: its own (from the container or the coded stream), or
// BT.601 at full range, which the library takes when there is none.
std::optional<YcbcrMatrix> MatrixOf(const heif_image* image) {
  heif_color_profile_nclx* raw = nullptr;
  if (Failed(heif_image_get_nclx_color_profile(image, &raw)) || raw == nullptr) return YcbcrMatrix{};
  const std::unique_ptr<heif_color_profile_nclx, NclxDeleter> nclx(raw);
  // Where MatrixOfCode gives nothing, DecodeReduced gives up and the caller decodes the whole
  // picture instead.
  return MatrixOfCode(static_cast<int>(nclx->matrix_coefficients), nclx->full_range_flag != 0);
}

// A picture shown smaller than it is, taken as it is coded (Y, Cb and Cr, no alpha; more
// than 8 bits are brought to 8 by the library as it decodes): its planes averaged straight
// down to `drawn`, with no conversion of the whole picture to colour. Nothing when the
// picture is coded otherwise.
std::optional<PixelBlock> DecodeReduced(heif_image_handle* handle, const heif_decoding_options* options,
                                        PixelSize drawn) {
  heif_colorspace colorspace = heif_colorspace_undefined;
  heif_chroma chroma = heif_chroma_undefined;
  // The preferred colourspace is checked before decoding, so a picture the planar path cannot use
  // is never decoded twice.
  if (Failed(heif_image_handle_get_preferred_decoding_colorspace(handle, &colorspace, &chroma)) ||
      colorspace != heif_colorspace_YCbCr ||
      (chroma != heif_chroma_420 && chroma != heif_chroma_422 && chroma != heif_chroma_444)) {
    return std::nullopt;
  }
  // As decoded, after the container's turns, mirrors and crops: the planes come in
  // whatever sampling those leave (4:4:4 where a turn of an odd size needs it).
  heif_image* raw = nullptr;
  // An undefined colourspace and chroma ask for the image as it is coded, with no conversion to
  // RGB.
  if (Failed(heif_decode_image(handle, &raw, heif_colorspace_undefined, heif_chroma_undefined, options))) {
    return std::nullopt;
  }
  const HeifImage image(raw);
  // The sampling is checked again after decoding, because the container's transforms can change it
  // from the preferred one.
  const heif_chroma got = heif_image_get_chroma_format(image.get());
  if (heif_image_get_colorspace(image.get()) != heif_colorspace_YCbCr ||
      (got != heif_chroma_420 && got != heif_chroma_422 && got != heif_chroma_444)) {
    return std::nullopt;
  }
  // Every plane must be 8 bits, as ReduceYcbcrToBgr is given bytes.
  for (const heif_channel channel : {heif_channel_Y, heif_channel_Cb, heif_channel_Cr}) {
    if (heif_image_get_bits_per_pixel_range(image.get(), channel) != 8) return std::nullopt;
  }
  const std::optional<YcbcrMatrix> matrix = MatrixOf(image.get());
  if (!matrix) return std::nullopt;
  YcbcrPlanes planes;
  int y_stride = 0, cb_stride = 0, cr_stride = 0;
  planes.y = heif_image_get_plane_readonly(image.get(), heif_channel_Y, &y_stride);
  planes.cb = heif_image_get_plane_readonly(image.get(), heif_channel_Cb, &cb_stride);
  planes.cr = heif_image_get_plane_readonly(image.get(), heif_channel_Cr, &cr_stride);
  planes.y_stride = y_stride;
  planes.cb_stride = cb_stride;
  planes.cr_stride = cr_stride;
  planes.width = heif_image_get_width(image.get(), heif_channel_Y);
  planes.height = heif_image_get_height(image.get(), heif_channel_Y);
  // 4:2:0 halves the chroma both ways, giving shifts 1 and 1. 4:2:2 halves it across only, giving
  // 1 and 0. 4:4:4 gives 0 and 0.
  planes.chroma_shift_x = got == heif_chroma_444 ? 0 : 1;
  planes.chroma_shift_y = got == heif_chroma_420 ? 1 : 0;
  const int chroma_width = heif_image_get_width(image.get(), heif_channel_Cb);
  const int chroma_height = heif_image_get_height(image.get(), heif_channel_Cb);
  // The luma plane must match the handle's size, because the caller reports the declared size.
  // Chroma planes must round up: a width of 101 with shift 1 needs (101 + 1) >> 1 = 51 samples.
  if (planes.width != heif_image_handle_get_width(handle) || planes.height != heif_image_handle_get_height(handle) ||
      chroma_width != ((planes.width + planes.chroma_shift_x) >> planes.chroma_shift_x) ||
      chroma_height != ((planes.height + planes.chroma_shift_y) >> planes.chroma_shift_y) ||
      heif_image_get_width(image.get(), heif_channel_Cr) != chroma_width ||
      heif_image_get_height(image.get(), heif_channel_Cr) != chroma_height) {
    return std::nullopt;
  }
  // An empty block from the reduction counts as a failure, and the caller then falls back to
  // DecodeWhole.
  PixelBlock block = ReduceYcbcrToBgr(planes, *matrix, drawn.width, drawn.height);
  if (block.empty()) return std::nullopt;
  return block;
}

// The whole picture in colour, through the library's conversion: blue, green, red rows,
// bottom row first, transparent parts laid over white.
std::optional<PixelBlock> DecodeWhole(heif_image_handle* handle, const heif_decoding_options* options,
                                      std::int32_t* width_out, std::int32_t* height_out, NewerFormatError* error) {
  const bool alpha = heif_image_handle_has_alpha_channel(handle) != 0;
  const bool premultiplied = alpha && heif_image_handle_is_premultiplied_alpha(handle) != 0;
  heif_image* raw_image = nullptr;
  // An alpha picture is asked for as interleaved RGBA so its transparency can be laid over white
  // below.
  if (Failed(heif_decode_image(handle, &raw_image, heif_colorspace_RGB,
                               alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options))) {
    *error = NewerFormatError::kLibrary;
    return std::nullopt;
  }
  const HeifImage image(raw_image);
  int stride = 0;
  const std::uint8_t* rows = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
  const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
  const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
  // The stride check keeps each row's reads inside the plane. The decoded size is checked again
  // because it can differ from the declared one. Within kMaxPixels, w * h * 3 cannot overflow.
  if (rows == nullptr || width <= 0 || height <= 0 || stride < width * (alpha ? 4 : 3) ||
      std::uint64_t(width) * std::uint64_t(height) > kMaxPixels) {
    *error = NewerFormatError::kLibrary;
    return std::nullopt;
  }
  const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
  PixelBlock block = AllocatePixelBlock(w * h * 3);
  if (block.empty()) {
    *error = NewerFormatError::kNoMemory;
    return std::nullopt;
  }
  for (std::size_t y = 0; y < h; ++y) {
    const std::uint8_t* in = rows + y * static_cast<std::size_t>(stride);
    // Rows are flipped: with h = 3, source row 0 goes to block row 2.
    std::uint8_t* out = block.data() + (h - 1 - y) * w * 3;
    if (!alpha) {
      RgbToBgr(in, out, w);
    } else if (premultiplied) {
      PremultipliedRgbaOverWhiteToBgr(in, out, w);
    } else {
      RgbaOverWhiteToBgr(in, out, w);
    }
  }
  *width_out = width;
  *height_out = height;
  return block;
}

}  // namespace

std::optional<DecodedPicture> DecodeHeif(const std::uint8_t* data, std::size_t size, PictureKind kind,
                                         NewerFormatError* error, const std::optional<ShowTarget>& target) {
  // DecodeWhole writes its reason here, and fail then passes it on to the caller's pointer.
  NewerFormatError failure = NewerFormatError::kNone;
  const auto fail = [error](NewerFormatError e) -> std::optional<DecodedPicture> {
    if (error != nullptr) *error = e;
    return std::nullopt;
  };
  if (error != nullptr) *error = NewerFormatError::kNone;
  if (data == nullptr || size == 0) return fail(NewerFormatError::kLibrary);
  // Locals are destroyed in reverse order, so the context, handle and options are released before
  // this object's heif_deinit.
  const HeifLibrary library;
  if (!library.ok()) return fail(NewerFormatError::kLibrary);

  const std::unique_ptr<heif_context, ContextDeleter> context(heif_context_alloc());
  if (!context) return fail(NewerFormatError::kNoMemory);
  heif_context_set_maximum_image_size_limit(context.get(), kMaxSide);
  // The context reads `data` in place, so the buffer must stay valid while the context lives; here
  // that is within this call.
  if (Failed(heif_context_read_from_memory_without_copy(context.get(), data, size, nullptr))) {
    return fail(NewerFormatError::kLibrary);
  }
  heif_image_handle* raw_handle = nullptr;
  if (Failed(heif_context_get_primary_image_handle(context.get(), &raw_handle))) {
    return fail(NewerFormatError::kLibrary);
  }
  const std::unique_ptr<heif_image_handle, HandleDeleter> handle(raw_handle);
  const int declared_width = heif_image_handle_get_width(handle.get());
  const int declared_height = heif_image_handle_get_height(handle.get());
  if (declared_width <= 0 || declared_height <= 0) return fail(NewerFormatError::kLibrary);
  // The product is taken in 64 bits, so two sides of up to kMaxSide cannot overflow it.
  if (std::uint64_t(declared_width) * std::uint64_t(declared_height) > kMaxPixels) {
    return fail(NewerFormatError::kTooLarge);
  }
  const std::unique_ptr<heif_decoding_options, OptionsDeleter> options(heif_decoding_options_alloc());
  if (!options) return fail(NewerFormatError::kNoMemory);
  // Samples wider than 8 bits are reduced to 8 by the library during decoding.
  options->convert_hdr_to_8bit = 1;

  // Shown smaller than it is: averaged down to the size it is drawn at.
  const std::optional<PixelSize> drawn = target ? ShrunkDrawSize(*target, declared_width, declared_height)
                                                : std::nullopt;
  // Only pictures without alpha take the planar path, which has no transparency to lay over white.
  if (drawn && heif_image_handle_has_alpha_channel(handle.get()) == 0) {
    if (std::optional<PixelBlock> reduced = DecodeReduced(handle.get(), options.get(), *drawn)) {
      // The picture reports its declared size, while its block holds only the averages at the
      // drawn size.
      return FinishedPicture(kind, declared_width, declared_height, std::move(*reduced),
                             ScaledBlock::AveragedTo(*drawn));
    }
  }
  std::int32_t width = 0, height = 0;
  std::optional<PixelBlock> whole = DecodeWhole(handle.get(), options.get(), &width, &height, &failure);
  if (!whole) return fail(failure);
  // `drawn` was computed from the declared size, so a decoded size that differs skips averaging.
  // For example, 4000×3000 declared but turned to 3000×4000 returns the whole block.
  if (drawn && width == declared_width && height == declared_height) {
    PixelBlock reduced = AreaAverage3(whole->data(), width, height, drawn->width, drawn->height);
    // When averaging yields an empty block, the whole block is returned instead.
    if (!reduced.empty()) return FinishedPicture(kind, width, height, std::move(reduced), ScaledBlock::AveragedTo(*drawn));
  }
  return FinishedPicture(kind, width, height, std::move(*whole));
}

}  // namespace varnelt
