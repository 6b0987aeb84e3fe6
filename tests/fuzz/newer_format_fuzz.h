#pragma once
// Shared by the fuzz targets of the newer formats: checks that a decoded picture is a
// complete blue-green-red block of its size and touches its first and last rows, so that a
// short block shows up under the sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "imaging/picture/decoded_picture.h"

inline void CheckBgrPicture(const std::optional<varnelt::DecodedPicture>& picture, varnelt::PictureKind kind) {
  if (!picture) return;
  if (picture->kind != kind || picture->width <= 0 || picture->height <= 0) std::abort();
  const auto w = static_cast<std::size_t>(picture->width), h = static_cast<std::size_t>(picture->height);
  if (picture->pixels.size() != w * h * 3) std::abort();
  volatile unsigned sum = 0;
  sum = sum + picture->pixels.data()[0] + picture->pixels.data()[picture->pixels.size() - 1];
}
