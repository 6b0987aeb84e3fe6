#pragma once
// Which kind of file Save writes: the BMP file of the frame, or a PNG of the same pixels.

#include <cstdint>
#include <string_view>

namespace varnelt {

enum class SaveFormat { kBmp, kPng };

// A name ending in ".png" or ".bmp" (in any case) decides; otherwise the file type chosen
// in the save dialog (its 1-based index: 2 is the PNG type); BMP for anything else.
SaveFormat SaveFormatFor(std::wstring_view file_name, std::uint32_t chosen_filter_index);

}  // namespace varnelt
