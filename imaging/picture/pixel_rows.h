#pragma once
// Row conversions into the blue, green, red rows of a decoded picture. Transparent and
// half-transparent pixels are laid over white, the photo slot's colour, as a browser shows
// them on a white page; 16-bit samples are rounded to 8 bits.

#include <cstddef>
#include <cstdint>

namespace varnelt {

// Red, green, blue -> blue, green, red.
void RgbToBgr(const std::uint8_t* rgb, std::uint8_t* bgr, std::size_t width);
// Red, green, blue, alpha (not premultiplied) over white.
void RgbaOverWhiteToBgr(const std::uint8_t* rgba, std::uint8_t* bgr, std::size_t width);
// 16-bit red, green, blue, alpha samples (not premultiplied, most significant byte first,
// as PNG stores them) over white, the result rounded to 8 bits.
void Rgba16OverWhiteToBgr(const std::uint8_t* rgba, std::uint8_t* bgr, std::size_t width);
// Blue, green, red, alpha with the colours premultiplied by alpha, over white.
void PremultipliedBgraOverWhiteToBgr(const std::uint8_t* bgra, std::uint8_t* bgr, std::size_t width);

// A 16-bit sample rounded to 8 bits: the nearest of the 256 levels.
inline std::uint8_t Round16To8(std::uint32_t v) { return static_cast<std::uint8_t>((v * 255 + 32767) / 65535); }

}  // namespace varnelt
