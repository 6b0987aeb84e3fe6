// End-to-end tests of Load and Save through the system's file dialogs: what the saved BMP
// holds after each kind of picture, non-pictures, cancelling, the remembered name,
// overwriting, and files that cannot be read or replaced.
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

TEST_F(LoadSaveTest, LargerPictureIsHalvedSmallerStretched) {
  const std::wstring large = Path(L"double.bmp");
  ASSERT_TRUE(driver::WriteFileBytes(large, varnelt::test::MakeBmp24(282, 452, [](int x, int y) { return Pattern(x / 2, y / 2); })));
  Load(large);
  Bytes file = Save(L"saved-halved.bmp");
  ASSERT_EQ(file.size(), 118134u);
  int wrong = 0;
  for (int sy = 0; sy < 226; ++sy)
    for (int sx = 0; sx < 141; ++sx)
      if (!UnderBadge(sx, sy)) wrong += FramePixel(file, 9 + sx, 10 + sy) != Pattern(sx, sy);
  EXPECT_EQ(wrong, 0);

  // 100x100, left half red, right half blue: stretched to the whole slot.
  const std::wstring small = Path(L"small.bmp");
  ASSERT_TRUE(driver::WriteFileBytes(small, varnelt::test::MakeBmp24(100, 100, [](int x, int) { return x < 50 ? 0xFF0000u : 0x0000FFu; })));
  Load(small);
  file = Save(L"saved-stretched.bmp");
  ASSERT_EQ(file.size(), 118134u);
  EXPECT_EQ(FramePixel(file, 9 + 5, 10 + 200), 0xFF0000u);
  EXPECT_EQ(FramePixel(file, 9 + 60, 10 + 200), 0xFF0000u);   // 60 of 141 is still the left half
  EXPECT_EQ(FramePixel(file, 9 + 80, 10 + 200), 0x0000FFu);
  EXPECT_EQ(FramePixel(file, 9 + 140, 10 + 225), 0x0000FFu);
  int white = 0;
  for (int sy = 0; sy < 226; ++sy)
    for (int sx = 0; sx < 141; ++sx) white += !UnderBadge(sx, sy) && FramePixel(file, 9 + sx, 10 + sy) == 0xFFFFFFu;
  EXPECT_EQ(white, 0) << "the stretched picture leaves part of the slot white";
}

// Every kind of picture through the Load button: the saved slot shows what an
// independent decoder makes of the file.
TEST_F(LoadSaveTest, EveryKindOfPicture) {
  ExpectEachSavedAsItsReference({{L"baseline.jpg", 0}, {L"progressive.jpg", 0}, {L"bmp1.bmp", 0}, {L"bmp4.bmp", 0},
                                 {L"bmp8.bmp", 0}, {L"bmp24.bmp", 0}, {L"bmp32.bmp", 0}, {L"icon.ico", 0},
                                 {L"cursor.cur", 0}, {L"still.gif", 0}, {L"pcx8.pcx", 0}, {L"pcx1.pcx", 0}});
}

// The newer formats through the Load button: the saved slot shows what each format's own
// reference decoder makes of the file, laid over the slot's white (blends, and a reference
// libheif older than ours, may round the other way).
TEST_F(LoadSaveTest, EveryNewerKindOfPicture) {
  ExpectEachSavedAsItsReference({{L"photo.png", 0}, {L"half-transparent.png", 1}, {L"lossy.webp", 0},
                                 {L"alpha.webp", 1}, {L"photo.avif", 1}, {L"photo.heic", 1}});
}

// A 4032x3024 phone photo stored sideways with EXIF orientation 6 shows upright: the slot
// holds the upright picture's four quarters where a photo viewer shows them.
TEST_F(LoadSaveTest, SidewaysPhonePhotoShowsUpright) {
  const std::wstring fixtures = driver::ProgramPath(L"VARNELT_E2E_FIXTURES");
  if (fixtures.empty()) GTEST_SKIP() << "VARNELT_E2E_FIXTURES is not set";
  Load(fixtures + L"\\phone-orientation6.jpg");
  const Bytes file = Save(L"saved-phone.bmp");
  ASSERT_EQ(file.size(), 118134u);
  struct Quarter {
    int sx, sy;
    std::uint32_t colour;
  };
  const auto close_to = [](std::uint32_t a, std::uint32_t b) {
    for (int shift : {0, 8, 16}) {
      if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > 16) return false;
    }
    return true;
  };
  for (const Quarter& q : {Quarter{35, 60, 0xDC1E1Eu}, Quarter{105, 60, 0x1EC83Cu}, Quarter{35, 170, 0x283CD2u},
                           Quarter{105, 170, 0xE6D228u}}) {
    for (int dy = -20; dy <= 20; dy += 10) {
      for (int dx = -20; dx <= 20; dx += 10) {
        const std::uint32_t got = FramePixel(file, 9 + q.sx + dx, 10 + q.sy + dy);
        EXPECT_TRUE(close_to(got, q.colour)) << std::hex << got << " at " << std::dec << q.sx + dx << "," << q.sy + dy;
      }
    }
  }
}

