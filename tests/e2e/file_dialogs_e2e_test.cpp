// End-to-end tests of the two file dialogs themselves: Ctrl+O and Ctrl+S open them,
// cancelling either changes nothing, and each opens on the name chosen last.
#include <gtest/gtest.h>

#include "tests/e2e/driver.h"
#include "tests/e2e/load_save_fixture.h"
#include "tests/e2e/saved_frame.h"
#include "tests/win/win_test_support.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace saved_frame;
using namespace load_save;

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

}  // namespace
