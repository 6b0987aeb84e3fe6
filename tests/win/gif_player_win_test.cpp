// Tests animated GIF playback in the picture panel under Wine: frames shown in order and
// round again, a child panel kept visible and in the snapshot, no worker for a single
// image, clean stops on new bytes, on the animate flag and on destruction, the resources
// after many loads, and the cost of playing.
#include "imaging/gif/gif_player_win.h"

#include <gtest/gtest.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "groundwork/layout_record.h"
#include "imaging/gif/gif_composer.h"
#include "imaging/panel/pic_box_win.h"
#include "imaging/panel/picbox_settings.h"
#include "imaging/snapshot/window_snapshot_win.h"
#include "tests/imaging/gif/tiny_gif.h"
#include "tests/win/win_test_support.h"

namespace varnelt {
namespace {

using test::HostWindow;
using test::Pump;
using test::SolidGifFrame;
using test::TinyGif;

// Colours as ReadClient gives them, 0x00RRGGBB. The panels' background is grey, which no
// frame has.
constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kYellow = 0xFFFF00,
                        kWhite = 0xFFFFFF, kBackground = 0x808080;

int ProcessThreads() {
  UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
  if (!snapshot) return -1;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  int count = 0;
  for (BOOL more = Thread32First(snapshot.get(), &entry); more; more = Thread32Next(snapshot.get(), &entry)) {
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
  }
  return count;
}

// Open kernel handles of this process. GetProcessHandleCount gives 0 under Wine, so the
// handle values are probed instead (multiples of 4; a small process stays far below the
// bound).
int ProcessHandles() {
  int count = 0;
  for (std::uintptr_t value = 4; value < 0x10000; value += 4) {
    DWORD flags = 0;
    if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++count;
  }
  return count;
}

// Threads end a little after their handle is signalled on some systems: wait for the
// count to come back instead of reading it once.
::testing::AssertionResult ThreadsBecome(int expected, DWORD ms = 500) {
  const DWORD until = GetTickCount() + ms;
  for (;;) {
    const int now = ProcessThreads();
    if (now == expected) return ::testing::AssertionSuccess();
    if (GetTickCount() >= until) {
      return ::testing::AssertionFailure() << now << " threads, not " << expected;
    }
    Sleep(5);
  }
}

// Full-screen frames of red, green and blue, 50 ms each.
Bytes ThreeColourGif(std::uint16_t delay = 5) {
  return TinyGif(20, 30, {kRed, kGreen, kBlue}, {SolidGifFrame(0, 0, 20, 30, 0, delay),
                                                 SolidGifFrame(0, 0, 20, 30, 1, delay),
                                                 SolidGifFrame(0, 0, 20, 30, 2, delay)});
}

// One yellow image at an offset on a 20x30 screen: composed on white.
Bytes OneImageGif() { return TinyGif(20, 30, {kYellow, kRed}, {SolidGifFrame(10, 0, 10, 30, 0)}); }

UnitRecord PanelRecord(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height, int mode,
                       Bytes picture = {}, std::uint32_t colour = 0x00808080) {
  return test::PanelRecord(left, top, width, height, mode, std::move(picture), colour);
}

std::uint32_t PixelAt(HWND window, int x, int y) {
  int w = 0, h = 0;
  const auto pixels = test::ReadClient(window, &w, &h);
  if (x >= w || y >= h) return 0xFFFFFFFF;
  return pixels[static_cast<std::size_t>(y * w + x)];
}

void ShowNow(HWND window) {
  ShowWindow(window, SW_SHOWNA);
  InvalidateRect(window, nullptr, FALSE);
  UpdateWindow(window);
}

// The colour at (x, y) sampled every few milliseconds for `ms`, with messages handled in
// between, runs of one colour folded to one entry with its length in ms.
struct ColourRun {
  std::uint32_t colour;
  DWORD ms;
};
std::vector<ColourRun> Watch(HWND window, int x, int y, DWORD ms) {
  std::vector<ColourRun> runs;
  const DWORD start = GetTickCount();
  DWORD run_start = start;
  for (DWORD now = start; now - start < ms; now = GetTickCount()) {
    Pump(1);
    const std::uint32_t c = PixelAt(window, x, y);
    now = GetTickCount();
    if (runs.empty() || runs.back().colour != c) {
      if (!runs.empty()) runs.back().ms = now - run_start;
      runs.push_back({c, 0});
      run_start = now;
    }
  }
  if (!runs.empty()) runs.back().ms = GetTickCount() - run_start;
  return runs;
}

class GifPlayerTest : public ::testing::Test {
 protected:
  // One host for the suite: destroying a top-level window takes Wine about 2 s.
  static void SetUpTestSuite() { host_ = new HostWindow(400, 300); }
  static void TearDownTestSuite() {
    delete host_;
    host_ = nullptr;
  }
  void SetUp() override {
    // GoogleTest starts a thread of its own the first time a thread uses a scoped trace;
    // have it exist before counting.
    { SCOPED_TRACE("start"); }
    threads_ = ProcessThreads();
  }
  static HWND host() { return host_->get(); }

