// Fuzz target: decodes the input as an HEIC file (libheif reads either; the kind only
// names the result).
#include "imaging/formats/heif_decoder.h"
#include "newer_format_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckBgrPicture(varnelt::DecodeHeif(data, size, varnelt::PictureKind::kHeic), varnelt::PictureKind::kHeic);
  return 0;
}
