// End-to-end tests of a picture coming in through the Load button and its file dialog:
// what the saved frame shows after each kind of picture, larger and smaller ones, a phone
// photo stored sideways, files that are no picture and a file that cannot be read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "tests/e2e/driver.h"
#include "tests/e2e/load_save_fixture.h"
#include "tests/e2e/saved_frame.h"
#include "tests/win/win_test_support.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace saved_frame;
using namespace load_save;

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
