// Hostile HEIF files loaded through the Load button, after a picture: grids that repeat
// one tile 65,280 times or reference themselves leave the slot white; an 8192x8192 overlay
// whose inputs lie partly outside it shows its grey canvas. Each within seconds, and the
// program goes on answering and saving.

#include <chrono>
#include <string>

#include "tests/e2e/load_save_fixture.h"

namespace load_save {
namespace {

TEST_F(LoadSaveTest, HostileHeifFilesLeaveTheSlotWhiteAndTheProgramAnswering) {
  const std::wstring fixtures = driver::ProgramPath(L"VARNELT_E2E_FIXTURES");
  if (fixtures.empty()) GTEST_SKIP() << "VARNELT_E2E_FIXTURES is not set";
  const std::wstring picture = Path(L"before-hostile.bmp");
  ASSERT_TRUE(driver::WriteFileBytes(picture, varnelt::test::MakeBmp24(141, 226, Pattern)));
  // The overlay's two small inputs, in opposite corners, tint the few slot pixels they fall
  // in; a refused overlay would leave every pixel white.
  struct Case {
    const wchar_t* name;
    std::uint32_t slot;
    int other_pixels;
  };
  for (const Case& c : {Case{L"overlay-outside.avif", 0x808080u, 8}, Case{L"overlay-outside.heic", 0x808080u, 8},
                        Case{L"grid-one-tile.heic", 0xFFFFFFu, 0}, Case{L"grid-one-tile.avif", 0xFFFFFFu, 0},
                        Case{L"grid-self.heic", 0xFFFFFFu, 0}, Case{L"grid-cycle.avif", 0xFFFFFFu, 0}}) {
    SCOPED_TRACE(testing::Message() << "file " << std::string(c.name, c.name + wcslen(c.name)));
    const std::wstring path = fixtures + L"\\hostile\\" + c.name;
    ASSERT_FALSE(driver::ReadFileBytes(path).empty()) << "no fixture; make_e2e_fixtures.sh copies it";
    Load(picture);
    const auto started = std::chrono::steady_clock::now();
    Load(path);
    DWORD_PTR result = 0;
    ASSERT_NE(SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, &result), 0)
        << "the window stopped answering";
    const auto seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_LT(seconds, 5.0) << "loading took " << seconds << " s";
    const Bytes file = Save(L"saved-hostile.bmp");
    ASSERT_EQ(file.size(), 118134u);
    std::vector<std::uint32_t> expected(141 * 226, c.slot);
    EXPECT_LE(SlotPixelsDiffering(file, expected, 8), c.other_pixels);
  }
}

}  // namespace
}  // namespace load_save
