// End-to-end tests of a picture coming in and going out through the system clipboard:
// Ctrl+C and Ctrl+V, and the same two on the frame's right-click menu.
#include <gtest/gtest.h>

#include <cstring>

#include "imaging/snapshot/png_file.h"
#include "tests/e2e/driver.h"
#include "tests/e2e/load_save_fixture.h"
#include "tests/e2e/saved_frame.h"
#include "tests/e2e/shell_input_driver.h"
#include "tests/win/win_test_support.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace saved_frame;
using namespace load_save;

// The clipboard's data in a format, as another program reads it; empty when there is none.
Bytes ClipboardData(UINT format) {
  Bytes data;
  for (int attempt = 0; attempt < 20 && !OpenClipboard(nullptr); ++attempt) Sleep(50);
  if (HANDLE h = GetClipboardData(format)) {
    if (const auto* p = static_cast<const std::uint8_t*>(GlobalLock(h))) {
      data.assign(p, p + GlobalSize(h));
      GlobalUnlock(h);
    }
  }
  CloseClipboard();
  return data;
}

TEST_F(ClipboardDropTest, CtrlCCopiesTheSavedFrameAsDibAndPng) {
  const Bytes bmp = LoadThePatternAndSave(L"slot-sized-copy.bmp", L"saved-for-copy.bmp");
  ASSERT_EQ(bmp.size(), 118134u);
  SetForegroundWindow(window_);
  driver::Settle(200);
  driver::PressKey('C', {VK_CONTROL});
  driver::Settle(500);
  // The DIB is the saved file without its 14-byte file header (a DIB's memory block may be
  // rounded up).
  const Bytes dib = ClipboardData(CF_DIB);
  ASSERT_GE(dib.size(), bmp.size() - 14);
  EXPECT_TRUE(std::equal(bmp.begin() + 14, bmp.end(), dib.begin()));
  Bytes png = ClipboardData(RegisterClipboardFormatW(L"PNG"));
  ASSERT_FALSE(png.empty());
  EXPECT_TRUE(SamePixelsAsTheBmp(png, bmp));
}

// Puts data on the clipboard as another program does (from a window of the driver's own),
// emptying it first; several formats at once.
bool PutOnClipboard(const std::vector<std::pair<UINT, Bytes>>& items) {
  HWND owner = CreateWindowW(L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  bool ok = owner != nullptr;
  for (int attempt = 0; ok && attempt < 20 && !OpenClipboard(owner); ++attempt) Sleep(50);
  ok = ok && EmptyClipboard();
  for (const auto& [format, data] : items) {
    if (!ok) break;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, data.size());
    if (block == nullptr) {
      ok = false;
      break;
    }
    if (void* p = GlobalLock(block)) {
      std::memcpy(p, data.data(), data.size());
      GlobalUnlock(block);
    }
    if (SetClipboardData(format, block) == nullptr) {
      GlobalFree(block);
      ok = false;
    }
  }
  CloseClipboard();
  if (owner != nullptr) DestroyWindow(owner);
  return ok;
}

