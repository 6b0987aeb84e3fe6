// Fuzz target: decodes the input as a WebP file.
#include "imaging/formats/webp_decoder.h"
#include "newer_format_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckBgrPicture(varnelt::DecodeWebp(data, size), varnelt::PictureKind::kWebp);
  return 0;
}
