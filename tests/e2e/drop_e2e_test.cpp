// End-to-end tests of picture files dragged from another program and dropped on the
// window.
#include <gtest/gtest.h>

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

// Files dragged from another program and dropped on the frame load as the Load button's
// chosen file: a BMP and a PNG; of several files the first; a folder leaves the slot
// white, as the Load button does with it.
TEST_F(ClipboardDropTest, DroppedFilesLoadAsTheLoadButtonsFile) {
  const Bytes bmp_file = varnelt::test::MakeBmp24(141, 226, Pattern);
  const std::wstring bmp = Path(L"dropped.bmp"), png = Path(L"dropped.png"), text = Path(L"dropped.txt");
  ASSERT_TRUE(driver::WriteFileBytes(bmp, bmp_file));
  ASSERT_TRUE(driver::WriteFileBytes(png, varnelt::PngFromBmp24(bmp_file)));
  ASSERT_TRUE(driver::WriteFileBytes(text, Bytes{'n', 'o'}));
  const std::wstring folder = Path(L"dropped-folder");
  CreateDirectoryW(folder.c_str(), nullptr);

  struct Case {
    const char* what;
    std::vector<std::wstring> files;
  };
  for (const Case& c : {Case{"BMP", {bmp}}, Case{"PNG", {png}}, Case{"first of several", {bmp, text}}}) {
    SCOPED_TRACE(c.what);
    ClearTheSlot();
    EXPECT_EQ(driver::DropFiles(FramePoint(80, 120), c.files), static_cast<DWORD>(DROPEFFECT_COPY));
    driver::Settle(400);
    ExpectTheWholeFrameOfThePattern(Save(L"saved-dropped.bmp"));
  }

  EXPECT_EQ(driver::DropFiles(FramePoint(80, 120), {folder}), static_cast<DWORD>(DROPEFFECT_COPY));
  driver::Settle(400);
  const Bytes file = Save(L"saved-dropped-folder.bmp");
  ASSERT_EQ(file.size(), 118134u);
  EXPECT_EQ(FramePixel(file, 9 + 70, 10 + 100), 0xFFFFFFu);
}

}  // namespace