  static HostWindow* host_;
  int threads_ = 0;
};
HostWindow* GifPlayerTest::host_ = nullptr;

// A watch of red, green and blue frames of `frame_ms` each, from its first red on. Each
// colour must follow the colour before. The watcher reads the screen between messages;
// when the machine stalls it for longer than a frame it may miss one frame, or see a frame
// that reached the screen late for only the few milliseconds before the next one, which
// keeps to its time: one such glitch is allowed. A player that skips, reorders, rushes or
// holds back frames makes many.
::testing::AssertionResult FramesShowInTurn(const std::vector<ColourRun>& runs, DWORD frame_ms, std::size_t min_frames) {
  auto first = std::find_if(runs.begin(), runs.end(), [](const ColourRun& r) { return r.colour == kRed; });
  if (first == runs.end()) return ::testing::AssertionFailure() << "no red frame seen";
  const std::uint32_t order[] = {kRed, kGreen, kBlue};
  const auto index_of = [&order](std::uint32_t colour) {
    return static_cast<std::size_t>(std::find(std::begin(order), std::end(order), colour) - std::begin(order));
  };
  std::size_t n = 0, frames = 1, missed = 0, short_runs = 0, long_runs = 0;
  DWORD interior_ms = 0, interior = 0;
  for (auto it = first; it != runs.end(); ++it, ++n) {
    if (index_of(it->colour) >= 3) {
      return ::testing::AssertionFailure() << "run " << n << " is not a frame's colour: " << std::hex << it->colour;
    }
    if (it != first) {
      const std::size_t step = (index_of(it->colour) + 3 - index_of((it - 1)->colour)) % 3;
      missed += step == 2;
      frames += step;
    }
    // Every frame but the first and last one watched is shown, and not much longer than
    // its time. When a frame reaches the screen late, the one before it looks longer and
    // it looks shorter by as much: their mean stays the frame time.
    if (it + 1 != runs.end() && it != first) {
      short_runs += it->ms < 15u;
      long_runs += it->ms > 2 * frame_ms;
      if (it->ms > 5 * frame_ms) return ::testing::AssertionFailure() << "run " << n << " shown " << it->ms << " ms";
      interior_ms += it->ms;
      ++interior;
    }
  }
  if (missed + short_runs + long_runs > 1) {
    return ::testing::AssertionFailure() << missed << " frames missed, " << short_runs << " shown under 15 ms, "
                                         << long_runs << " over twice their time";
  }
  if (interior == 0) return ::testing::AssertionFailure() << "no whole frame watched";
  const DWORD mean = interior_ms / interior;
  if (mean < frame_ms * 4 / 5 || mean > frame_ms * 2) {
    return ::testing::AssertionFailure() << "frames shown " << mean << " ms on average, not " << frame_ms;
  }
  if (frames < min_frames) return ::testing::AssertionFailure() << "only " << frames << " frames shown";
  return ::testing::AssertionSuccess();
}

// A timed watch may fall on a moment the machine is busy with something else: up to three
// are made, and one must show the frames in turn. A player at fault fails every one.
template <typename WatchOnce>
::testing::AssertionResult OneOfThreeWatches(WatchOnce watch_once, DWORD frame_ms, std::size_t min_frames) {
  ::testing::AssertionResult failures = ::testing::AssertionFailure();
  for (int attempt = 1; attempt <= 3; ++attempt) {
    const ::testing::AssertionResult result = FramesShowInTurn(watch_once(), frame_ms, min_frames);
    if (result) return result;
    failures << "watch " << attempt << ": " << result.message() << "; ";
  }
  return failures;
}

TEST_F(GifPlayerTest, ShowsTheFramesInOrderAndRoundAgain) {
  auto panel = CreatePicBox(PanelRecord(0, 0, 141, 226, 1, ThreeColourGif()), host(), 100);
  ASSERT_TRUE(panel);
  ShowNow(panel->hwnd());
  // Frames of 50 ms; more than two rounds in a second.
  EXPECT_TRUE(OneOfThreeWatches([&] { return Watch(panel->hwnd(), 70, 113, 1000); }, 50, 7));
  EXPECT_TRUE(ThreadsBecome(threads_ + 1));
}

// What reaches the screen, read from the screen as another program would, while this
// thread waits for messages as the program's message loop does.
struct ScreenWatch {
  POINT at;
  DWORD ms;
  std::vector<ColourRun> runs;
};
DWORD WINAPI WatchScreen(void* param) {
  auto* watch = static_cast<ScreenWatch*>(param);
  WindowDc screen(nullptr);
  const DWORD start = GetTickCount();
  DWORD run_start = start;
  for (DWORD now = start; now - start < watch->ms; now = GetTickCount()) {
    const COLORREF c = GetPixel(screen.get(), watch->at.x, watch->at.y);
    const std::uint32_t rgb = static_cast<std::uint32_t>(GetRValue(c)) << 16 | static_cast<std::uint32_t>(GetGValue(c)) << 8 | GetBValue(c);
    now = GetTickCount();
    if (watch->runs.empty() || watch->runs.back().colour != rgb) {
      if (!watch->runs.empty()) watch->runs.back().ms = now - run_start;
      watch->runs.push_back({rgb, 0});
      run_start = now;
    }
    Sleep(2);
  }
  return 0;
}

// The screen watched from another thread while this one waits for messages.
std::vector<ColourRun> WatchScreenWhileWaiting(HWND window, DWORD ms) {
  ScreenWatch watch{{70, 113}, ms, {}};
  ClientToScreen(window, &watch.at);
  UniqueHandle watcher(CreateThread(nullptr, 0, &WatchScreen, &watch, 0, nullptr));
  if (!watcher) return {};
  HANDLE wait = watcher.get();
  while (MsgWaitForMultipleObjects(1, &wait, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  return watch.runs;
}

TEST_F(GifPlayerTest, FramesReachTheScreenWhileTheMessageLoopWaits) {
  auto panel = CreatePicBox(PanelRecord(0, 0, 141, 226, 1, ThreeColourGif(8)), host(), 100);
  ASSERT_TRUE(panel);
  ShowNow(panel->hwnd());
  Pump(100);
  // Frames of 80 ms each show on the screen in their turn. Frames held back until the
  // loop woke up would each show about 200 ms.
  EXPECT_TRUE(OneOfThreeWatches([&] { return WatchScreenWhileWaiting(panel->hwnd(), 1200); }, 80, 10));
}

TEST_F(GifPlayerTest, ChildPanelStaysVisibleAndInTheSnapshot) {
  auto parent = CreatePicBox(PanelRecord(0, 0, 141, 226, 1), host(), 100);
  ASSERT_TRUE(parent);
  auto child = CreatePicBox(PanelRecord(43, 6, 12, 12, 0, {}, 0x00FF00FF), parent->hwnd(), 110);
  ASSERT_TRUE(child);
  ShowWindow(child->hwnd(), SW_SHOWNA);
  ShowNow(parent->hwnd());
  Pump();
  parent->WriteSetting(picbox_setting::kPicture, ThreeColourGif(2));
  UpdateWindow(parent->hwnd());
  int frames_seen = 0;
  std::uint32_t last = 0;
  for (int i = 0; i < 60; ++i) {
    Pump(7);
    int w = 0, h = 0;
    const auto pixels = test::ReadClient(parent->hwnd(), &w, &h);
    ASSERT_EQ(pixels[static_cast<std::size_t>(12 * w + 48)], 0xFF00FFu) << "sample " << i;
    const std::uint32_t shown = pixels[static_cast<std::size_t>(100 * w + 70)];
    if (shown != last) ++frames_seen;
    last = shown;
  }
  EXPECT_GE(frames_seen, 6);

  // What the snapshot copies holds a frame and the child.
  const Bytes bmp = WindowSnapshot(parent->hwnd(), 0, 0);
  ASSERT_EQ(bmp.size(), 54u + static_cast<std::size_t>((141 * 3 + 3) / 4 * 4) * 226);
  auto bmp_pixel = [&](int x, int y) {
    const std::size_t stride = (141 * 3 + 3) / 4 * 4;
    const std::uint8_t* p = bmp.data() + 54 + stride * static_cast<std::size_t>(225 - y) + 3 * static_cast<std::size_t>(x);
    return static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0];
  };
  EXPECT_EQ(bmp_pixel(48, 12), 0xFF00FFu);
  const std::uint32_t frame = bmp_pixel(70, 100);
  EXPECT_TRUE(frame == kRed || frame == kGreen || frame == kBlue) << std::hex << frame;
}

TEST_F(GifPlayerTest, OneImageIsAStillWithoutWorker) {
  auto panel = CreatePicBox(PanelRecord(0, 0, 20, 30, 0, OneImageGif()), host(), 100);
  ASSERT_TRUE(panel);
  ShowNow(panel->hwnd());
  Pump(200);
  EXPECT_EQ(ProcessThreads(), threads_);
  EXPECT_EQ(PixelAt(panel->hwnd(), 15, 10), kYellow);
  EXPECT_EQ(PixelAt(panel->hwnd(), 5, 10), kWhite);  // the canvas, outside the image
}

// Frames are decoded no larger than the logical screen: a GIF whose every frame is declared
// larger shows as no picture (the panel's grey), with no worker stepping through nothing.
TEST_F(GifPlayerTest, FramesLargerThanTheScreenAreNoPicture) {
  const Bytes one_huge = TinyGif(4, 4, {kRed, kGreen}, {SolidGifFrame(0, 0, 20, 30, 0)});
  const Bytes two_huge = TinyGif(4, 4, {kRed, kGreen}, {SolidGifFrame(0, 0, 20, 30, 0), SolidGifFrame(0, 0, 30, 20, 1)});
  for (const Bytes* gif : {&one_huge, &two_huge}) {
    auto panel = CreatePicBox(PanelRecord(0, 0, 20, 30, 1, *gif), host(), 100);
    ASSERT_TRUE(panel);
    ShowNow(panel->hwnd());
    Pump(200);
    EXPECT_EQ(ProcessThreads(), threads_);
    EXPECT_EQ(PixelAt(panel->hwnd(), 10, 10), kBackground);
  }
}

TEST_F(GifPlayerTest, NewBytesWhilePlayingLeaveNoWorker) {
  auto panel = CreatePicBox(PanelRecord(0, 0, 141, 226, 1, ThreeColourGif()), host(), 100);
  ASSERT_TRUE(panel);
  ShowNow(panel->hwnd());
  Pump(100);
  ASSERT_TRUE(ThreadsBecome(threads_ + 1));
  const struct {
    const char* what;
    Bytes bytes;
    std::uint32_t shows;
  } cases[] = {
      {"a still picture", test::MakeBmp24(4, 4, [](int, int) { return kYellow; }), kYellow},
      {"no picture", Bytes{}, kBackground},
      {"a GIF that does not open", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 2}, kBackground},
      {"a single image", OneImageGif(), kYellow},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    panel->WriteSetting(picbox_setting::kPicture, ThreeColourGif());
    UpdateWindow(panel->hwnd());
    Pump(60);
    ASSERT_TRUE(ThreadsBecome(threads_ + 1));
    panel->WriteSetting(picbox_setting::kPicture, c.bytes);
    EXPECT_TRUE(ThreadsBecome(threads_));
    UpdateWindow(panel->hwnd());
    Pump(150);
    EXPECT_EQ(PixelAt(panel->hwnd(), 120, 100), c.shows);
  }
}

TEST_F(GifPlayerTest, DestroyingThePanelWhilePlayingEndsPromptly) {
  // Long frames: a stop must not wait for the frame time.
  const Bytes slow = ThreeColourGif(500);
  for (bool through_parent : {false, true}) {
    SCOPED_TRACE(through_parent ? "parent window destroyed" : "panel freed");
    // The photo slot's place: inside another panel, which goes with the main window.
    auto outer = CreatePicBox(PanelRecord(0, 0, 159, 246, 0), host(), 100);
    ASSERT_TRUE(outer);
    ShowWindow(outer->hwnd(), SW_SHOWNA);
    auto panel = CreatePicBox(PanelRecord(9, 10, 141, 226, 1, slow), outer->hwnd(), 101);
    ASSERT_TRUE(panel);
    ShowNow(panel->hwnd());
    Pump(100);
    ASSERT_TRUE(ThreadsBecome(threads_ + 1));
    const DWORD start = GetTickCount();
    if (through_parent) {
      DestroyWindow(outer->hwnd());
    } else {
      panel.reset();
    }
    EXPECT_LT(GetTickCount() - start, 100u);
    EXPECT_TRUE(ThreadsBecome(threads_));
  }
}

TEST_F(GifPlayerTest, AnimateFlagTurnsAnimationIntoStillAndBack) {
  auto panel = CreatePicBox(PanelRecord(0, 0, 141, 226, 1, ThreeColourGif()), host(), 100);
  ASSERT_TRUE(panel);
  ShowNow(panel->hwnd());
  Pump(100);
  ASSERT_TRUE(ThreadsBecome(threads_ + 1));

  panel->WriteSetting(picbox_setting::kAnimate, std::int32_t{0});
  EXPECT_TRUE(ThreadsBecome(threads_));
  // The still is the first image; it stays.
  const std::vector<ColourRun> still = Watch(panel->hwnd(), 70, 113, 300);
  ASSERT_EQ(still.size(), 1u);
  EXPECT_EQ(still[0].colour, kRed);
  EXPECT_EQ(std::get<std::int32_t>(*panel->ReadSetting(picbox_setting::kAnimate)), 0);

  panel->WriteSetting(picbox_setting::kAnimate, std::int32_t{1});
  const std::vector<ColourRun> moving = Watch(panel->hwnd(), 70, 113, 400);
  EXPECT_GE(moving.size(), 4u);
  EXPECT_TRUE(ThreadsBecome(threads_ + 1));
}

TEST_F(GifPlayerTest, ManyLoadsLeaveNoThreadsHandlesOrGdiObjects) {
  auto panel = CreatePicBox(PanelRecord(0, 0, 141, 226, 1), host(), 100);
  ASSERT_TRUE(panel);
  ShowNow(panel->hwnd());
  const Bytes animated = ThreeColourGif(1);
  const Bytes still = test::MakeBmp24(30, 40, [](int x, int y) { return static_cast<std::uint32_t>(x * 8 + y); });
  // Once round first, so that whatever the system keeps after a first use is counted in.
  panel->WriteSetting(picbox_setting::kPicture, animated);
  Pump(30);
  panel->WriteSetting(picbox_setting::kPicture, still);
  Pump(30);
  ASSERT_TRUE(ThreadsBecome(threads_));
  const int handles_before = ProcessHandles();
  ASSERT_GT(handles_before, 0);
  // GDI objects as the system counts them (Windows; Wine answers 0).
  const DWORD gdi_before = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);

