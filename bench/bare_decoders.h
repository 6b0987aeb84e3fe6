#pragma once
// What the benchmarks measure the program against: a bare full decode of a photo by its
// format's library, in the same build, into one buffer (blue, green, red rows; RGB rows
// for HEIF, libheif's own conversion), with nothing kept afterwards.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <libheif/heif.h>
#include <png.h>
#include <webp/decode.h>

#include "groundwork/settings_block.h"

namespace varnelt::bench {

// A bare decode: false on failure; `out` holds the pixels.
using BareDecode = bool (*)(const Bytes& file, std::vector<std::uint8_t>& out);

inline bool BareJpeg(const Bytes& file, std::vector<std::uint8_t>& out) {
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr error{};
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_EXT_BGR;
  jpeg_start_decompress(&cinfo);
  const std::size_t stride = static_cast<std::size_t>(cinfo.output_width) * 3;
  out.resize(stride * cinfo.output_height);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = out.data() + stride * cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

inline bool BarePng(const Bytes& file, std::vector<std::uint8_t>& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return false;
  image.format = PNG_FORMAT_BGR;
  out.resize(PNG_IMAGE_SIZE(image));
  const bool ok = png_image_finish_read(&image, nullptr, out.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

inline bool BareWebp(const Bytes& file, std::vector<std::uint8_t>& out) {
  int width = 0, height = 0;
  if (!WebPGetInfo(file.data(), file.size(), &width, &height)) return false;
  const std::size_t stride = static_cast<std::size_t>(width) * 3;
  out.resize(stride * static_cast<std::size_t>(height));
  return WebPDecodeBGRInto(file.data(), file.size(), out.data(), out.size(), static_cast<int>(stride)) != nullptr;
}

// libheif's defaults (its own tile threads), RGB rows copied out of its image.
inline bool BareHeif(const Bytes& file, std::vector<std::uint8_t>& out) {
  heif_context* context = heif_context_alloc();
  heif_image_handle* handle = nullptr;
  heif_image* image = nullptr;
  bool ok = heif_context_read_from_memory_without_copy(context, file.data(), file.size(), nullptr).code ==
                heif_error_Ok &&
            heif_context_get_primary_image_handle(context, &handle).code == heif_error_Ok &&
            heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGB, nullptr).code ==
                heif_error_Ok;
  if (ok) {
    int stride = 0;
    const std::uint8_t* rows = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(image, heif_channel_interleaved);
    const int height = heif_image_get_height(image, heif_channel_interleaved);
    const std::size_t row_bytes = static_cast<std::size_t>(width) * 3;
    out.resize(row_bytes * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
      std::memcpy(out.data() + row_bytes * static_cast<std::size_t>(y), rows + static_cast<std::size_t>(stride) * static_cast<std::size_t>(y),
                  row_bytes);
    }
  }
  if (image != nullptr) heif_image_release(image);
  if (handle != nullptr) heif_image_handle_release(handle);
  heif_context_free(context);
  return ok;
}

// The bare decode of a file's format, by its name's ending; nullptr for an ending not known.
inline BareDecode BareDecodeFor(const std::string& name, const char** library) {
  const auto ends = [&name](const char* ending) {
    const std::size_t n = std::strlen(ending);
    return name.size() >= n && name.compare(name.size() - n, n, ending) == 0;
  };
  struct Entry {
    const char* ending;
    const char* library;
    BareDecode decode;
  };
  static constexpr Entry kEntries[] = {{".jpg", "libjpeg-turbo", BareJpeg}, {".png", "libpng", BarePng},
                                       {".webp", "libwebp", BareWebp},      {".heic", "libheif", BareHeif},
                                       {".avif", "libheif", BareHeif}};
  for (const Entry& entry : kEntries) {
    if (ends(entry.ending)) {
      *library = entry.library;
      return entry.decode;
    }
  }
  return nullptr;
}

}  // namespace varnelt::bench
