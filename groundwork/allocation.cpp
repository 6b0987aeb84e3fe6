/*
 * Replaces the global new and delete with malloc and free wrappers that count live allocations,
 * record the size of this thread's failed request, and can fail a chosen request. FailNth sets a
 * shared countdown that every Allocate call steps down through ChosenToFail; the call that takes
 * it from 1 to 0 fails and sets the failed flag. All new forms go through Allocate and all delete
 * forms through Free, so Live counts each allocation once.
 */
#include "groundwork/allocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace varnelt {
namespace {

thread_local std::size_t last_failed_bytes = 0;
std::atomic<std::size_t> fail_countdown{0};
std::atomic<bool> failed{false};
std::atomic<long long> live{0};

// Whether this request is the one a test asked to fail.
bool ChosenToFail() {
  std::size_t left = fail_countdown.load(std::memory_order_relaxed);
  while (left != 0) {
    // A weak exchange can fail on a race or spuriously and then reloads left, so exactly one call
    // moves the count from 1 to 0. Example: after FailNth(3) the first two calls see 3 and 2 and
    // succeed, the third sees 1 and fails, and later ones see 0.
    if (fail_countdown.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) {
      if (left != 1) return false;
      failed.store(true);
      return true;
    }
  }
  return false;
}

void* Allocate(std::size_t bytes) {
  // A zero-byte request still gets a real block, so new never hands back null for it; a failure
  // records the size as asked.
  void* memory = ChosenToFail() ? nullptr : std::malloc(bytes != 0 ? bytes : 1);
  if (memory == nullptr) {
    last_failed_bytes = bytes;
    throw std::bad_alloc();
  }
  live.fetch_add(1, std::memory_order_relaxed);
  return memory;
}

void Free(void* memory) noexcept {
  // Null is ignored so deleting it leaves the live count alone.
  if (memory == nullptr) return;
  live.fetch_sub(1, std::memory_order_relaxed);
  std::free(memory);
}

}  // namespace

std::size_t LastFailedAllocationBytes() { return last_failed_bytes; }

namespace allocation_testing {
void FailNth(std::size_t n) {
  failed.store(false);
  fail_countdown.store(n);
}
bool Failed() { return failed.load(); }
long long Live() { return live.load(); }
}  // namespace allocation_testing

}  // namespace varnelt

// The replacements. The nothrow and array forms of the runtime call these.
void* operator new(std::size_t bytes) { return varnelt::Allocate(bytes); }
void* operator new[](std::size_t bytes) { return varnelt::Allocate(bytes); }
// The nothrow forms turn the throw into null; the failed size is still recorded for this thread.
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
  try {
    return varnelt::Allocate(bytes);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
  try {
    return varnelt::Allocate(bytes);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void operator delete(void* memory) noexcept { varnelt::Free(memory); }
void operator delete[](void* memory) noexcept { varnelt::Free(memory); }
// The sized forms ignore the size, as malloc's free needs none.
void operator delete(void* memory, std::size_t) noexcept { varnelt::Free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { varnelt::Free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { varnelt::Free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { varnelt::Free(memory); }
