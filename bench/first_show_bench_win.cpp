// The first show of a large photo in the photo slot, under Wine: the time from the
// picture's bytes being set on the panel to the panel having painted its final pixels,
// divided by a bare full decode of the same bytes by the format's library in the same
// build (libjpeg-turbo, libpng, libwebp, libheif). Also what the slot shows against the whole
// picture averaged down to 141x226 (the share of pixels within 6 levels, and the worst).
//
//   first_show_bench.exe FOLDER [PHOTO...]   (photos from bench/make_bench_photos.sh, or the
//   HEIC and AVIF ones of bench/make_heif_bench_photos.sh that bench/heif_bench.sh names)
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

#include "groundwork/layout_record.h"
#include "imaging/decode/decode_picture.h"
#include "imaging/panel/pic_box_win.h"
#include "imaging/panel/picbox_settings.h"
#include "imaging/picture/area_average.h"
#include "bench/bare_decoders.h"
#include "bench/first_show_timing_win.h"
#include "bench/wine_bench_timing.h"
#include "tests/win/win_test_support.h"

namespace varnelt {
namespace {

using wine_bench::Clock;
using wine_bench::Median;
using wine_bench::Milliseconds;
using wine_bench::ReadAll;
constexpr int kRounds = 5;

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

int Run(const std::string& folder, std::vector<std::string> photos) {
  if (photos.empty()) {
    photos = {"photo-12mp.jpg", "photo-24mp.jpg", "photo-48mp.jpg", "photo-24mp.png", "photo-24mp.webp"};
  }
  test::HostWindow host(200, 260);
  auto panel = test::ShownPhotoSlot(host.get(), 1);
  if (!panel) {
    std::printf("no panel\n");
    return 1;
  }
  std::printf("| Photo | bare decode (library) | bytes set to final paint | best | ratio | slot within 6 levels |"
              " worst |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  int failures = 0;
  for (const std::string& name : photos) {
    const char* library = "";
    const bench::BareDecode bare_decode = bench::BareDecodeFor(name, &library);
    const Bytes file = ReadAll(folder + "\\" + name);
    if (file.empty() || bare_decode == nullptr) {
      std::printf("| %s | missing or of no known kind |\n", name.c_str());
      ++failures;
      continue;
    }
    const std::vector<double> bare = bench::TimeBareDecodes(file, bare_decode, kRounds);
    if (bare.empty()) {
      std::printf("| %s | bare decode failed |\n", name.c_str());
      return 1;
    }
    const std::vector<double> show = bench::TimeFirstShows(*panel, file, kRounds);
    int w = 0, h = 0;
    const std::vector<std::uint32_t> shown = test::ReadClient(panel->hwnd(), &w, &h);
    double within = 0;
    int worst = 0;
    Fidelity(file, shown, &within, &worst);
    const double ratio = Median(show) / Median(bare);
    std::printf("| %s | %.0f ms (%s) | %.0f ms | %.0f ms | %.2f | %.2f %% | %d |\n", name.c_str(), Median(bare), library,
                Median(show), *std::min_element(show.begin(), show.end()), ratio, within, worst);
    std::fflush(stdout);
  }
  return failures;
}

}  // namespace
}  // namespace varnelt

int main(int argc, char** argv) {
  if (argc < 2) {
    std::printf("usage: first_show_bench FOLDER [PHOTO...]\n");
    return 2;
  }
  return varnelt::Run(argv[1], std::vector<std::string>(argv + 2, argv + argc));
}
