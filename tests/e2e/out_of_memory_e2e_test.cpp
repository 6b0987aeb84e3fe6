// End-to-end tests of memory running out, on the build of the program whose allocations
// the driver can make fail one at a time (VARNELT_FAILING_ALLOCATION_EXE). For a Load of a
// JPEG, a Load of an animated GIF and a Save, the n-th allocation from the click on fails,
// for n = 1, 2, ... until a round passes in which none failed. Every round must end in its
// defined outcome:
// - Load: the picture, or no picture (the slot white under the badge);
// - Save: the whole frame written, or nothing written;
// - a text or byte buffer handed between parts: the out-of-memory box, then exit code -1;
// never a crash, a hang or a half-drawn slot or half-written file. A program that lives
// through its rounds has as many threads, handles and GDI objects as after its warm-up.
#include <gtest/gtest.h>

#include <cstdint>
#include <cwctype>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "tests/e2e/driver.h"
#include "tests/e2e/saved_frame.h"
#include "tests/win/win_test_support.h"

namespace {

using driver::Program;
using namespace saved_frame;

constexpr int kLoadButton = 130;
constexpr int kSaveButton = 160;
constexpr int kMostRounds = 400;
constexpr int kReplays = 3;

enum class Outcome { kPicture, kNoPicture, kWholeFrameWritten, kNothingWritten, kOutOfMemoryBox, kBroken };

const char* Name(Outcome outcome) {
  switch (outcome) {
    case Outcome::kPicture: return "picture";
    case Outcome::kNoPicture: return "no picture";
    case Outcome::kWholeFrameWritten: return "whole frame written";
    case Outcome::kNothingWritten: return "nothing written";
    case Outcome::kOutOfMemoryBox: return "out-of-memory box";
    case Outcome::kBroken: return "BROKEN";
  }
  return "?";
}

// The byte count of "运行时出错!\r\n\r\n错误信息：分配 <count> 字节内存失败!\r\n"; -1 for any
// other text.
long long OutOfMemoryBytes(const std::wstring& text) {
  const std::wstring head = L"运行时出错!\r\n\r\n错误信息：分配 ", tail = L" 字节内存失败!\r\n";
  if (text.size() <= head.size() + tail.size() || text.compare(0, head.size(), head) != 0 ||
      text.compare(text.size() - tail.size(), tail.size(), tail) != 0)
    return -1;
  long long bytes = 0;
  for (std::size_t i = head.size(); i < text.size() - tail.size(); ++i) {
    if (!std::iswdigit(text[i])) return -1;
    bytes = bytes * 10 + (text[i] - L'0');
  }
  return bytes;
}

// Texts (names, paths, dialog settings) are short; what else may end in the box is a byte
// buffer handed between parts, of a size the test names.
constexpr long long kLongestText = 2048;

class OutOfMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::wstring work = driver::ProgramPath(L"VARNELT_E2E_WORK");
    ASSERT_FALSE(work.empty()) << "VARNELT_E2E_WORK is not set";
    if (work.back() != L'\\') work += L'\\';
    work_ = work;
    fixtures_ = driver::ProgramPath(L"VARNELT_E2E_FIXTURES");
    ASSERT_FALSE(fixtures_.empty()) << "VARNELT_E2E_FIXTURES is not set";
    ASSERT_TRUE(driver::WriteFileBytes(work_ + L"oom-pattern.bmp", varnelt::test::MakeBmp24(141, 226, Pattern)));
  }

  void Start() {
    program_ = std::make_unique<Program>(driver::ProgramPath(L"VARNELT_FAILING_ALLOCATION_EXE"));
    ASSERT_TRUE(program_->started()) << "VARNELT_FAILING_ALLOCATION_EXE does not start";
    window_ = program_->WaitForWindow(L"OrvaneWindow");
    ASSERT_NE(window_, nullptr);
    driver::Settle(300);
    ASSERT_EQ(LoadRound(0, work_ + L"oom-pattern.bmp"), Outcome::kPicture);
  }

  // Warms the program up: the system's dialogs make objects of their own in their first
  // rounds.
  void WarmUp() {
    for (int i = 0; i < 6; ++i) {
      ASSERT_EQ(LoadRound(0, work_ + L"oom-pattern.bmp"), Outcome::kPicture);
      if (i % 3 == 2) {
        ASSERT_EQ(SaveRound(0), Outcome::kWholeFrameWritten);
      }
    }
  }

  // The counts once they hold still: painting and an animation's frames make and free
  // device contexts as they go, and a repaint may still be on its way.
  driver::ResourceCounts StableCounts() {
    driver::ResourceCounts last = driver::CountsOf(*program_);
    for (int i = 0; i < 20; ++i) {
      driver::Settle(100);
      const driver::ResourceCounts now = driver::CountsOf(*program_);
      if (now.threads == last.threads && now.handles == last.handles && now.gdi_objects == last.gdi_objects) break;
      last = now;
    }
    return last;
  }

  void FailNth(int n) {
    PostMessageW(window_, RegisterWindowMessageW(L"VarneltFailNthAllocation"), static_cast<WPARAM>(n), 0);
  }
  bool AnAllocationFailed() const { return GetPropW(window_, L"VarneltAllocationFailed") != nullptr; }
  long long LiveAllocations() const {
    return static_cast<long long>(reinterpret_cast<std::intptr_t>(GetPropW(window_, L"VarneltLiveAllocations")));
  }
  // The allocations live while no frame step is under way: the count is taken whenever the
  // window's thread takes a message, and an animation's worker allocates a frame's pieces
  // meanwhile, so the least of several readings is the lasting count (a leak raises every
  // reading).
  long long LastingAllocations() const {
    long long least = -1;
    for (int i = 0; i < 10; ++i) {
      PostMessageW(window_, WM_NULL, 0, 0);
      driver::Settle(60);
      const long long now = LiveAllocations();
      if (least < 0 || now < least) least = now;
    }
    return least;
  }

  // The box, when the program shows it: checks its text, presses OK and expects exit -1.
  Outcome BoxOutcome(HWND box) {
    HWND text = nullptr;
    for (HWND h = GetWindow(box, GW_CHILD); h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
      if (driver::ClassOf(h) == L"Static" && !driver::TextOf(h).empty()) text = h;
    }
    const long long bytes = text != nullptr ? OutOfMemoryBytes(driver::TextOf(text)) : -1;
    EXPECT_GE(bytes, 0) << "a box other than the out-of-memory box";
    const bool right_text = bytes >= 0 && (bytes <= kLongestText || bytes == buffer_bytes_);
    EXPECT_TRUE(bytes < 0 || right_text) << "the box for " << bytes << " bytes: no text nor the buffer handed on";
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
    const std::optional<DWORD> code = program_->WaitForExit();
    EXPECT_EQ(code, std::optional<DWORD>(0xFFFFFFFFu));
    return right_text && code == std::optional<DWORD>(0xFFFFFFFFu) ? Outcome::kOutOfMemoryBox : Outcome::kBroken;
  }

  // The program's box or file dialog, whichever comes; null when neither does.
  HWND WaitForBoxOrDialog(bool* is_box) {
    const HWND shown = program_->WaitForWindow(L"#32770", 8000);
    *is_box = shown != nullptr && driver::TextOf(shown) == L"错误";
    return shown;
  }

  // Clicks a button with the n-th allocation failing and answers its dialog with `path`.
  // Null when the round already ended in the box (*outcome set).
  bool ClickAndChoose(int button, int n, const std::wstring& path, Outcome* outcome) {
    FailNth(n);
    PostMessageW(GetDlgItem(window_, button), BM_CLICK, 0, 0);
    bool is_box = false;
    HWND shown = WaitForBoxOrDialog(&is_box);
    if (shown == nullptr) {
      ADD_FAILURE() << "neither the dialog nor the box came";
      *outcome = Outcome::kBroken;
      return false;
    }
    if (is_box) {
      *outcome = BoxOutcome(shown);
      return false;
    }
    SendMessageW(driver::FileNameBox(shown), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    PostMessageW(shown, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(shown, IDOK)));
    const ULONGLONG until = GetTickCount64() + 8000;
    while (IsWindow(shown) && GetTickCount64() < until) Sleep(10);
    // Then the program either answers again or shows the box.
    while (GetTickCount64() < until) {
      const HWND box = program_->WaitForWindow(L"#32770", 0);
      if (box != nullptr && driver::TextOf(box) == L"错误") {
        *outcome = BoxOutcome(box);
        return false;
      }
      if (WaitForSingleObject(program_->process(), 0) == WAIT_OBJECT_0) {
        ADD_FAILURE() << "the program ended without the box, exit code " << program_->WaitForExit(0).value_or(0);
        *outcome = Outcome::kBroken;
        return false;
      }
      // Answering is not enough: the box runs a loop of its own. Ended means answering
      // with no box up a moment later.
      if (driver::Answers(window_, 100)) {
        driver::Settle(150);
        const HWND late_box = program_->WaitForWindow(L"#32770", 0);
        if (late_box != nullptr && driver::TextOf(late_box) == L"错误") continue;
        return true;
      }
    }
    ADD_FAILURE() << "the program hangs";
    *outcome = Outcome::kBroken;
    return false;
  }

  // Load with the n-th allocation failing: the slot shows the pattern, or white.
  Outcome LoadRound(int n, const std::wstring& path, bool pattern = true) {
    Outcome outcome = Outcome::kBroken;
    if (!ClickAndChoose(kLoadButton, n, path, &outcome)) return outcome;
    const driver::Pixels client = driver::CaptureClient(window_);
    if (client.width < 150 || client.height < 236) return Outcome::kBroken;
    int white = 0, pictured = 0, other = 0;
    for (int y = 10; y < 236; ++y) {
      for (int x = 9; x < 150; ++x) {
        if (UnderBadge(x - 9, y - 10)) continue;
        const std::uint32_t c = client.at(x, y);
        if (c == 0xFFFFFF) ++white;
        else if (!pattern || c == Pattern(x - 9, y - 10)) ++pictured;
        else ++other;
      }
    }
    const int all = 141 * 226 - 12 * 12;
    if (white == all) return Outcome::kNoPicture;
    if (pattern ? pictured == all : other == 0 && white < all / 2) return Outcome::kPicture;
    ADD_FAILURE() << white << " white, " << pictured << " of the picture and " << other << " other pixels";
    return Outcome::kBroken;
  }

  // Save with the n-th allocation failing: the whole frame is written, or nothing.
  Outcome SaveRound(int n) {
    const std::wstring path = work_ + L"oom-saved.bmp";
    DeleteFileW(path.c_str());
    Outcome outcome = Outcome::kBroken;
    if (!ClickAndChoose(kSaveButton, n, path, &outcome)) return outcome;
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return Outcome::kNothingWritten;
    if (IsTheWholeFrameOfThePattern(driver::ReadFileBytes(path))) return Outcome::kWholeFrameWritten;
    ADD_FAILURE() << "a damaged file was written";
    return Outcome::kBroken;
  }

  // Runs rounds n = 1, 2, ... until one passes with no allocation failing; a round that
  // ended in the box starts the program anew. Then, in one warmed-up program, the rounds
  // that the program lives through are run again: afterwards it holds as many threads,
  // handles and GDI objects as before them.
  template <typename Round>
  void EveryAllocationFailsOnce(Round round, std::initializer_list<Outcome> allowed) {
    Start();
    if (HasFatalFailure()) return;
    int counts[6] = {};
    std::vector<int> lived_through;
    int n = 1;
    for (;; ++n) {
      ASSERT_LE(n, kMostRounds) << "still failing allocations";
      const Outcome outcome = round(n);
      ++counts[static_cast<int>(outcome)];
      ASSERT_NE(std::find(allowed.begin(), allowed.end(), outcome), allowed.end())
          << "allocation " << n << ": " << Name(outcome);
      if (outcome == Outcome::kOutOfMemoryBox) {
        Start();
        if (HasFatalFailure()) return;
        continue;
      }
      const bool failed = AnAllocationFailed();
      FailNth(0);  // a countdown the round did not use up must not reach the next one
      if (!failed) break;
      lived_through.push_back(n);
    }
    std::printf("%d allocations:", n - 1);
    for (int i = 0; i < 6; ++i)
      if (counts[i] > 0) std::printf(" %s %d;", Name(static_cast<Outcome>(i)), counts[i]);
    std::printf("\n");

    // The replay. Where other threads allocate too (an animation's worker), the n-th
    // allocation is not always the same one, and a replayed round may end in the box:
    // then the replay goes on in a new program.
    // The runtime makes a few handles of its own at a process's first exception: one
    // failing round goes first, then the scenario's own state and dialog, as after every
    // round.
    driver::ResourceCounts before;
    long long live_before = 0;
    auto fresh_baseline = [&] {
      WarmUp();
      if (!lived_through.empty()) round(lived_through.front());
      round(0);
      before = StableCounts();
      live_before = LastingAllocations();
    };
    fresh_baseline();
    if (HasFatalFailure()) return;
    // Each round three times over, so that what one path leaks stands out from the few
    // GDI objects that Wine's file dialog adds now and then of its own (see below).
    for (int times = 0; times < kReplays; ++times) {
      for (int again : lived_through) {
        if (round(again) == Outcome::kOutOfMemoryBox) {
          Start();
          if (HasFatalFailure()) return;
          fresh_baseline();
          if (HasFatalFailure()) return;
        }
      }
    }
    round(0);
    const driver::ResourceCounts after = StableCounts();
    const long long live_after = LastingAllocations();
    std::printf("threads %d -> %d, handles %d -> %d, GDI objects %d -> %d, allocations live %lld -> %lld\n",
                before.threads, after.threads, before.handles, after.handles, before.gdi_objects, after.gdi_objects,
                live_before, live_after);
    EXPECT_EQ(live_after, live_before);
    EXPECT_EQ(after.threads, before.threads);
    EXPECT_EQ(after.handles, before.handles);
    // Wine's file dialog keeps the shell's image lists, which now and then gain a bitmap
    // or a few (measured: 0 to +3 over the same rounds). One object lost by every failing
    // round would show as kReplays times the rounds lived through (several in each test);
    // the allocations and handles above are counted exactly.
    EXPECT_LE(std::abs(after.gdi_objects - before.gdi_objects), kReplays);
  }

  std::wstring work_, fixtures_;
  long long buffer_bytes_ = -1;  // the byte buffer whose copy may end in the box
  std::unique_ptr<Program> program_;
  HWND window_ = nullptr;
};

