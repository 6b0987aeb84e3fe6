// The program with its own layout and one addition for the out-of-memory tests: the main
// window's thread takes the message "VarneltFailNthAllocation" (wParam n, posted to any of
// its windows) and makes the n-th allocation from then on fail. Whether one has failed
// since is kept in the window property "VarneltAllocationFailed" of the message's window,
// which the driver reads from outside, beside the number of allocations live, in
// "VarneltLiveAllocations".
#include <windows.h>

#include <cstdint>

#include "groundwork/allocation.h"
#include "app/layout_source.h"
#include "app/main_layout.h"

namespace varnelt {
namespace {

UINT FailMessage() {
  static const UINT message = RegisterWindowMessageW(L"VarneltFailNthAllocation");
  return message;
}

LRESULT CALLBACK WatchMessages(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HC_ACTION && wparam == PM_REMOVE) {
    const auto* message = reinterpret_cast<const MSG*>(lparam);
    if (message->message == FailMessage()) {
      allocation_testing::FailNth(static_cast<std::size_t>(message->wParam));
      SetPropW(message->hwnd, L"VarneltAllocationFailed", nullptr);
    } else if (message->hwnd != nullptr) {
      const HWND root = GetAncestor(message->hwnd, GA_ROOT);
      if (allocation_testing::Failed()) SetPropW(root, L"VarneltAllocationFailed", reinterpret_cast<HANDLE>(1));
      SetPropW(root, L"VarneltLiveAllocations",
               reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(allocation_testing::Live())));
    }
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

}  // namespace

Bytes LayoutTableForStartup() {
  SetWindowsHookExW(WH_GETMESSAGE, &WatchMessages, nullptr, GetCurrentThreadId());
  return MainLayoutTable();
}

}  // namespace varnelt
