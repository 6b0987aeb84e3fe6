#pragma once
// An AreaAverager fed from a decoder's row callback but run on a thread of its own, so that
// averaging a large photo down costs the decode no time on a machine with two or more
// processors: rows are copied into batches, and a full batch goes to the worker while the
// decoder fills the next. With one processor, or without a thread, the rows are averaged
// as they come.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "imaging/picture/area_average.h"
#include "imaging/picture/pixel_block.h"

namespace varnelt {

class AveragingWorker {
 public:
  // `averager` must be valid; its rows are `row_bytes` long.
  AveragingWorker(AreaAverager averager, std::size_t row_bytes);
  // Stops and joins the worker; what it had not averaged yet is dropped.
  ~AveragingWorker();
  AveragingWorker(const AveragingWorker&) = delete;
  AveragingWorker& operator=(const AveragingWorker&) = delete;

  void AddRow(const std::uint8_t* row);
  // Every row given so far averaged, the rest of the picture standing as `missing`
  // (AreaAverager::Finish). The worker is spent.
  PixelBlock Finish(std::uint8_t missing = 0xFF);
  bool threaded() const { return worker_.joinable(); }

 private:
  struct Batch {
    std::vector<std::uint8_t> rows;
    std::size_t count = 0;
    bool full = false;  // handed to the worker, not yet averaged
  };
  void Hand(Batch& batch);
  void Run();

  AreaAverager averager_;
  std::size_t row_bytes_;
  Batch batches_[2];
  int filling_ = 0;
  bool stop_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread worker_;
};

}  // namespace varnelt