// A Load hands the file's bytes to the photo slot: their copy may end in the box, the
// decode's memory may not.
TEST_F(OutOfMemoryTest, LoadingAPictureEndsInThePictureNoPictureOrTheBox) {
  buffer_bytes_ = static_cast<long long>(driver::ReadFileBytes(work_ + L"oom-pattern.bmp").size());
  EveryAllocationFailsOnce([&](int n) { return LoadRound(n, work_ + L"oom-pattern.bmp"); },
                           {Outcome::kPicture, Outcome::kNoPicture, Outcome::kOutOfMemoryBox});
}

TEST_F(OutOfMemoryTest, LoadingAJpegEndsInThePictureNoPictureOrTheBox) {
  buffer_bytes_ = static_cast<long long>(driver::ReadFileBytes(fixtures_ + L"\\baseline.jpg").size());
  EveryAllocationFailsOnce([&](int n) { return LoadRound(n, fixtures_ + L"\\baseline.jpg", false); },
                           {Outcome::kPicture, Outcome::kNoPicture, Outcome::kOutOfMemoryBox});
}

TEST_F(OutOfMemoryTest, LoadingAnAnimatedGifEndsInThePictureNoPictureOrTheBox) {
  buffer_bytes_ = static_cast<long long>(driver::ReadFileBytes(fixtures_ + L"\\anim.gif").size());
  EveryAllocationFailsOnce([&](int n) { return LoadRound(n, fixtures_ + L"\\anim.gif", false); },
                           {Outcome::kPicture, Outcome::kNoPicture, Outcome::kOutOfMemoryBox});
}

// A Save's snapshot that cannot get memory writes nothing; only texts may end in the box.
TEST_F(OutOfMemoryTest, SavingEndsInTheWholeFrameNothingOrTheBox) {
  EveryAllocationFailsOnce([&](int n) { return SaveRound(n); },
                           {Outcome::kWholeFrameWritten, Outcome::kNothingWritten, Outcome::kOutOfMemoryBox});
}

}  // namespace
