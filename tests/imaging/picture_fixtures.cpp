// Helpers for the decoder tests: fixture loading, PPM reading and picture comparison.
#include "picture_fixtures.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <fstream>
#include <iterator>
#include <sstream>

#include "imaging/picture/area_average.h"
#include "imaging/picture/placement.h"

namespace varnelt::testing {

// The environment variable wins when it is set and non-empty. Otherwise the folder compiled in by
// the native build is used, and without either the result is empty.
std::string FixtureFolder() {
  const char* dir = std::getenv("VARNELT_FIXTURES");
  if (dir != nullptr && *dir != '\0') return dir;
#ifdef VARNELT_BUILT_FIXTURES
  return VARNELT_BUILT_FIXTURES;
#else
  return {};
#endif
}

bool FixturesConfigured() { return !FixtureFolder().empty(); }

// Callers check FixturesConfigured first; with no folder this would yield "/name".
std::string FixturePath(const std::string& name) { return FixtureFolder() + "/" + name; }

// Reads expected.txt into a map first. If that file is absent, the stream simply yields no lines,
// and every input becomes "missing".
std::vector<RegressionInput> RegressionInputs(const std::string& source_dir) {
  const std::filesystem::path root = std::filesystem::path(source_dir) / "tests/imaging/regressions";
  std::map<std::string, std::string> expected;
  std::ifstream list(root / "expected.txt");
  for (std::string line; std::getline(list, line);) {
    // Blank lines and lines starting with '#' are skipped. A line needs both a path and an
    // outcome, and a later line for the same path replaces an earlier one.
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string path, outcome;
    if (fields >> path >> outcome) expected[path] = outcome;
  }
  std::vector<RegressionInput> inputs;
  // Without the regressions folder there are no inputs, whatever expected.txt held.
  if (!std::filesystem::is_directory(root)) return inputs;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    // Files lying directly in the regressions folder, expected.txt among them, are skipped; only
    // files in its subfolders are inputs.
    if (!entry.is_regular_file() || entry.path().parent_path() == root) continue;
    // The key uses forward slashes relative to the folder, the same form the paths in expected.txt
    // are matched against. The order of inputs follows the directory iteration.
    const std::string path = entry.path().lexically_relative(root).generic_string();
    const auto found = expected.find(path);
    inputs.push_back({path, found == expected.end() ? "missing" : found->second});
  }
  return inputs;
}

std::string Outcome(bool decoded, std::int32_t width, std::int32_t height) {
  // For example, a decode of 227 by 149 pixels gives "227x149", and a failed one gives "none".
  return decoded ? std::to_string(width) + "x" + std::to_string(height) : "none";
}

std::optional<Bytes> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives nothing; an empty file gives empty Bytes.
  if (!in) return std::nullopt;
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::optional<RgbImage> ParsePpm(const Bytes& bytes) {
  // Header: "P6", width, height, maxval, each separated by whitespace, then one byte.
  std::size_t pos = 0;
  std::string fields[4];
  // Each of the four fields skips leading whitespace and then takes bytes up to the next
  // whitespace.
  for (auto& field : fields) {
    while (pos < bytes.size() && std::isspace(bytes[pos])) ++pos;
    while (pos < bytes.size() && !std::isspace(bytes[pos])) field += static_cast<char>(bytes[pos++]);
  }
  // Steps over the single whitespace byte after the maximum value. The pixels may start with a
  // byte that looks like whitespace, so no more is skipped.
  ++pos;
  // pos past the end means the header ran to the end of the bytes.
  if (fields[0] != "P6" || fields[3] != "255" || pos > bytes.size()) return std::nullopt;
  RgbImage image;
  image.width = std::stoul(fields[1]);
  image.height = std::stoul(fields[2]);
  // The data must hold exactly three bytes per pixel; a 3 by 2 image needs 18.
  if (bytes.size() - pos != image.width * image.height * 3) return std::nullopt;
  image.pixels.assign(bytes.begin() + static_cast<std::ptrdiff_t>(pos), bytes.end());
  return image;
}

