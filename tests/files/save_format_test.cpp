// Tests which kind of file Save writes: the typed extension, then the chosen type.
#include "files/save_format.h"

#include <gtest/gtest.h>

namespace varnelt {
namespace {

TEST(SaveFormatFor, TypedExtensionWinsOverTheChosenType) {
  struct Case {
    const wchar_t* name;
    std::uint32_t filter_index;
    SaveFormat format;
  };
  const Case cases[] = {
      {L"C:\\frames\\me.bmp", 1, SaveFormat::kBmp},
      {L"C:\\frames\\me.png", 2, SaveFormat::kPng},
      {L"C:\\frames\\me.png", 1, SaveFormat::kPng},  // the name wins
      {L"C:\\frames\\me.BMP", 2, SaveFormat::kBmp},
      {L"C:\\frames\\me.Png", 0, SaveFormat::kPng},
      {L"C:\\frames\\me", 2, SaveFormat::kPng},       // no extension: the chosen type
      {L"C:\\frames\\me", 1, SaveFormat::kBmp},
      {L"C:\\frames\\me.jpg", 2, SaveFormat::kPng},   // another extension: the type
      {L"C:\\frames\\me.jpg", 0, SaveFormat::kBmp},
      {L"C:\\frames\\me.jpg", 3, SaveFormat::kBmp},
      {L"C:\\frames.png\\me", 1, SaveFormat::kBmp},   // only the name's end counts
      {L"png", 1, SaveFormat::kBmp},
      {L"", 2, SaveFormat::kPng},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SaveFormatFor(c.name, c.filter_index), c.format) << static_cast<int>(c.filter_index);
  }
}

}  // namespace
}  // namespace varnelt
