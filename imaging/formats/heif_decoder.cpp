#include "imaging/formats/heif_decoder.h"

#include <memory>
#include <utility>

#include <libheif/heif.h>

#include "imaging/picture/pixel_rows.h"

namespace varnelt {

namespace {

// The widest or tallest picture libheif may accept, and the most pixels taken here.
constexpr int kMaxSide = 1 << 15;
constexpr std::uint64_t kMaxPixels = kMaxPixelBlockBytes / 4;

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

// libheif's registry of built-in codecs, held for one decode.
class HeifLibrary {
 public:
  HeifLibrary() : ok_(heif_init(nullptr).code == heif_error_Ok) {}
  ~HeifLibrary() {
    if (ok_) heif_deinit();
  }
  HeifLibrary(const HeifLibrary&) = delete;
  HeifLibrary& operator=(const HeifLibrary&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_;
};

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

}  // namespace

std::optional<DecodedPicture> DecodeHeif(const std::uint8_t* data, std::size_t size, PictureKind kind,
                                         NewerFormatError* error) {
  const auto fail = [error](NewerFormatError e) -> std::optional<DecodedPicture> {
    if (error != nullptr) *error = e;
    return std::nullopt;
  };
  if (error != nullptr) *error = NewerFormatError::kNone;
  if (data == nullptr || size == 0) return fail(NewerFormatError::kLibrary);
  const HeifLibrary library;
  if (!library.ok()) return fail(NewerFormatError::kLibrary);

  const std::unique_ptr<heif_context, ContextDeleter> context(heif_context_alloc());
  if (!context) return fail(NewerFormatError::kNoMemory);
  heif_context_set_maximum_image_size_limit(context.get(), kMaxSide);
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
  if (std::uint64_t(declared_width) * std::uint64_t(declared_height) > kMaxPixels) {
    return fail(NewerFormatError::kTooLarge);
  }

  const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
  const bool premultiplied = alpha && heif_image_handle_is_premultiplied_alpha(handle.get()) != 0;
  const std::unique_ptr<heif_decoding_options, OptionsDeleter> options(heif_decoding_options_alloc());
  if (!options) return fail(NewerFormatError::kNoMemory);
  options->convert_hdr_to_8bit = 1;
  heif_image* raw_image = nullptr;
  if (Failed(heif_decode_image(handle.get(), &raw_image, heif_colorspace_RGB,
                               alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options.get()))) {
    return fail(NewerFormatError::kLibrary);
  }
  const std::unique_ptr<heif_image, ImageDeleter> image(raw_image);
  int stride = 0;
  const std::uint8_t* rows = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
  const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
  const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
  if (rows == nullptr || width <= 0 || height <= 0 || stride < width * (alpha ? 4 : 3) ||
      std::uint64_t(width) * std::uint64_t(height) > kMaxPixels) {
    return fail(NewerFormatError::kLibrary);
  }

  const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
  PixelBlock block = AllocatePixelBlock(w * h * 3);
  if (block.empty()) return fail(NewerFormatError::kNoMemory);
  for (std::size_t y = 0; y < h; ++y) {
    const std::uint8_t* in = rows + y * static_cast<std::size_t>(stride);
    std::uint8_t* out = block.data() + (h - 1 - y) * w * 3;
    if (!alpha) {
      RgbToBgr(in, out, w);
    } else if (premultiplied) {
      PremultipliedRgbaOverWhiteToBgr(in, out, w);
    } else {
      RgbaOverWhiteToBgr(in, out, w);
    }
  }
  return FinishedPicture(kind, width, height, std::move(block));
}

}  // namespace varnelt