namespace {

// A little-endian 32-bit field, cast to signed so that a stored negative height comes out
// negative.
std::int32_t Le32(const std::uint8_t* p) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                   static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

std::optional<RgbImage> PictureToRgb(const DecodedPicture& picture) {
  RgbImage out;
  // A block scaled down by its decoder is read at its own size.
  out.width = static_cast<std::size_t>(picture.block_size().width);
  out.height = static_cast<std::size_t>(picture.block_size().height);
  // Starts all black; each layout below fills the pixels it reads through put.
  out.pixels.assign(out.width * out.height * 3, 0);
  const std::uint8_t* block = picture.pixels.data();
  const std::size_t size = picture.pixels.size();
  auto put = [&](std::size_t x, std::size_t y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::uint8_t* p = out.pixels.data() + (y * out.width + x) * 3;
    p[0] = r;
    p[1] = g;
    p[2] = b;
  };
  switch (picture.kind) {
    case PictureKind::kJpeg:
    case PictureKind::kBmp:
    case PictureKind::kPng:
    case PictureKind::kWebp:
    case PictureKind::kAvif:
    case PictureKind::kHeic: {
      // Rows of width*3 with no padding, bottom row first, blue-green-red.
      if (size != out.width * out.height * 3) return std::nullopt;
      for (std::size_t y = 0; y < out.height; ++y) {
        // Output row y comes from block row height-1-y. With 5 rows, output row 0 is read from
        // block row 4.
        const std::uint8_t* row = block + (out.height - 1 - y) * out.width * 3;
        // The block stores blue, green, red, so bytes 2, 1 and 0 become red, green and blue.
        for (std::size_t x = 0; x < out.width; ++x) put(x, y, row[3 * x + 2], row[3 * x + 1], row[3 * x]);
      }
      return out;
    }
    case PictureKind::kPcx256:
    case PictureKind::kGif: {
      // This block starts with its own 40-byte header whose first field is 40. Width is at offset
      // 4, height at offset 8 and bits per pixel at offset 14.
      if (size < 40 || Le32(block) != 40) return std::nullopt;
      // The height is stored negative for a top-down block. Negating it means only a top-down
      // block passes the check below.
      const std::int32_t w = Le32(block + 4), h = -Le32(block + 8);
      const unsigned bits = block[14];
      if (w <= 0 || h <= 0) return std::nullopt;
      const auto dw = static_cast<std::size_t>(w), dh = static_cast<std::size_t>(h);
      // At 8 bits, the pixels follow the header and a 256-entry palette of 4 bytes each: 40 + 1024
      // = 1064. Otherwise they follow the header directly.
      const std::size_t rows = bits == 8 ? 1064 : 40;
      // Rows pad to four bytes. A width of 159 is 160 bytes at 8 bits; at 24 bits, 477 bytes pad
      // to 480.
      const std::size_t stride = ((bits == 8 ? dw : dw * 3) + 3) / 4 * 4;
      if (size != rows + dh * stride) return std::nullopt;
      // The header's size can differ from block_size, so both loops stop at the smaller of the
      // two.
      for (std::size_t y = 0; y < dh && y < out.height; ++y) {
        for (std::size_t x = 0; x < dw && x < out.width; ++x) {
          const std::uint8_t* row = block + rows + y * stride;
          // An 8-bit pixel indexes its palette entry at 40 + 4 × index, which is stored blue,
          // green, red like a 24-bit pixel.
          const std::uint8_t* bgr = bits == 8 ? block + 40 + 4 * row[x] : row + 3 * x;
          put(x, y, bgr[2], bgr[1], bgr[0]);
        }
      }
      return out;
    }
    case PictureKind::kPcxMono: {
      // Whole bytes per row, rounded up to an even count. A width of 159 needs 20 bytes, which
      // stays 20; a width of 3 needs 1 byte, which becomes 2.
      const std::size_t stride = ((out.width + 7) / 8 + 1) / 2 * 2;
      if (size != stride * out.height) return std::nullopt;
      for (std::size_t y = 0; y < out.height; ++y) {
        for (std::size_t x = 0; x < out.width; ++x) {
          // The most significant bit is the leftmost pixel; a set bit is white. Rows are top first
          // here, with no flip.
          const std::uint8_t v = (block[y * stride + x / 8] >> (7 - x % 8)) & 1 ? 255 : 0;
          put(x, y, v, v, v);
        }
      }
      return out;
    }
    default:
      // Icons and any other kind have no pixel layout to read.
      return std::nullopt;
  }
}

std::string FixtureTestName(const ::testing::TestParamInfo<std::string>& param) {
  // Strips everything from the last dot, so "jpeg_baseline.jpg" becomes "jpeg_baseline". A name
  // without a dot stays whole, since rfind gives npos.
  return param.param.substr(0, param.param.rfind('.'));
}

void ExpectDecodesAsReference(const std::string& name, const FixtureDecode& decode, PictureKind kind, int tolerance,
                              const std::optional<PixelSize>& size, double share) {
  SCOPED_TRACE("fixture " + name);
  // The macro's ASSERTs return from this function, so a missing fixture stops the check here.
  VARNELT_LOAD_FIXTURE(file, name);
  VARNELT_LOAD_FIXTURE(ref_file, name + ".ref.ppm");
  const auto reference = ParsePpm(ref_file);
  ASSERT_TRUE(reference);
  std::string why;
  const auto picture = decode(file, why);
  ASSERT_TRUE(picture) << why;
  EXPECT_EQ(picture->kind, kind);
  if (size) {
    EXPECT_EQ(picture->width, size->width);
    EXPECT_EQ(picture->height, size->height);
  }
  const auto rgb = PictureToRgb(*picture);
  ASSERT_TRUE(rgb) << "the pixel block does not have its kind's layout";
  // With the full share, any single channel beyond the tolerance fails and is reported by
  // position. Below it, only the fraction of close pixels is checked.
  if (share >= 1.0) {
    EXPECT_TRUE(NearRgb(*reference, *rgb, tolerance));
  } else {
    EXPECT_GE(ShareWithin(*reference, *rgb, tolerance), share);
  }
}

double ShareWithin(const RgbImage& expected, const RgbImage& actual, int tolerance) {
  if (expected.width != actual.width || expected.height != actual.height || expected.pixels.empty() ||
      actual.pixels.size() != expected.pixels.size()) {
    // Different sizes or no pixels count as no match at all.
    return 0;
  }
  std::size_t near = 0;
  for (std::size_t i = 0; i + 2 < expected.pixels.size(); i += 3) {
    bool all = true;
    for (std::size_t c = 0; c < 3; ++c) {
      all = all && std::abs(int(expected.pixels[i + c]) - int(actual.pixels[i + c])) <= tolerance;
    }
    near += all ? 1 : 0;
  }
  // The fraction of matching pixels: 90 close pixels out of 100 gives 0.9.
  return double(near) / double(expected.pixels.size() / 3);
}

::testing::AssertionResult SameRgb(const RgbImage& expected, const RgbImage& actual, std::size_t rows) {
  return NearRgb(expected, actual, 0, rows);
}

::testing::AssertionResult NearRgb(const RgbImage& expected, const RgbImage& actual, int tolerance, std::size_t rows) {
  if (expected.width != actual.width) {
    return ::testing::AssertionFailure() << "width " << actual.width << ", expected " << expected.width;
  }
  // With rows 0, all rows are compared and the heights must be equal. With a count, the heights
  // may differ as long as both images hold that many rows.
  const std::size_t compare_rows = rows != 0 ? rows : expected.height;
  if (rows == 0 && expected.height != actual.height) {
    return ::testing::AssertionFailure() << "height " << actual.height << ", expected " << expected.height;
  }
  if (compare_rows > actual.height || compare_rows > expected.height) {
    return ::testing::AssertionFailure() << "fewer than " << compare_rows << " rows";
  }
  for (std::size_t y = 0; y < compare_rows; ++y) {
    for (std::size_t x = 0; x < expected.width; ++x) {
      const std::size_t i = (y * expected.width + x) * 3;
      for (std::size_t c = 0; c < 3; ++c) {
        // Stops at the first channel beyond the tolerance, scanning rows top first and pixels left
        // to right.
        if (std::abs(int{expected.pixels[i + c]} - int{actual.pixels[i + c]}) > tolerance) {
          std::ostringstream where;
          where << "pixel (" << x << ", " << y << ") channel " << c << ": " << int{actual.pixels[i + c]}
                << ", expected " << int{expected.pixels[i + c]};
          return ::testing::AssertionFailure() << where.str();
        }
      }
    }
  }
  return ::testing::AssertionSuccess();
}

AveragedDifference CompareWithAveragedWhole(const DecodedPicture& whole, const DecodedPicture& shown,
                                            const ShowTarget& target) {
  AveragedDifference difference;
  // Without a scaled result, the default difference, with worst 255, is returned after the failure
  // is recorded.
  if (!shown.scaled) {
    ADD_FAILURE() << "the shown picture is not averaged down";
    return difference;
  }
  const PixelSize drawn = shown.scaled->size;
  // The size the picture should be drawn at comes from the target's display mode and client area,
  // applied to the whole picture's size.
  const PlacedRect place =
      PlacePicture(target.display_mode, target.client_width, target.client_height, whole.width, whole.height);
  EXPECT_EQ(drawn, (PixelSize{place.width, place.height}));
  // The whole decode is averaged down to exactly the drawn size, so it can be compared byte for
  // byte with the shown block.
  const PixelBlock reference = AreaAverage3(whole.pixels.data(), whole.width, whole.height, drawn.width, drawn.height);
  if (reference.empty() || shown.pixels.size() != reference.size()) {
    ADD_FAILURE() << "the shown picture holds " << shown.pixels.size() << " bytes, the averaged whole one "
                  << reference.size();
    return difference;
  }
  // Only once the sizes match is worst reset from its default of 255.
  difference.worst = 0;
  difference.pixels = reference.size() / 3;
  for (std::size_t i = 0; i < reference.size(); i += 3) {
    int pixel = 0;
    // A pixel's difference is the largest of its three channel differences.
    for (std::size_t c = 0; c < 3; ++c) pixel = std::max(pixel, std::abs(reference.data()[i + c] - shown.pixels.data()[i + c]));
    difference.worst = std::max(difference.worst, pixel);
    // Counts the pixels whose largest channel difference exceeds 6.
    difference.over_6 += pixel > 6;
  }
  return difference;
}

}  // namespace varnelt::testing