  for (int i = 0; i < 200; ++i) {
    panel->WriteSetting(picbox_setting::kPicture, i % 2 == 0 ? animated : still);
    UpdateWindow(panel->hwnd());
    Pump(i % 2 == 0 ? 15 : 2);
    if (i % 2 == 0) {
      ASSERT_EQ(ProcessThreads(), threads_ + 1) << "load " << i;
    }
  }
  EXPECT_TRUE(ThreadsBecome(threads_));
  EXPECT_EQ(ProcessHandles(), handles_before);
  EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), gdi_before);
}

// The photo slot's case: 141x226 frames of 255 colours on a 320x240 screen.
Bytes PhotoSlotGif(std::uint16_t delay) {
  std::vector<std::uint32_t> colours(256);
  for (std::uint32_t i = 0; i < 256; ++i) colours[i] = (i * 0x010203u) & 0xFFFFFF;
  std::vector<test::TinyGifFrame> frames;
  std::uint32_t seed = 12345;
  for (std::uint16_t n = 0; n < 8; ++n) {
    test::TinyGifFrame f = SolidGifFrame(static_cast<std::uint16_t>(n * 20), static_cast<std::uint16_t>(n * 2), 141,
                                         226, 0, delay);
    for (auto& index : f.indices) {
      seed = seed * 1103515245u + 12345u;
      index = static_cast<std::uint8_t>((seed >> 16) % 255);
    }
    frames.push_back(std::move(f));
  }
  return TinyGif(320, 240, colours, frames);
}

