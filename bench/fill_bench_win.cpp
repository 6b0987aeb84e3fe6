// Moving and zooming a large photo in the photo slot's cover fill, under Wine: the time of
// each of 100 drag steps and 100 wheel steps (the mouse message in, the slot's final pixels
// painted), median and worst; the first show in cover (bytes set to final paint) against a
// bare full decode by the format's library; and the size of the picture the slot keeps for
// moving and zooming. Given a GIF too: the drawing of one frame of its canvas into the slot
// (the slot's paint into a memory context, as the player draws each frame) in stretch and in
// cover.
//
//   fill_bench.exe FOLDER [GIF]   (photos from bench/make_bench_photos.sh)
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "groundwork/layout_record.h"
#include "groundwork/win_handles.h"
#include "imaging/decode/decode_picture.h"
#include "imaging/panel/pic_box_win.h"
#include "imaging/picture/slot_view.h"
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
constexpr int kSteps = 100;

struct Photo {
  const char* name;
  const char* library;
  bench::BareDecode bare;
};

struct Steps {
  double median = 0, worst = 0;
};

Steps Summary(const std::vector<double>& times) {
  return {Median(times), *std::max_element(times.begin(), times.end())};
}

// One message to the slot, timed until its pixels are on the screen: the slot repaints
// each step before it returns (InvalidateRect, UpdateWindow).
double TimedMessage(HWND slot, UINT message, WPARAM wparam, LPARAM lparam) {
  const auto start = Clock::now();
  SendMessageW(slot, message, wparam, lparam);
  GdiFlush();
  return Milliseconds(start);
}

// 100 drag steps of 2 pixels, right, left and right again, at 1x, where a step has the
// most of the kept picture to average.
Steps Drag(HWND slot) {
  std::vector<double> times;
  int x = 70;
  SendMessageW(slot, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 113));
  for (int i = 0; i < kSteps; ++i) {
    x += (i < 25 || i >= 75) ? 2 : -2;
    times.push_back(TimedMessage(slot, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, 113)));
  }
  SendMessageW(slot, WM_LBUTTONUP, 0, MAKELPARAM(x, 113));
  return Summary(times);
}

// 100 wheel steps: in to 8x and out to 1x again, five times, about points around the slot.
Steps Wheel(HWND slot) {
  std::vector<double> times;
  for (int i = 0; i < kSteps; ++i) {
    const bool in = (i / 10) % 2 == 0;
    POINT at{20 + (i * 37) % 100, 30 + (i * 53) % 160};
    ClientToScreen(slot, &at);
    const WPARAM delta = static_cast<WPARAM>(static_cast<std::uint16_t>(in ? WHEEL_DELTA : -WHEEL_DELTA)) << 16;
    times.push_back(TimedMessage(slot, WM_MOUSEWHEEL, delta, MAKELPARAM(at.x, at.y)));
  }
  return Summary(times);
}

// The slot's paint of the GIF's canvas, 100 times, in a fill: the median.
double GifFrameDraw(Control& panel, const Bytes& gif, SlotFill fill) {
  panel.WriteSetting(picbox_setting::kFill, static_cast<std::int32_t>(fill));
  panel.WriteSetting(picbox_setting::kPicture, Bytes(gif));
  test::Pump(100);
  const HWND slot = panel.hwnd();
  WindowDc screen(slot);
  MemoryDc memory(screen.get());
  UniqueBitmap target(CreateCompatibleBitmap(screen.get(), 141, 226));
  SelectScope select(memory.get(), target.get());
  std::vector<double> times;
  for (int i = 0; i < kSteps; ++i) {
    times.push_back(TimedMessage(slot, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory.get()), PRF_CLIENT));
  }
  panel.WriteSetting(picbox_setting::kPicture, Bytes{});
  return Median(times);
}

int Run(const std::string& folder, const std::string& gif_path) {
  const Photo photos[] = {
      {"photo-24mp.jpg", "libjpeg-turbo", bench::BareJpeg},
      {"photo-24mp.png", "libpng", bench::BarePng},
      {"photo-12mp.heic", "libheif", bench::BareHeif},
  };
  heif_init(nullptr);
  test::HostWindow host(200, 260);
  auto panel = test::ShownPhotoSlot(host.get(), 1);
  if (!panel) {
    std::printf("no panel\n");
    return 1;
  }
  panel->WriteSetting(picbox_setting::kFill, static_cast<std::int32_t>(SlotFill::kCover));
  const HWND slot = panel->hwnd();
  std::printf("| Photo | bare decode | first show in cover | ratio | kept picture | drag step median / worst |"
              " wheel step median / worst |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  int failures = 0;
  for (const Photo& photo : photos) {
    const Bytes file = ReadAll(folder + "\\" + photo.name);
    if (file.empty()) {
      std::printf("| %s | missing: run bench/make_bench_photos.sh |\n", photo.name);
      ++failures;
      continue;
    }
    const std::vector<double> bare = bench::TimeBareDecodes(file, photo.bare, kRounds);
    if (bare.empty()) {
      std::printf("| %s | bare decode failed |\n", photo.name);
      return 1;
    }
    const std::vector<double> show = bench::TimeFirstShows(*panel, file, kRounds);
    // What the slot keeps: the decode it asks for in cover.
    const auto kept = DecodePicture(file.data(), file.size(), ShowTarget{1, 141, 226, SlotFill::kCover});
    const PixelSize size = kept ? kept->block_size() : PixelSize{};
    test::Pump(50);
    const Steps drag = Drag(slot);
    const Steps wheel = Wheel(slot);
    std::printf("| %s (%dx%d) | %.0f ms (%s) | %.0f ms | %.2f | %dx%d (%.1f MB) | %.2f / %.2f ms | %.2f / %.2f ms |\n",
                photo.name, kept ? kept->width : 0, kept ? kept->height : 0, Median(bare), photo.library,
                Median(show), Median(show) / Median(bare), size.width, size.height,
                size.width * 3.0 * size.height / 1e6, drag.median, drag.worst, wheel.median, wheel.worst);
    std::fflush(stdout);
  }
  if (!gif_path.empty()) {
    const Bytes gif = ReadAll(gif_path);
    if (gif.empty()) {
      std::printf("no GIF %s\n", gif_path.c_str());
      ++failures;
    } else {
      const double stretch = GifFrameDraw(*panel, gif, SlotFill::kStretch);
      const double cover = GifFrameDraw(*panel, gif, SlotFill::kCover);
      std::printf("\nGIF frame drawn into the slot, median of %d: stretch %.3f ms, cover %.3f ms\n", kSteps, stretch,
                  cover);
    }
  }
  heif_deinit();
  return failures;
}

}  // namespace
}  // namespace varnelt

int main(int argc, char** argv) {
  if (argc < 2) {
    std::printf("usage: fill_bench FOLDER [GIF]\n");
    return 2;
  }
  return varnelt::Run(argv[1], argc > 2 ? argv[2] : "");
}