TEST_F(ClipboardDropTest, CtrlVPastesADibAPngOrACopiedFile) {
  const std::wstring source = Path(L"slot-sized-paste.bmp");
  const Bytes bmp_file = varnelt::test::MakeBmp24(141, 226, Pattern);
  ASSERT_TRUE(driver::WriteFileBytes(source, bmp_file));
  const Bytes dib(bmp_file.begin() + 14, bmp_file.end());
  const Bytes png = varnelt::PngFromBmp24(bmp_file);
  ASSERT_FALSE(png.empty());
  struct Case {
    const char* what;
    std::vector<std::pair<UINT, Bytes>> items;
  };
  const Case cases[] = {
      {"DIB", {{CF_DIB, dib}}},
      {"PNG", {{RegisterClipboardFormatW(L"PNG"), png}}},
      {"copied file", {{CF_HDROP, driver::FileListBlock({source})}}},
  };
  const std::wstring blank = Path(L"blank-before-paste.txt");
  ASSERT_TRUE(driver::WriteFileBytes(blank, Bytes{'n', 'o'}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(blank);  // the slot white again
    ASSERT_TRUE(PutOnClipboard(c.items));
    SetForegroundWindow(window_);
    driver::Settle(200);
    driver::PressKey('V', {VK_CONTROL});
    driver::Settle(400);
    const Bytes file = Save(L"saved-pasted.bmp");
    ExpectTheWholeFrameOfThePattern(file);
  }
  // A clipboard with no picture on it changes nothing: the last picture stays.
  std::string text = "no picture";
  ASSERT_TRUE(PutOnClipboard({{CF_TEXT, Bytes(text.begin(), text.end() + 1)}}));
  SetForegroundWindow(window_);
  driver::Settle(200);
  driver::PressKey('V', {VK_CONTROL});
  driver::Settle(400);
  ExpectTheWholeFrameOfThePattern(Save(L"saved-after-text.bmp"));
}

// The frame's right-click menu: "复制图片" and "粘贴图片", paste greyed while the clipboard
// holds no picture; each item does what Ctrl+C and Ctrl+V do. Outside the frame no menu.
TEST_F(ClipboardDropTest, FrameMenuCopiesAndPastesPasteGreyedWithoutAPicture) {
  const Bytes bmp_file = varnelt::test::MakeBmp24(141, 226, Pattern);
  const Bytes saved = LoadThePatternAndSave(L"slot-sized-menu.bmp", L"saved-for-menu.bmp");
  ASSERT_EQ(saved.size(), 118134u);
  const std::wstring kCopy = L"\u590D\u5236\u56FE\u7247", kPaste = L"\u7C98\u8D34\u56FE\u7247";

  // Text only on the clipboard: paste greyed. Copy, chosen with the keyboard.
  const std::string words = "no picture";
  ASSERT_TRUE(PutOnClipboard({{CF_TEXT, Bytes(words.begin(), words.end() + 1)}}));
  SetForegroundWindow(window_);
  driver::Settle(200);
  driver::RightClick(FramePoint(80, 120));
  HWND menu = driver::WaitForPopupMenu(*program_);
  ASSERT_NE(menu, nullptr) << "no menu on a right click on the frame";
  driver::Settle(300);
  std::vector<driver::ShownLine> items = driver::LinesOf(menu);
  ASSERT_EQ(items.size(), 6u);  // copy, paste, a separator, the three fills (fill_e2e_test)
  EXPECT_TRUE(driver::ShowsText(items[0], kCopy));
  EXPECT_FALSE(driver::ShowsText(items[0], kPaste));
  EXPECT_FALSE(items[0].greyed());
  EXPECT_TRUE(driver::ShowsText(items[1], kPaste));
  EXPECT_TRUE(items[1].greyed());
  driver::PressKey(VK_DOWN);
  driver::PressKey(VK_RETURN);
  driver::Settle(500);
  const Bytes dib = ClipboardData(CF_DIB);
  ASSERT_GE(dib.size(), saved.size() - 14);
  EXPECT_TRUE(std::equal(saved.begin() + 14, saved.end(), dib.begin()));

  // A PNG on the clipboard: paste enabled, and it fills the cleared slot.
  ASSERT_TRUE(PutOnClipboard({{RegisterClipboardFormatW(L"PNG"), varnelt::PngFromBmp24(bmp_file)}}));
  ClearTheSlot();
  SetForegroundWindow(window_);
  driver::Settle(200);
  driver::RightClick(FramePoint(20, 200));
  menu = driver::WaitForPopupMenu(*program_);
  ASSERT_NE(menu, nullptr);
  driver::Settle(300);
  items = driver::LinesOf(menu);
  ASSERT_EQ(items.size(), 6u);  // copy, paste, a separator, the three fills (fill_e2e_test)
  EXPECT_TRUE(driver::ShowsText(items[1], kPaste));
  EXPECT_FALSE(items[1].greyed());
  driver::PressKey(VK_DOWN);
  driver::PressKey(VK_DOWN);
  driver::PressKey(VK_RETURN);
  driver::Settle(500);
  ExpectTheWholeFrameOfThePattern(Save(L"saved-menu-pasted.bmp"));

  // On the buttons' side of the window: no menu.
  POINT beside{330, 240};
  ClientToScreen(window_, &beside);
  driver::RightClick(beside);
  EXPECT_EQ(driver::WaitForPopupMenu(*program_, 800), nullptr);
}

}  // namespace
