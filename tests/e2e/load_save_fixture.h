#pragma once
// The opening every end-to-end test of a way in or out shares: the program with its Load
// and Save buttons driven through the system's file dialogs, and what the tests compare
// saved files with.

#include <gtest/gtest.h>

#include <windows.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "imaging/formats/png_decoder.h"
#include "tests/e2e/driver.h"
#include "tests/e2e/saved_frame.h"
#include "tests/win/win_test_support.h"

namespace load_save {

using driver::Program;
using Bytes = std::vector<std::uint8_t>;
using namespace saved_frame;

constexpr int kLoadButton = 130;
constexpr int kSaveButton = 160;

inline std::wstring Folder(const wchar_t* variable) {
  std::wstring folder = driver::ProgramPath(variable);
  if (folder.empty()) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    folder = temp;
  }
  if (folder.back() != L'\\') folder += L'\\';
  return folder;
}

// Reads a binary PPM into 0x00RRGGBB pixels.
inline std::vector<std::uint32_t> ReadPpm(const std::wstring& path, int* width, int* height) {
  const Bytes d = driver::ReadFileBytes(path);
  std::vector<std::uint32_t> pixels;
  int fields[3] = {};
  std::size_t at = 2;
  for (int& f : fields) {
    while (at < d.size() && std::isspace(d[at])) ++at;
    while (at < d.size() && std::isdigit(d[at])) f = f * 10 + (d[at++] - '0');
  }
  ++at;
  *width = fields[0];
  *height = fields[1];
  for (std::size_t i = at; i + 2 < d.size() + 0 && pixels.size() < static_cast<std::size_t>(fields[0] * fields[1]); i += 3) {
    pixels.push_back(static_cast<std::uint32_t>(d[i]) << 16 | static_cast<std::uint32_t>(d[i + 1]) << 8 | d[i + 2]);
  }
  return pixels;
}

// How many slot pixels of a saved frame, the badge's aside, differ from the slot-sized
// reference (0x00RRGGBB, top row first) by more than `tolerance` in some channel.
inline int SlotPixelsDiffering(const Bytes& file, const std::vector<std::uint32_t>& expected, int tolerance) {
  int wrong = 0;
  for (int sy = 0; sy < 226; ++sy) {
    for (int sx = 0; sx < 141; ++sx) {
      if (UnderBadge(sx, sy)) continue;
      const std::uint32_t got = FramePixel(file, 9 + sx, 10 + sy);
      const std::uint32_t want = expected[static_cast<std::size_t>(sy * 141 + sx)];
      for (int shift : {0, 8, 16}) {
        if (std::abs(static_cast<int>(got >> shift & 0xFF) - static_cast<int>(want >> shift & 0xFF)) > tolerance) {
          ++wrong;
          break;
        }
      }
    }
  }
  return wrong;
}

// Whether a file dialog opened on the given file: its full path or, in its folder, its name.
inline bool OpensOn(HWND dialog, const std::wstring& path, const std::wstring& name) {
  const std::wstring shown = driver::TextOf(driver::FileNameBox(dialog));
  return shown == path || shown == name;
}

class LoadSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    work_ = Folder(L"VARNELT_E2E_WORK");
    program_ = std::make_unique<Program>(driver::ProgramPath());
    ASSERT_TRUE(program_->started());
    window_ = program_->WaitForWindow(L"OrvaneWindow");
    ASSERT_NE(window_, nullptr);
    driver::Settle(500);
  }

  std::wstring Path(const std::wstring& name) const { return work_ + name; }

  HWND Click(int button_id) {
    PostMessageW(GetDlgItem(window_, button_id), BM_CLICK, 0, 0);
    return driver::WaitForFileDialog(*program_);
  }

  void Load(const std::wstring& path) {
    HWND dialog = Click(kLoadButton);
    ASSERT_NE(dialog, nullptr) << "no open dialog";
    ASSERT_TRUE(driver::ChooseFile(dialog, path)) << "the open dialog stayed open";
    driver::Settle(300);
  }

  // Saves through the dialog and reads the file back.
  Bytes Save(const std::wstring& name) {
    const std::wstring path = Path(name);
    DeleteFileW(path.c_str());
    HWND dialog = Click(kSaveButton);
    EXPECT_NE(dialog, nullptr) << "no save dialog";
    if (dialog == nullptr) return {};
    EXPECT_TRUE(driver::ChooseFile(dialog, path)) << "the save dialog stayed open";
    driver::Settle(300);
    return driver::ReadFileBytes(path);
  }

  // The slot-sized test pattern written to a file, loaded through the Load button, and
  // the frame saved: the saved file's bytes.
  Bytes LoadThePatternAndSave(const std::wstring& source_name, const std::wstring& saved_name) {
    const std::wstring source = Path(source_name);
    EXPECT_TRUE(driver::WriteFileBytes(source, varnelt::test::MakeBmp24(141, 226, Pattern)));
    Load(source);
    return Save(saved_name);
  }

  // Loads each slot-sized fixture through the Load button, saves, and compares the saved
  // slot with the fixture's reference decode (FILE.ref.ppm), each channel within
  // `tolerance`.
  struct SlotSizedFixture {
    const wchar_t* name;
    int tolerance;
  };
  void ExpectEachSavedAsItsReference(std::initializer_list<SlotSizedFixture> fixtures) {
    const std::wstring folder = driver::ProgramPath(L"VARNELT_E2E_FIXTURES");
    if (folder.empty()) GTEST_SKIP() << "VARNELT_E2E_FIXTURES is not set";
    for (const SlotSizedFixture& f : fixtures) {
      SCOPED_TRACE(testing::Message() << "fixture " << std::string(f.name, f.name + wcslen(f.name)));
      const std::wstring source = folder + L"\\" + f.name;
      int w = 0, h = 0;
      const std::vector<std::uint32_t> expected = ReadPpm(source + L".ref.ppm", &w, &h);
      ASSERT_EQ(w, 141);
      ASSERT_EQ(h, 226);
      ASSERT_EQ(expected.size(), 141u * 226u);
      Load(source);
      const Bytes file = Save(L"saved-kind.bmp");
      ASSERT_EQ(file.size(), 118134u);
      EXPECT_EQ(SlotPixelsDiffering(file, expected, f.tolerance), 0);
    }
  }

  std::wstring work_;
  std::unique_ptr<Program> program_;
  HWND window_ = nullptr;
};

// The same program for the pictures that come in past the Load button, from the clipboard
// or dropped on the window: points of the frame panel on the screen, and the slot cleared.
class ClipboardDropTest : public LoadSaveTest {
 protected:
  // A point of the frame panel on the screen (the panel's client point, from its corner).
  POINT FramePoint(int x, int y) const {
    POINT at{x, y};
    ClientToScreen(GetDlgItem(window_, kFramePanel), &at);
    return at;
  }
  // The slot white again, through a file that is no picture.
  void ClearTheSlot() {
    const std::wstring blank = Path(L"blank.txt");
    ASSERT_TRUE(driver::WriteFileBytes(blank, Bytes{'n', 'o'}));
    Load(blank);
  }
  static constexpr int kFramePanel = 100;
};

// The save dialog's file types, and the dialog's box that chooses among them.
constexpr int kFileTypeBox = 0x470;

// Whether a PNG file holds exactly the pixels of a saved 159x246 BMP frame.
inline ::testing::AssertionResult SamePixelsAsTheBmp(const Bytes& png, const Bytes& bmp) {
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (png.size() < 8 || std::memcmp(png.data(), kSignature, 8) != 0) return ::testing::AssertionFailure() << "no PNG file";
  if (bmp.size() != 118134u) return ::testing::AssertionFailure() << "no saved frame";
  const auto picture = varnelt::DecodePng(png.data(), png.size());
  if (!picture || picture->width != 159 || picture->height != 246) return ::testing::AssertionFailure() << "not 159x246";
  // Both bottom-up blue, green, red; the BMP's rows are padded to 480 bytes.
  for (std::size_t row = 0; row < 246; ++row) {
    if (std::memcmp(picture->pixels.data() + row * 477, bmp.data() + 54 + row * 480, 477) != 0) {
      return ::testing::AssertionFailure() << "row " << row << " from the bottom differs";
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace load_save
