// Tests a second picture that arrives while a large HEIC decodes in the photo slot (a drop,
// a paste or a click, queued on the window's thread): the slot shows the second, and the
// decoders' worker threads, handles and memory are back where they were.
#include <windows.h>

#include <psapi.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "groundwork/layout_record.h"
#include "groundwork/win_handles.h"
#include "files/whole_file_win.h"
#include "imaging/panel/pic_box_win.h"
#include "imaging/panel/picbox_settings.h"
#include "tests/win/win_test_support.h"

namespace varnelt {
namespace {

Bytes ReadE2eFixture(const char* name) {
  const char* fixtures = std::getenv("VARNELT_E2E_FIXTURES");
  if (fixtures == nullptr) return {};
  const std::string path = std::string(fixtures) + "\\" + name;
  return ReadWholeFile(std::wstring(path.begin(), path.end()));
}

struct Usage {
  int threads = 0;
  // The value the next new handle gets: the handle table hands out its lowest free entry,
  // so handles left open push it up (the system's own handle count is not kept under Wine).
  std::uintptr_t next_handle = 0;
  std::size_t private_bytes = 0;
};

Usage MeasureUsage() {
  Usage usage;
  const HANDLE raw = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (raw != INVALID_HANDLE_VALUE) {
    const UniqueHandle snapshot(raw);
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot.get(), &entry); more; more = Thread32Next(snapshot.get(), &entry)) {
      usage.threads += entry.th32OwnerProcessID == GetCurrentProcessId();
    }
  }
  {
    const UniqueHandle probe(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    usage.next_handle = reinterpret_cast<std::uintptr_t>(probe.get());
  }
  PROCESS_MEMORY_COUNTERS_EX memory{};
  memory.cb = sizeof memory;
  if (GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory)) {
    usage.private_bytes = memory.PrivateUsage != 0 ? memory.PrivateUsage : memory.PagefileUsage;
  }
  return usage;
}

// The window a second load arrives at: a posted message makes it put the second picture in
// the slot, as the program's window does for a drop or a paste.
constexpr UINT kLoadSecond = WM_APP + 7;
Control* g_slot = nullptr;
const Bytes* g_second = nullptr;

LRESULT CALLBACK LoaderProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kLoadSecond && g_slot != nullptr && g_second != nullptr) {
    g_slot->WriteSetting(picbox_setting::kPicture, *g_second);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

TEST(PicBoxLoad, SecondPictureArrivingWhileAHeicDecodesIsShownAndNothingIsLeft) {
  const Bytes heic = ReadE2eFixture("large.heic");
  const Bytes jpeg = ReadE2eFixture("baseline.jpg");
  ASSERT_FALSE(heic.empty() || jpeg.empty()) << "no large.heic or baseline.jpg: make the fixtures with "
                                                "tests/e2e/make_e2e_fixtures.sh DIR and set VARNELT_E2E_FIXTURES";
  test::HostWindow host(200, 260);
  auto slot = test::ShownPhotoSlot(host.get(), 1);
  ASSERT_TRUE(slot);
  WNDCLASSW loader_class{};
  loader_class.lpfnWndProc = &LoaderProc;
  loader_class.hInstance = GetModuleHandleW(nullptr);
  loader_class.lpszClassName = L"VarneltTestLoader";
  RegisterClassW(&loader_class);
  const std::unique_ptr<HWND__, BOOL(WINAPI*)(HWND)> loader(
      CreateWindowExW(0, L"VarneltTestLoader", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                      nullptr),
      &DestroyWindow);
  ASSERT_TRUE(loader);
  g_slot = slot.get();
  g_second = &jpeg;

  // What the JPEG alone shows.
  slot->WriteSetting(picbox_setting::kPicture, jpeg);
  test::Pump();
  int w = 0, h = 0;
  const std::vector<std::uint32_t> jpeg_shown = test::ReadClient(slot->hwnd(), &w, &h);

  // A first round before counting, so that what the libraries and the system set up once
  // is there in the count.
  Usage before;
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    if (round == 1) before = MeasureUsage();
    std::thread poster([&loader] {
      Sleep(40);
      PostMessageW(loader.get(), kLoadSecond, 0, 0);
    });
    const auto start = std::chrono::steady_clock::now();
    slot->WriteSetting(picbox_setting::kPicture, heic);
    const double decode = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    poster.join();
    // The HEIC decoded long enough for the second load to arrive meanwhile.
    EXPECT_GT(decode, 80.0);
    test::Pump(100);
    EXPECT_EQ(test::ReadClient(slot->hwnd(), &w, &h), jpeg_shown);
  }

  // The decoders' threads end as a decode ends; give the system a moment to count them out.
  Usage after = MeasureUsage();
  for (int wait = 0; wait < 20 && (after.threads > before.threads || after.next_handle > before.next_handle); ++wait) {
    test::Pump(100);
    after = MeasureUsage();
  }
  std::printf("threads %d -> %d, next handle %#llx -> %#llx, private bytes %llu -> %llu\n", before.threads,
              after.threads, static_cast<unsigned long long>(before.next_handle),
              static_cast<unsigned long long>(after.next_handle), static_cast<unsigned long long>(before.private_bytes),
              static_cast<unsigned long long>(after.private_bytes));
  EXPECT_LE(after.threads, before.threads);
  EXPECT_LE(after.next_handle, before.next_handle);
  ASSERT_GT(before.private_bytes, 0u);
  // Three HEIC pictures of 2048x1536 held on would be 28 MB at least.
  EXPECT_LE(after.private_bytes, before.private_bytes + (4u << 20));
  g_slot = nullptr;
  g_second = nullptr;
}

}  // namespace
}  // namespace varnelt
