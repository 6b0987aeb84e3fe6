/*
 * Converts decoded rows into blue, green, red. Alpha is laid over white with rounded integer
 * arithmetic, and 16-bit samples are brought down to 8 bits.
 */
#include "imaging/picture/pixel_rows.h"

namespace varnelt {

namespace {

// c over white with alpha a (0..255): 255 - (255 - c) * a / 255, rounded.
inline std::uint8_t OverWhite(unsigned c, unsigned a) {
  // Example: c = 0, a = 128 gives ink 32640; (32640 + 127) / 255 = 128, so the result is 127, mid
  // grey.
  const unsigned ink = (255 - c) * a;
  return static_cast<std::uint8_t>(255 - (ink + 127) / 255);
}

inline std::uint16_t OverWhite16(std::uint32_t c, std::uint32_t a) {
  const std::uint32_t ink = (65535 - c) * a;  // at most 65535 * 65535, fits
  return static_cast<std::uint16_t>(65535 - (ink + 32767) / 65535);
}

}  // namespace

void RgbToBgr(const std::uint8_t* rgb, std::uint8_t* bgr, std::size_t width) {
  for (std::size_t x = 0; x < width; ++x, rgb += 3, bgr += 3) {
    bgr[0] = rgb[2];
    bgr[1] = rgb[1];
    bgr[2] = rgb[0];
  }
}

void RgbaOverWhiteToBgr(const std::uint8_t* rgba, std::uint8_t* bgr, std::size_t width) {
  for (std::size_t x = 0; x < width; ++x, rgba += 4, bgr += 3) {
    const unsigned a = rgba[3];
    // Opaque pixels skip the arithmetic; OverWhite with a = 255 would give c unchanged anyway.
    if (a == 255) {
      bgr[0] = rgba[2];
      bgr[1] = rgba[1];
      bgr[2] = rgba[0];
    } else {
      bgr[0] = OverWhite(rgba[2], a);
      bgr[1] = OverWhite(rgba[1], a);
      bgr[2] = OverWhite(rgba[0], a);
    }
  }
}

void Rgba16OverWhiteToBgr(const std::uint8_t* rgba, std::uint8_t* bgr, std::size_t width) {
  // PNG stores samples most significant byte first.
  const auto sample = [](const std::uint8_t* p) { return std::uint32_t{p[0]} << 8 | p[1]; };
  for (std::size_t x = 0; x < width; ++x, rgba += 8, bgr += 3) {
    const std::uint32_t a = sample(rgba + 6);
    // Compositing is done at 16 bits and rounded to 8 only at the end.
    bgr[0] = Round16To8(OverWhite16(sample(rgba + 4), a));
    bgr[1] = Round16To8(OverWhite16(sample(rgba + 2), a));
    bgr[2] = Round16To8(OverWhite16(sample(rgba), a));
  }
}

void PremultipliedBgraOverWhiteToBgr(const std::uint8_t* bgra, std::uint8_t* bgr, std::size_t width) {
  for (std::size_t x = 0; x < width; ++x, bgra += 4, bgr += 3) {
    // Colours are already scaled by alpha, so white adds 255 - a: b = 100, a = 128 gives 227. A
    // sum above 255 is held at 255.
    const unsigned white = 255u - bgra[3];
    for (int c = 0; c < 3; ++c) {
      const unsigned v = bgra[c] + white;
      bgr[c] = static_cast<std::uint8_t>(v > 255 ? 255 : v);
    }
  }
}

}  // namespace varnelt
