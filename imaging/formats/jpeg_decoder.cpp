#include "imaging/formats/jpeg_decoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <limits>
#include <memory>
#include <utility>

#include <jerror.h>
#include <jpeglib.h>

#include "imaging/picture/exif_orientation.h"
#include "imaging/picture/oriented_rows.h"

namespace varnelt {

namespace {

// Library errors leave through longjmp back into DecodeJpeg. Everything that lives across
// that jump is in the session, created before setjmp; the functions the jump passes over
// hold only trivially destructible locals.
struct Session {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr error_manager;
  std::jmp_buf jump;
  jpeg_source_mgr source;
  const std::uint8_t* data;
  std::size_t size;
  std::size_t position;
  jpeg_progress_mgr progress;
  JpegError error;
  PixelBlock block;
  std::size_t width;  // upright, as decoded
  std::size_t height;
  std::optional<ShowTarget> target;
  std::size_t own_width;  // upright, the picture's own
  std::size_t own_height;
  // Set when the block is decoded smaller for the target: how much of it holds picture.
  std::optional<SourceCover> cover;
};

Session& SessionOf(j_common_ptr cinfo) { return *static_cast<Session*>(cinfo->client_data); }
Session& SessionOf(j_decompress_ptr cinfo) { return *static_cast<Session*>(cinfo->client_data); }

[[noreturn]] void ErrorExit(j_common_ptr cinfo) { std::longjmp(SessionOf(cinfo).jump, 1); }
// Warnings (corrupt data, premature end) and trace messages are dropped: the program
// stays quiet and the picture is completed.
void EmitMessage(j_common_ptr, int) {}
void OutputMessage(j_common_ptr) {}

// The source hands out the caller's bytes in place, all that is left at once, so that the
// library's fast Huffman path, which wants plenty of bytes buffered, stays on. After them
// it supplies an end-of-image marker, as often as asked, so a cut-off file ends as if
// complete; an empty file is an error.
constexpr JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr cinfo) {
  Session& s = SessionOf(cinfo);
  if (s.position >= s.size) {
    if (s.size == 0) {
      cinfo->err->msg_code = JERR_INPUT_EMPTY;
      cinfo->err->error_exit(reinterpret_cast<j_common_ptr>(cinfo));
    }
    s.source.next_input_byte = kEndOfImage;
    s.source.bytes_in_buffer = sizeof kEndOfImage;
    return TRUE;
  }
  const std::size_t piece = s.size - s.position;
  s.source.next_input_byte = s.data + s.position;
  s.source.bytes_in_buffer = piece;
  s.position += piece;
  return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  Session& s = SessionOf(cinfo);
  std::size_t n = static_cast<std::size_t>(count);
  if (n <= s.source.bytes_in_buffer) {
    s.source.next_input_byte += n;
    s.source.bytes_in_buffer -= n;
    return;
  }
  // Past the current piece: drop it and move on in the data; the next read refills.
  n -= s.source.bytes_in_buffer;
  s.source.bytes_in_buffer = 0;
  s.position += std::min(n, s.size - s.position);
}

// Every scan of a progressive file costs a pass over the whole picture; a file with very
// many of them would keep the decoder busy for minutes.
void CheckScanCount(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kJpegMaxScans) {
    SessionOf(cinfo).error = JpegError::kScanLimit;
    cinfo->err->error_exit(cinfo);
  }
}

// Adobe's encoders store CMYK inverted (255 means no ink); others store ink amounts.
// Each channel becomes its colour times the black's remainder, rounded.
void CmykRowToBgr(const JSAMPLE* src, std::uint8_t* dst, std::size_t width, bool inverted) {
  const unsigned flip = inverted ? 0 : 255;
  for (std::size_t x = 0; x < width; ++x, src += 4, dst += 3) {
    const unsigned c = src[0] ^ flip, m = src[1] ^ flip, y = src[2] ^ flip, k = src[3] ^ flip;
    dst[0] = static_cast<std::uint8_t>((y * k + 127) / 255);
    dst[1] = static_cast<std::uint8_t>((m * k + 127) / 255);
    dst[2] = static_cast<std::uint8_t>((c * k + 127) / 255);
  }
}

// The orientation an EXIF block among the saved APP1 markers gives; upright without one.
ExifOrientation OrientationOf(const jpeg_decompress_struct& cinfo) {
  for (jpeg_saved_marker_ptr m = cinfo.marker_list; m != nullptr; m = m->next) {
    if (m->marker != JPEG_APP0 + 1) continue;
    const ExifOrientation orientation = ReadExifOrientation(m->data, m->data_length);
    if (orientation != kUpright) return orientation;
  }
  return kUpright;
}

