/*
 * Builds the fatal error text, converts it from GBK to UTF-16 and shows it in a modal error box.
 * After the box closes, it runs the clean-up given to SetEndOfRunCleanup and ends the process.
 * ReportOutOfMemory shows the out-of-memory box unless SetOutOfMemoryHandlerForTesting has
 * installed another handler.
 */
#include "groundwork/fatal_error_win.h"

#include <windows.h>

#include "groundwork/fatal_error_text.h"
#include "groundwork/wide_text_win.h"

namespace varnelt {
namespace {

// The function-local static is constructed on first call; while it stays an empty function, no
// clean-up runs.
std::function<void()>& EndOfRunCleanup() {
  static std::function<void()> cleanup;
  return cleanup;
}

OutOfMemoryHandler out_of_memory_handler = nullptr;

}  // namespace

void SetEndOfRunCleanup(std::function<void()> cleanup) { EndOfRunCleanup() = std::move(cleanup); }

void FatalErrorBox(const std::string& message, std::int32_t error_code) {
  const std::wstring text = WideFromGbk(FatalBoxText(message, error_code));
  const std::wstring caption = WideFromGbk(texts::kErrorCaption);
  MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_ICONERROR | MB_OK);
  if (auto& cleanup = EndOfRunCleanup()) cleanup();
  ExitProcess(kFatalExitCode);
}

void OutOfMemoryBox(std::size_t bytes_asked) { FatalErrorBox(OutOfMemoryMessage(bytes_asked), 0); }

OutOfMemoryHandler SetOutOfMemoryHandlerForTesting(OutOfMemoryHandler handler) {
  const OutOfMemoryHandler previous = out_of_memory_handler;
  out_of_memory_handler = handler;
  return previous;
}

void ReportOutOfMemory(std::size_t bytes_asked) {
  // An installed handler that returns lets ReportOutOfMemory return as well, whereas the box path
  // never returns.
  if (out_of_memory_handler != nullptr) {
    out_of_memory_handler(bytes_asked);
    return;
  }
  OutOfMemoryBox(bytes_asked);
}

}  // namespace varnelt
