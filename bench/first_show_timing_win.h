#pragma once
// The two timings the Wine benchmarks set side by side: a bare decode of a photo by its
// library, and the photo's first show on a picture panel, from its bytes being set to its
// final paint.
#include <windows.h>

#include <utility>
#include <vector>

#include "bench/bare_decoders.h"
#include "bench/wine_bench_timing.h"
#include "groundwork/control_win.h"
#include "imaging/panel/picbox_settings.h"
#include "tests/win/win_test_support.h"

namespace varnelt::bench {

// The times of `rounds` bare decodes; empty when one fails.
inline std::vector<double> TimeBareDecodes(const Bytes& file, BareDecode decode, int rounds) {
  std::vector<double> times;
  for (int round = 0; round < rounds; ++round) {
    std::vector<std::uint8_t> pixels;
    const auto start = wine_bench::Clock::now();
    if (!decode(file, pixels)) return {};
    times.push_back(wine_bench::Milliseconds(start));
  }
  return times;
}

// The times of `rounds` first shows: the panel emptied, then the bytes moved in (as the
// program holds them after reading the file) until the panel has painted.
inline std::vector<double> TimeFirstShows(Control& panel, const Bytes& file, int rounds) {
  std::vector<double> times;
  for (int round = 0; round < rounds; ++round) {
    panel.WriteSetting(picbox_setting::kPicture, Bytes{});
    test::Pump(20);
    SettingValue bytes = file;
    const auto start = wine_bench::Clock::now();
    panel.WriteSetting(picbox_setting::kPicture, std::move(bytes));
    UpdateWindow(panel.hwnd());
    GdiFlush();
    times.push_back(wine_bench::Milliseconds(start));
  }
  return times;
}

}  // namespace varnelt::bench
