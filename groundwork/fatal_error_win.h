#pragma once
// The fatal error box: the program's only message box. It reports a failure the program
// cannot go on from, runs the end-of-run clean-up and ends the process with exit code -1.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "groundwork/allocation.h"

namespace varnelt {

inline constexpr unsigned kFatalExitCode = 0xFFFFFFFFu;

// The clean-up that the box runs before the process ends (set once by start-up).
void SetEndOfRunCleanup(std::function<void()> cleanup);

// `message` is GBK text; empty for none. `error_code` 0 means no code.
[[noreturn]] void FatalErrorBox(const std::string& message, std::int32_t error_code);

// The box for a failed memory request: "分配 N 字节内存失败!".
[[noreturn]] void OutOfMemoryBox(std::size_t bytes_asked);

// What happens when memory runs out where nothing closer gives the failure an outcome of
// its own: the out-of-memory box, or what a test put in its place (nullptr: the box again).
using OutOfMemoryHandler = void (*)(std::size_t bytes_asked);
OutOfMemoryHandler SetOutOfMemoryHandlerForTesting(OutOfMemoryHandler handler);
void ReportOutOfMemory(std::size_t bytes_asked);

// Runs the body of a window procedure, hook or thread so that no exception leaves it into
// the system's code: a failed allocation there is reported (ReportOutOfMemory) with the
// size asked, and `fallback` is returned should the report come back.
template <typename Result, typename Body>
Result NoExceptionEscapes(Result fallback, Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    ReportOutOfMemory(LastFailedAllocationBytes());
    return fallback;
  }
}

}  // namespace varnelt
