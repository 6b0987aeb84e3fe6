#pragma once
// The Windows programs' own operator new and delete: plain malloc and free, with two
// additions. A request that fails is remembered (its size is what the out-of-memory box
// reports), and tests can make a chosen request fail, as if memory had run out there.
//
// Linked into the Windows programs only; the native builds keep their runtime's (and the
// sanitizers') allocator.

#include <cstddef>

namespace varnelt {

// The size of this thread's last allocation that failed; 0 when none has.
std::size_t LastFailedAllocationBytes();

namespace allocation_testing {

// From now on the n-th allocation (1: the next one), on whichever thread, fails; 0 turns
// failing off.
void FailNth(std::size_t n);
// Whether an allocation has been made to fail since the last FailNth.
bool Failed();
// Allocations currently live, over all threads.
long long Live();

}  // namespace allocation_testing
}  // namespace varnelt
