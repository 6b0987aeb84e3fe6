// Tests the averaging worker against the averager it runs: the same block whatever the
// number of batches, rows that never came standing white, and a worker dropped half-way.
#include "imaging/picture/averaging_worker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace varnelt {
namespace {

std::vector<std::uint8_t> Noise(int width, int height) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  std::uint32_t state = 99;
  for (std::uint8_t& v : pixels) {
    state = state * 1103515245u + 12345u;
    v = static_cast<std::uint8_t>(state >> 23);
  }
  return pixels;
}

TEST(AveragingWorker, GivesWhatTheAveragerGives) {
  struct Case {
    int width, height, target_width, target_height, rows_given;
  };
  // Rows of 40 KB make batches of 52 rows: a tall picture takes many hand-overs, one of
  // a few rows a single partial batch; a picture cut off leaves its last rows white.
  for (const Case& c : {Case{13600, 301, 141, 226, 301}, Case{13600, 301, 2712, 180, 301},
                        Case{50, 7, 5, 3, 7}, Case{13600, 301, 141, 226, 170}}) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " to " << c.target_width << "x"
                                      << c.target_height << ", " << c.rows_given << " rows");
    const std::vector<std::uint8_t> picture = Noise(c.width, c.height);
    const std::size_t row_bytes = static_cast<std::size_t>(c.width) * 3;
    AreaAverager direct(c.width, c.height, c.target_width, c.target_height, std::nullopt,
                        AreaAverager::RowOrder::kReversed);
    AveragingWorker worker(AreaAverager(c.width, c.height, c.target_width, c.target_height, std::nullopt,
                                        AreaAverager::RowOrder::kReversed),
                           row_bytes);
    for (int y = 0; y < c.rows_given; ++y) {
      direct.AddRow(picture.data() + static_cast<std::size_t>(y) * row_bytes);
      worker.AddRow(picture.data() + static_cast<std::size_t>(y) * row_bytes);
    }
    const PixelBlock want = direct.Finish(0xFF);
    const PixelBlock got = worker.Finish(0xFF);
    ASSERT_EQ(got.size(), want.size());
    EXPECT_TRUE(std::equal(want.data(), want.data() + want.size(), got.data()));
  }
}

TEST(AveragingWorker, DroppedHalfWayStopsItsThread) {
  const std::vector<std::uint8_t> picture = Noise(13600, 200);
  for (int rows : {0, 1, 60, 150}) {
    AveragingWorker worker(AreaAverager(13600, 200, 141, 226 / 2), 13600 * 3);
    for (int y = 0; y < rows; ++y) worker.AddRow(picture.data() + static_cast<std::size_t>(y) * 13600 * 3);
  }  // each is joined as it goes; a hang here is the fault
}

}  // namespace
}  // namespace varnelt
