// Fuzz target: decodes the input as an AVIF file (libheif reads either; the kind only
// names the result).
#include "imaging/formats/heif_decoder.h"
#include "newer_format_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckBgrPicture(varnelt::DecodeHeif(data, size, varnelt::PictureKind::kAvif), varnelt::PictureKind::kAvif);
  return 0;
}
