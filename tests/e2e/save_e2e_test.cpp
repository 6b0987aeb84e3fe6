// End-to-end tests of the frame going out through the Save button and its file dialog:
// the saved BMP to the byte, whatever covers the window or cuts it off, PNG by typed name
// or chosen type, replacing a file after the system's question, and a read-only target.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <cstdlib>
#include <cstring>

#include "tests/e2e/driver.h"
#include "tests/e2e/load_save_fixture.h"
#include "tests/e2e/saved_frame.h"
#include "tests/win/win_test_support.h"

namespace {

using driver::Program;
using Bytes = std::vector<std::uint8_t>;
using namespace saved_frame;
using namespace load_save;

TEST_F(LoadSaveTest, PictureOfTheSlotsSizeIsSavedExactlyInTheFrame) {
  const std::wstring source = Path(L"slot-sized.bmp");
  ASSERT_TRUE(driver::WriteFileBytes(source, varnelt::test::MakeBmp24(141, 226, Pattern)));
  Load(source);
  const Bytes file = Save(L"saved-exact.bmp");
  ASSERT_EQ(file.size(), 118134u);
  const std::uint8_t header[54] = {
      0x42, 0x4D, 0x76, 0xCD, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x36, 0x00, 0x00, 0x00, 0x28, 0x00, 0x00, 0x00,
      0x9F, 0x00, 0x00, 0x00, 0xF6, 0x00, 0x00, 0x00, 0x01, 0x00, 0x18, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0xCD,
      0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(std::memcmp(file.data(), header, 54), 0);
  ExpectTheWholeFrameOfThePattern(file);
}

// What covers the frame on screen, or cuts it off, does not get into the saved file.
struct Obstruction {
  const char* what;
  // Moves the main window or puts something over it; returns what to undo afterwards.
  HWND (*apply)(HWND main_window);
};

// A magenta always-on-top window of the driver's, over the middle of the frame panel.
HWND CoverTheFrame(HWND main_window) {
  POINT at{20, 40};
  ClientToScreen(main_window, &at);
  HWND cover = varnelt::test::ShowMagentaCover(RECT{at.x, at.y, at.x + 120, at.y + 150});
  driver::Settle(300);
  return cover;
}

HWND MoveLeftPartOffTheScreen(HWND main_window) {
  RECT outer{};
  GetWindowRect(main_window, &outer);
  SetWindowPos(main_window, nullptr, -60, outer.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  driver::Settle(300);
  return nullptr;
}

HWND MoveBottomPartOffTheScreen(HWND main_window) {
  RECT outer{};
  GetWindowRect(main_window, &outer);
  SetWindowPos(main_window, nullptr, outer.left, GetSystemMetrics(SM_CYSCREEN) - 150, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  driver::Settle(300);
  return nullptr;
}

class ObstructedSaveTest : public LoadSaveTest, public ::testing::WithParamInterface<Obstruction> {};

TEST_P(ObstructedSaveTest, SavedFileIsTheWholeFrame) {
  const std::wstring source = Path(L"slot-sized-covered.bmp");
  ASSERT_TRUE(driver::WriteFileBytes(source, varnelt::test::MakeBmp24(141, 226, Pattern)));
  Load(source);
  const HWND made = GetParam().apply(window_);
  const Bytes file = Save(L"saved-obstructed.bmp");
  if (made != nullptr) DestroyWindow(made);
  ASSERT_EQ(file.size(), 118134u);
  ExpectTheWholeFrameOfThePattern(file);
}

INSTANTIATE_TEST_SUITE_P(Screen, ObstructedSaveTest,
                         ::testing::Values(Obstruction{"covered", CoverTheFrame},
                                           Obstruction{"left_off_screen", MoveLeftPartOffTheScreen},
                                           Obstruction{"bottom_off_screen", MoveBottomPartOffTheScreen}),
                         [](const ::testing::TestParamInfo<Obstruction>& param_info) { return std::string(param_info.param.what); });

TEST_F(LoadSaveTest, PngByTypedNameOrChosenTypeHoldsTheFramesPixels) {
  const Bytes bmp = LoadThePatternAndSave(L"slot-sized-png.bmp", L"saved-for-png.bmp");
  ASSERT_EQ(bmp.size(), 118134u);

  // A typed ".png" decides, whatever the type box says (BMP, the first).
  EXPECT_TRUE(SamePixelsAsTheBmp(Save(L"saved-typed.png"), bmp));

  // The PNG type chosen, a name without an extension: a PNG file, under that name with the
  // type's extension when the dialog adds it.
  const std::wstring bare = Path(L"saved-by-type");
  for (const wchar_t* ending : {L"", L".png", L".bmp"}) DeleteFileW((bare + ending).c_str());
  HWND dialog = Click(kSaveButton);
  ASSERT_NE(dialog, nullptr);
  HWND types = GetDlgItem(dialog, kFileTypeBox);
  ASSERT_NE(types, nullptr);
  ASSERT_EQ(SendMessageW(types, CB_GETCOUNT, 0, 0), 2);
  // As a choice with the mouse: the selection, then its notifications to the dialog.
  SendMessageW(types, CB_SETCURSEL, 1, 0);
  for (const int notification : {CBN_SELCHANGE, CBN_SELENDOK}) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kFileTypeBox, static_cast<WORD>(notification)), reinterpret_cast<LPARAM>(types));
  }
  ASSERT_TRUE(driver::ChooseFile(dialog, bare));
  driver::Settle(300);
  Bytes by_type = driver::ReadFileBytes(bare + L".png");
  if (by_type.empty()) by_type = driver::ReadFileBytes(bare);
  EXPECT_TRUE(SamePixelsAsTheBmp(by_type, bmp));

  // BMP stays the default: a name without an extension and the first type give the BMP.
  DeleteFileW(Path(L"saved-default.bmp").c_str());
  const Bytes again = Save(L"saved-default");
  const Bytes again_bmp = again.empty() ? driver::ReadFileBytes(Path(L"saved-default.bmp")) : again;
  EXPECT_EQ(again_bmp, bmp);
}

// Answers the system's question whether to replace an existing file.
struct BoxSearch {
  DWORD pid;
  HWND save_dialog;
  HWND box;
};

BOOL CALLBACK FindQuestion(HWND h, LPARAM lparam) {
  auto* search = reinterpret_cast<BoxSearch*>(lparam);
  DWORD pid = 0;
  GetWindowThreadProcessId(h, &pid);
  if (pid == search->pid && h != search->save_dialog && IsWindowVisible(h) && driver::ClassOf(h) == L"#32770" &&
      GetDlgItem(h, IDYES) != nullptr) {
    search->box = h;
    return FALSE;
  }
  return TRUE;
}

// Answers the system's question whether to replace an existing file with Yes.
bool ConfirmReplace(const Program& program, HWND save_dialog) {
  for (int i = 0; i < 50; ++i) {
    BoxSearch search{program.pid(), save_dialog, nullptr};
    EnumWindows(&FindQuestion, reinterpret_cast<LPARAM>(&search));
    if (search.box != nullptr) {
      PostMessageW(search.box, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(search.box, IDYES)));
      const ULONGLONG until = GetTickCount64() + 8000;
      while (IsWindow(save_dialog) && GetTickCount64() < until) Sleep(50);
      driver::Settle(300);
      return true;
    }
    driver::Settle(100);
  }
  return false;
}

