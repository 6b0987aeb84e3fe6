// Tests the start-up rules: the executable's folder, the client size and the centring
// formula, and the program's texts.
#include <gtest/gtest.h>

#include "app/startup_rules.h"
#include "app/texts.h"

namespace varnelt {
namespace {

TEST(ExecutableFolder, CutsAtTheLastBackslash) {
  EXPECT_EQ(ExecutableFolder("C:\\Program Files\\Varnelt\\varnelt.exe"), "C:\\Program Files\\Varnelt");
  EXPECT_EQ(ExecutableFolder("Z:\\varnelt.exe"), "Z:");
  EXPECT_EQ(ExecutableFolder("varnelt.exe"), "");
  EXPECT_EQ(ExecutableFolder(""), "");
  EXPECT_EQ(ExecutableFolder("a/b\\c/d.exe"), "a/b");
}

TEST(CentredOrigin, MatchesTheScreens) {
  EXPECT_EQ(CentredOrigin(1024, 768), (Point{314, 248}));
  EXPECT_EQ(CentredOrigin(800, 600), (Point{202, 164}));
  EXPECT_EQ(CentredOrigin(397, 272), (Point{0, 0}));
  // A screen smaller than the window: the division truncates toward zero.
  EXPECT_EQ(CentredOrigin(395, 270), (Point{0, 0}));
  EXPECT_EQ(CentredOrigin(393, 268), (Point{-1, -1}));
}

TEST(LayoutClientSize, IsTheOuterSizeLessTheReferenceCaptionAndFrames) {
  // 396x271 under a 19-pixel caption and 3-pixel frames: the frame panel's 246 rows fill it.
  EXPECT_EQ(LayoutClientSize(396, 271), (Size{390, 246}));
  EXPECT_EQ(LayoutClientSize(6, 25), (Size{0, 0}));
}

// The texts the program shows, against their GBK bytes written out here (the usage text
// is 216 bytes, its punctuation ASCII).
TEST(Texts, AreTheExpectedGbkBytes) {
  const std::string usage =
      "\x31\x2E\xB0\xD1\xD2\xAA\xC9\xCF\xB4\xAB\xB5\xC4\xCB\xD8\xB2\xC4\xB4\xF3\xD0\xA1\xB5\xF7\xD5\xFB"
      "\xCE\xAA\x31\x34\x31\x2A\x32\x32\x36\x0D\x0A\x0D\x0A\x32\x2E\xC8\xBB\xBA\xF3\xB5\xE3\xBB\xF7\xC9"
      "\xCF\xB4\xAB\xCD\xBC\xC6\xAC\x2C\xC9\xCF\xB4\xAB\xC4\xE3\xB5\xC4\xCB\xD8\xB2\xC4\x2E\x0D\x0A\x0D"
      "\x0A\x33\x2E\xB1\xA3\xB4\xE6\xCD\xBC\xC6\xAC\x2C\xB1\xA3\xB4\xE6\xC8\xCE\xD2\xE2\xCE\xBB\xD6\xC3"
      "\x2E\x0D\x0A\x0D\x0A\x34\x2E\xB1\xA3\xB4\xE6\xBA\xF3\xB5\xC4\xCD\xBC\xC6\xAC\xCA\xC7\x62\x6D\x70"
      "\xB8\xF1\xCA\xBD\xB5\xC4\x2C\xB4\xF3\xBC\xD2\xD3\xC3\xB1\xBE\xBB\xFA\xD7\xD4\xB4\xF8\xB5\xC4\xBB"
      "\xAD\xCD\xBC\xB4\xF2\xBF\xAA\xB1\xA3\xB4\xE6\xBA\xC3\xB5\xC4\xCB\xD8\xB2\xC4\x2C\xC8\xBB\xBA\xF3"
      "\xC1\xED\xB4\xE6\xCE\xAA\x70\x6E\x67\xBC\xB4\xBF\xC9\x28\x70\x6E\x67\xCA\xC7\xB1\xA3\xB4\xE6\xB8"
      "\xDF\xC7\xE5\xCD\xBC\xC6\xAC\xB5\xC4\x2C\xCB\xF9\xD2\xD4\xD3\xC3\x70\x6E\x67\xB8\xF1\xCA\xBD\x29";
  ASSERT_EQ(usage.size(), 216u);
  EXPECT_EQ(std::string(texts::kUsage), usage);
  EXPECT_EQ(std::string(texts::kLoadButton), "\xC9\xCF\xB4\xAB\xCD\xBC\xC6\xAC");  // 上传图片
  EXPECT_EQ(std::string(texts::kSaveButton), "\xB1\xA3\xB4\xE6\xCD\xBC\xC6\xAC");  // 保存图片
  EXPECT_EQ(std::string(texts::kHelpBox), "\xCA\xB9\xD3\xC3\xB0\xEF\xD6\xFA");  // 使用帮助
  EXPECT_EQ(std::string(texts::kBmpFilter), "\x42\x4D\x50\xCD\xBC\xC6\xAC\x28\x2A\x2E\x62\x6D\x70\x29\x7C\x2A\x2E\x62\x6D\x70\x7C");  // BMP图片(*.bmp)|*.bmp|
  EXPECT_EQ(std::string(texts::kWindowTitle), "Varnelt");
  // 载入窗口模板数据段出错! and 载入启动窗口失败
  EXPECT_EQ(std::string(texts::kLayoutUnreadable), "\xD4\xD8\xC8\xEB\xB4\xB0\xBF\xDA\xC4\xA3\xB0\xE5\xCA\xFD\xBE\xDD\xB6\xCE\xB3\xF6\xB4\xED\x21");
  EXPECT_EQ(std::string(texts::kStartupWindowFailed), "\xD4\xD8\xC8\xEB\xC6\xF4\xB6\xAF\xB4\xB0\xBF\xDA\xCA\xA7\xB0\xDC");
}

}  // namespace
}  // namespace varnelt
