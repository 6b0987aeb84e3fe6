#pragma once
// What a saved frame file holds, for the end-to-end tests: its pixels, and the whole frame
// around the slot-sized test pattern.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace saved_frame {

using Bytes = std::vector<std::uint8_t>;

// The slot-sized (141x226) test picture's colour at (x, y), 0x00RRGGBB.
inline std::uint32_t Pattern(int x, int y) {
  return static_cast<std::uint32_t>((x * 7) % 256) << 16 | static_cast<std::uint32_t>((y * 3) % 250) << 8 | 0x40;
}

// Pixel (x, y) from the top of a saved 159x246 frame, 0x00RRGGBB.
inline std::uint32_t FramePixel(const Bytes& file, int x, int y) {
  const std::size_t at = 54 + static_cast<std::size_t>(245 - y) * 480 + static_cast<std::size_t>(x) * 3;
  return static_cast<std::uint32_t>(file[at + 2]) << 16 | static_cast<std::uint32_t>(file[at + 1]) << 8 | file[at];
}

inline bool UnderBadge(int sx, int sy) { return sx >= 43 && sx < 55 && sy >= 6 && sy < 18; }

inline bool IsBlackish(std::uint32_t c) { return (c >> 16 & 0xFF) < 40 && (c >> 8 & 0xFF) < 40 && (c & 0xFF) < 40; }
inline bool IsReddish(std::uint32_t c) { return (c >> 16 & 0xFF) > 200 && (c >> 8 & 0xFF) < 60 && (c & 0xFF) < 60; }

// A saved frame around the slot-sized Pattern picture: black border, the picture pixel for
// pixel, and the badge's red frame at (52, 16) of the frame panel.
inline void ExpectTheWholeFrameOfThePattern(const Bytes& file) {
  ASSERT_EQ(file.size(), 118134u);
  int wrong_border = 0, wrong_slot = 0;
  for (int y = 0; y < 246; ++y) {
    for (int x = 0; x < 159; ++x) {
      const bool border = x < 9 || x >= 150 || y < 10 || y >= 236;
      if (border) {
        wrong_border += !IsBlackish(FramePixel(file, x, y));
      } else if (!UnderBadge(x - 9, y - 10)) {
        wrong_slot += FramePixel(file, x, y) != Pattern(x - 9, y - 10);
      }
    }
  }
  EXPECT_EQ(wrong_border, 0);
  EXPECT_EQ(wrong_slot, 0);
  for (int i = 0; i < 12; ++i) {
    EXPECT_TRUE(IsReddish(FramePixel(file, 52 + i, 16))) << i;
    EXPECT_TRUE(IsReddish(FramePixel(file, 52, 16 + i))) << i;
    EXPECT_TRUE(IsReddish(FramePixel(file, 63, 16 + i))) << i;
  }
}

// Whether a file is exactly that whole frame (as above, without the test's messages).
inline bool IsTheWholeFrameOfThePattern(const Bytes& file) {
  if (file.size() != 118134u) return false;
  for (int y = 0; y < 246; ++y) {
    for (int x = 0; x < 159; ++x) {
      const bool border = x < 9 || x >= 150 || y < 10 || y >= 236;
      if (border ? !IsBlackish(FramePixel(file, x, y))
                 : !UnderBadge(x - 9, y - 10) && FramePixel(file, x, y) != Pattern(x - 9, y - 10))
        return false;
    }
  }
  return IsReddish(FramePixel(file, 52, 16)) && IsReddish(FramePixel(file, 63, 27));
}

}  // namespace saved_frame