bool BlockFits(const jpeg_decompress_struct& cinfo) {
  const auto bytes = CheckedProduct({cinfo.output_width, cinfo.output_height, 3});
  return bytes && *bytes <= kMaxPixelBlockBytes;
}

// For a picture of upright size `own` drawn smaller than it is: the smallest scale M/8
// whose output still covers the drawn size in both directions. True when it is smaller
// than the picture.
bool ScaleToTarget(jpeg_decompress_struct& cinfo, const std::optional<ShowTarget>& target,
                   ExifOrientation orientation, PictureSize own) {
  if (!target) return false;
  if (own.width > INT32_MAX || own.height > INT32_MAX) return false;
  const auto drawn = ShrunkDrawSize(*target, static_cast<std::int32_t>(own.width), static_cast<std::int32_t>(own.height));
  if (!drawn) return false;
  for (unsigned m = 1; m < 8; ++m) {
    cinfo.scale_num = m;
    cinfo.scale_denom = 8;
    jpeg_calc_output_dimensions(&cinfo);
    const PictureSize out = UprightSize(orientation, {cinfo.output_width, cinfo.output_height});
    if (out.width >= static_cast<std::size_t>(drawn->width) && out.height >= static_cast<std::size_t>(drawn->height)) {
      return out.width < own.width || out.height < own.height;
    }
  }
  cinfo.scale_num = 1;
  cinfo.scale_denom = 1;
  jpeg_calc_output_dimensions(&cinfo);
  return false;
}

// Steps from the header to the last line; any library error jumps out of here.
bool Decode(Session& s) {
  jpeg_decompress_struct& cinfo = s.cinfo;
  cinfo.mem->max_memory_to_use = kJpegLibraryMemoryBytes;
  s.source.init_source = InitSource;
  s.source.fill_input_buffer = FillInputBuffer;
  s.source.skip_input_data = SkipInputData;
  s.source.resync_to_restart = jpeg_resync_to_restart;
  s.source.term_source = TermSource;
  cinfo.src = &s.source;
  s.progress.progress_monitor = CheckScanCount;
  cinfo.progress = &s.progress;
  // APP1 holds the EXIF block with the orientation a camera or phone wrote.
  jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);

  jpeg_read_header(&cinfo, TRUE);
  const ExifOrientation orientation = OrientationOf(cinfo);

  // Colour pictures are converted by the library straight to blue, green, red (the same
  // conversion as to RGB, in the other order), grey ones by repeating the grey value, and
  // every row goes directly to its place in the bottom-up block: no pass afterwards.
  enum class Output { kBgr, kCmyk, kNone } output = Output::kNone;
  switch (cinfo.out_color_space) {
    case JCS_RGB:
    case JCS_GRAYSCALE:
      cinfo.out_color_space = JCS_EXT_BGR;
      output = Output::kBgr;
      break;
    case JCS_CMYK:
      output = Output::kCmyk;
      break;
    default:  // two components, or more than four: no colours to show; stays black
      break;
  }

  jpeg_calc_output_dimensions(&cinfo);
  const PictureSize own = UprightSize(orientation, {cinfo.output_width, cinfo.output_height});
  s.own_width = own.width;
  s.own_height = own.height;
  if (ScaleToTarget(cinfo, s.target, orientation, own)) {
    // The block holds own * M/8 pixels' worth, its last column and row rounded up.
    s.cover = SourceCover{own.width * cinfo.scale_num, own.height * cinfo.scale_num, 8};
  }
  for (unsigned denominator = 2; !BlockFits(cinfo) && denominator <= 8; denominator *= 2) {
    s.cover.reset();
    cinfo.scale_num = 1;
    cinfo.scale_denom = denominator;
    jpeg_calc_output_dimensions(&cinfo);
  }
  if (!BlockFits(cinfo)) {
    s.error = JpegError::kTooLarge;
    return false;
  }

  jpeg_start_decompress(&cinfo);
  const std::size_t width = cinfo.output_width;
  const std::size_t height = cinfo.output_height;
  const PictureSize upright = UprightSize(orientation, {width, height});
  s.width = upright.width;
  s.height = upright.height;
  s.block = AllocatePixelBlock(width * height * 3, /*zeroed=*/output == Output::kNone);
  if (s.block.empty()) {
    s.error = JpegError::kNoMemory;
    return false;
  }
  // Rows go straight to their place in the block when the orientation keeps them whole;
  // otherwise through scratch rows, a pixel at a time.
  const OrientedRows placer(orientation, {width, height}, s.block.data());
  const bool direct = placer.DirectRow(0) != nullptr;

  constexpr JDIMENSION kBatch = 16;
  JSAMPROW rows[kBatch];
  JSAMPARRAY scratch = nullptr;
  JSAMPARRAY bgr_scratch = nullptr;
  // A batch of rows of `samples` bytes from the library's pool; null when a row is longer
  // than the library can count.
  const auto allocate_rows = [&cinfo](std::optional<std::size_t> samples) -> JSAMPARRAY {
    if (!samples || *samples > std::numeric_limits<JDIMENSION>::max()) return nullptr;
    return cinfo.mem->alloc_sarray(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                   static_cast<JDIMENSION>(*samples), kBatch);
  };
  if (output != Output::kBgr || !direct) {
    scratch = allocate_rows(CheckedProduct({width, static_cast<std::size_t>(cinfo.output_components)}));
  }
  if (output == Output::kCmyk && !direct) bgr_scratch = allocate_rows(CheckedProduct({width, 3}));
  if ((scratch == nullptr && (output != Output::kBgr || !direct)) ||
      (bgr_scratch == nullptr && output == Output::kCmyk && !direct)) {
    s.error = JpegError::kTooLarge;
    return false;
  }
  const bool inverted = cinfo.saw_Adobe_marker != FALSE;
  while (cinfo.output_scanline < cinfo.output_height) {
    const JDIMENSION first = cinfo.output_scanline;
    const JDIMENSION wanted = std::min(kBatch, cinfo.output_height - first);
    for (JDIMENSION i = 0; i < wanted; ++i) {
      rows[i] = output == Output::kBgr && direct ? placer.DirectRow(first + i) : scratch[i];
    }
    const JDIMENSION got = jpeg_read_scanlines(&cinfo, rows, wanted);
    if (got == 0) {  // only a suspending source returns nothing, and this one never does
      s.error = JpegError::kLibrary;
      return false;
    }
    for (JDIMENSION i = 0; i < got; ++i) {
      const std::size_t y = first + i;
      if (output == Output::kCmyk) {
        std::uint8_t* bgr = direct ? placer.DirectRow(y) : bgr_scratch[i];
        CmykRowToBgr(scratch[i], bgr, width, inverted);
        if (!direct) placer.Place(y, bgr);
      } else if (output == Output::kBgr && !direct) {
        placer.Place(y, scratch[i]);
      }
    }
  }
  jpeg_finish_decompress(&cinfo);
  return true;
}

}  // namespace

