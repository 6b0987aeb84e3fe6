// Fuzz target: decodes the input as a PNG file.
#include "imaging/formats/png_decoder.h"
#include "newer_format_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckBgrPicture(varnelt::DecodePng(data, size), varnelt::PictureKind::kPng);
  return 0;
}