TEST_F(GifPlayerTest, CostOfAFrameStepAndOfPlaying) {
  const Bytes gif = PhotoSlotGif(10);

  // The worker's frame step by its parts: compose, copy into the section, draw stretched.
  {
    GifEngine engine;
    ASSERT_EQ(engine.Open(gif.data(), gif.size(), GifEngine::Mode::kAnimated), GifError::kOk);
    GifComposer composer;
    ASSERT_TRUE(composer.Reset(engine.screen_width(), engine.screen_height()));
    GifCanvasBitmap canvas;
    ASSERT_TRUE(canvas.Create(composer));
    auto panel = CreatePicBox(PanelRecord(0, 0, 141, 226, 1), host(), 100);
    ASSERT_TRUE(panel);
    ShowNow(panel->hwnd());
    Pump();
    WindowDc dc(panel->hwnd());
    MemoryDc memory(dc.get());
    SetStretchBltMode(dc.get(), HALFTONE);
    SetBrushOrgEx(dc.get(), 0, 0, nullptr);
    LARGE_INTEGER frequency, t0, t1;
    QueryPerformanceFrequency(&frequency);
    std::vector<double> steps;
    for (int i = 0; i < 80; ++i) {
      QueryPerformanceCounter(&t0);
      const GifStep step = composer.Step(engine);
      canvas.Update(composer, step.changed);
      canvas.Draw(dc.get(), memory.get(), 141, 226, 1);
      QueryPerformanceCounter(&t1);
      ASSERT_TRUE(step.composed);
      steps.push_back(static_cast<double>(t1.QuadPart - t0.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart));
    }
    std::sort(steps.begin(), steps.end());
    const double median = steps[steps.size() / 2];
    std::printf("frame step, 141x226 frame of a 320x240 GIF drawn stretched: median %.3f ms, min %.3f ms\n", median,
                steps.front());
    RecordProperty("frame_step_ms", std::to_string(median));
    EXPECT_LT(median, 20.0);  // a bound that only a gross fault passes
  }

  // CPU of the whole process while playing at 10 frames a second, less that of the same
  // time with a still picture.
  auto process_cpu_ms = [] {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto ms = [](const FILETIME& t) {
      return static_cast<double>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000.0;
    };
    return ms(kernel) + ms(user);
  };
  auto idle_for = [](DWORD ms) {
    const DWORD until = GetTickCount() + ms;
    for (DWORD now = GetTickCount(); now < until; now = GetTickCount()) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, until - now, QS_ALLINPUT);
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
  };
  auto panel = CreatePicBox(PanelRecord(0, 0, 141, 226, 1, test::MakeBmp24(141, 226, [](int, int) { return 7u; })),
                            host(), 100);
  ASSERT_TRUE(panel);
  ShowNow(panel->hwnd());
  // Process times come in 10 ms ticks under Wine: 3 s make a tick 0.33 %.
  constexpr DWORD kWatchMs = 3000;
  idle_for(200);
  double before = process_cpu_ms();
  idle_for(kWatchMs);
  const double still_ms = process_cpu_ms() - before;
  panel->WriteSetting(picbox_setting::kPicture, gif);
  UpdateWindow(panel->hwnd());
  idle_for(200);
  before = process_cpu_ms();
  idle_for(kWatchMs);
  const double playing_ms = process_cpu_ms() - before;
  const double share = (playing_ms - still_ms) / kWatchMs * 100.0;
  std::printf("playing at 10 frames a second: %.2f%% of one core (%.0f ms CPU in %lu ms, %.0f ms with a still)\n",
              share, playing_ms, kWatchMs, still_ms);
  RecordProperty("playing_cpu_percent", std::to_string(share));
  EXPECT_LT(share, 25.0);  // polling or a busy wait would take a whole core
}

}  // namespace
}  // namespace varnelt
