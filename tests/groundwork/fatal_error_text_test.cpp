// Tests the fatal error box's text against the box's GBK bytes, written out here as they
// must appear, not taken from the program's constants.
#include "groundwork/fatal_error_text.h"

#include <gtest/gtest.h>

namespace varnelt {
namespace {

const std::string kHeading = "\xD4\xCB\xD0\xD0\xCA\xB1\xB3\xF6\xB4\xED!\r\n\r\n";  // 运行时出错!
const std::string kCode = "\xB4\xED\xCE\xF3\xB4\xFA\xC2\xEB\xA3\xBA";             // 错误代码：
const std::string kMessage = "\xB4\xED\xCE\xF3\xD0\xC5\xCF\xA2\xA3\xBA";          // 错误信息：

TEST(FatalBoxText, HeadingCodeAndMessage) {
  // 载入启动窗口失败
  const std::string startup = "\xD4\xD8\xC8\xEB\xC6\xF4\xB6\xAF\xB4\xB0\xBF\xDA\xCA\xA7\xB0\xDC";
  struct Case {
    std::string message;
    std::int32_t code;
    std::string text;
  } cases[] = {
      {"", 0, kHeading},
      {startup, 0, kHeading + kMessage + startup + "\r\n"},
      {"", -5, kHeading + kCode + "-5\r\n\r\n"},
      {"m", 42, kHeading + kCode + "42\r\n\r\n" + kMessage + "m\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(FatalBoxText(c.message, c.code), c.text) << c.code;
}

TEST(FatalBoxText, CaptionAndOutOfMemoryMessage) {
  EXPECT_EQ(std::string(texts::kErrorCaption), "\xB4\xED\xCE\xF3");  // 错误
  // 分配 N 字节内存失败!, N as a signed 32-bit decimal.
  EXPECT_EQ(OutOfMemoryMessage(118134), "\xB7\xD6\xC5\xE4 118134 \xD7\xD6\xBD\xDA\xC4\xDA\xB4\xE6\xCA\xA7\xB0\xDC!");
  EXPECT_EQ(OutOfMemoryMessage(0), "\xB7\xD6\xC5\xE4 0 \xD7\xD6\xBD\xDA\xC4\xDA\xB4\xE6\xCA\xA7\xB0\xDC!");
}

}  // namespace
}  // namespace varnelt
