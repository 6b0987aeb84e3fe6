#include "imaging/formats/webp_decoder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include <webp/decode.h>
#include <webp/demux.h>

#include "imaging/picture/pixel_rows.h"

namespace varnelt {

namespace {

struct DemuxDeleter {
  void operator()(WebPDemuxer* demux) const { WebPDemuxDelete(demux); }
};
struct IncrementalDeleter {
  void operator()(WebPIDecoder* decoder) const { WebPIDelete(decoder); }
};
using Demuxer = std::unique_ptr<WebPDemuxer, DemuxDeleter>;
using IncrementalDecoder = std::unique_ptr<WebPIDecoder, IncrementalDeleter>;

// The first frame's bitstream and where it sits on the canvas.
struct Frame {
  const std::uint8_t* bytes = nullptr;
  std::size_t size = 0;
  std::size_t x = 0, y = 0, width = 0, height = 0;
  std::size_t canvas_width = 0, canvas_height = 0;
};

std::optional<Frame> FirstFrame(const std::uint8_t* data, std::size_t size) {
  const WebPData whole = {data, size};
  WebPDemuxState state = WEBP_DEMUX_PARSE_ERROR;
  // Partial parsing, so that a file cut off inside its first frame still gives that frame.
  const Demuxer demux(WebPDemuxPartial(&whole, &state));
  if (!demux || state < WEBP_DEMUX_PARSED_HEADER) return std::nullopt;
  WebPIterator it;
  if (!WebPDemuxGetFrame(demux.get(), 1, &it)) return std::nullopt;
  Frame frame;
  frame.bytes = it.fragment.bytes;
  frame.size = it.fragment.size;
  frame.x = static_cast<std::size_t>(it.x_offset);
  frame.y = static_cast<std::size_t>(it.y_offset);
  frame.width = static_cast<std::size_t>(it.width);
  frame.height = static_cast<std::size_t>(it.height);
  frame.canvas_width = WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH);
  frame.canvas_height = WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT);
  WebPDemuxReleaseIterator(&it);
  // The fragment points into the caller's bytes, which outlive the demuxer.
  if (frame.width == 0 || frame.height == 0 || frame.x + frame.width > frame.canvas_width ||
      frame.y + frame.height > frame.canvas_height) {
    return std::nullopt;
  }
  return frame;
}

// Decodes the frame's bitstream into `out` (set up by the caller); the rows decoded, all of
// them for a whole bitstream, fewer for one cut off, 0 on failure.
int DecodeInto(const Frame& frame, WebPDecoderConfig& config) {
  const VP8StatusCode status = WebPDecode(frame.bytes, frame.size, &config);
  if (status == VP8_STATUS_OK) return config.options.use_scaling ? config.options.scaled_height : static_cast<int>(frame.height);
  if (status != VP8_STATUS_NOT_ENOUGH_DATA) return 0;
  // Cut off: the incremental decoder keeps what it could decode.
  IncrementalDecoder decoder(WebPIDecode(nullptr, 0, &config));
  if (!decoder) return 0;
  const VP8StatusCode partial = WebPIUpdate(decoder.get(), frame.bytes, frame.size);
  if (partial != VP8_STATUS_SUSPENDED && partial != VP8_STATUS_OK) return 0;
  int last_y = 0;
  if (WebPIDecGetRGB(decoder.get(), &last_y, nullptr, nullptr, nullptr) == nullptr) return 0;
  return last_y;
}

}  // namespace