std::optional<DecodedPicture> DecodeJpeg(const std::uint8_t* data, std::size_t size, JpegFailure* failure,
                                        const std::optional<ShowTarget>& target) {
  if (failure != nullptr) *failure = JpegFailure{};
  auto session = std::make_unique<Session>();
  Session& s = *session;
  s.data = data;
  s.size = data != nullptr ? size : 0;
  s.error = JpegError::kNone;
  s.target = target;
  s.cinfo.err = jpeg_std_error(&s.error_manager);
  s.error_manager.error_exit = ErrorExit;
  s.error_manager.emit_message = EmitMessage;
  s.error_manager.output_message = OutputMessage;
  s.cinfo.client_data = &s;

  if (setjmp(s.jump) != 0) {
    if (failure != nullptr) {
      failure->error = s.error == JpegError::kNone ? JpegError::kLibrary : s.error;
      failure->library_message = s.error_manager.msg_code;
    }
    jpeg_destroy_decompress(&s.cinfo);
    return std::nullopt;
  }
  jpeg_CreateDecompress(&s.cinfo, JPEG_LIB_VERSION, sizeof s.cinfo);
  s.cinfo.client_data = &s;
  const bool decoded = Decode(s);
  jpeg_destroy_decompress(&s.cinfo);
  if (!decoded) {
    if (failure != nullptr) failure->error = s.error;
    return std::nullopt;
  }

  const PixelSize block{static_cast<std::int32_t>(s.width), static_cast<std::int32_t>(s.height)};
  if (!s.cover) return FinishedPicture(PictureKind::kJpeg, block.width, block.height, std::move(s.block));
  // Decoded smaller for the target, the picture keeps its own size.
  return FinishedPicture(PictureKind::kJpeg, static_cast<std::int32_t>(s.own_width),
                         static_cast<std::int32_t>(s.own_height), std::move(s.block), ScaledBlock{block, *s.cover});
}

}  // namespace varnelt
