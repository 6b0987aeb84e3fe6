// Tests large photos in the photo slot: a repaint is one copy, not a new conversion and
// stretch, since the panel keeps the picture as last drawn; a photo shown smaller than it
// is shows the average of the area each pixel covers; and a display mode that needs every
// pixel after all gets them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "groundwork/layout_record.h"
#include "imaging/panel/pic_box_win.h"
#include "files/whole_file_win.h"
#include "imaging/formats/jpeg_decoder.h"
#include "imaging/panel/picbox_settings.h"
#include "imaging/picture/area_average.h"
#include "imaging/snapshot/window_snapshot_win.h"
#include "tests/imaging/picture_fixtures.h"
#include "tests/win/win_test_support.h"

namespace varnelt {
namespace {

double PaintMilliseconds(HWND panel) {
  InvalidateRect(panel, nullptr, FALSE);
  const auto start = std::chrono::steady_clock::now();
  UpdateWindow(panel);
  GdiFlush();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The panel's pixels, 0x00RRGGBB, top row first, once it has painted.
std::vector<std::uint32_t> Painted(HWND panel) {
  InvalidateRect(panel, nullptr, FALSE);
  UpdateWindow(panel);
  test::Pump();
  int w = 0, h = 0;
  return test::ReadClient(panel, &w, &h);
}

// Pixel (x, y) from the top of a bottom-up blue, green, red block, as 0x00RRGGBB.
std::uint32_t BlockPixel(const std::uint8_t* block, int width, int height, int x, int y) {
  const std::uint8_t* p = block + (static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) +
                                   static_cast<std::size_t>(x)) * 3;
  return static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0];
}

TEST(PicBoxRepaint, PhotoShownSmallerIsItsAreaAverageAndNaturalSizeShowsEveryPixel) {
  VARNELT_LOAD_FIXTURE(file, "jpeg_smooth_1600x1200.jpg");
  const auto whole = DecodeJpeg(file.data(), file.size());
  ASSERT_TRUE(whole);
  const PixelBlock reference = AreaAverage3(whole->pixels.data(), 1600, 1200, 141, 226);
  ASSERT_FALSE(reference.empty());

  test::HostWindow host(200, 260);
  auto panel = test::ShownPhotoSlot(host.get(), 1);
  ASSERT_TRUE(panel);
  panel->WriteSetting(picbox_setting::kPicture, file);
  const auto far_from_reference = [&](const std::vector<std::uint32_t>& shown) {
    int off = 0;
    for (int y = 0; y < 226; ++y) {
      for (int x = 0; x < 141; ++x) {
        const std::uint32_t want = BlockPixel(reference.data(), 141, 226, x, y);
        const std::uint32_t got = shown[static_cast<std::size_t>(y * 141 + x)];
        for (int shift : {0, 8, 16}) {
          if (std::abs(static_cast<int>(got >> shift & 0xFF) - static_cast<int>(want >> shift & 0xFF)) > 6) {
            ++off;
            break;
          }
        }
      }
    }
    return off;
  };
  const auto stretched = Painted(panel->hwnd());
  ASSERT_EQ(stretched.size(), 141u * 226u);
  EXPECT_LE(far_from_reference(stretched) * 1000, 141 * 226 * 5);

  // At its natural size the panel shows the picture's own top-left pixels, exactly.
  panel->WriteSetting(picbox_setting::kDisplayMode, std::int32_t{0});
  const auto natural = Painted(panel->hwnd());
  int wrong = 0;
  for (int y = 0; y < 226; ++y) {
    for (int x = 0; x < 141; ++x) {
      wrong += natural[static_cast<std::size_t>(y * 141 + x)] != BlockPixel(whole->pixels.data(), 1600, 1200, x, y);
    }
  }
  EXPECT_EQ(wrong, 0);

  // Stretched again: the averaged picture again.
  panel->WriteSetting(picbox_setting::kDisplayMode, std::int32_t{1});
  EXPECT_EQ(Painted(panel->hwnd()), stretched);
}

TEST(PicBoxRepaint, LargePhotoRepaintsWithinTenMilliseconds) {
  const char* fixtures = std::getenv("VARNELT_E2E_FIXTURES");
  ASSERT_NE(fixtures, nullptr) << "VARNELT_E2E_FIXTURES is not set: make the fixtures with "
                                  "tests/e2e/make_e2e_fixtures.sh DIR and set it to DIR (scripts/test does both)";
  std::wstring path(fixtures, fixtures + std::strlen(fixtures));
  path += L"\\large.jpg";
  FILE* in = _wfopen(path.c_str(), L"rb");
  ASSERT_NE(in, nullptr) << "no large.jpg fixture";
  Bytes bytes;
  std::uint8_t chunk[65536];
  std::size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  std::fclose(in);

  test::HostWindow host(200, 260);
  auto panel = test::ShownPhotoSlot(host.get(), 1);
  ASSERT_TRUE(panel);
  test::Pump();

  const auto start = std::chrono::steady_clock::now();
  panel->WriteSetting(picbox_setting::kPicture, bytes);
  const double decode = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const double first = PaintMilliseconds(panel->hwnd());
  std::vector<double> repaints;
  for (int i = 0; i < 21; ++i) repaints.push_back(PaintMilliseconds(panel->hwnd()));
  std::sort(repaints.begin(), repaints.end());
  std::printf("6000x4000 JPEG: decode %.1f ms, first paint %.1f ms, repaint median %.2f ms, worst %.2f ms\n", decode,
              first, repaints[10], repaints.back());
  // The median, so that one time slice lost to another process on a busy machine does not
  // decide; an uncached repaint takes the first paint's time again.
  EXPECT_LE(repaints[10], 10.0);

  // What a Save then does: the copy of the frame and the file written beside the work.
  const auto save_start = std::chrono::steady_clock::now();
  const Bytes snapshot = WindowSnapshot(host.get(), 159, 246);
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring saved = std::wstring(temp) + L"varnelt-timing.bmp";
  EXPECT_TRUE(WriteWholeFile(saved, {&snapshot}));
  const double save = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - save_start).count();
  DeleteFileW(saved.c_str());
  EXPECT_EQ(snapshot.size(), 118134u);
  std::printf("snapshot and write of the 159x246 frame: %.1f ms\n", save);
  // What the repaint shows is the picture, not the background.
  int w = 0, h = 0;
  const auto pixels = test::ReadClient(panel->hwnd(), &w, &h);
  ASSERT_EQ(pixels.size(), 141u * 226u);
  // The gradient runs from blue at the left to orange at the right.
  EXPECT_GT(pixels[0] & 0xFF, 150u);
  EXPECT_GT(pixels[140] >> 16 & 0xFF, 150u);
}

}  // namespace
}  // namespace varnelt