TEST_F(LoadSaveTest, SavingOverAFileAsksThenReplacesIt) {
  const std::wstring target = Path(L"existing.bmp");
  ASSERT_TRUE(driver::WriteFileBytes(target, Bytes(200000, 0x55)));
  HWND dialog = Click(kSaveButton);
  ASSERT_NE(dialog, nullptr);
  ASSERT_FALSE(driver::ChooseFile(dialog, target, 1500)) << "no question before replacing";
  // Nothing is written while the question waits for its answer.
  EXPECT_EQ(driver::ReadFileBytes(target), Bytes(200000, 0x55));
  ASSERT_TRUE(ConfirmReplace(*program_, dialog)) << "no replace question to answer";
  driver::Settle(500);
  const Bytes file = driver::ReadFileBytes(target);
  EXPECT_EQ(file.size(), 118134u);  // nothing of the longer old content is left
}

TEST_F(LoadSaveTest, ReadOnlyTargetIsLeftAsItWas) {
  const std::wstring target = Path(L"read-only.bmp");
  SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
  const Bytes old(1234, 0x77);
  ASSERT_TRUE(driver::WriteFileBytes(target, old));
  ASSERT_TRUE(SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY));
  HWND dialog = Click(kSaveButton);
  ASSERT_NE(dialog, nullptr);
  // The file exists, so the replace question comes first; the write after Yes fails.
  ASSERT_FALSE(driver::ChooseFile(dialog, target, 1500)) << "no question before replacing";
  ASSERT_TRUE(ConfirmReplace(*program_, dialog)) << "no replace question to answer";
  driver::Settle(800);
  EXPECT_EQ(driver::ReadFileBytes(target), old);
  SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
  // No temporary file is left beside it.
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((work_ + L"vnt*.tmp").c_str(), &found);
  EXPECT_EQ(search, INVALID_HANDLE_VALUE);
  if (search != INVALID_HANDLE_VALUE) FindClose(search);
  EXPECT_FALSE(program_->WaitForExit(100).has_value());
}

}  // namespace
