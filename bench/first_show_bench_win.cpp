// The first show of a large photo in the photo slot, under Wine: the time from the
// picture's bytes being set on the panel to the panel having painted its final pixels,
// divided by a bare full decode of the same bytes by the format's library in the same
// build (libjpeg-turbo, libpng, libwebp). Also what the slot shows against the whole
// picture averaged down to 141x226 (the share of pixels within 6 levels, and the worst).
//
//   first_show_bench.exe FOLDER   (photos from bench/make_bench_photos.sh)
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <webp/decode.h>

#include "groundwork/layout_record.h"
#include "imaging/decode/decode_picture.h"
#include "imaging/panel/pic_box_win.h"
#include "imaging/panel/picbox_settings.h"
#include "imaging/picture/area_average.h"
#include "bench/wine_bench_timing.h"
#include "tests/win/win_test_support.h"

namespace varnelt {
namespace {

using wine_bench::Clock;
using wine_bench::Median;
using wine_bench::Milliseconds;
using wine_bench::ReadAll;
constexpr int kRounds = 5;

// Bare full decodes into one buffer of blue, green, red rows; false on failure.
bool BareJpeg(const Bytes& file, std::vector<std::uint8_t>& out) {
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr error{};
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_EXT_BGR;
  jpeg_start_decompress(&cinfo);
  const std::size_t stride = static_cast<std::size_t>(cinfo.output_width) * 3;
  out.resize(stride * cinfo.output_height);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = out.data() + stride * cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

bool BarePng(const Bytes& file, std::vector<std::uint8_t>& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return false;
  image.format = PNG_FORMAT_BGR;
  out.resize(PNG_IMAGE_SIZE(image));
  const bool ok = png_image_finish_read(&image, nullptr, out.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

bool BareWebp(const Bytes& file, std::vector<std::uint8_t>& out) {
  int width = 0, height = 0;
  if (!WebPGetInfo(file.data(), file.size(), &width, &height)) return false;
  const std::size_t stride = static_cast<std::size_t>(width) * 3;
  out.resize(stride * static_cast<std::size_t>(height));
  return WebPDecodeBGRInto(file.data(), file.size(), out.data(), out.size(), static_cast<int>(stride)) != nullptr;
}

struct Photo {
  const char* name;
  const char* library;
  bool (*bare)(const Bytes&, std::vector<std::uint8_t>&);
};

// The share of the slot's pixels within 6 levels of the whole picture averaged down, and
// the worst difference.
void Fidelity(const Bytes& file, const std::vector<std::uint32_t>& shown, double* within, int* worst) {
  *within = 0;
  *worst = 255;
  const auto whole = DecodePicture(file.data(), file.size());
  if (!whole || whole->scaled || shown.size() != 141u * 226u) return;
  const PixelBlock reference = AreaAverage3(whole->pixels.data(), whole->width, whole->height, 141, 226);
  if (reference.empty()) return;
  int close = 0;
  *worst = 0;
  for (int y = 0; y < 226; ++y) {
    for (int x = 0; x < 141; ++x) {
      const std::uint8_t* want = reference.data() + (static_cast<std::size_t>(225 - y) * 141 + static_cast<std::size_t>(x)) * 3;
      const std::uint32_t got = shown[static_cast<std::size_t>(y * 141 + x)];
      int diff = 0;
      for (int c = 0; c < 3; ++c) diff = std::max(diff, std::abs(static_cast<int>(got >> (8 * c) & 0xFF) - want[c]));
      close += diff <= 6;
      *worst = std::max(*worst, diff);
    }
  }
  *within = 100.0 * close / (141 * 226);
}

int Run(const std::string& folder) {
  const Photo photos[] = {
      {"photo-12mp.jpg", "libjpeg-turbo", BareJpeg}, {"photo-24mp.jpg", "libjpeg-turbo", BareJpeg},
      {"photo-48mp.jpg", "libjpeg-turbo", BareJpeg}, {"photo-24mp.png", "libpng", BarePng},
      {"photo-24mp.webp", "libwebp", BareWebp},
  };
  test::HostWindow host(200, 260);
  auto panel = test::ShownPhotoSlot(host.get(), 1);
  if (!panel) {
    std::printf("no panel\n");
    return 1;
  }
  std::printf("| Photo | bare decode (%s) | bytes set to final paint | ratio | slot within 6 levels | worst |\n",
              "library");
  std::printf("|---|---|---|---|---|---|\n");
  int failures = 0;
  for (const Photo& photo : photos) {
    const Bytes file = ReadAll(folder + "\\" + photo.name);
    if (file.empty()) {
      std::printf("| %s | missing |\n", photo.name);
      ++failures;
      continue;
    }
    std::vector<double> bare, show;
    for (int round = 0; round < kRounds; ++round) {
      std::vector<std::uint8_t> pixels;
      const auto start = Clock::now();
      if (!photo.bare(file, pixels)) {
        std::printf("| %s | bare decode failed |\n", photo.name);
        return 1;
      }
      bare.push_back(Milliseconds(start));
    }
    std::vector<std::uint32_t> shown;
    for (int round = 0; round < kRounds; ++round) {
      panel->WriteSetting(picbox_setting::kPicture, Bytes{});
      test::Pump(20);
      // The bytes as the program holds them after reading the file; they move in.
      SettingValue bytes = file;
      const auto start = Clock::now();
      panel->WriteSetting(picbox_setting::kPicture, std::move(bytes));
      UpdateWindow(panel->hwnd());
      GdiFlush();
      show.push_back(Milliseconds(start));
      int w = 0, h = 0;
      if (round == 0) shown = test::ReadClient(panel->hwnd(), &w, &h);
    }
    double within = 0;
    int worst = 0;
    Fidelity(file, shown, &within, &worst);
    const double ratio = Median(show) / Median(bare);
    std::printf("| %s | %.0f ms (%s) | %.0f ms | %.2f | %.2f %% | %d |\n", photo.name, Median(bare), photo.library,
                Median(show), ratio, within, worst);
    std::fflush(stdout);
  }
  return failures;
}

}  // namespace
}  // namespace varnelt

int main(int argc, char** argv) {
  if (argc < 2) {
    std::printf("usage: first_show_bench FOLDER\n");
    return 2;
  }
  return varnelt::Run(argv[1]);
}
