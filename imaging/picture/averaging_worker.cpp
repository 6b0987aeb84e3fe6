#include "imaging/picture/averaging_worker.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>
#include <utility>

namespace varnelt {

namespace {

// Rows a batch holds: few hand-overs (each wakes the other thread) and little memory (at
// most about 2 MB a batch).
std::size_t RowsPerBatch(std::size_t row_bytes) {
  return std::clamp<std::size_t>((std::size_t{2} << 20) / std::max<std::size_t>(row_bytes, 1), 1, 64);
}

}  // namespace

AveragingWorker::AveragingWorker(AreaAverager averager, std::size_t row_bytes)
    : averager_(std::move(averager)), row_bytes_(row_bytes) {
  if (std::thread::hardware_concurrency() < 2 || !averager_.valid()) return;
  try {
    const std::size_t rows = RowsPerBatch(row_bytes);
    for (Batch& batch : batches_) batch.rows.resize(rows * row_bytes);
    worker_ = std::thread([this] { Run(); });
  } catch (const std::bad_alloc&) {
    for (Batch& batch : batches_) batch.rows = {};
  } catch (const std::system_error&) {
    for (Batch& batch : batches_) batch.rows = {};
  }
}

AveragingWorker::~AveragingWorker() {
  if (!worker_.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  worker_.join();
}

void AveragingWorker::AddRow(const std::uint8_t* row) {
  if (!worker_.joinable()) {
    averager_.AddRow(row);
    return;
  }
  Batch& batch = batches_[filling_];
  std::memcpy(batch.rows.data() + batch.count * row_bytes_, row, row_bytes_);
  if (++batch.count * row_bytes_ == batch.rows.size()) Hand(batch);
}

// Gives a batch to the worker and waits until the other one is free to fill.
void AveragingWorker::Hand(Batch& batch) {
  std::unique_lock<std::mutex> lock(mutex_);
  batch.full = true;
  changed_.notify_all();
  filling_ ^= 1;
  changed_.wait(lock, [this] { return !batches_[filling_].full; });
  batches_[filling_].count = 0;
}

void AveragingWorker::Run() {
  int next = 0;
  for (;;) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return stop_ || batches_[next].full; });
    if (!batches_[next].full) return;  // stopped with nothing more to average
    Batch& batch = batches_[next];
    lock.unlock();
    for (std::size_t i = 0; i < batch.count; ++i) averager_.AddRow(batch.rows.data() + i * row_bytes_);
    lock.lock();
    batch.full = false;
    changed_.notify_all();
    next ^= 1;
  }
}

PixelBlock AveragingWorker::Finish(std::uint8_t missing) {
  if (worker_.joinable()) {
    Batch& batch = batches_[filling_];
    if (batch.count > 0) Hand(batch);
    // Both batches averaged: the worker waits for more and is stopped.
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return !batches_[0].full && !batches_[1].full; });
      stop_ = true;
    }
    changed_.notify_all();
    worker_.join();
  }
  return averager_.Finish(missing);
}

}  // namespace varnelt