std::optional<DecodedPicture> DecodeWebp(const std::uint8_t* data, std::size_t size, NewerFormatError* error,
                                        const std::optional<ShowTarget>& target) {
  const auto fail = [error](NewerFormatError e) -> std::optional<DecodedPicture> {
    if (error != nullptr) *error = e;
    return std::nullopt;
  };
  if (error != nullptr) *error = NewerFormatError::kNone;
  if (data == nullptr) return fail(NewerFormatError::kLibrary);
  const auto frame = FirstFrame(data, size);
  if (!frame) return fail(NewerFormatError::kLibrary);

  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) return fail(NewerFormatError::kLibrary);
  // Features of the frame's own bitstream (the container's flags describe the file).
  if (WebPGetFeatures(frame->bytes, frame->size, &config.input) != VP8_STATUS_OK) {
    return fail(NewerFormatError::kLibrary);
  }
  if (static_cast<std::size_t>(config.input.width) != frame->width ||
      static_cast<std::size_t>(config.input.height) != frame->height) {
    return fail(NewerFormatError::kLibrary);
  }
  const bool alpha = config.input.has_alpha != 0;
  const std::uint32_t bytes_per_pixel = alpha ? 4 : 3;
  const std::uint64_t frame_pixels = std::uint64_t{frame->width} * frame->height;
  if (std::uint64_t{frame->canvas_width} * frame->canvas_height > kMaxSourcePixels ||
      (config.input.format == 2 && frame_pixels > kMaxPixelBlockBytes / 4)) {
    return fail(NewerFormatError::kTooLarge);
  }
  const std::uint32_t f = ReductionToFit(frame->canvas_width, frame->canvas_height, bytes_per_pixel);
  const auto reduce = [f](std::size_t v) { return (v + f - 1) / f; };
  std::size_t width = reduce(frame->width), height = reduce(frame->height);
  std::size_t canvas_width = reduce(frame->canvas_width), canvas_height = reduce(frame->canvas_height);
  // A picture that fills its canvas and is drawn smaller than it is: libwebp's own scaler,
  // which averages the area each pixel covers, makes it at the drawn size as it decodes.
  std::optional<PixelSize> drawn;
  if (target && f == 1 && width == canvas_width && height == canvas_height) {
    drawn = ShrunkDrawSize(*target, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
  }
  if (drawn) {
    width = canvas_width = static_cast<std::size_t>(drawn->width);
    height = canvas_height = static_cast<std::size_t>(drawn->height);
  }
  const std::size_t x = std::min(frame->x / f, canvas_width - width), y = std::min(frame->y / f, canvas_height - height);

  // The frame is decoded bottom row first (a negative stride), blue, green, red, with
  // alpha premultiplied where there is any: at four bytes a pixel it is then packed to three
  // in place, from the front.
  PixelBlock block = AllocatePixelBlock(width * height * bytes_per_pixel);
  if (block.empty()) return fail(NewerFormatError::kNoMemory);
  const std::size_t stride = width * bytes_per_pixel;
  config.options.use_threads = 0;
  if (f > 1 || drawn) {
    config.options.use_scaling = 1;
    config.options.scaled_width = static_cast<int>(width);
    config.options.scaled_height = static_cast<int>(height);
  }
  config.output.colorspace = alpha ? MODE_bgrA : MODE_BGR;
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = block.data() + (height - 1) * stride;
  config.output.u.RGBA.stride = -static_cast<int>(stride);
  config.output.u.RGBA.size = block.size();
  const int rows = DecodeInto(*frame, config);
  WebPFreeDecBuffer(&config.output);
  if (rows <= 0) return fail(NewerFormatError::kLibrary);
  // Rows that did not arrive (the bottom ones, first in the block) stay white.
  const std::size_t missing = height - std::min(height, static_cast<std::size_t>(rows));
  if (alpha) {
    std::memset(block.data(), 0, missing * stride);  // transparent, so white below
    for (std::size_t row = 0; row < height; ++row) {
      PremultipliedBgraOverWhiteToBgr(block.data() + row * stride, block.data() + row * width * 3, width);
    }
    block.ShrinkTo(width * height * 3);
  } else {
    std::memset(block.data(), 0xFF, missing * stride);
  }

  if (width != canvas_width || height != canvas_height) {
    // An animation's first frame smaller than its canvas: white around it.
    PixelBlock canvas = AllocatePixelBlock(canvas_width * canvas_height * 3);
    if (canvas.empty()) return fail(NewerFormatError::kNoMemory);
    std::memset(canvas.data(), 0xFF, canvas.size());
    for (std::size_t row = 0; row < height; ++row) {
      std::memcpy(canvas.data() + ((canvas_height - 1 - (y + row)) * canvas_width + x) * 3,
                  block.data() + (height - 1 - row) * width * 3, width * 3);
    }
    block = std::move(canvas);
  }
  // Decoded at the drawn size, the picture keeps its own.
  if (drawn) {
    return FinishedPicture(PictureKind::kWebp, static_cast<std::int32_t>(frame->canvas_width),
                           static_cast<std::int32_t>(frame->canvas_height), std::move(block),
                           ScaledBlock::AveragedTo(*drawn));
  }
  return FinishedPicture(PictureKind::kWebp, static_cast<std::int32_t>(canvas_width),
                         static_cast<std::int32_t>(canvas_height), std::move(block));
}

}  // namespace varnelt
