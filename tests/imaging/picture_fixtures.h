#pragma once
// Shared by the decoder tests: loading the fixtures that make_fixtures.sh and
// make_gif_fixtures.sh write, reading reference PPMs, comparing a decoded picture with one,
// and the whole round of a fixture against its reference decode.
//
// The fixtures are in $VARNELT_FIXTURES, or else in the folder the native build makes them
// in. A test that finds none fails and says how to make them.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "imaging/picture/decoded_picture.h"

namespace varnelt::testing {

using Bytes = std::vector<std::uint8_t>;

// $VARNELT_FIXTURES, or the native build's own fixture folder; empty when neither is.
std::string FixtureFolder();
bool FixturesConfigured();
// What a test without fixtures says.
inline constexpr char kNoFixtures[] =
    "no fixtures: make them with tests/imaging/make_fixtures.sh DIR and make_gif_fixtures.sh DIR, and set "
    "VARNELT_FIXTURES=DIR (the native build and scripts/test do both)";
std::string FixturePath(const std::string& name);
std::optional<Bytes> ReadFileBytes(const std::string& path);

// A decoded reference picture: red, green, blue, top row first.
struct RgbImage {
  std::size_t width = 0;
  std::size_t height = 0;
  Bytes pixels;
};

// A binary PPM (P6) with a maximum value of 255.
std::optional<RgbImage> ParsePpm(const Bytes& bytes);

// The picture as red, green, blue, top row first, read through the layout of its kind;
// nothing when the block does not have that layout's size. Icons have no pixels.
std::optional<RgbImage> PictureToRgb(const DecodedPicture& picture);

// The regression inputs under tests/imaging/regressions with the outcome expected.txt
// gives each ("none", or WIDTHxHEIGHT); an input without a line there gets "missing".
struct RegressionInput {
  std::string path;      // relative to the regressions folder
  std::string expected;  // "none", "WxH" or "missing"
};
std::vector<RegressionInput> RegressionInputs(const std::string& source_dir);
// The outcome of a decode in the same words.
std::string Outcome(bool decoded, std::int32_t width, std::int32_t height);

// A test name from a fixture file name: the name without its extension.
std::string FixtureTestName(const ::testing::TestParamInfo<std::string>& param);
// The same for a table of cases whose `name` is a fixture file name.
struct CaseTestName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& param) const {
    const std::string name = param.param.name;
    return name.substr(0, name.rfind('.'));
  }
};

// Compares the top `rows` rows (all when 0) and reports the first differing pixel.
::testing::AssertionResult SameRgb(const RgbImage& expected, const RgbImage& actual, std::size_t rows = 0);
// The same with each channel allowed to differ by up to `tolerance` (rounding of blends).
::testing::AssertionResult NearRgb(const RgbImage& expected, const RgbImage& actual, int tolerance,
                                   std::size_t rows = 0);

// A decode of a fixture's bytes: the picture, or nothing and in `why` what went wrong.
using FixtureDecode = std::function<std::optional<DecodedPicture>(const Bytes& file, std::string& why)>;

// The FixtureDecode of a decoder that says why it failed through its third argument, an
// error enum (Decode(data, size, &error), any later arguments left at their defaults).
template <class Error, class... Rest>
FixtureDecode ReportingError(std::optional<DecodedPicture> (*decoder)(const std::uint8_t*, std::size_t, Error*,
                                                                      Rest...)) {
  return [decoder](const Bytes& file, std::string& why) {
    Error error{};
    std::optional<DecodedPicture> picture = decoder(file.data(), file.size(), &error, std::remove_cvref_t<Rest>{}...);
    why = "error " + std::to_string(static_cast<int>(error));
    return picture;
  };
}

// Loads fixture `name` and its reference decode `name`.ref.ppm, decodes the fixture and
// holds the picture against the reference: of kind `kind`, of `size` when one is given, and
// every channel of every pixel within `tolerance` (or, with `share` below 1, at least that
// share of the pixels with every channel within it).
void ExpectDecodesAsReference(const std::string& name, const FixtureDecode& decode, PictureKind kind,
                              int tolerance = 0, const std::optional<PixelSize>& size = std::nullopt,
                              double share = 1.0);

// The share of pixels whose channels all lie within `tolerance` of the reference's; 0 when
// the sizes differ.
double ShareWithin(const RgbImage& expected, const RgbImage& actual, int tolerance);

// A picture decoded for `target` (`shown`, averaged down) against its whole decode averaged
// down to the same size: expects the drawn size to be where the target places the picture,
// and says how far the shown pixels are off (all 255 when the sizes differ).
struct AveragedDifference {
  int worst = 255;              // the largest difference in any channel
  std::size_t over_6 = 0;       // pixels with a channel more than 6 levels off
  std::size_t pixels = 0;
};
AveragedDifference CompareWithAveragedWhole(const DecodedPicture& whole, const DecodedPicture& shown,
                                            const ShowTarget& target);

}  // namespace varnelt::testing

// Loads fixture NAME into a Bytes variable VAR; fails the test when there is no fixture
// folder or no such file.
#define VARNELT_LOAD_FIXTURE(var, name)                                                        \
  ASSERT_TRUE(::varnelt::testing::FixturesConfigured()) << ::varnelt::testing::kNoFixtures;   \
  const auto var##_loaded = ::varnelt::testing::ReadFileBytes(::varnelt::testing::FixturePath(name)); \
  ASSERT_TRUE(var##_loaded.has_value()) << "missing fixture " << ::varnelt::testing::FixturePath(name); \
  const ::varnelt::testing::Bytes& var = *var##_loaded