TEST_F(LoadSaveTest, NonPicturesLeaveTheSlotWhiteUnderTheBadge) {
  const std::wstring picture = Path(L"before.bmp");
  ASSERT_TRUE(driver::WriteFileBytes(picture, varnelt::test::MakeBmp24(141, 226, Pattern)));
  const std::wstring text = Path(L"words.txt"), empty = Path(L"empty.bin"), five = Path(L"five.bin");
  ASSERT_TRUE(driver::WriteFileBytes(text, Bytes{'n', 'o', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e', '\r', '\n'}));
  ASSERT_TRUE(driver::WriteFileBytes(empty, Bytes{}));
  ASSERT_TRUE(driver::WriteFileBytes(five, Bytes{'G', 'I', 'F', '8', '9'}));
  for (const std::wstring& other : {text, empty, five}) {
    Load(picture);
    Load(other);
    const Bytes file = Save(L"saved-white.bmp");
    ASSERT_EQ(file.size(), 118134u);
    int not_white = 0;
    for (int sy = 0; sy < 226; ++sy)
      for (int sx = 0; sx < 141; ++sx)
        if (!UnderBadge(sx, sy)) not_white += FramePixel(file, 9 + sx, 10 + sy) != 0xFFFFFFu;
    EXPECT_EQ(not_white, 0);
    EXPECT_TRUE(IsReddish(FramePixel(file, 52, 16)));
  }
}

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

TEST_F(LoadSaveTest, CtrlOAndCtrlSOpenTheTwoDialogs) {
  struct Case {
    WORD key;
    int types;  // the save dialog lists two file types; the open dialog none
  };
  for (const Case& c : {Case{'O', 0}, Case{'S', 2}}) {
    SetForegroundWindow(window_);
    driver::Settle(200);
    driver::PressKey(c.key, {VK_CONTROL});
    HWND dialog = driver::WaitForFileDialog(*program_);
    ASSERT_NE(dialog, nullptr) << "Ctrl+" << static_cast<char>(c.key);
    HWND types = GetDlgItem(dialog, kFileTypeBox);
    const LRESULT count = types != nullptr ? SendMessageW(types, CB_GETCOUNT, 0, 0) : 0;
    EXPECT_EQ(count, c.types) << "Ctrl+" << static_cast<char>(c.key);
    if (c.types == 2) {
      // BMP first, then PNG, in the texts' own characters.
      const wchar_t* labels[] = {L"BMP\u56FE\u7247(*.bmp)", L"PNG\u56FE\u7247(*.png)"};
      for (int i = 0; i < 2; ++i) {
        wchar_t text[64] = {};
        if (SendMessageW(types, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) < 64) {
          SendMessageW(types, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        }
        EXPECT_STREQ(text, labels[i]) << "type " << i;
      }
    }
    driver::CancelDialog(dialog);
    driver::Settle(200);
  }
}

TEST_F(LoadSaveTest, CancelChangesNothingAndTheNameIsRemembered) {
  // Cancel on the first Save: nothing written.
  const std::wstring never = Path(L"never-written.bmp");
  DeleteFileW(never.c_str());
  HWND dialog = Click(kSaveButton);
  ASSERT_NE(dialog, nullptr);
  SendMessageW(driver::FileNameBox(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(never.c_str()));
  driver::CancelDialog(dialog);
  EXPECT_EQ(GetFileAttributesW(never.c_str()), INVALID_FILE_ATTRIBUTES);

  // Cancel on the first Load leaves the slot white; Load then Load-and-cancel keeps the
  // first picture.
  dialog = Click(kLoadButton);
  ASSERT_NE(dialog, nullptr);
  driver::CancelDialog(dialog);
  Bytes file = Save(L"saved-first.bmp");
  ASSERT_EQ(file.size(), 118134u);
  EXPECT_EQ(FramePixel(file, 9 + 70, 10 + 100), 0xFFFFFFu);
  const std::wstring picture = Path(L"kept.bmp");
  ASSERT_TRUE(driver::WriteFileBytes(picture, varnelt::test::MakeBmp24(141, 226, Pattern)));
  Load(picture);
  dialog = Click(kLoadButton);
  ASSERT_NE(dialog, nullptr);
  // The open dialog opens on the last picture chosen (the system may show its folder as
  // the current one and only the bare name in the box).
  EXPECT_TRUE(OpensOn(dialog, picture, L"kept.bmp"));
  driver::CancelDialog(dialog);
  file = Save(L"saved-second.bmp");
  ASSERT_EQ(file.size(), 118134u);
  EXPECT_EQ(FramePixel(file, 9 + 70, 10 + 100), Pattern(70, 100));

  // The next Save opens on the name chosen last.
  dialog = Click(kSaveButton);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(OpensOn(dialog, Path(L"saved-second.bmp"), L"saved-second.bmp"));
  driver::CancelDialog(dialog);
  EXPECT_FALSE(program_->WaitForExit(100).has_value());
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

TEST_F(LoadSaveTest, FileHeldOpenForWritingCannotBeLoaded) {
  const std::wstring picture = Path(L"first.bmp"), locked = Path(L"locked.bmp");
  ASSERT_TRUE(driver::WriteFileBytes(picture, varnelt::test::MakeBmp24(141, 226, Pattern)));
  ASSERT_TRUE(driver::WriteFileBytes(locked, varnelt::test::MakeBmp24(141, 226, [](int, int) { return 0x00FF00u; })));
  Load(picture);
  HANDLE writer = CreateFileW(locked.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  Load(locked);
  const Bytes file = Save(L"saved-locked.bmp");
  CloseHandle(writer);
  ASSERT_EQ(file.size(), 118134u);
  EXPECT_EQ(FramePixel(file, 9 + 70, 10 + 100), 0xFFFFFFu);
}

}  // namespace
